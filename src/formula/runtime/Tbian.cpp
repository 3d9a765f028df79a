#include "formula/runtime/Tbian.h"

#include <algorithm>
#include <cstring>

namespace zepora::formula {

namespace {

int clampCount(int count) { return std::clamp(count, 0, Tbian::kCapacity); }

} // namespace

Tbian::Tbian(std::string name, int count)
    : m_name(std::move(name))
    , m_count(clampCount(count))
    , m_values(kCapacity, 0.0)
{
}

void Tbian::setCount(int count) { m_count = clampCount(count); }

void Tbian::assign(const Tbian& other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    setValues(other.values(), other.m_count);
}

void Tbian::setValues(const double* values, int n)
{
    m_count = clampCount(n);
    if (m_count > 0 && values != m_values.data())
        std::memmove(m_values.data(), values, sizeof(double) * static_cast<size_t>(m_count));
}

int Tbian::IndexOfValue(double x) const
{
    int lo = 0;
    int hi = m_count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const double v = m_values[static_cast<size_t>(mid)];
        if (v == x)
            return mid;
        if (v < x)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

} // namespace zepora::formula
