/*
 * Holds the indicator library as a vector of owned indicators and moves it between memory, XML
 * text and files. LoadFromFile resolves the path, reads the bytes and hands them to LoadFromXml,
 * which parses into a fresh list, strips nameless parameters and series, and only then replaces
 * the current items. SaveToFile serializes with ToXml and writes through QSaveFile. Name lookups
 * go through sameText, so they ignore ASCII case.
 */
#include "formula/library/TIndicators.h"

#include "core/Paths.h"
#include "formula/library/IndicatorXml.h"
#include "formula/library/TextUtil.h"

#include <QFile>
#include <QSaveFile>

namespace zepora::formula {
namespace {

QString nativeName(const std::string& path)
{
    return QString::fromStdString(core::ToNativePath(path));
}

// The error out-parameter is optional; a null pointer means the caller does not want the message.
void setError(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

} // namespace

TIndicator& TIndicators::Add(const std::string& name, const std::string& text)
{
    // Each indicator lives on the heap, so the returned reference stays valid when the vector
    // grows, until the entry is deleted or the list is cleared or replaced.
    auto& ind = *m_items.emplace_back(std::make_unique<TIndicator>());
    ind.SetFullText(text);
    // Set after SetFullText so the given name wins over any name the text's header carries.
    ind.SName = name;
    return ind;
}

void TIndicators::Delete(int index)
{
    // An out-of-range index is ignored.
    if (index >= 0 && index < Count()) m_items.erase(m_items.begin() + index);
}

int TIndicators::IndexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (sameText(m_items[i]->SName, name)) return static_cast<int>(i);
    return -1;
}

TIndicator* TIndicators::Find(const std::string& name)
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_items[static_cast<std::size_t>(i)].get();
}

void TIndicators::Assign(const TIndicators& other)
{
    // The copy is built completely before it replaces m_items, so assigning a list to itself keeps
    // its items.
    std::vector<std::unique_ptr<TIndicator>> copy;
    copy.reserve(other.m_items.size());
    for (const auto& ind : other.m_items) copy.push_back(std::make_unique<TIndicator>(*ind));
    m_items = std::move(copy);
    m_fileName = other.m_fileName;
}

bool TIndicators::LoadFromXml(const std::string& xml, std::string* error)
{
    std::vector<std::unique_ptr<TIndicator>> read;
    std::string message;
    // Parsing goes into a local list, so a malformed document leaves the current items untouched.
    if (!readIndicatorXml(xml, read, message)) {
        setError(error, message);
        return false;
    }
    // Nameless parameters and series are leftovers of editing; the library drops them on load.
    for (auto& ind : read) {
        // Walks backwards so a Delete never shifts an index that is still to be visited.
        for (int i = ind->Parameters.Count() - 1; i >= 0; --i)
            if (ind->Parameters[i].SName.empty()) ind->Parameters.Delete(i);
        for (int i = ind->Serieses.Count() - 1; i >= 0; --i)
            if (ind->Serieses[i].SName.empty()) ind->Serieses.Delete(i);
    }
    m_items = std::move(read);
    return true;
}

std::string TIndicators::ToXml() const
{
    return writeIndicatorXml(m_items);
}

bool TIndicators::LoadFromFile(const std::string& path, std::string* error)
{
    const std::string name = path.empty() ? m_fileName : path;
    QFile file(nativeName(name));
    if (name.empty() || !file.exists()) {
        setError(error, name + " not found");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, name + ": " + file.errorString().toStdString());
        return false;
    }
    // The path is remembered as soon as the file opens, before parsing, so a malformed file still
    // becomes the remembered one.
    m_fileName = name;
    return LoadFromXml(file.readAll().toStdString(), error);
}

bool TIndicators::SaveToFile(const std::string& path, std::string* error)
{
    const std::string name = path.empty() ? m_fileName : path;
    if (name.empty()) {
        setError(error, "no file name");
        return false;
    }
    // Written aside and renamed, so a failed write never leaves a half library behind.
    QSaveFile file(nativeName(name));
    const std::string xml = ToXml();
    // Opening, writing (which answers -1 on failure) and commit are tried in order and stop at the
    // first failure; only a successful commit replaces the target file.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), static_cast<qint64>(xml.size())) < 0 ||
        !file.commit()) {
        setError(error, name + ": " + file.errorString().toStdString());
        return false;
    }
    m_fileName = name;
    return true;
}

} // namespace zepora::formula
