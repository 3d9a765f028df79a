/*
 * Connects the chart tabs to trading. Each chart gets its context-menu toggles and overlay
 * handlers once; every Refresh then syncs the menu checks, places the one-click panel, rebuilds
 * trade markers when the history or the symbol changed, and sets the trade lines. Preferences are
 * loaded per customer at construction and saved on each change. m_busy blocks interaction while a
 * cancel is out, and m_out keeps a requested level shown until its answer comes.
 */
#include "ui/workspace/ChartTrading.h"

#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/Gbk.h"
#include "model/OrderRules.h"
#include "model/TProducts.h"
#include "serial/Record.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/TradingText.h"
#include "ui/workspace/OneClickPanel.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <algorithm>

namespace zepora::ui {

namespace {

// A chart property that marks a chart already wired, so its menu items and handlers are added only
// once.
const char* const kAttached = "zeporaTradeLines";
const char* const kShowTradesItem = "miShowTrades";
const char* const kOneClickItem = "miOneClick";
const char* const kShowMarkersItem = "miShowMarkers";
// A chart property holding the history version and symbol its markers were last built for.
const char* const kMarkersBuilt = "zeporaMarkersBuilt";

} // namespace

ChartTrading::ChartTrading(session::TAppDM& dm, chart::TLumChartXMng& charts, QWidget* window)
    : QObject(window), m_dm(dm), m_charts(charts), m_window(window), m_lines(dm), m_markers(dm)
{
    m_prefs = TradingPreferences::Load(m_dm.Config->ConfigDir(), m_dm.Customer->CustId);
    // Every change in the link state refreshes all charts; the destructor removes this listener,
    // so it is not called after this object is gone.
    m_linkListener = m_dm.Links->Listen([this] { Refresh(); });
}

ChartTrading::~ChartTrading()
{
    m_dm.Links->Unlisten(m_linkListener);
}

QString ChartTrading::text(const char* key, const char* chinese) const
{
    return TradingText(m_dm.Resources.get(), key, chinese);
}

bool ChartTrading::canTrade(const std::string& symbol) const
{
    // Trading needs all of the following: the account allowed to trade, prices not stale, the
    // trading link connected, and the product present with State 1.
    if (m_dm.Customer->bCanTrade == 0 || m_dm.Links->PricesStale() ||
        m_dm.Links->Trading().state != session::LinkStatus::State::Connected)
        return false;
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(symbol);
    return p && p->State == 1;
}

void ChartTrading::attach(chart::TfrmStockChart& frame)
{
    chart::TGP& chart = *frame.Chart;
    if (chart.property(kAttached).toBool()) return;
    chart.setProperty(kAttached, true);
    chart::PriceOverlay& overlay = chart.Overlay();
    overlay.OnDragFinished = [this, &chart](const chart::OverlayLine& line, double price) {
        DragFinished(chart, line, price);
    };
    overlay.OnCloseClicked = [this](const chart::OverlayLine& line) { CloseClicked(line); };
    QMenu* menu = chart.ContextMenu();
    menu->addSeparator();
    QAction* show = menu->addAction(text("ShowTrades", "显示交易"));
    show->setObjectName(QString::fromLatin1(kShowTradesItem));
    show->setCheckable(true);
    show->setChecked(m_prefs.ShowTrades);
    connect(show, &QAction::toggled, this, [this](bool on) { SetShowTrades(on); });
    QAction* markers = menu->addAction(text("ShowMarkers", "显示成交标记"));
    markers->setObjectName(QString::fromLatin1(kShowMarkersItem));
    markers->setCheckable(true);
    markers->setChecked(m_prefs.ShowMarkers);
    connect(markers, &QAction::toggled, this, [this](bool on) { SetShowMarkers(on); });
    // Fired when a chart's view reaches back before the held history, so older trades can be
    // fetched.
    chart.Markers().OnReachedBack = [this, &frame] { reachedBack(frame); };
    QAction* oneClick = menu->addAction(text("OneClickMenu", "一键交易"));
    oneClick->setObjectName(QString::fromLatin1(kOneClickItem));
    oneClick->setCheckable(true);
    oneClick->setChecked(m_prefs.OneClick);
    // This item uses triggered rather than toggled, so only a user's action reaches SetOneClick;
    // when the notice is declined, Refresh unchecks the item again through syncChecks.
    connect(oneClick, &QAction::triggered, this, [this](bool on) { SetOneClick(on); });
}

bool ChartTrading::SetOneClick(bool on)
{
    // The notice is shown only until it has been accepted once. A decline leaves one-click off,
    // and the return value gives the setting actually stored.
    if (on && !m_prefs.OneClickAccepted) {
        const bool accepted =
            AskOkCancel(m_window, text("OneClickMenu", "一键交易"),
                        text("OneClickNotice", "开启一键交易后，点击图表上的买入或卖出按钮即以市价下单，不再显示订单对话框，"
                                               "也不再确认。确定开启吗?"),
                        text("ConfirmOk", "确定"), text("ConfirmCancel", "取消"));
        if (!accepted) on = false;
        else m_prefs.OneClickAccepted = true;
    }
    m_prefs.OneClick = on;
    m_prefs.Save(m_dm.Config->ConfigDir(), m_dm.Customer->CustId);
    Refresh();
    return on;
}

OneClickPanel* ChartTrading::PanelOf(chart::TGP& chart) const
{
    return chart.findChild<OneClickPanel*>(QStringLiteral("OneClickPanel"), Qt::FindDirectChildrenOnly);
}

void ChartTrading::placePanel(chart::TfrmStockChart& frame)
{
    chart::TGP& chart = *frame.Chart;
    OneClickPanel* panel = PanelOf(chart);
    // The panel is wanted only with one-click on, a chart symbol, an account allowed to trade, and
    // a known product.
    const bool wanted = m_prefs.OneClick && !frame.ChartSymbol.empty() && m_dm.Customer->bCanTrade != 0 &&
                        m_dm.Products->ProductBySymbol(frame.ChartSymbol);
    if (panel && (!wanted || !model::SameSymbol(panel->Symbol(), frame.ChartSymbol))) {
        // A panel whose order is still out is kept, even when it is unwanted or shows another
        // symbol, until the answer comes.
        if (panel->Waiting()) return; // an order is out: the panel stays for its answer
        delete panel;
        panel = nullptr;
    }
    if (!wanted) return;
    if (!panel) {
        panel = new OneClickPanel(m_dm, frame.ChartSymbol, &chart);
        panel->show();
    }
    const chart::OverlayPlot plot = chart.PricePlot();
    // The panel sits 4 px inside the top-left corner of the price plot, with a negative top
    // treated as 0.
    panel->move(plot.left + 4, std::max(plot.top, 0) + 4);
    panel->Update(canTrade(frame.ChartSymbol));
}

void ChartTrading::syncChecks(chart::TGP& chart)
{
    for (const auto& [name, on] : {std::pair{kShowTradesItem, m_prefs.ShowTrades}, std::pair{kOneClickItem, m_prefs.OneClick},
                                   std::pair{kShowMarkersItem, m_prefs.ShowMarkers}})
        if (QAction* item = chart.MenuItem(name); item && item->isChecked() != on) {
            // The blocker keeps setChecked from emitting toggled, which would otherwise call
            // SetShowTrades or SetShowMarkers again.
            const QSignalBlocker block(item);
            item->setChecked(on);
        }
}

void ChartTrading::SetShowTrades(bool on)
{
    // Saved only on a real change; the refresh runs either way.
    if (on != m_prefs.ShowTrades) {
        m_prefs.ShowTrades = on;
        m_prefs.Save(m_dm.Config->ConfigDir(), m_dm.Customer->CustId);
    }
    Refresh();
}

void ChartTrading::SetShowMarkers(bool on)
{
    if (on != m_prefs.ShowMarkers) {
        m_prefs.ShowMarkers = on;
        m_prefs.Save(m_dm.Config->ConfigDir(), m_dm.Customer->CustId);
    }
    Refresh();
}

void ChartTrading::HistoryChanged()
{
    // The new version no longer matches any chart's stored build key, so the next refresh rebuilds
    // every chart's markers.
    ++m_historyVersion;
    Refresh();
}

void ChartTrading::refreshMarkers(chart::TfrmStockChart& frame)
{
    chart::TradeMarkers& markers = frame.Chart->Markers();
    markers.BuyColour = ChartTradeLines::SideColour(true);
    markers.SellColour = ChartTradeLines::SideColour(false);
    markers.SetVisible(m_prefs.ShowMarkers && !frame.ChartSymbol.empty());
    markers.SetCoveredFrom(m_markers.CoveredFrom());
    // Built again only when the history or the chart's symbol changed, not on every push or tick.
    const QByteArray built = QByteArray::number(m_historyVersion) + '|' + QByteArray::fromStdString(frame.ChartSymbol);
    if (frame.Chart->property(kMarkersBuilt).toByteArray() == built) return;
    frame.Chart->setProperty(kMarkersBuilt, built);
    markers.SetMarkers(frame.ChartSymbol.empty() ? std::vector<chart::TradeMarker>{} : m_markers.Build(frame.ChartSymbol));
}

void ChartTrading::reachedBack(chart::TfrmStockChart& frame)
{
    const model::TChartData* oldest = frame.Loaded ? frame.Series().BarAt(0) : nullptr;
    // Fetch returns false when the bar is already covered or the request fails, so only a
    // successful fetch marks the history changed and rebuilds the markers.
    if (oldest && m_markers.Fetch(oldest->Time)) HistoryChanged();
}

void ChartTrading::SetConfirmDrags(bool on)
{
    m_prefs.ConfirmDrags = on;
    m_prefs.Save(m_dm.Config->ConfigDir(), m_dm.Customer->CustId);
}

void ChartTrading::refresh(chart::TfrmStockChart& frame)
{
    // Attach comes first so the menu items exist for syncChecks. The markers are refreshed before
    // the overlay check, so they stay current even when the trade lines are hidden.
    attach(frame);
    chart::TGP& chart = *frame.Chart;
    syncChecks(chart);
    placePanel(frame);
    refreshMarkers(frame);
    chart::PriceOverlay& overlay = chart.Overlay();
    overlay.SetVisible(m_prefs.ShowTrades && !frame.ChartSymbol.empty());
    // A hidden overlay skips building lines altogether.
    if (!overlay.Visible()) return;
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(frame.ChartSymbol);
    overlay.Digits = p ? p->Digit : frame.Digits;
    // The point is 0 when there is no product or its digit count is negative.
    overlay.Point = p && p->Digit >= 0 ? model::PipOfDigits(p->Digit) : 0;
    // Lines stay inert while a cancel is out, or when the symbol cannot be traded.
    overlay.SetInteractive(!m_busy && canTrade(frame.ChartSymbol));
    std::vector<chart::OverlayLine> lines = m_lines.Build(frame.ChartSymbol, canTrade(frame.ChartSymbol));
    // m_out is a level change that has been sent. Its line is forced to the requested price,
    // marked pending and frozen; when the bill has no such line yet, for example when its level
    // was 0, a new line is appended for it.
    if (!m_out.symbol.empty() && model::SameSymbol(m_out.symbol, frame.ChartSymbol)) {
        // The level asked for, shown where it will be until the answer comes.
        chart::OverlayLine* shown = nullptr;
        for (chart::OverlayLine& l : lines)
            if (l.id == m_out.id && l.kind == m_out.kind) shown = &l;
        if (!shown) {
            lines.push_back({});
            shown = &lines.back();
            shown->kind = m_out.kind;
            shown->colour = ChartTradeLines::LevelColour(m_out.kind);
            shown->dash = Qt::DashLine;
            shown->label = text(m_out.kind == chart::OverlayKind::StopLoss ? "LineStop" : "LineLimit",
                                m_out.kind == chart::OverlayKind::StopLoss ? "止损" : "止盈");
        }
        shown->price = m_out.price;
        shown->pending = true;
        shown->draggable = shown->closable = false;
    }
    overlay.SetLines(std::move(lines));
}

void ChartTrading::Refresh()
{
    for (int i = 0; i < m_charts.count(); ++i)
        if (chart::TLumChartTabSheet* sheet = m_charts.Sheet(i); sheet && sheet->Frame())
            refresh(*sheet->Frame());
}

void ChartTrading::TickArrived(const model::TTickRec& tick)
{
    // The lines change with a tick only through the profit of a position.
    const bool billsMoved = m_prefs.ShowTrades && (m_dm.Bills->Changed || m_dm.Pending->Changed);
    // Nothing to do unless the shown lines' bills changed or one-click panels need their state
    // updated.
    if (!billsMoved && !m_prefs.OneClick) return;
    const std::string_view symbol = tick.SymbolText();
    for (int i = 0; i < m_charts.count(); ++i) {
        chart::TLumChartTabSheet* sheet = m_charts.Sheet(i);
        chart::TfrmStockChart* frame = sheet ? sheet->Frame() : nullptr;
        if (frame && !frame->ChartSymbol.empty() &&
            (model::SameSymbol(frame->FeedSymbol, symbol) || model::SameSymbol(frame->ChartSymbol, symbol))) {
            // Changed bills need a full refresh; otherwise only the panel's enabled state is
            // updated.
            if (billsMoved) refresh(*frame);
            else if (OneClickPanel* panel = PanelOf(*frame->Chart)) panel->Update(canTrade(frame->ChartSymbol));
        }
    }
}

void ChartTrading::CloseClicked(const chart::OverlayLine& line)
{
    const TradeLineRef* ref = m_lines.Find(line.id);
    // Ignored when the id is unknown or another request is still out.
    if (!ref || m_busy) return;
    const std::string billId = ref->billId;
    if (!ref->pendingOrder) {
        // Closing a position is handed to the CloseDialog callback, when one is set.
        if (CloseDialog) CloseDialog(billId);
        return;
    }
    model::TCustBillItem* bill = nullptr;
    int index = -1;
    // The pending order is looked up again by id, and nothing happens when it has already gone.
    if (!m_dm.Pending->FindBill(billId, bill, index)) return;
    if (!AskYesNo(m_window, text("CancelPendingAsk", "撤销委托单 #%1 吗?").arg(FromGbk(billId)))) return;
    model::TCustBillItem request;
    // The request is filled from the record's fields by name.
    serial::copyByName(*bill, request);
    std::string msg;
    // m_busy is set and every chart refreshed before the call, so all overlays turn inert while it
    // runs; afterwards it is cleared and the charts refreshed again, whatever the outcome.
    m_busy = true;
    Refresh();
    ++m_requests;
    const bool ok = m_dm.Trading->CancelPendingOrder(request, msg);
    m_busy = false;
    Refresh();
    if (!ok) ShowInfo(m_window, FromGbk(msg));
}

} // namespace zepora::ui
