/*
 * Builds the engine and keeps its fed bar data, constants, parameters and attached inputs. A child
 * engine takes its parent's SharedData, so the data series, their index, the raw price copies and
 * the attached inputs are common to the master and every pane. Variables, draw list, constants and
 * program stay per engine. AddSeries and PutValue look up the fed series (never a formula's shadow
 * copy), grow the shared storage to the new bar count, then mirror the values into any raw price
 * copy named "q_" plus the series name, which price adjustment restores prices from.
 */
#include "formula/runtime/TGS.h"

#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "formula/compiler/TFunclist.h"
#include "formula/runtime/TGSShared.h"
#include "formula/runtime/TextScan.h"

#include <algorithm>

namespace zepora::formula {

namespace {

const std::string& overflowText()
{
    // Converted to GBK on first use and reused for every overflow error after that.
    static const std::string text = core::Utf8ToGbk("数据长度大于 15000 溢出!");
    return text;
}

bool oneBased(const std::vector<float>& values, int index, float& value)
{
    // Index 1 reads element 0; 0, negative indices and indices past the end fail and leave value
    // as it was.
    if (index < 1 || index > static_cast<int>(values.size()))
        return false;
    value = values[static_cast<size_t>(index - 1)];
    return true;
}

} // namespace

TGS::TGS(TGS* parent)
    : m_parent(parent)
    , m_shared(parent ? parent->m_shared : std::make_shared<SharedData>())
{
    // The parent's sink is copied once here, so a sink set on the parent afterwards does not reach
    // this engine.
    if (parent)
        m_sink = parent->m_sink;
    // The function table belongs to this engine alone, and its message callback captures this
    // engine's address.
    m_funclist = std::make_unique<TFunclist>([this](const std::string& text) { Show(text); });
    RegisterReservedNames(*m_funclist);
    RegisterLibraryFunctions(*m_funclist, this);
}

TGS::~TGS() = default;

void TGS::Show(const std::string& text) const
{
    if (m_sink)
        m_sink(text);
    else
        core::WriteLog(core::GbkToUtf8(text));
}

bool TGS::RegisterFunction(const std::string& name, TFuncImpl impl)
{
    // An existing entry is replaced first; only a name not yet in the table is added.
    if (m_funclist->SetImplementation(name, impl, this))
        return true;
    return m_funclist->Add(name, impl, this);
}

// ---- feeding

Tbian* TGS::addDataSeries(const std::string& lower)
{
    auto& shared = *m_shared;
    // A new series starts with count 0 and room for the current shared storage; emplace leaves an
    // existing index entry of that name as it was.
    shared.series.push_back(std::make_unique<Tbian>(lower, 0, shared.storage));
    Tbian* series = shared.series.back().get();
    shared.index.emplace(lower, series);
    return series;
}

// Room for `bars` values in every data series. Growing by an eighth at least keeps a live chart, which
// appends one bar at a time, from copying every series on every new bar.
void TGS::growStorage(int bars)
{
    SharedData& shared = *m_shared;
    if (bars <= shared.storage)
        return;
    // Example: storage 800 and 801 bars gives max(801, 900) = 900; from storage 0, one bar gives
    // 1. The result is capped at kCapacity.
    shared.storage = std::min(Tbian::kCapacity, std::max(bars, shared.storage + shared.storage / 8));
    for (auto& series : shared.series)
        series->reserve(shared.storage);
    for (auto& raw : shared.rawPrices)
        raw->reserve(shared.storage);
}

void TGS::reserveVariables()
{
    // Variables are sized to the shared storage so they can hold as many bars as the data series.
    for (auto& variable : m_variables)
        variable->reserve(m_shared->storage);
}

bool TGS::AddSeries(const std::string& name, const double* values, int n)
{
    // Bad arguments are refused without setting the error text.
    if (n < 0 || (n > 0 && values == nullptr))
        return false;
    if (n >= kMaxFeedCount) {
        m_errorText = overflowText();
        return false;
    }
    const std::string lower = text::lower(name);
    Tbian* series = findFed(lower);
    // A series that would pass its capacity is refused before anything is written.
    if (series && series->count() + n > Tbian::kCapacity) {
        m_errorText = overflowText();
        return false;
    }
    if (!series)
        series = addDataSeries(lower);
    // Values go after the existing ones: count 100 and n 5 write indices 100 to 104 and leave
    // count 105.
    const int start = series->count();
    growStorage(start + n);
    series->reserve(start + n); // a variable of that name
    for (int i = 0; i < n; ++i)
        (*series)[start + i] = values[i];
    series->setCount(start + n);
    // The raw copy keeps the unadjusted prices in step with the feed; it stops taking values once
    // it is full.
    for (auto& raw : m_shared->rawPrices) {
        if (raw->name() == "q_" + lower) {
            for (int i = 0; i < n && raw->count() < Tbian::kCapacity; ++i) {
                (*raw)[raw->count()] = values[i];
                raw->setCount(raw->count() + 1);
            }
        }
    }
    return true;
}

bool TGS::PutValue(const std::string& name, bool append, double value)
{
    const std::string lower = text::lower(name);
    Tbian* series = findFed(lower);
    if (!series)
        series = addDataSeries(lower);
    // The limit is checked on the current count, so a full series refuses even a replacement of
    // its last bar.
    if (series->count() >= kMaxFeedCount) {
        m_errorText = overflowText();
        return false;
    }
    growStorage(series->count() + 1);
    series->reserve(series->count() + 1);
    auto put = [append, value](Tbian& s) {
        // Appending, or writing to an empty series, adds a bar; otherwise the last bar is
        // overwritten, e.g. count 3 with append false writes index 2 and keeps count 3.
        if (append || s.count() == 0) {
            s[s.count()] = value;
            s.setCount(s.count() + 1);
        } else {
            s[s.count() - 1] = value;
        }
    };
    put(*series);
    // Raw copies get the same write unless full, so adjustment later restores the latest value.
    for (auto& raw : m_shared->rawPrices) {
        if (raw->name() == "q_" + lower && raw->count() < Tbian::kCapacity)
            put(*raw);
    }
    return true;
}

void TGS::freeVariables()
{
    // Pointers to this engine's variables and shadow copies are no longer valid after this.
    m_variableIndex.clear();
    m_variables.clear();
    freeShadows();
}

void TGS::clearHeader()
{
    m_techName.clear();
    m_techTitle.clear();
    // -1 is the "not set" value that DrawBars reports.
    m_drawBars = -1;
}

void TGS::ClearData()
{
    // A pane engine leaves the shared bar data to the master that owns it.
    if (!m_parent) {
        // Storage goes back to 0, so the next feed grows every series again from nothing.
        m_shared->series.clear();
        m_shared->index.clear();
        m_shared->rawPrices.clear();
        m_shared->storage = 0;
    }
    freeVariables();
    m_drawList.clear();
    clearHeader();
}

void TGS::ClearProgram()
{
    freeVariables();
    m_drawList.clear();
    m_constants.clear();
    m_source.clear();
    m_code.clear();
    m_fileName.clear();
    clearHeader();
    IndicatorName.clear();
    AlternateName.clear();
    ParamText.clear();
}

int TGS::BarCount() const
{
    const auto& series = m_shared->series;
    // The first series fed decides the bar count; later series may hold a different number of
    // bars.
    return series.empty() ? 0 : series.front()->count();
}

const std::vector<std::unique_ptr<Tbian>>& TGS::DataSeries() const { return m_shared->series; }

void TGS::SetProgram(std::vector<std::string> source, std::vector<std::string> code)
{
    m_source = std::move(source);
    m_code = std::move(code);
}

std::string TGS::SourceText() const
{
    std::string out;
    // CR LF goes between lines only, never after the last.
    for (size_t i = 0; i < m_source.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += m_source[i];
    }
    return out;
}

// ---- constants and parameters

void TGS::AddConstant(const std::string& name, const std::string& valueText)
{
    // A repeated name adds another entry; lookup returns the first.
    m_constants.push_back(text::lower(name) + "=" + valueText);
}

bool TGS::ConstantValue(const std::string& name, std::string& valueText) const
{
    const std::string lower = text::lower(name);
    for (const std::string& entry : m_constants) {
        // The '=' must follow the name directly, so "ma" does not match "ma5=3".
        if (entry.size() > lower.size() && entry[lower.size()] == '=' && entry.compare(0, lower.size(), lower) == 0) {
            valueText = entry.substr(lower.size() + 1);
            return true;
        }
    }
    return false;
}

bool TGS::AddParam(const std::string& name, int min, int max, int def, int current)
{
    for (Param& slot : m_params) {
        // The first slot with an empty name is taken; storing an empty name returns false and
        // leaves that slot free.
        if (slot.name.empty()) {
            slot = Param{name, min, max, def, current};
            return !name.empty();
        }
    }
    return false;
}

// ---- attached inputs

void TGS::SetDynaInfo(std::vector<float> values) { m_shared->dynaInfo = std::move(values); }
void TGS::SetFinance(std::vector<float> values) { m_shared->finance = std::move(values); }
void TGS::SetIndexRecord(std::vector<float> values) { m_shared->indexRecord = std::move(values); }
void TGS::SetExRights(core::Bytes records) { m_shared->exRights = std::move(records); }
const core::Bytes& TGS::ExRights() const { return m_shared->exRights; }
bool TGS::HasDynaInfo() const { return !m_shared->dynaInfo.empty(); }
bool TGS::HasFinance() const { return !m_shared->finance.empty(); }

bool TGS::DynaInfoValue(int index, float& value) const
{
    // Indices above 64 are refused even when the vector holds more values.
    return index <= 64 && oneBased(m_shared->dynaInfo, index, value);
}

bool TGS::FinanceValue(int index, float& value) const
{
    return index <= 64 && oneBased(m_shared->finance, index, value);
}

} // namespace zepora::formula
