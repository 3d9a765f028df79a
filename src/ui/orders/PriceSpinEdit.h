#pragma once

#include <QDoubleSpinBox>

namespace zepora::ui {

// A decimal price field with a lower and an upper bound (0 = none) and the order dialogs' arrow rule:
// on an empty field (0 or exactly one step) an arrow jumps to the nearest useful bound instead of
// moving one step. A read-only field beeps. Typed values are not clamped: the submission check judges them.
class PriceSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit PriceSpinEdit(QWidget* parent = nullptr);

    void SetBounds(double lower, double upper);
    void ClearBounds() { SetBounds(0, 0); }
    double Lower() const { return m_lower; }
    double Upper() const { return m_upper; }
    // Whether the arrows follow the jump rule (the new order's stop, limit and entry fields) or just step.
    void SetJumpRule(bool on) { m_jumpRule = on; }
    void SetDigits(int digits);
    // The text colour: the normal one, or red for a level on the wrong side of its bound.
    void SetAlarm(bool red);
    bool Alarm() const { return m_alarm; }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    double clampToBounds(double v) const;

    double m_lower = 0;
    double m_upper = 0;
    bool m_jumpRule = false;
    bool m_alarm = false;
};

} // namespace zepora::ui
