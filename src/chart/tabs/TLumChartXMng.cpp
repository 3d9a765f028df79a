/*
 * Runs the chart tabs. newSheet makes each page and wires its frame to the manager's shared link
 * settings, indicator library and drawing store, and forwards the frame's events to the manager's
 * own callbacks. OpenChart reuses the tab already showing the symbol and period, else an empty
 * tab, else adds one up to kMaxTabs. It then adds the template indicators and starts the frame's
 * history request last. Closing a tab or destroying the manager hands each frame to ReleaseFrame,
 * so a frame still loading outlives its page. Tab changes keep the close buttons, the tile marking
 * and OnChartActiveEvent current.
 */
#include "chart/tabs/TLumChartXMng.h"

#include "chart/editors/ChartFormulaMenu.h"
#include "chart/state/ChartDrawings.h"
#include "chart/state/ChartPicture.h"
#include "chart/state/DrawingStore.h"
#include "chart/tabs/ChartPeriods.h"
#include "chart/tabs/ChartWindow.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/Paths.h"
#include "formula/library/ChartTemplate.h"
#include "formula/library/ShippedResources.h"
#include "formula/library/TIndicators.h"
#include "model/TNetDataLink.h"
#include "model/TProducts.h"
#include "serial/TSYSResources.h"

#include <QMenu>
#include <QTabBar>

#include <utility>

namespace zepora::chart {

TLumChartXMng::TLumChartXMng(QWidget* parent)
    : QTabWidget(parent)
    , m_library(std::make_unique<formula::TIndicators>())
    , m_drawings(std::make_shared<DrawingStore>())
{
    setObjectName(QStringLiteral("ChartMng"));
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    // The tab bar shows close buttons only with more than one tab (showCloseButtons), and CloseTab
    // refuses the last tab.
    connect(this, &QTabWidget::tabCloseRequested, this, &TLumChartXMng::CloseTab);
    connect(this, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu only pops up over an actual tab; tabAt gives -1 over the bar's empty space.
    connect(tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (const int index = tabBar()->tabAt(at); index >= 0)
            TabMenu(index)->popup(tabBar()->mapToGlobal(at));
    });
}

TLumChartXMng::~TLumChartXMng()
{
    // Frames still loading close themselves when their request returns.
    for (int i = count() - 1; i >= 0; --i)
        Sheet(i)->ReleaseFrame();
}

void TLumChartXMng::Init()
{
    std::string error;
    // A load failure is only logged, not told through OnMessage.
    if (!formula::LoadIndicatorsOrDefaults(*m_library, LibraryFile(), &error))
        core::WriteLogFmt("Chart.ind: %s", error.c_str());
}

std::string TLumChartXMng::LibraryFile() const
{
    return core::ToNativePath(core::JoinPath({core::DataDir(), "Chart.ind"}));
}

std::string TLumChartXMng::TemplateFile() const
{
    return core::ToNativePath(core::JoinPath({core::DataDir(), "chartind.dat"}));
}

TLumChartTabSheet* TLumChartXMng::Sheet(int index) const
{
    // Null for an index out of range or for a page that is not a TLumChartTabSheet; the loops over
    // count() dereference it directly.
    return qobject_cast<TLumChartTabSheet*>(widget(index));
}

TfrmStockChart* TLumChartXMng::ActiveChart() const
{
    // With no tabs currentIndex() is -1, so Sheet and therefore ActiveChart give null.
    TLumChartTabSheet* sheet = Sheet(currentIndex());
    return sheet ? sheet->Frame() : nullptr;
}

bool TLumChartXMng::HasChart() const
{
    // An empty ChartSymbol marks a tab without a chart, such as one made by AddEmptyTab.
    for (int i = 0; i < count(); ++i)
        if (!Sheet(i)->ChartSymbol.empty())
            return true;
    return false;
}

void TLumChartXMng::message(const char* key, const char* chinese)
{
    // The Chinese default is converted to code page 936, then replaced by the resource text for
    // key under "frmStockChart" when Resources is set; without OnMessage the text only reaches the
    // log.
    std::string text = core::Utf8ToGbk(chinese);
    if (Resources)
        text = Resources->GetText("frmStockChart", key, text);
    if (OnMessage)
        OnMessage(text);
    else
        core::WriteLog(text);
}

TLumChartTabSheet* TLumChartXMng::newSheet()
{
    auto* sheet = new TLumChartTabSheet(this);
    // Every new frame is wired and announced through OnChartCreated before its sheet becomes a
    // tab.
    wire(*sheet->Frame());
    if (OnChartCreated)
        OnChartCreated(*sheet->Frame());
    return sheet;
}

void TLumChartXMng::wire(TfrmStockChart& frame)
{
    // The bar series and the time-share minute series get the same link settings, day start offset
    // and link factory; with no LinkFactory set, the default ChartDataLinkFactory is used.
    for (model::TChartDataContainer* series : {&frame.Series(), &frame.MinuteSeries()}) {
        series->LinkSettings = LinkSettings;
        series->DayStartOffset = 0.25;
        series->SetLinkFactory(LinkFactory ? LinkFactory : model::ChartDataLinkFactory());
    }
    frame.TimeZone = TimeZone;
    frame.Ticks = Ticks;
    frame.Chart->Resources = Resources;
    frame.Chart->SetIndicatorLibrary(m_library.get());
    AddFormulaMenu(*frame.Chart);
    AddPictureMenu(*frame.Chart);
    // The manager keeps no pointer to the object made here.
    new ChartDrawings(frame, m_drawings);
    // Each lambda checks the manager's callback when it fires, so a callback set after the frame
    // was made still applies.
    frame.OnSymbolTrade = [this](TfrmStockChart& sender, const std::string& symbol, bool buy) {
        if (OnSymbolTrade)
            OnSymbolTrade(sender, symbol, buy);
    };
    frame.OnSymbolShowKLineEvent = [this](TfrmStockChart& sender, const TKLineInfo& bar) {
        if (OnSymbolShowKLineEvent)
            OnSymbolShowKLineEvent(sender, bar);
    };
    frame.OnViewChanged = [this](TfrmStockChart& sender) {
        if (OnChartViewChanged)
            OnChartViewChanged(sender);
    };
    // Chart messages take the same route as message(): OnMessage, else the log.
    frame.Chart->OnMessage = [this](TGP&, const std::string& text) {
        if (OnMessage)
            OnMessage(text);
        else
            core::WriteLog(text);
    };
}

std::string TLumChartXMng::caption(const std::string& name, int minutes) const
{
    // The name is converted from code page 936 to UTF-8 for the tab text and followed by a comma
    // and the period's code.
    return core::GbkToUtf8(name) + "," + PeriodCode(minutes);
}

bool TLumChartXMng::OpenChart(const std::string& name, const std::string& symbol, int minutes, int digits,
                              const std::string& feedSymbol, const std::vector<std::string>* indicators)
{
    // A period without bars is refused before any tab is touched.
    if (!IsChartPeriod(minutes))
        return false;
    for (int i = 0; i < count(); ++i) {
        TLumChartTabSheet* s = Sheet(i);
        // A tab already showing the same symbol and period is brought forward: its detached window
        // when it has one, else the tab itself.
        if (model::SameSymbol(s->ChartSymbol, symbol) && s->ChartPeriod == minutes) {
            if (s->Window) {
                s->Window->raise();
                s->Window->activateWindow();
            } else {
                setCurrentIndex(i);
            }
            return true;
        }
    }
    // An empty tab is taken first (the one a detached chart left behind, too).
    TLumChartTabSheet* sheet = nullptr;
    for (int i = 0; i < count() && !sheet; ++i)
        if (Sheet(i)->ChartSymbol.empty())
            sheet = Sheet(i);
    // The limit only applies when no empty tab can be reused.
    if (!sheet && count() >= kMaxTabs) {
        message("MaxCharts", "最多只能打开5个图表,请先关闭一个图表.");
        return false;
    }
    // Whether the sheet still needs addTab, or only a new tab text.
    const bool added = !sheet;
    if (added)
        sheet = newSheet();
    sheet->ChartSymbol = symbol;
    sheet->ChartPeriod = minutes;
    TfrmStockChart& frame = *sheet->Frame();
    const QString text = QString::fromStdString(caption(name, minutes));
    // The tab is in place before the history is requested: the request waits with events flowing.
    if (added)
        addTab(sheet, text);
    else
        setTabText(indexOf(sheet), text);
    setCurrentWidget(sheet);
    showCloseButtons();
    // With tiling on, this puts the newly filled sheet into the grid.
    layoutTiles();
    // Explicit indicators replace the template file's list, which is otherwise read anew for each
    // chart.
    for (const std::string& indicator : indicators ? *indicators : formula::LoadChartTemplate(TemplateFile()))
        frame.Chart->AddIndicator(indicator, false);
    // Open sends the history request, which may wait with events flowing, so all tab state is
    // settled before it.
    frame.Open(name, symbol, minutes, digits, feedSymbol);
    return true;
}

bool TLumChartXMng::ChangePeriod(int minutes)
{
    TLumChartTabSheet* sheet = Sheet(currentIndex());
    if (!sheet || !IsChartPeriod(minutes))
        return false;
    TfrmStockChart& frame = *sheet->Frame();
    // A period chosen in the time-share view goes back to the bars, the same period included.
    frame.Chart->SetShowFs(false);
    if (sheet->ChartSymbol.empty() || minutes == sheet->ChartPeriod)
        return true;
    sheet->ChartPeriod = minutes;
    // The tab text is renewed before SetPeriod reopens the frame and requests its history.
    setTabText(indexOf(sheet), QString::fromStdString(caption(frame.ChartName, minutes)));
    frame.SetPeriod(minutes);
    return true;
}

void TLumChartXMng::BroadcastTick(const model::TTickRec& tick)
{
    // Every tab's frame gets each tick, detached or not shown ones included; FeedTick ignores
    // frames that are closing.
    for (int i = 0; i < count(); ++i)
        if (TfrmStockChart* frame = Sheet(i)->Frame())
            frame->FeedTick(tick);
}

bool TLumChartXMng::AddEmptyTab()
{
    // The same kMaxTabs limit as OpenChart; the new tab has no symbol, so OpenChart can fill it
    // later.
    if (count() >= kMaxTabs)
        return false;
    TLumChartTabSheet* sheet = newSheet();
    sheet->ChartPeriod = 30;
    addTab(sheet, QString());
    setCurrentWidget(sheet);
    showCloseButtons();
    return true;
}

void TLumChartXMng::CloseTab(int index)
{
    TLumChartTabSheet* sheet = Sheet(index);
    // An index with no sheet is ignored, and the last remaining tab is never closed.
    if (!sheet || count() <= 1)
        return;
    // The window is taken off the sheet first, and its OnClosed is cleared below so that hiding
    // and deleting it does not try to reattach the removed sheet.
    ChartWindow* window = std::exchange(sheet->Window, nullptr);
    removeTab(index);
    // ReleaseFrame takes the frame off the page, so deleting the page later does not take a frame
    // still loading with it.
    sheet->ReleaseFrame();
    sheet->deleteLater();
    if (window) {
        window->OnClosed = nullptr;
        window->hide();
        window->deleteLater();
    }
    showCloseButtons();
    layoutTiles();
}

void TLumChartXMng::showCloseButtons()
{
    setTabsClosable(count() > 1);
}

void TLumChartXMng::tabChanged()
{
    showCloseButtons();
    markActiveTile();
    TfrmStockChart* frame = ActiveChart();
    // Only reported when the new current tab has a frame; the period comes from the sheet, not the
    // frame.
    if (frame && OnChartActiveEvent)
        OnChartActiveEvent(frame->ChartName, Sheet(currentIndex())->ChartPeriod);
}

} // namespace zepora::chart
