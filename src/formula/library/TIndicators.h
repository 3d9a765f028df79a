#pragma once

#include "formula/library/TIndicator.h"

#include <memory>
#include <string>
#include <vector>

namespace zepora::formula {

// The user's indicator library ("Chart.ind"): an ordered list of indicators that remembers the file
// it was last loaded from or saved to. Names are compared without regard to case.
class TIndicators {
public:
    TIndicators() = default;
    TIndicators(const TIndicators& other) { Assign(other); }
    TIndicators& operator=(const TIndicators& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }

    int Count() const { return static_cast<int>(m_items.size()); }
    TIndicator& operator[](int i) { return *m_items.at(static_cast<std::size_t>(i)); }
    const TIndicator& operator[](int i) const { return *m_items.at(static_cast<std::size_t>(i)); }

    // Appends an indicator named `name` whose other fields come from parsing `text` (a full text).
    TIndicator& Add(const std::string& name, const std::string& text);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    int IndexOf(const std::string& name) const;
    TIndicator* Find(const std::string& name);
    // Copies every indicator (deep) and the remembered path.
    void Assign(const TIndicators& other);

    // Empty path: the remembered one. A missing file changes nothing and answers false; a malformed
    // document answers false with the reader's message and keeps the current contents.
    bool LoadFromFile(const std::string& path, std::string* error = nullptr);
    bool SaveToFile(const std::string& path, std::string* error = nullptr);
    // The document itself, UTF-8 XML; used by the two above and by the shipped defaults.
    bool LoadFromXml(const std::string& xml, std::string* error = nullptr);
    std::string ToXml() const;

    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& path) { m_fileName = path; }

private:
    std::vector<std::unique_ptr<TIndicator>> m_items;
    std::string m_fileName;
};

} // namespace zepora::formula
