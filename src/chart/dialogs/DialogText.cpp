/*
 * Looks up a dialog text in the language table, handing it the UTF-8 Chinese default converted to
 * GBK, and converts the GBK result back to UTF-8 for Qt.
 */
#include "chart/dialogs/DialogText.h"

#include "core/Gbk.h"
#include "serial/TSYSResources.h"

namespace zepora::chart {

QString DialogText(serial::TSYSResources* resources, const char* section, const char* key, const char* chinese)
{
    const std::string fallback = core::Utf8ToGbk(chinese);
    const std::string text = resources ? resources->GetText(section, key, fallback) : fallback;
    return QString::fromStdString(core::GbkToUtf8(text));
}

} // namespace zepora::chart
