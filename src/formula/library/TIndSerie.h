/*
 * Holds an indicator's output-series descriptions in file order. The defaulted operator== compares
 * them field by field and element by element.
 */
#pragma once

#include "formula/library/TextUtil.h"

#include <string>
#include <vector>

namespace zepora::formula {

// Description of one output series of an indicator; kept and stored, not otherwise used.
struct TIndSerie {
    std::string SName;
    std::string STitle;
    std::string SProgram;
    std::string Remark;

    bool operator==(const TIndSerie&) const = default;
};

// The output-series descriptions of one indicator.
class TIndSeries {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    // at() throws std::out_of_range for an index outside [0, Count()). Delete makes no such check,
    // so its index must be in range.
    TIndSerie& operator[](int i) { return m_items.at(static_cast<std::size_t>(i)); }
    const TIndSerie& operator[](int i) const { return m_items.at(static_cast<std::size_t>(i)); }
    TIndSerie& Add() { return m_items.emplace_back(); }
    void Delete(int i) { m_items.erase(m_items.begin() + i); }
    void Clear() { m_items.clear(); }

    // Returns the first entry whose SName matches without regard to case, or -1.
    int IndexOf(const std::string& name) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (sameText(m_items[i].SName, name)) return static_cast<int>(i);
        return -1;
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    bool operator==(const TIndSeries&) const = default;

private:
    std::vector<TIndSerie> m_items;
};

} // namespace zepora::formula
