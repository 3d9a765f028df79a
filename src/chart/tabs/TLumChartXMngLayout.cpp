// The chart area's other arrangements: a chart in a window of its own, and up to four charts tiled.
#include "chart/editors/EditorTexts.h"
#include "chart/tabs/ChartWindow.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QTabBar>

#include <algorithm>
#include <utility>

namespace zepora::chart {

namespace {

// Charts beyond the first four not detached are left out of the tiles.
constexpr int kMaxTiles = 4;
// Border colours of the active chart's tile and of the others, set by markActiveTile as each
// cell's WindowText.
const QColor kActiveTile(60, 140, 255);
const QColor kTile(64, 64, 64);

} // namespace

QString TLumChartXMng::text(const char* key, const char* chinese) const
{
    // Texts come from Resources under "ChartWorkspace", with the Chinese text as the default.
    return EditorText(Resources, "ChartWorkspace", key, chinese);
}

QMenu* TLumChartXMng::TabMenu(int index)
{
    // The menu and its single action are made once; each later call only retargets the action.
    if (!m_tabMenu) {
        m_tabMenu = new QMenu(this);
        QAction* detach = m_tabMenu->addAction(text("miDetachChart", "在新窗口中显示"));
        detach->setObjectName(QStringLiteral("miDetachChart"));
        connect(detach, &QAction::triggered, this, [this, detach] {
            // The tab as it was when the menu opened, wherever it is now.
            if (auto* sheet = qobject_cast<TLumChartTabSheet*>(detach->data().value<QObject*>()))
                Detach(indexOf(sheet));
        });
    }
    // front() is the detach action added above, the menu's only action.
    QAction* detach = m_tabMenu->actions().front();
    TLumChartTabSheet* sheet = Sheet(index);
    detach->setData(QVariant::fromValue<QObject*>(sheet));
    // Detaching is offered only for a tab holding a chart that is not already in a window.
    detach->setEnabled(sheet && !sheet->ChartSymbol.empty() && !sheet->Window);
    return m_tabMenu;
}

bool TLumChartXMng::Detach(int index, const QRect& frame)
{
    TLumChartTabSheet* sheet = Sheet(index);
    // Refused for a missing or empty tab, one without a frame, and one already detached.
    if (!sheet || sheet->ChartSymbol.empty() || !sheet->Frame() || sheet->Window)
        return false;
    // The chart area keeps a tab to show.
    bool othersShown = false;
    // Looks for any other visible tab; when there is none, an empty tab is added so the chart area
    // still has one to show.
    for (int i = 0; i < count(); ++i)
        othersShown = othersShown || (i != index && isTabVisible(i));
    if (!othersShown)
        AddEmptyTab();
    // The window receives the frame object itself and the tab's text.
    auto* window = new ChartWindow(*sheet->Frame(), tabText(index), this);
    // Without a valid rectangle, the window opens at the chart area's size, offset by 40 pixels
    // right and down from the area's top-left corner.
    window->setGeometry(frame.isValid() ? frame : QRect(mapToGlobal(QPoint(40, 40)), size()));
    // The sheet is held through a QPointer, so a window closed after its tab was deleted does
    // nothing.
    window->OnClosed = [this, page = QPointer<TLumChartTabSheet>(sheet)](ChartWindow&) {
        if (page)
            Attach(indexOf(page));
    };
    sheet->Window = window;
    // The tab is only hidden, keeping its ChartSymbol and period, so OpenChart still finds it and
    // raises its window.
    setTabVisible(index, false);
    layoutTiles();
    window->show();
    return true;
}

void TLumChartXMng::Attach(int index)
{
    TLumChartTabSheet* sheet = Sheet(index);
    if (!sheet || !sheet->Window)
        return;
    ChartWindow* window = std::exchange(sheet->Window, nullptr);
    // OnClosed is cleared before the window is hidden and deleted, so closing it cannot call
    // Attach a second time.
    window->OnClosed = nullptr;
    sheet->TakeFrameBack();
    setTabVisible(index, true);
    setCurrentWidget(sheet);
    // The empty tab Detach may have added is dropped once this chart is back; at least one tab
    // always stays.
    dropEmptyTabs();
    layoutTiles();
    window->hide();
    // The window is deleted only after the sheet has taken its frame back.
    window->deleteLater();
}

ChartWindow* TLumChartXMng::DetachedWindow(int index) const
{
    TLumChartTabSheet* sheet = Sheet(index);
    return sheet ? sheet->Window.data() : nullptr;
}

void TLumChartXMng::dropEmptyTabs()
{
    // Runs from the end so CloseTab's removals do not shift the indices still to visit, and stops
    // once one tab is left.
    for (int i = count() - 1; i >= 0 && count() > 1; --i)
        if (Sheet(i)->ChartSymbol.empty())
            CloseTab(i);
}

void TLumChartXMng::SetTiled(bool on)
{
    if (on == Tiled())
        return;
    if (!on) {
        // m_tiles is cleared first, so Tiled() is false and layoutTiles does nothing while the
        // frames move back.
        QWidget* tiles = std::exchange(m_tiles, nullptr);
        // Frames leaving the tiles move the focus; that says nothing about the active chart any more.
        disconnect(qApp, nullptr, tiles, nullptr);
        // Frames not detached return to their pages before the tile widget is deleted, so deleting
        // it does not take them with it; detached frames stay in their windows.
        for (int i = 0; i < count(); ++i)
            if (!Sheet(i)->Window)
                Sheet(i)->TakeFrameBack();
        delete tiles;
        tabBar()->setVisible(true);
        return;
    }
    m_tiles = new QWidget(this);
    m_tiles->setObjectName(QStringLiteral("ChartTiles"));
    auto* grid = new QGridLayout(m_tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    tabBar()->setVisible(false);
    // The tiles cover the whole tab widget with the tab bar hidden; resizeEvent keeps this
    // geometry.
    m_tiles->setGeometry(rect());
    // A click into a tile makes its chart the active one, as choosing its tab would.
    connect(qApp, &QApplication::focusChanged, m_tiles, [this](QWidget*, QWidget* now) {
        // Only focus moving into the tiles counts; the non-detached chart whose frame contains the
        // newly focused widget becomes current.
        for (int i = 0; now && m_tiles && m_tiles->isAncestorOf(now) && i < count(); ++i)
            if (TfrmStockChart* frame = Sheet(i)->Frame(); frame && frame->isAncestorOf(now) && !Sheet(i)->Window)
                setCurrentIndex(i);
    });
    layoutTiles();
    m_tiles->show();
    // Keeps the tiles above the tab pages.
    m_tiles->raise();
}

void TLumChartXMng::layoutTiles()
{
    // Without tiling this does nothing; tab, window and open changes call it to rebuild the grid.
    if (!m_tiles)
        return;
    std::vector<TLumChartTabSheet*> shown;
    for (int i = 0; i < count(); ++i) {
        TLumChartTabSheet* sheet = Sheet(i);
        if (sheet->Window)
            continue;
        // Each frame not detached first goes back to its page, so the old cells can be deleted
        // below without deleting frames.
        sheet->TakeFrameBack();
        if (!sheet->ChartSymbol.empty() && sheet->Frame() && shown.size() < kMaxTiles)
            shown.push_back(sheet);
    }
    // Only the old cell frames are deleted; the grid layout itself is reused.
    qDeleteAll(m_tiles->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly));
    auto* grid = static_cast<QGridLayout*>(m_tiles->layout());
    // For example, one chart fills a single cell, two give one row of two columns, and three or
    // four give two by two; unused rows and columns get no stretch.
    const int columns = shown.size() > 1 ? 2 : 1;
    const int rows = shown.size() > 2 ? 2 : 1;
    for (int k = 0; k < 2; ++k) {
        grid->setColumnStretch(k, k < columns ? 1 : 0);
        grid->setRowStretch(k, k < rows ? 1 : 0);
    }
    for (size_t k = 0; k < shown.size(); ++k) {
        auto* cell = new QFrame(m_tiles);
        cell->setObjectName(QStringLiteral("ChartTile"));
        cell->setFrameStyle(QFrame::Box | QFrame::Plain);
        cell->setProperty("sheet", QVariant::fromValue<QObject*>(shown[k]));
        auto* box = new QVBoxLayout(cell);
        box->setContentsMargins(1, 1, 1, 1);
        box->addWidget(shown[k]->Frame());
        // Cells fill left to right, then top to bottom; with two columns, k = 2 lands in row 1,
        // column 0.
        grid->addWidget(cell, static_cast<int>(k) / columns, static_cast<int>(k) % columns);
    }
    // The active chart is one that is shown; a chart left out is not painted behind the tiles either.
    if (!shown.empty() && std::find(shown.begin(), shown.end(), currentWidget()) == shown.end())
        setCurrentWidget(shown.front());
    markActiveTile();
}

void TLumChartXMng::markActiveTile()
{
    if (!m_tiles)
        return;
    for (QFrame* cell : m_tiles->findChildren<QFrame*>(QStringLiteral("ChartTile"), Qt::FindDirectChildrenOnly)) {
        QPalette palette = cell->palette();
        // A cell is active when its "sheet" property is the current page.
        palette.setColor(QPalette::WindowText, cell->property("sheet").value<QObject*>() == currentWidget() ? kActiveTile : kTile);
        cell->setPalette(palette);
    }
}

void TLumChartXMng::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    // The tiles are a plain child outside any layout, so they must follow the widget's size by
    // hand.
    if (m_tiles)
        m_tiles->setGeometry(rect());
}

} // namespace zepora::chart
