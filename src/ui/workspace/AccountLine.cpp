/*
 * Builds the HTML account line: the template, with its seven %s places, is split once, and each
 * call joins the pieces with the account's HTML-escaped values. The whole line is wrapped in red
 * when the risk rate is nonzero and below forceSell + 20.
 */
#include "ui/workspace/AccountLine.h"

#include "model/TCustomerItem.h"
#include "ui/common/GbkText.h"
#include "ui/workspace/BillFormat.h"

#include <QStringList>

namespace zepora::ui {

const char* AccountLineTemplate()
{
    return "账户 <B>%s</B>&nbsp;&nbsp;&nbsp;&nbsp;余额 <B>%s</B>&nbsp;&nbsp;&nbsp;&nbsp;净值 <B>%s</B>"
           "&nbsp;&nbsp;&nbsp;&nbsp;浮动盈亏 <B>%s</B>&nbsp;&nbsp;&nbsp;&nbsp;可用预付款 <B>%s</B>"
           "&nbsp;&nbsp;&nbsp;&nbsp;已用预付款 <B>%s</B>&nbsp;&nbsp;&nbsp;&nbsp;风险率 <B>%s</B>";
}

QString BuildAccountLine(const model::TCustomerItem& a, double forceSell)
{
    // Built once: the template split at its places, so each rebuild is a few appends.
    static const QStringList parts = QString::fromUtf8(AccountLineTemplate()).split(QStringLiteral("%s"));
    const double risk = a.RiskRate();
    const QString values[7] = {FromGbk(a.CustId),   MoneyText(a.Balance), MoneyText(a.Equity),
                               MoneyText(a.MTMpl),  MoneyText(a.usblMrg), MoneyText(a.usedMrg),
                               PriceText(2, risk, false) + QLatin1Char('%')};
    QString line;
    line.reserve(512);
    // Seven places split the template into eight pieces, and a value follows every piece except
    // the last.
    for (int i = 0; i < parts.size(); ++i) {
        line += parts[i];
        if (i < 7) line += values[i].toHtmlEscaped();
    }
    // For example, with forceSell 30 a risk of 45 turns the line red, while 50 does not; a risk of
    // 0 never does.
    if (risk != 0 && risk < forceSell + 20)
        line = QStringLiteral("<font color=\"#FF0000\">") + line + QStringLiteral("</font>");
    return line;
}

} // namespace zepora::ui
