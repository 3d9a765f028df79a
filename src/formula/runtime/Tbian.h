#pragma once

#include <memory>
#include <string>

namespace zepora::formula {

// One series of the formula language: a fixed block of 20000 doubles, one per bar (bar 0 the oldest),
// of which the first `count` are meaningful. Values at and beyond the count stay readable (zero when the
// series was created) so functions may read a whole window without bounds checks against the count.
class Tbian {
public:
    static constexpr int kCapacity = 20000;

    // Creates a zero-filled series; count is clamped to 0 .. kCapacity.
    explicit Tbian(std::string name = {}, int count = 0);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    int count() const { return m_count; }
    // Clamped to 0 .. kCapacity; the values are kept.
    void setCount(int count);

    double* values() { return m_values.get(); }
    const double* values() const { return m_values.get(); }
    double& operator[](int i) { return m_values[static_cast<size_t>(i)]; }
    double operator[](int i) const { return m_values[static_cast<size_t>(i)]; }

    // Name, count and the first count values of the other series.
    void assign(const Tbian& other);
    // Count = n (clamped) and the first n values from the array.
    void setValues(const double* values, int n);

    // Binary search of an exact value among the first count values, which must be ascending
    // (the date series). The index, or -1.
    int IndexOfValue(double x) const;

private:
    std::string m_name;
    int m_count = 0;
    // Blocks go back to a small pool instead of the system: engines create and free many
    // series on every compile, and mapping 160 KB from the system each time costs more than the run.
    struct ReleaseValues {
        void operator()(double* p) const;
    };
    std::unique_ptr<double[], ReleaseValues> m_values;
};

} // namespace zepora::formula
