/*
 * Keeps an overlay of alert lines on each open chart in step with PriceAlertService. Refresh walks
 * the chart manager's tabs. For each chart, refresh attaches the hooks once, marking the chart
 * with a dynamic property, and then sets the overlay's digits, its drag text and the lines built
 * by Lines. Fired gives an alert a count of flash steps in m_flash; a timer lowers the count and
 * redraws every chart, and the count's parity picks the line colour. Drags, the line menu and the
 * chart menu's new-alert item all go to the service or the alert page, and then redraw through
 * Refresh.
 */
#include "ui/alerts/ChartAlerts.h"

#include "chart/control/TGP.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "model/TProducts.h"
#include "session/PriceAlertService.h"
#include "ui/alerts/AlertListPage.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace zepora::ui {

namespace {

// Dynamic property set on a chart once its hooks and menu item exist, so that calling attach on
// every refresh adds them only once.
const char* const kAttached = "zeporaAlertLines";
// Object name of the chart menu's item, so it can be found by name.
const char* const kSetAlertItem = "miSetAlertHere";

const QColor kAlertColour(0xd0, 0x80, 0x00);
const QColor kFlashColour(0xff, 0x20, 0x20);

// Compared by SymbolKey, so any two spellings that map to the same key count as one symbol.
bool sameSymbol(const std::string& a, const std::string& b)
{
    return model::PriceAlertBook::SymbolKey(a) == model::PriceAlertBook::SymbolKey(b);
}

} // namespace

ChartAlerts::ChartAlerts(session::PriceAlertService& alerts, model::TProducts& products, chart::TLumChartXMng& charts,
                         AlertListPage& page, const AlertTexts& texts, QWidget* parent)
    : QObject(parent), m_alerts(alerts), m_products(products), m_charts(charts), m_page(page), m_texts(texts)
{
    m_flashTimer.setInterval(kFlashStepMs);
    connect(&m_flashTimer, &QTimer::timeout, this, &ChartAlerts::flashStep);
}

// The listed product's decimals, or the fallback for a symbol that is not in the product list.
int ChartAlerts::digitsOf(const std::string& symbol, int fallback) const
{
    const model::TProductItem* p = m_products.ProductBySymbol(symbol);
    return p ? p->Digit : fallback;
}

std::vector<chart::OverlayLine> ChartAlerts::Lines(const std::string& symbol, int digits) const
{
    std::vector<chart::OverlayLine> lines;
    for (const model::PriceAlert& a : m_alerts.Alerts()) {
        // Off and Expired alerts get no line. Formula alerts get none either, since they have no
        // single price.
        const bool shown = a.State == model::AlertState::Active || a.State == model::AlertState::Triggered;
        if (!shown || a.IsFormula() || !sameSymbol(a.Symbol, symbol)) continue;
        chart::OverlayLine l;
        // The line carries the alert's id; the drag and menu hooks hand it back to find the alert.
        l.id = static_cast<int>(a.Id);
        l.kind = chart::OverlayKind::Alert;
        l.price = a.Price;
        // Example: Fired sets 8 steps and redraws at 8 (even, normal colour). The timer then steps
        // to 7, 6, ... 1, so four steps show the flash colour. At 0 the entry is erased, after 8 ×
        // 150 ms.
        const auto flash = m_flash.find(a.Id);
        // Odd steps of a flash show the alert's line in the flash colour.
        l.colour = flash != m_flash.end() && flash->second % 2 == 1 ? kFlashColour : kAlertColour;
        l.dash = Qt::DashLine;
        l.label = m_texts.sign(a.Condition) + " " + FormatAlertPrice(a.Price, digits);
        l.bell = true;
        l.draggable = true;
        // A triggered alert stays faint until it is removed or dragged to a new price.
        l.pending = a.State == model::AlertState::Triggered && flash == m_flash.end();
        lines.push_back(std::move(l));
    }
    return lines;
}

void ChartAlerts::attach(chart::TfrmStockChart& frame)
{
    chart::TGP& chart = *frame.Chart;
    // Already attached: no second set of hooks and no duplicate menu item.
    if (chart.property(kAttached).toBool()) return;
    chart.setProperty(kAttached, true);
    chart::PriceOverlay& overlay = chart.AlertOverlay();
    overlay.LabelsAtLeft = true;
    overlay.OnDragFinished = [this](const chart::OverlayLine& line, double price) { DragFinished(line.id, price); };
    // Both hooks capture this, and the line's id decides which alert is dragged or offered in the
    // menu.
    overlay.OnContextMenu = [this](const chart::OverlayLine& line, QPoint global) { LineMenu(line.id)->popup(global); };
    QMenu* menu = chart.ContextMenu();
    menu->addSeparator();
    QAction* here = menu->addAction(m_texts.text("miSetAlertHere", "在此价位设置提醒"));
    here->setObjectName(QString::fromLatin1(kSetAlertItem));
    // The frame is captured by pointer and read at click time, so the symbol used is the chart's
    // symbol at that moment.
    chart::TfrmStockChart* f = &frame;
    connect(here, &QAction::triggered, this, [this, f] { NewAlertAtMenuPoint(*f->Chart, f->ChartSymbol); });
    // The item is enabled only when the chart has a symbol and the point where the menu opened
    // lies inside the price plot. Using the action as context ends the connection when the action
    // goes.
    connect(menu, &QMenu::aboutToShow, here, [here, f] {
        const chart::OverlayPlot plot = f->Chart->PricePlot();
        const QPoint at = f->Chart->MenuPoint();
        here->setEnabled(!f->ChartSymbol.empty() && plot.valid() && at.y() >= plot.top && at.y() <= plot.bottom &&
                         at.x() >= plot.left && at.x() <= plot.right);
    });
}

void ChartAlerts::refresh(chart::TfrmStockChart& frame)
{
    attach(frame);
    chart::PriceOverlay& overlay = frame.Chart->AlertOverlay();
    // A chart without a symbol hides its overlay, and nothing else is set.
    overlay.SetVisible(!frame.ChartSymbol.empty());
    if (!overlay.Visible()) return;
    overlay.Digits = digitsOf(frame.ChartSymbol, frame.Digits);
    // Digits are captured by value at refresh time. While a line is dragged, its label shows the
    // alert's sign and the price under the mouse.
    overlay.DragText = [this, digits = overlay.Digits](const chart::OverlayLine& line, double price) {
        const model::PriceAlert* a = m_alerts.Find(line.id);
        return (a ? m_texts.sign(a->Condition) + " " : QString()) + FormatAlertPrice(price, digits);
    };
    overlay.SetLines(Lines(frame.ChartSymbol, overlay.Digits));
}

void ChartAlerts::Refresh()
{
    // Tabs that have no chart frame are skipped.
    for (int i = 0; i < m_charts.count(); ++i)
        if (chart::TLumChartTabSheet* sheet = m_charts.Sheet(i); sheet && sheet->Frame())
            refresh(*sheet->Frame());
}

void ChartAlerts::Fired(std::int64_t id)
{
    // Firing again restarts the count at kFlashSteps and starts the timer only if it is idle.
    m_flash[id] = kFlashSteps;
    if (!m_flashTimer.isActive()) m_flashTimer.start();
    Refresh();
}

void ChartAlerts::flashStep()
{
    // The count is lowered inside the test; an entry that reaches 0 is erased, and erase returns
    // the next entry.
    for (auto it = m_flash.begin(); it != m_flash.end();)
        it = --it->second <= 0 ? m_flash.erase(it) : std::next(it);
    if (m_flash.empty()) m_flashTimer.stop();
    Refresh();
}

void ChartAlerts::DragFinished(std::int64_t id, double price)
{
    const model::PriceAlert* found = m_alerts.Find(id);
    // For an unknown id, or a price that is not finite or not positive, the alert stays unchanged
    // and the redraw puts the line back at its stored price.
    if (!found || !std::isfinite(price) || price <= 0) return Refresh();
    model::PriceAlert a = *found;
    a.Price = price;
    // Moved to a new price, a triggered alert watches again.
    if (a.State == model::AlertState::Triggered) a.State = model::AlertState::Active;
    m_alerts.Update(a); // the service's change handler lays the lines anew
    Refresh();
}

void ChartAlerts::switchOff(std::int64_t id)
{
    const model::PriceAlert* found = m_alerts.Find(id);
    if (!found) return;
    // The change is made on a copy and handed to Update.
    model::PriceAlert a = *found;
    a.State = model::AlertState::Off;
    m_alerts.Update(a);
    Refresh();
}

QMenu* ChartAlerts::LineMenu(std::int64_t id)
{
    // Each call replaces the previous menu, so at most one line menu exists at a time; it is
    // parented to this object's parent widget.
    delete m_lineMenu;
    m_lineMenu = new QMenu(qobject_cast<QWidget*>(parent()));
    // Each action captures the id by value, so it acts on the line that was clicked.
    QAction* edit = m_lineMenu->addAction(m_texts.text("btnEdit", "修改"), this, [this, id] { m_page.editAlert(id); });
    edit->setObjectName(QStringLiteral("miAlertEdit"));
    QAction* off = m_lineMenu->addAction(m_texts.text("miSwitchOff", "关闭"), this, [this, id] { switchOff(id); });
    off->setObjectName(QStringLiteral("miAlertOff"));
    QAction* remove = m_lineMenu->addAction(m_texts.text("btnDelete", "删除"), this, [this, id] {
        m_alerts.Remove(id);
        Refresh();
    });
    remove->setObjectName(QStringLiteral("miAlertDelete"));
    return m_lineMenu;
}

void ChartAlerts::NewAlertAtMenuPoint(chart::TGP& chart, const std::string& symbol)
{
    const chart::OverlayPlot plot = chart.PricePlot();
    const QPoint at = chart.MenuPoint();
    // With no symbol, no valid plot, or a row above or below the price plot, there is no dialog
    // and no redraw.
    if (symbol.empty() || !plot.valid() || at.y() < plot.top || at.y() > plot.bottom) return;
    // Example: with 2 digits, a row at 1950.4567 is scaled by 100 to 195045.67, rounded to 195046,
    // and divided back to 1950.46. Digits are kept between 0 and 8.
    const int digits = std::clamp(digitsOf(symbol, chart.AlertOverlay().Digits), 0, 8);
    const double scale = std::pow(10.0, digits);
    const double price = std::round(chart::LevelOfRow(plot, at.y()) * scale) / scale;
    // A price that rounds to 0 or below opens no dialog, but the charts are still redrawn.
    if (price > 0) m_page.newAlert(symbol, price);
    Refresh();
}

} // namespace zepora::ui
