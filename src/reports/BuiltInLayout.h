#pragma once

#include <QByteArray>

namespace zepora::reports {

// The layout every report object starts with and falls back to when a report has no layout file of
// its own: one A4 page of account figures, closed trades from "DBFundList" and open positions.
QByteArray BuiltInLayoutJson();

} // namespace zepora::reports
