#pragma once

#include <QString>

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

// A window text of the chart's dialogs: the language table's under (section, key) with the Chinese
// default (UTF-8) when the table lacks it, the default itself without a table.
QString DialogText(serial::TSYSResources* resources, const char* section, const char* key, const char* chinese);

} // namespace zepora::chart
