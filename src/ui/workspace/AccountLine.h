#pragma once

#include <QString>

namespace zepora::model {
class TCustomerItem;
}

namespace zepora::ui {

// The account line over the lower pane, as HTML: account, balance, equity, floating profit, usable and
// used margin, risk rate. Red when the risk rate is not 0 and below forceSell + 20. Values are escaped.
QString BuildAccountLine(const model::TCustomerItem& account, double forceSell);
// The line's template with its seven %s places, in the order of the values.
const char* AccountLineTemplate();

} // namespace zepora::ui
