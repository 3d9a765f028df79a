#pragma once

#include <memory>
#include <string>

namespace zepora::formula {

// One series of the formula language: up to 20000 doubles, one per bar (bar 0 the oldest), of which
// the first `count` are meaningful. The values are held in a block sized by the bars the engine has
// actually been fed (its storage), which grows as bars arrive up to the capacity. Values beyond the
// count but within the storage stay readable (zero until written), so functions may read a whole
// window of the engine's bars without bounds checks against the count; the engine keeps every series'
// storage at least as long as its longest data series.
class Tbian {
public:
    static constexpr int kCapacity = 20000;

    // A zero-filled series; count is clamped to 0 .. kCapacity, the storage holds at least the count
    // (and always one value, so bar 0 of an empty series reads 0).
    explicit Tbian(std::string name = {}, int count = 0, int storage = 0);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    int count() const { return m_count; }
    // Clamped to 0 .. kCapacity; the values are kept and the storage grows to hold the count.
    void setCount(int count);

    int storage() const { return m_storage; }
    // Grows the storage to at least `values` (clamped to the capacity); new values are zero. Pointers
    // from values() taken before a growth are no longer valid.
    void reserve(int values);

    double* values() { return m_values.get(); }
    const double* values() const { return m_values.get(); }
    double& operator[](int i) { return m_values[static_cast<size_t>(i)]; }
    double operator[](int i) const { return m_values[static_cast<size_t>(i)]; }
    // Bar i when it lies within the storage, else 0.
    double valueAt(int i) const { return i >= 0 && i < m_storage ? m_values[static_cast<size_t>(i)] : 0.0; }

    // Name, count and the first count values of the other series.
    void assign(const Tbian& other);
    // Count = n (clamped) and the first n values from the array.
    void setValues(const double* values, int n);

    // Binary search of an exact value among the first count values, which must be ascending
    // (the date series). The index, or -1.
    int IndexOfValue(double x) const;

private:
    struct FreeValues {
        void operator()(double* p) const;
    };

    std::string m_name;
    int m_count = 0;
    int m_storage = 0;
    std::unique_ptr<double[], FreeValues> m_values;
};

} // namespace zepora::formula
