/*
 * Resolves the names a formula uses to series or numbers. Lookup tries this engine's shadow
 * copies, then the shared fed series, then its own variables. ResolveSeries adds the one-letter
 * price aliases, close standing in for a missing high, low or open, and calendar series derived on
 * demand from date or time. Writing a fed series through OutputSeries makes a shadow copy, so
 * other engines keep seeing the data as fed. Numbers come from attached inputs first, then a
 * series' first bar, then the constants list, then the text itself.
 */
#include "formula/runtime/TGS.h"

#include "formula/runtime/TGSShared.h"
#include "formula/runtime/TextScan.h"

#include <cmath>

namespace zepora::formula {

namespace {

const char* aliasOf(const std::string& name)
{
    if (name == "h")
        return "high";
    if (name == "l")
        return "low";
    if (name == "o")
        return "open";
    if (name == "c")
        return "close";
    if (name == "v")
        return "vol";
    return nullptr;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February count as the end of the previous year, so a leap day falls last; each
    // 400-year era has 146097 days. Check: 1970-01-01 gives 719468 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A date value (YYYYMMDD) that is no calendar date gives no day number: the bar reads 0.
bool dayNumber(int64_t ymd, int64_t& days)
{
    const int64_t y = ymd / 10000;
    const int64_t m = (ymd % 10000) / 100;
    const int64_t d = ymd % 100;
    // Any day up to 31 passes in every month, so 20230231 gets the day number of 2023-03-03.
    if (ymd <= 0 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    days = daysFromCivil(y, m, d);
    return true;
}

double calendarValue(const std::string& name, double source)
{
    // The value is truncated first: 20240105.0 gives year 2024, month 1, day 5.
    const int64_t v = text::truncToInt64(source);
    int64_t days = 0;
    if (name == "year")
        return static_cast<double>(v / 10000);
    if (name == "month")
        return static_cast<double>((v % 10000) / 100);
    if (name == "day")
        return static_cast<double>(v % 100);
    if (name == "datetoday")
        return dayNumber(v, days) ? static_cast<double>(days - daysFromCivil(1990, 12, 19)) : 0.0;
    if (name == "week")
        return dayNumber(v, days) ? static_cast<double>(((days + 4) % 7 + 7) % 7 + 1) : 0.0;
    // Time reads HHMM: 1045 gives hour 10, minute 45 and fromopen 10*60+45-570 = 75.
    if (name == "hour")
        return static_cast<double>(v / 100);
    if (name == "minute")
        return static_cast<double>(v % 100);
    // fromopen: minutes after 09:30
    return static_cast<double>((v / 100) * 60 + v % 100 - 570);
}

const char* calendarSource(const std::string& name)
{
    if (name == "datetoday" || name == "year" || name == "month" || name == "day" || name == "week")
        return "date";
    if (name == "hour" || name == "minute" || name == "fromopen")
        return "time";
    return nullptr;
}

} // namespace

Tbian* TGS::findIn(const std::unordered_map<std::string, Tbian*>& index, const std::string& lower) const
{
    const auto it = index.find(lower);
    return it == index.end() ? nullptr : it->second;
}

Tbian* TGS::FindSeries(const std::string& name)
{
    const std::string lower = text::lower(name);
    // Shadows come first, so after a formula writes H its later reads see the copy; a variable
    // named like a fed series stays hidden.
    if (!m_shadowIndex.empty())
        if (Tbian* s = findIn(m_shadowIndex, lower))
            return s;
    if (Tbian* s = findIn(m_shared->index, lower))
        return s;
    return findIn(m_variableIndex, lower);
}

Tbian* TGS::findFed(const std::string& lower) const
{
    // Shadows are skipped so feeding and adjustment always reach the shared bar data.
    if (Tbian* s = findIn(m_shared->index, lower))
        return s;
    return findIn(m_variableIndex, lower);
}

Tbian* TGS::shadowOf(Tbian& shared)
{
    // The copy gets the full shared storage, so it can hold as many bars as the series it copies.
    m_shadows.push_back(std::make_unique<Tbian>(shared.name(), 0, m_shared->storage));
    Tbian* copy = m_shadows.back().get();
    copy->assign(shared);
    m_shadowIndex[shared.name()] = copy;
    return copy;
}

std::vector<const Tbian*> TGS::DataSeriesAsRun() const
{
    std::vector<const Tbian*> series;
    series.reserve(m_shared->series.size());
    for (const auto& s : m_shared->series) {
        // Each shadowed series takes its shared series' place, keeping the feed order.
        const Tbian* copy = m_shadowIndex.empty() ? nullptr : findIn(m_shadowIndex, s->name());
        series.push_back(copy ? copy : s.get());
    }
    return series;
}

void TGS::freeShadows()
{
    m_shadowIndex.clear();
    m_shadows.clear();
}

Tbian* TGS::addVariable(const std::string& lower, int count)
{
    m_variables.push_back(std::make_unique<Tbian>(lower, count, m_shared->storage));
    Tbian* series = m_variables.back().get();
    m_variableIndex.emplace(lower, series);
    return series;
}

Tbian* TGS::buildCalendarSeries(const std::string& lower)
{
    const char* sourceName = calendarSource(lower);
    if (!sourceName)
        return nullptr;
    const Tbian* source = FindSeries(sourceName);
    if (!source)
        return nullptr;
    // The result is kept as a variable, so later lookups find it without rebuilding; it does not
    // follow bars added to date or time until variables are freed.
    Tbian* series = addVariable(lower, source->count());
    for (int i = 0; i < source->count(); ++i)
        (*series)[i] = calendarValue(lower, (*source)[i]);
    return series;
}

Tbian* TGS::ResolveSeries(const std::string& name)
{
    std::string lower = text::lower(name);
    if (Tbian* s = FindSeries(lower))
        return s;
    if (const char* alias = aliasOf(lower)) {
        lower = alias;
        if (Tbian* s = FindSeries(lower))
            return s;
    }
    // A chart that feeds only closing prices still serves formulas using the other prices.
    if (lower == "high" || lower == "low" || lower == "open") {
        if (Tbian* s = FindSeries("close"))
            return s;
    }
    return buildCalendarSeries(lower);
}

Tbian& TGS::OutputSeries(const std::string& name, int n)
{
    if (Tbian* s = ResolveSeries(name)) {
        const auto shared = m_shared->index.find(s->name());
        // A copy is made only when the found series is the shared one itself; shadows and
        // variables are written in place, keeping their values, with only the count changed.
        if (shared != m_shared->index.end() && shared->second == s)
            s = shadowOf(*s);
        s->setCount(n);
        return *s;
    }
    return *addVariable(text::lower(name), n);
}

bool TGS::attachedValue(const std::string& lower, double& value, bool& decided)
{
    float f = 0.0f;
    if (HasFinance()) {
        // Finance values are divided by 100 before use.
        if (lower == "capital" && FinanceValue(7, f)) {
            value = f / 100.0;
            return true;
        }
        if (lower == "totalcapital" && FinanceValue(1, f)) {
            value = f / 100.0;
            return true;
        }
    }
    const auto& record = m_shared->indexRecord;
    if (record.empty())
        return false;
    static const char* const kIndexNames[] = {"indexa", "indexadv", "indexdec", "indexc",
                                              "indexh", "indexl", "indexo", "indexv"};
    if (lower == "advance" || lower == "decline") {
        const size_t k = lower == "advance" ? 1 : 2;
        // A fed series of that name takes the name over.
        if (ResolveSeries(lower) || record.size() <= k) {
            // decided tells the caller not to try any other reading of the name.
            decided = true;
            return false;
        }
        value = record[k];
        return true;
    }
    if (lower.rfind("index", 0) == 0) {
        for (size_t k = 0; k < 8 && k < record.size(); ++k) {
            // indexa to indexv match record positions 0 to 7; a zero value counts as absent, and
            // the name falls through to the other readings.
            if (lower == kIndexNames[k] && record[k] != 0.0f) {
                value = record[k];
                return true;
            }
        }
    }
    return false;
}

bool TGS::numericValueText(const std::string& textIn, double& value, std::string& valueText)
{
    value = 0.0;
    const std::string lower = text::lower(textIn);
    bool decided = false;
    if (attachedValue(lower, value, decided)) {
        valueText = text::formatNumber(value);
        return true;
    }
    if (decided)
        return false;
    if (const Tbian* s = ResolveSeries(lower)) {
        // A series read as a number gives its first bar.
        value = (*s)[0];
        valueText = text::formatNumber(value);
        return true;
    }
    std::string candidate;
    if (!ConstantValue(lower, candidate) || candidate.empty())
        candidate = lower;
    if (!text::parseNumber(candidate, value))
        return false;
    valueText = candidate;
    return true;
}

bool TGS::NumericValue(const std::string& textIn, double& value)
{
    std::string ignored;
    return numericValueText(textIn, value, ignored);
}

bool TGS::ReadOperand(const std::string& textIn, TOperand& operand)
{
    // Reset so a series operand has no leftover number and the sign starts at its default.
    operand = TOperand{};
    if (const Tbian* s = ResolveSeries(textIn)) {
        operand.series = s;
        return true;
    }
    // A leading "-" is a sign: "-c" reads the negated close.
    if (textIn.size() > 1 && textIn[0] == '-') {
        if (const Tbian* s = ResolveSeries(textIn.substr(1))) {
            operand.series = s;
            operand.sign = -1.0;
            return true;
        }
    }
    // Plain numbers and constants are tried before the negated form.
    if (NumericValue(textIn, operand.number))
        return true;
    // ... and "-n" the negated constant n.
    if (textIn.size() > 1 && textIn[0] == '-' && textIn[1] != '-' && NumericValue(textIn.substr(1), operand.number)) {
        operand.number = -operand.number;
        return true;
    }
    return false;
}

} // namespace zepora::formula
