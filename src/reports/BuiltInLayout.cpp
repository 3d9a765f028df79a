/*
 * Holds the default report layout as JSON text. It describes a page of 210 by 297 with a margin of
 * 10, a title band from DBCustomer, and tables from DBFundSummary, DBCustomer, DBFundList and
 * DBCustBills. Closing with a two-paragraph page footer. Column values are either a field name or
 * fields joined by + and -, such as Qty-CloseQty, which the builder evaluates per row. Bracketed
 * names such as [DBCompany.CName] read row 0 of the named dataset. [ReportStatement] is taken from
 * "variables" and expanded once, so the company name inside it is filled in too.
 */
#include "reports/BuiltInLayout.h"

namespace zepora::reports {

namespace {

// Money cells print negative values in parentheses ("money"); other figures use thousands separators.
constexpr char kLayout[] = R"json({
  "name": "built-in",
  "page": {"width": 210, "height": 297, "margin": 10},
  "variables": {
    "ReportStatement": "本报表依据交易服务器的记录生成，仅供客户核对账户之用。如对报表内容有异议，请于收到报表后三个工作日内联系[DBCompany.CName]；逾期未提出异议，视为确认报表内容。"
  },
  "bands": [
    {"type": "title", "title": "客户报表", "dataset": "DBCustomer",
     "left": [
       {"label": "帐号:", "text": "[CustId]"},
       {"label": "客户:", "text": "[FirstName]"},
       {"label": "地址:", "text": "[Address]"},
       {"label": "E-Mail:", "text": "[Email]"},
       {"label": "电话:", "text": "[Tel]"}],
     "right": [
       {"label": "报表日期:", "text": "[Now|date:mm/dd/yyyy] [Now|date:hh:nn am/pm]"},
       {"label": "", "text": "[StartDt|date:mm/dd/yyyy]"},
       {"label": "截止日期:", "text": "[EndDt|date:mm/dd/yyyy]"}]},
    {"type": "table", "dataset": "DBFundSummary", "columns": [
       {"header": "起始余额", "value": "Balance_Start", "format": "number:2"},
       {"header": "盈亏", "value": "Amount_PL", "format": "money"},
       {"header": "存款/取款/调整", "value": "Amount_DP+Amount_WH+Amount_FC+Amount_AD+Amount_DV", "format": "money"},
       {"header": "佣金", "value": "Amount_CF", "format": "money"},
       {"header": "利息", "value": "Amount_PF", "format": "money"},
       {"header": "", "value": "Balance_End", "format": "number:2"}]},
    {"type": "text", "text": "*** For a complete breakdown of commissions and premiums by Ticket ID, please refer to Account Transactions Statement for same report period."},
    {"type": "table", "dataset": "DBCustomer", "columns": [
       {"header": "", "value": "Balance", "format": "number:2"},
       {"header": "市价盈亏", "value": "MTMpl", "format": "money"},
       {"header": "", "value": "Equity", "format": "number:2"},
       {"header": "", "value": "usedMrg", "format": "number:2"},
       {"header": "已用 %", "value": "usedMrgScale", "format": "number:2", "suffix": "%"},
       {"header": "", "value": "usblMrg", "format": "number:2"},
       {"header": "可用 %", "value": "usblMrgScale", "format": "number:2", "suffix": "%"}]},
    {"type": "table", "title": "已平仓单", "dataset": "DBFundList", "sums": "合计", "columns": [
       {"header": "类型", "value": "stype"},
       {"header": "单号", "value": "BillId", "width": 1.4},
       {"header": "产品", "value": "Symbol", "width": 1.3},
       {"header": "合约", "value": "Qty", "format": "number:0", "sum": true},
       {"header": "B/S", "value": "itype", "format": "side", "width": 0.6},
       {"header": "", "value": "dtOpen", "format": "date:mm/dd/yyyy", "width": 1.3},
       {"header": "开仓价", "value": "OpenPrice", "format": "number:4", "width": 1.2},
       {"header": "平仓时间", "value": "dtClose", "format": "date:mm/dd/yyyy", "width": 1.3},
       {"header": "", "value": "ClosePrice", "format": "number:4", "width": 1.2},
       {"header": "交易金额", "value": "Amount", "format": "money", "sum": true, "width": 1.4}]},
    {"type": "table", "dataset": "DBCustBills", "sums": "合计", "columns": [
       {"header": "单号", "value": "BillId", "width": 1.4},
       {"header": "产品", "value": "Symbol", "width": 1.3},
       {"header": "数量", "value": "Qty-CloseQty", "format": "number:0", "sum": true},
       {"header": "", "value": "Amount-CloseAmount", "format": "number:0", "sum": true},
       {"header": "B/S", "value": "itype", "format": "side", "width": 0.6},
       {"header": "", "value": "dtOpen", "format": "date:mm/dd/yyyy", "width": 1.3},
       {"header": "开仓价", "value": "OpenPrice", "format": "price", "width": 1.2},
       {"header": "", "value": "ClosePrice", "format": "price", "width": 1.2},
       {"header": "市价盈亏", "value": "MTMpl", "format": "money", "sum": true, "width": 1.4}]}
  ],
  "pageFooter": [
    {"type": "text", "text": "Prepared by: [DBCompany.CName], [DBCompany.Address]"},
    {"type": "text", "text": "[ReportStatement]", "small": true}
  ]
})json";

} // namespace

// Returns the layout JSON; the tables marked "sums" carry a label row and total only the columns
// with "sum": true.
QByteArray BuiltInLayoutJson()
{
    // Each call builds a new QByteArray from the literal, so a caller may change its copy without
    // affecting later calls.
    return QByteArray(kLayout);
}

} // namespace zepora::reports
