#pragma once

#include "chart/control/TGPTypes.h"
#include "model/TChartDataContainer.h"
#include "model/TLinkSettings.h"
#include "model/TTickRec.h"

#include <QTabWidget>

class QMenu;

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zepora::formula {
class TIndicators;
}
namespace zepora::model {
class TTickContainer;
}
namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

class ChartWindow;
class DrawingStore;
class TfrmStockChart;
class TLumChartTabSheet;

// The main window's chart area: up to five chart tabs (tabs at the bottom), one per symbol and period,
// sharing one indicator library. New charts take the indicator template of "chartind.dat".
class TLumChartXMng : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxTabs = 5;

    explicit TLumChartXMng(QWidget* parent = nullptr);
    ~TLumChartXMng() override;

    // Copied into every new chart's bar series.
    model::TLinkSettings LinkSettings;
    int TimeZone = 8;
    model::TTickContainer* Ticks = nullptr;     // not owned
    serial::TSYSResources* Resources = nullptr; // not owned; the charts' captions
    // Makes each chart's data link (the framed TCP link unless replaced).
    model::TChartDataContainer::LinkFactory LinkFactory;

    // Loads the indicator library ("Chart.ind" of the data directory, else the shipped one).
    void Init();
    formula::TIndicators& Library() { return *m_library; }
    // The template file ("chartind.dat" of the data directory).
    std::string TemplateFile() const;
    // The library file the charts read and the configuration dialog writes ("Chart.ind" of the data
    // directory).
    std::string LibraryFile() const;
    // The indicator configuration dialog on the shared library. After "确定" the library is saved and
    // every chart applies its template again. False when cancelled or when saving failed (told through
    // OnMessage; the charts follow the edited library all the same).
    bool ShowIndicatorSettings(bool editable = true);
    // The drawings of every chart, by symbol and period; kept in memory until a file is named.
    DrawingStore& Drawings() { return *m_drawings; }

    // Activates the tab of that symbol and period, else opens a chart in the empty first tab or a new
    // one. False when a sixth tab would be needed or the period has no bars. A new chart takes `indicators`
    // as its template when given, else the template file's.
    bool OpenChart(const std::string& name, const std::string& symbol, int minutes, int digits,
                   const std::string& feedSymbol, const std::vector<std::string>* indicators = nullptr);
    // The active chart reopens in that period; false for periods without bars.
    bool ChangePeriod(int minutes);
    TfrmStockChart* ActiveChart() const;
    void BroadcastTick(const model::TTickRec& tick);
    bool AddEmptyTab();
    void CloseTab(int index);
    TLumChartTabSheet* Sheet(int index) const;
    // Whether any tab shows a symbol.
    bool HasChart() const;

    // The chart of tab `index` in a top-level window of its own (at `frame`, else beside the chart area);
    // its tab hides until the window closes, and the chart object stays the same. False for an empty tab
    // or one already detached.
    bool Detach(int index, const QRect& frame = QRect());
    // The detached chart of tab `index` back as a tab, its window gone.
    void Attach(int index);
    ChartWindow* DetachedWindow(int index) const;
    // Up to four charts (the first tabs not detached) in a 2×2 grid filling the chart area instead of the
    // tabs; off, the tabs again.
    void SetTiled(bool on);
    bool Tiled() const { return m_tiles != nullptr; }
    QWidget* Tiles() const { return m_tiles; }
    // The context menu of tab `index` (在新窗口中显示), ready to show or trigger.
    QMenu* TabMenu(int index);

    std::function<void(TfrmStockChart& sender, const std::string& symbol, bool buy)> OnSymbolTrade;
    std::function<void(const std::string& name, int period)> OnChartActiveEvent;
    std::function<void(TfrmStockChart& sender, const TKLineInfo& bar)> OnSymbolShowKLineEvent;
    // A chart's crosshair or time-share view was switched (by its keys, mouse or menu).
    std::function<void(TfrmStockChart& sender)> OnChartViewChanged;
    // A chart frame was made (a new tab): its owner brings it to the state the other charts are in.
    std::function<void(TfrmStockChart& frame)> OnChartCreated;
    // Texts for the user (code page 936): the charts' messages and refusals.
    std::function<void(const std::string& text)> OnMessage;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TLumChartTabSheet* newSheet();
    void layoutTiles();
    void markActiveTile();
    void dropEmptyTabs();
    QString text(const char* key, const char* chinese) const;
    void wire(TfrmStockChart& frame);
    void showCloseButtons();
    void tabChanged();
    std::string caption(const std::string& name, int minutes) const;
    void message(const char* key, const char* chinese);

    std::unique_ptr<formula::TIndicators> m_library;
    std::shared_ptr<DrawingStore> m_drawings;
    QWidget* m_tiles = nullptr;
    QMenu* m_tabMenu = nullptr;
};

} // namespace zepora::chart
