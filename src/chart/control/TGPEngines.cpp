// The chart's engines: creation, feeding the master, running the shown panes, and the texts they show.
#include "chart/control/TGPPane.h"

#include "core/DebugLog.h"

#include <QMenu>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace zepora::chart {

namespace {
// The two time-share panes sit just after the kPanes chart panes in m_panes.
constexpr int kTimeShare = TGP::kPanes;
constexpr int kTimeShareVol = TGP::kPanes + 1;
} // namespace

// These buffers start zeroed and are handed only to the master engine in createEngines.
TGP::TGP(QWidget* parent)
    : QWidget(parent)
    , m_dynaInfo(101, 0.0f)
    , m_finance(101, 0.0f)
    , m_indexRecord(8, 0.0f)
{
    // The widget paints every pixel itself, so Qt skips erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // One-shot frame timer; its timeout repaints only if the view is still dirty and painting is
    // possible, so several Redraw requests collapse into one update.
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        if (m_dirty && canPaint())
            update();
    });
    createEngines();
}

TGP::~TGP() = default;

void TGP::createEngines()
{
    // Pane 0 and the first time-share pane get their own engines. The other chart panes are built
    // with the master engine passed in, and the time-share volume pane with the time-share engine.
    m_panes[0] = std::make_unique<Pane>(nullptr);
    for (int i = 1; i < kPanes; ++i)
        m_panes[static_cast<size_t>(i)] = std::make_unique<Pane>(m_panes[0]->engine.get());
    m_panes[kTimeShare] = std::make_unique<Pane>(nullptr);
    m_panes[kTimeShareVol] = std::make_unique<Pane>(m_panes[kTimeShare]->engine.get());
    for (int i = 0; i < kEngines; ++i) {
        Pane& p = *m_panes[static_cast<size_t>(i)];
        formula::paint::TPaneSettings& s = p.painter.Settings;
        // The title shows on every pane but the time-share volume pane, which alone carries the
        // date axis. The left axis shows only on the two time-share panes, and only pane 0 is
        // Master.
        s.ShowTitle = i != kTimeShareVol;
        s.ShowDateAxis = i == kTimeShareVol;
        s.ShowRight = true;
        s.ShowLeft = i >= kTimeShare;
        s.Master = i == 0;
        s.LineColor = toBgr(m_props.LineColor);
        s.Color = toBgr(m_props.Color);
        s.ShowBar3d = m_props.ShowBar3d;
        s.ShowHighLow = m_props.ShowHighLow;
        s.ShowCurWindow = m_props.ShowCurWindow;
        s.ZhouQi = m_props.ZhouQi;
        s.Digits = m_props.Digits;
        // Each engine reports through queueMessage with its own index, so repeated texts are
        // suppressed per pane.
        p.engine->SetMessageSink([this, i](const std::string& text) { queueMessage(i, text); });
    }
    m_panes[kTimeShare]->engine->SetIntraday(true);
    m_panes[kTimeShareVol]->engine->SetIntraday(true);
    m_panes[0]->engine->SetDynaInfo(m_dynaInfo);
    m_panes[0]->engine->SetFinance(m_finance);
    m_panes[0]->engine->SetIndexRecord(m_indexRecord);
    m_panes[m_activePane]->painter.Settings.Active = true;
}

formula::TGS& TGP::Engine(int index)
{
    // Runs the updates deferred by UpdateSeries first, so callers read current results. at()
    // throws std::out_of_range on a bad index.
    if (m_runPending)
        runShownPanes();
    return *m_panes.at(static_cast<size_t>(index))->engine;
}

formula::paint::TGSPainter& TGP::Painter(int index)
{
    return m_panes.at(static_cast<size_t>(index))->painter;
}

int TGP::BarCount() const
{
    return m_panes[0]->engine->BarCount();
}

void TGP::SetActivePane(int pane)
{
    // Panes beyond the shown TechWindows are ignored. Every engine loses Active before the chosen
    // one gets it, so at most one pane is active.
    if (pane < 0 || pane >= m_props.TechWindows)
        return;
    forEngines([](Pane& p) { p.painter.Settings.Active = false; });
    m_activePane = pane;
    m_panes[static_cast<size_t>(pane)]->painter.Settings.Active = true;
    Redraw();
}

void TGP::ClearChart()
{
    std::fill(m_dynaInfo.begin(), m_dynaInfo.end(), 0.0f);
    std::fill(m_finance.begin(), m_finance.end(), 0.0f);
    std::fill(m_indexRecord.begin(), m_indexRecord.end(), 0.0f);
    // The zeroed buffers are handed to the master again after being cleared.
    m_panes[0]->engine->SetDynaInfo(m_dynaInfo);
    m_panes[0]->engine->SetFinance(m_finance);
    m_panes[0]->engine->SetIndexRecord(m_indexRecord);
    m_props.StkName.clear();
    m_props.StkLabel.clear();
    m_props.Week.clear();
    m_fileData = false;
    m_view.leftBar = 0;
    m_newestShown = true;
    forEngines([](Pane& p) {
        p.engine->ClearData();
        p.engine->PreviousClose = formula::TGS::kNoPreviousClose;
        p.painter.Settings.Active = false;
    });
    // Pane 1 is active after a clear; a chart of one pane has only pane 0.
    m_activePane = std::min(1, m_props.TechWindows - 1);
    m_panes[static_cast<size_t>(m_activePane)]->painter.Settings.Active = true;
    m_view.lastScale = m_view.scale;
    Redraw();
}

bool TGP::LoadSeries(const std::string& name, const double* values, int count, bool run)
{
    // A longer history keeps its newest bars: the engines hold a bounded number of values.
    if (count > kMaxBars) {
        // For example, kMaxBars + 100 values skip the first 100 and keep the newest kMaxBars.
        values += count - kMaxBars;
        count = kMaxBars;
    }
    if (!m_panes[0]->engine->AddSeries(name, values, count)) {
        queueMessage(0, m_panes[0]->engine->ErrorText());
        return false;
    }
    invalidatePicture();
    if (!run)
        return true;
    // leftBar 0 means the view is not yet placed. BarCount() + 1 is the same value UpdateSeries
    // uses to follow the newest bar.
    if (m_view.leftBar == 0)
        m_view.leftBar = BarCount() + 1;
    runShownPanes();
    // In time-share mode no Redraw is asked for here.
    if (!m_props.ShowFs)
        Redraw();
    return true;
}

bool TGP::UpdateSeries(const std::string& name, bool append, bool run, double value)
{
    // Data loaded from a file ignores live updates and still reports success.
    if (m_fileData)
        return true;
    formula::TGS& master = *m_panes[0]->engine;
    if (append) {
        const formula::Tbian* series = fedSeries(name);
        // Appending to a full series first drops kDropBars of its oldest values, keeping the count
        // at or below kMaxBars.
        if (series && series->count() >= kMaxBars)
            dropOldest(name);
    }
    if (!master.PutValue(name, append, value)) {
        queueMessage(0, master.ErrorText());
        return false;
    }
    const formula::Tbian* series = fedSeries(name);
    barsChanged(series ? series->count() - 1 : 0, run && !m_props.ShowFs);
    if (!run)
        return true;
    // The view follows the newest bar only when it showed it and nobody is dragging it elsewhere.
    if (m_newestShown && DragX < 0)
        m_view.leftBar = BarCount() + 1;
    // The run is deferred: runShownPanes executes on the next Engine() call, so a burst of ticks
    // costs one run.
    m_runPending = true;
    return true;
}

formula::Tbian* TGP::fedSeries(const std::string& name) const
{
    std::string lower = name;
    // The cast to unsigned char keeps tolower defined for bytes above 127. Names are matched
    // against the lowercased form.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& series : m_panes[0]->engine->DataSeries())
        if (series->name() == lower)
            return series.get();
    return nullptr;
}

void TGP::dropOldest(const std::string& name)
{
    formula::TGS& master = *m_panes[0]->engine;
    formula::Tbian* series = fedSeries(name);
    if (!series)
        return;
    // Callers invoke this only when the series holds at least kMaxBars values, so keep is not
    // negative as long as kDropBars is at most kMaxBars.
    const int keep = series->count() - kDropBars;
    double* v = series->values();
    // memmove is needed because source and destination overlap.
    std::memmove(v, v + kDropBars, static_cast<size_t>(keep) * sizeof(double));
    series->setCount(keep);
    invalidatePicture();
    // The first series counts the bars: the view moves with the bars it showed.
    if (!master.DataSeries().empty() && master.DataSeries().front().get() == series) {
        m_view.leftBar = std::max(0, m_view.leftBar - kDropBars);
        m_view.lastLeftBar = std::max(0, m_view.lastLeftBar - kDropBars);
    }
}

void TGP::ClearLines()
{
    forEngines([](Pane& p) { p.painter.Lines.clear(); });
    m_selectedPane = m_selectedLine = -1;
    Redraw();
}

void TGP::runPane(int pane)
{
    formula::TGS& engine = *m_panes.at(static_cast<size_t>(pane))->engine;
    // Engines with no code, or with no bars, are not run.
    if (engine.CodeList().empty() || engine.BarCount() == 0)
        return;
    // A line that stops the run shows its error through the engine's sink.
    engine.Run();
}

void TGP::runShownPanes()
{
    // The flag is cleared first. Only panes below TechWindows run, which excludes the time-share
    // panes.
    m_runPending = false;
    for (int i = 0; i < m_props.TechWindows; ++i)
        runPane(i);
}

void TGP::queueMessage(int engine, const std::string& text)
{
    if (text.empty())
        return;
    // The same text raised again by every paint or tick is shown once until the pane compiles anew.
    Pane& p = *m_panes.at(static_cast<size_t>(engine));
    // Each pane keeps its own set of shown texts, so a text already shown for that pane is dropped
    // here.
    if (!p.shown.insert(text).second)
        return;
    // Shown from the event loop: a message box inside a paint or a tick would re-enter both.
    if (m_pendingMessages.empty())
        QTimer::singleShot(0, this, [this] { flushMessages(); });
    m_pendingMessages.emplace_back(engine, text);
}

void TGP::flushMessages()
{
    const auto messages = std::move(m_pendingMessages);
    // The queue is emptied before delivery, so messages raised inside OnMessage start a new batch
    // with its own flush. Without OnMessage, texts go to the log.
    m_pendingMessages.clear();
    for (const auto& [engine, text] : messages) {
        if (OnMessage)
            OnMessage(*this, text);
        else
            core::WriteLog(text);
    }
}

} // namespace zepora::chart
