/*
 * Keeps the drawings of every symbol and period in one map. The map is filled from the file on
 * first use and is written back whole on every Put. The file holds one array per "SYMBOL@period"
 * key, in the form ChartStateToJson gives a chart's drawings.
 */
#include "chart/state/DrawingStore.h"

#include "chart/state/WorkspaceFile.h"
#include "core/Gbk.h"

#include <QJsonArray>

namespace zepora::chart {

namespace {

std::string keyOf(const std::string& symbol, int period)
{
    return symbol + "@" + std::to_string(period);
}

} // namespace

DrawingStore::DrawingStore(std::string path) : m_path(std::move(path)) {}

void DrawingStore::SetPath(std::string path)
{
    m_path = std::move(path);
    m_loaded = false;
    m_drawings.clear();
}

void DrawingStore::load()
{
    // This is set first, so an empty path or a missing or damaged file is not read again until
    // SetPath. As a result, OnDamaged fires at most once per path.
    m_loaded = true;
    if (m_path.empty())
        return;
    WorkspaceFile file(m_path);
    QJsonObject object;
    const WorkspaceFile::Result result = file.Load(object);
    if (result == WorkspaceFile::Result::Loaded) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            ChartState state;
            // Each entry is read the way a chart's drawings are.
            ChartStateFromJson(QJsonObject{{"symbol", QStringLiteral("-")}, {"drawings", it.value().toArray()}}, state);
            m_drawings[core::Utf8ToGbk(it.key().toStdString())] = std::move(state.drawings);
        }
        return;
    }
    if (result == WorkspaceFile::Result::Damaged && OnDamaged)
        OnDamaged(file.AsidePath());
}

const std::vector<SavedDrawing>& DrawingStore::Get(const std::string& symbol, int period)
{
    if (!m_loaded)
        load();
    // operator[] adds an empty list for a chart that has none.
    return m_drawings[keyOf(symbol, period)];
}

bool DrawingStore::Put(const std::string& symbol, int period, std::vector<SavedDrawing> drawings)
{
    if (!m_loaded)
        load();
    m_drawings[keyOf(symbol, period)] = std::move(drawings);
    QJsonObject object;
    for (const auto& [key, list] : m_drawings) {
        // A chart whose drawings were all deleted drops out of the file.
        if (list.empty())
            continue;
        ChartState state;
        state.drawings = list;
        object.insert(QString::fromStdString(core::GbkToUtf8(key)), ChartStateToJson(state).value("drawings"));
    }
    std::string error;
    return m_path.empty() || WorkspaceFile(m_path).Save(object, error);
}

} // namespace zepora::chart
