/*
 * Moves whole files between disk and std::string as raw bytes, with no decoding, and builds
 * line-based writing and the formula-file load and save on top of that. Reads go through QFile.
 * Writes go through QSaveFile, so the target is replaced only when commit succeeds, and a failed
 * write leaves the previous file in place.
 */
#include "formula/library/FormulaFile.h"

#include "core/Paths.h"
#include "formula/library/TextUtil.h"

#include <QFile>
#include <QSaveFile>

namespace zepora::formula {

bool ReadTextFile(const std::string& path, std::string& text, std::string* error)
{
    QFile file(QString::fromStdString(core::ToNativePath(path)));
    // An empty path fails without opening anything. The message is the path followed by Qt's error
    // text.
    if (path.empty() || !file.open(QIODevice::ReadOnly)) {
        if (error) *error = path + ": " + file.errorString().toStdString();
        return false;
    }
    text = file.readAll().toStdString();
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& bytes, std::string* error)
{
    QSaveFile file(QString::fromStdString(core::ToNativePath(path)));
    if (path.empty() || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0 || !file.commit()) {
        if (error) *error = path + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines, std::string* error)
{
    std::string bytes;
    // Every line gets CR LF, the last one included, and an empty list writes an empty file.
    for (const auto& line : lines) bytes += line + "\r\n";
    return WriteTextFile(path, bytes, error);
}

bool SaveFormulaFile(const std::string& path, const std::string& source, std::string* error)
{
    return WriteTextLines(path, splitLines(source), error);
}

bool LoadFormulaFile(const std::string& path, std::vector<std::string>& lines, std::string* error)
{
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    lines = splitLines(text);
    return true;
}

} // namespace zepora::formula
