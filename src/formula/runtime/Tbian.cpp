#include "formula/runtime/Tbian.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPORA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEPORA_ASAN 1
#endif
#ifdef ZEPORA_ASAN
#include <sanitizer/asan_interface.h>
// A pooled block stays poisoned, so a series used after it was freed is still caught.
#define POOLED(p) ASAN_POISON_MEMORY_REGION(p, kBlockBytes)
#define REUSED(p) ASAN_UNPOISON_MEMORY_REGION(p, kBlockBytes)
#else
#define POOLED(p) ((void)(p))
#define REUSED(p) ((void)(p))
#endif

namespace zepora::formula {

namespace {

int clampCount(int count) { return std::clamp(count, 0, Tbian::kCapacity); }

constexpr size_t kBlockBytes = sizeof(double) * Tbian::kCapacity;
constexpr size_t kPoolLimit = 64; // at most 10 MB kept

// Never destroyed, so series freed during static destruction still find it.
struct BlockPool {
    std::mutex lock;
    std::vector<double*> free;
};

BlockPool& pool()
{
    static BlockPool* blocks = new BlockPool;
    return *blocks;
}

double* acquireBlock()
{
    double* block = nullptr;
    {
        BlockPool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        if (!p.free.empty()) {
            block = p.free.back();
            p.free.pop_back();
        }
    }
    if (block) {
        REUSED(block);
        std::memset(block, 0, kBlockBytes);
        return block;
    }
    block = static_cast<double*>(std::calloc(Tbian::kCapacity, sizeof(double)));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

Tbian::Tbian(std::string name, int count)
    : m_name(std::move(name))
    , m_count(clampCount(count))
    , m_values(acquireBlock())
{
}

void Tbian::ReleaseValues::operator()(double* p) const
{
    BlockPool& blocks = pool();
    {
        std::lock_guard<std::mutex> guard(blocks.lock);
        if (blocks.free.size() < kPoolLimit) {
            POOLED(p);
            blocks.free.push_back(p);
            return;
        }
    }
    std::free(p);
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
    if (m_count > 0 && values != m_values.get())
        std::memmove(m_values.get(), values, sizeof(double) * static_cast<size_t>(m_count));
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
