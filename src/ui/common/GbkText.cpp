/*
 * Converts between code page 936 bytes and QString, passing through UTF-8 in both directions.
 */
#include "ui/common/GbkText.h"

#include "core/Gbk.h"

namespace zepora::ui {

QString FromGbk(std::string_view gbk)
{
    return QString::fromStdString(core::GbkToUtf8(gbk));
}

std::string ToGbk(const QString& text)
{
    return core::Utf8ToGbk(text.toStdString());
}

} // namespace zepora::ui
