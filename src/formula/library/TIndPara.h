#pragma once

#include "formula/library/TextUtil.h"

#include <string>
#include <vector>

namespace zepora::formula {

// One adjustable parameter of an indicator; all fields are texts as the library file stores them.
struct TIndPara {
    std::string SName;
    std::string STitle;
    std::string VRangeS;
    std::string VRangeE;
    std::string Value;
    std::string VDefault;
    std::string Remark;

    bool operator==(const TIndPara&) const = default;
};

// The parameters of one indicator, found by name without regard to case.
class TIndParas {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TIndPara& operator[](int i) { return m_items.at(static_cast<std::size_t>(i)); }
    const TIndPara& operator[](int i) const { return m_items.at(static_cast<std::size_t>(i)); }
    TIndPara& Add() { return m_items.emplace_back(); }
    void Delete(int i) { m_items.erase(m_items.begin() + i); }
    void Clear() { m_items.clear(); }

    int IndexOf(const std::string& name) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (sameText(m_items[i].SName, name)) return static_cast<int>(i);
        return -1;
    }
    TIndPara* Find(const std::string& name)
    {
        const int i = IndexOf(name);
        return i < 0 ? nullptr : &m_items[static_cast<std::size_t>(i)];
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    bool operator==(const TIndParas&) const = default;

private:
    std::vector<TIndPara> m_items;
};

} // namespace zepora::formula
