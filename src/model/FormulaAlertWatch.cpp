/*
 * Edge detector for formula alerts: Step fires only when a finite non-zero value follows a zero or
 * non-finite one, and an unprimed watch takes the previous value as 0.
 */
#include "model/FormulaAlertWatch.h"

#include <cmath>

namespace zepora::model {

bool FormulaAlertWatch::holds(double value)
{
    return std::isfinite(value) && value != 0;
}

void FormulaAlertWatch::Prime(double previous)
{
    m_primed = true;
    m_armed = !holds(previous);
}

bool FormulaAlertWatch::Step(double last)
{
    if (!m_primed) Prime(0);
    const bool now = holds(last);
    const bool fires = now && m_armed;
    m_armed = !now;
    return fires;
}

} // namespace zepora::model
