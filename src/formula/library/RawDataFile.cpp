/*
 * Saves an engine's source text, data series and previous close into one binary file, and loads
 * such a file back into an engine. Loading runs in two stages. First, parseRawData checks the
 * whole body with the bounds-checking Reader and fills a RawData value. Only after that succeeds
 * are the engine's data cleared, the series fed in chunks through feedSeries and the stored source
 * compiled. Each record is a length followed by that many bytes or doubles, and each double is
 * copied as its 8 raw bytes in the machine's own representation.
 */
#include "formula/library/RawDataFile.h"

#include "core/Bytes.h"
#include "formula/library/FormulaFile.h"
#include "formula/library/TextUtil.h"
#include "formula/runtime/TGS.h"
#include "formula/runtime/Tbian.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace zepora::formula {
namespace {

constexpr char kMagic[] = "TAMBERLOX";
constexpr std::size_t kMagicLength = 9;
constexpr std::int32_t kMaxNameLength = 2000;

struct StoredSeries {
    std::string name;
    std::vector<double> values;
};

struct RawData {
    std::string source;
    std::vector<StoredSeries> series;
    bool hasPreviousClose = false;
    double previousClose = 0;
};

std::string lowerAscii(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void putDouble(core::Bytes& out, double v)
{
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}

// Reads the file body strictly: every length is checked against what is left.
class Reader {
public:
    // Holds a reference to the bytes, which must outlive the Reader. Each read fails without
    // moving when too few bytes are left.
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    std::size_t left() const { return m_bytes.size() - m_pos; }
    bool int32(std::int32_t& v)
    {
        if (left() < 4) return false;
        v = core::getLE32(m_bytes.data() + m_pos);
        m_pos += 4;
        return true;
    }
    bool text(std::size_t n, std::string& out)
    {
        if (left() < n) return false;
        out.assign(m_bytes, m_pos, n);
        m_pos += n;
        return true;
    }
    bool real(double& v)
    {
        if (left() < 8) return false;
        std::memcpy(&v, m_bytes.data() + m_pos, 8);
        m_pos += 8;
        return true;
    }
    // Unchecked; it is called only after the size has been checked against the magic's length.
    void skip(std::size_t n) { m_pos += n; }

private:
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

bool parseRawData(const std::string& bytes, RawData& data, std::string& error)
{
    if (bytes.size() < kMagicLength || !sameText(std::string_view(bytes).substr(0, kMagicLength), kMagic)) {
        error = "not a raw-data file";
        return false;
    }
    Reader in(bytes);
    in.skip(kMagicLength);
    std::int32_t sourceLength = 0, seriesCount = 0;
    if (!in.int32(sourceLength) || sourceLength < 0 || !in.text(static_cast<std::size_t>(sourceLength), data.source) ||
        !in.int32(seriesCount) || seriesCount < 0) {
        error = "raw-data file cut short";
        return false;
    }
    for (std::int32_t s = 0; s < seriesCount; ++s) {
        StoredSeries series;
        std::int32_t nameLength = 0, count = 0;
        // The test left()/8 >= count runs before the resize, so the reads in the loop below cannot
        // run short and their results need no check.
        if (!in.int32(nameLength) || nameLength < 0 || nameLength > kMaxNameLength ||
            !in.text(static_cast<std::size_t>(nameLength), series.name) || !in.int32(count) || count < 0 ||
            count > Tbian::kCapacity || in.left() / 8 < static_cast<std::size_t>(count)) {
            error = "bad series record " + std::to_string(s + 1);
            return false;
        }
        series.values.resize(static_cast<std::size_t>(count));
        for (auto& v : series.values) in.real(v);
        data.series.push_back(std::move(series));
    }
    // The previous close is optional: with fewer than 8 bytes left it is marked absent. Any bytes
    // after it are ignored.
    data.hasPreviousClose = in.real(data.previousClose);
    // Records of one name (in any case) are appended to one series; together they must fit.
    std::map<std::string, std::size_t> totals;
    // For example, records "Close" and "CLOSE" of 3 values each add up to 6 under "close". The
    // file is rejected only if such a sum passes Tbian::kCapacity.
    for (const auto& series : data.series)
        if ((totals[lowerAscii(series.name)] += series.values.size()) > static_cast<std::size_t>(Tbian::kCapacity)) {
            error = "series " + series.name + " longer than " + std::to_string(Tbian::kCapacity) + " values";
            return false;
        }
    return true;
}

// The feeding operation takes fewer than kMaxFeedCount values at a time; a full series goes in pieces.
bool feedSeries(TGS& engine, const StoredSeries& series)
{
    // An empty series still makes one call with n = 0, so its name reaches the engine. If
    // kMaxFeedCount were 5, a 10-value series would go in as 4, 4 and 2.
    const int total = static_cast<int>(series.values.size());
    int done = 0;
    do {
        const int n = std::min(total - done, TGS::kMaxFeedCount - 1);
        if (!engine.AddSeries(series.name, series.values.data() + done, n)) return false;
        done += n;
    } while (done < total);
    return true;
}

} // namespace

bool SaveRawData(const TGS& engine, const std::string& path, std::string* error)
{
    const auto& series = engine.DataSeries();
    if (series.empty()) {
        if (error) *error = "no data series";
        return false;
    }
    // Lengths and counts are narrowed to 32 bits and written in the order parseRawData reads them.
    // The previous close is always written.
    core::Bytes out(kMagic, kMagicLength);
    const std::string source = engine.SourceText();
    core::putLE32(out, static_cast<std::int32_t>(source.size()));
    out += source;
    core::putLE32(out, static_cast<std::int32_t>(series.size()));
    for (const auto& s : series) {
        core::putLE32(out, static_cast<std::int32_t>(s->name().size()));
        out += s->name();
        core::putLE32(out, s->count());
        for (int i = 0; i < s->count(); ++i) putDouble(out, (*s)[i]);
    }
    putDouble(out, engine.PreviousClose);
    return WriteTextFile(path, out, error);
}

bool LoadRawData(TGS& engine, const std::string& path, std::string* error)
{
    std::string bytes;
    if (!ReadTextFile(path, bytes, error)) return false;
    if (!LoadRawDataBytes(engine, bytes, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool LoadRawDataBytes(TGS& engine, const std::string& bytes, std::string* error)
{
    std::string message;
    RawData data;
    // Parsing into a local RawData first keeps the engine unchanged when the file is rejected.
    if (!parseRawData(bytes, data, message)) {
        if (error) *error = message;
        return false;
    }
    engine.ClearData();
    for (const auto& s : data.series)
        if (!feedSeries(engine, s)) {
            if (error) *error = engine.ErrorText();
            return false;
        }
    // The previous close is replaced only when one was stored; otherwise the engine keeps its old
    // value.
    if (data.hasPreviousClose) engine.PreviousClose = data.previousClose;
    if (!data.source.empty() && !engine.CompileText(data.source) && error) *error = engine.ErrorText();
    return true;
}

} // namespace zepora::formula
