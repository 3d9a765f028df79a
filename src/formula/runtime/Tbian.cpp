/*
 * Keeps each series' doubles in a calloc'd block that only grows. Construction, reserve and
 * setCount clamp to the capacity and allocate through zeroBlock, so storage past the count reads
 * as zero. setValues and assign set the count before copying the data in.
 */
#include "formula/runtime/Tbian.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zepora::formula {

namespace {

// Example: -5 becomes 0 and 25000 becomes 20000.
int clampCount(int count) { return std::clamp(count, 0, Tbian::kCapacity); }

// calloc: a large fresh block comes zeroed from the system without being written here.
double* zeroBlock(int values)
{
    auto* block = static_cast<double*>(std::calloc(static_cast<size_t>(values), sizeof(double)));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

void Tbian::FreeValues::operator()(double* p) const { std::free(p); }

Tbian::Tbian(std::string name, int count, int storage)
    : m_name(std::move(name))
    , m_count(clampCount(count))
    , m_storage(std::max({1, m_count, clampCount(storage)}))
    , m_values(zeroBlock(m_storage))
{
}

void Tbian::reserve(int values)
{
    values = clampCount(values);
    if (values <= m_storage)
        return;
    // The whole old storage is copied, not just the count, so values past the count survive
    // growth; the new tail stays zero.
    std::unique_ptr<double[], FreeValues> grown(zeroBlock(values));
    std::memcpy(grown.get(), m_values.get(), sizeof(double) * static_cast<size_t>(m_storage));
    m_values = std::move(grown);
    m_storage = values;
}

void Tbian::setCount(int count)
{
    m_count = clampCount(count);
    reserve(m_count);
}

void Tbian::assign(const Tbian& other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    setValues(other.values(), other.m_count);
}

void Tbian::setValues(const double* values, int n)
{
    // Compared before setCount, because growing frees the old block; when the source is this
    // series, reserve has already carried its values over, so no copy is needed.
    const bool own = values == m_values.get();
    setCount(n);
    if (m_count > 0 && !own)
        std::memmove(m_values.get(), values, sizeof(double) * static_cast<size_t>(m_count));
}

int Tbian::IndexOfValue(double x) const
{
    int lo = 0;
    // An empty series gives hi = -1, so nothing is read and -1 is returned.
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
