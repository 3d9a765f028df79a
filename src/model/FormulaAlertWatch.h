#pragma once

namespace zepora::model {

// When a formula alert fires: its condition's value on the last bar evaluated turns from 0 to non-zero.
// After a firing it waits until an evaluation sees 0 again. A value that is not a number (the formula
// had too few bars) counts as 0. Before the first evaluation the watch is primed with the value on the
// bar before, so a condition already true when the alert is set does not fire, and one that turns true
// on the first bar evaluated does.
class FormulaAlertWatch {
public:
    void Prime(double previous);
    bool Primed() const { return m_primed; }
    // One evaluation; true when the alert fires.
    bool Step(double last);
    // Forgets everything (the bars were loaded anew, the formula changed).
    void Reset() { m_primed = false; }

private:
    static bool holds(double value);

    bool m_primed = false;
    bool m_armed = false; // the last value seen was 0
};

} // namespace zepora::model
