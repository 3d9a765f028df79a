/*
 * Defines the history report's columns, which follow TCustHistoryItem's record order up to STATE
 * and then add TradeNum. The reserved fields, CommSett, Checksum, CustName and CompId get no
 * column, and only the four bill, customer and symbol strings carry the value 20.
 */
#include "model/TCustHistorys.h"

namespace zepora::model {

TReportFields TCustHistorys::DefineReportFields()
{
    using K = TReportField::Kind;
    return {
        {"FId", K::Integer},             {"OPENBILLID", K::String, 20}, {"CLOSEBILLID", K::String, 20},
        {"CUSTID", K::String, 20},       {"SYMBOL", K::String, 20},     {"ITYPE", K::Integer},
        {"QTY", K::Integer},             {"DUNIT", K::Float},           {"UNITSIZE", K::Integer},
        {"AMOUNT", K::Integer},          {"OPENPRICE", K::Float},       {"OPENDT", K::DateTime},
        {"CLOSEPRICE", K::Float},        {"CLOSEDT", K::DateTime},      {"Stop", K::Float},
        {"Limit", K::Float},             {"PIPS", K::Integer},          {"MTMPL", K::Float},
        {"Comm", K::Float},              {"Prms", K::Float},            {"Netpl", K::Float},
        {"LEVERAGE", K::Integer},        {"STATE", K::Integer},         {"TradeNum", K::Float},
    };
}

} // namespace zepora::model
