#pragma once

#include "chart/control/ChartGeometry.h"
#include "chart/control/PriceOverlay.h"
#include "chart/control/TGPTypes.h"
#include "chart/control/TradeMarkers.h"
#include "chart/control/TimeSharePainter.h"
#include "model/TTickRec.h"
#include "model/TimeShareDay.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class QAction;
class QMenu;
class QStyle;

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::formula {
class TGS;
class TIndicators;
class Tbian;
namespace paint {
class TGSPainter;
struct TLineShapes;
}
} // namespace zepora::formula

namespace zepora::chart {

// The price chart of one symbol in one period: up to ten panes (pane 0 the price bars with the overlay
// indicators, panes 1 … 9 one indicator each), each computed and painted by its own formula engine, and
// on the right an information board with the live quote, two quote boxes that raise OnTradeEvent and
// the values of the bar under the cursor. The control keeps no bars of its own: its frame feeds them
// into the master engine, which every pane engine shares. Everything is painted into one off-screen
// image at the screen's device pixel ratio; a repaint request is coalesced until the next paint event.
// The panes are kept as a picture under an overlay that follows the mouse (see TGPPaint.cpp).
//
// The control is split by concern: TGPProperties.cpp (setters), TGPEngines.cpp (engines, feeding,
// messages), TGPTemplate.cpp (indicator template), TGPView.cpp (pane heights, visible range, zoom),
// TGPPaint.cpp (the paint), TGPBoard.cpp (the information board), TGPEvents.cpp (mouse and keys).
class TGP : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanes = 10;
    static constexpr int kEngines = 12; // the panes, then the time-share pair
    static constexpr int kAxisWidth = 55;
    static constexpr int kTabHeight = 18;
    // Bars kept in the engines; when full, the oldest kDropBars go at once.
    static constexpr int kMaxBars = 15000;
    static constexpr int kDropBars = 1000;
    // Full repaints come at most this often; changes in between are painted together.
    static constexpr int kFrameMs = 33;

    explicit TGP(QWidget* parent = nullptr);
    ~TGP() override;

    // ---- properties (each setter repaints)
    const TGPProperties& Props() const { return m_props; }
    int LeftBar() const { return m_view.leftBar; }
    void SetLeftBar(int value);
    int Scale() const { return m_view.scale; }
    void SetScale(int value);
    int TechWindows() const { return m_props.TechWindows; }
    void SetTechWindows(int value);
    void SetPrevClose(double value);
    void SetHigh(bool value);
    void SetFormatStr(const std::string& value);
    void SetStkName(const std::string& value);
    void SetStkLabel(const std::string& value);
    void SetDigits(int value);
    void SetShowFs(bool value);
    void SetShowCursor(bool value);
    void SetShowTab(bool value);
    void SetShowBottom(bool value);
    void SetShowTop(bool value);
    void SetShowLeft(bool value);
    void SetShowRight(bool value);
    void SetShowBoard(bool value);
    void SetShowHighLow(bool value);
    void SetShowMenu(bool value);
    void SetShowBar3d(bool value);
    void SetShowCurWindow(bool value);
    void SetShowHint(bool value);
    void SetZiXuan(bool value);
    void SetLineColor(const QColor& value);
    void SetFillColor(const QColor& value);
    void SetFillStyle(BackStyle value);
    void SetKStyle(TKStyple value);
    void SetBoradWidth(int value);
    void SetBoardFont(const QFont& value);
    void SetFsAll(bool value);
    void SetFsFull(bool value);
    void SetPR10(bool value);
    void SetFsRow(int value);
    void SetFsCol(int value);
    void SetZhouQi(TWeekStyle value);
    void SetQuanStyle(TQuanStyle value);
    void SetColor(const QColor& value);

    // ---- updates and data
    virtual void BeginUpdate();
    virtual void EndUpdate();
    void ClearChart();
    // Adds a series to the master engine (only the newest kMaxBars values of a longer one). With `run`
    // the shown panes are computed and the chart follows the newest bar when LeftBar is 0.
    bool LoadSeries(const std::string& name, const double* values, int count, bool run);
    // Appends a value (a new bar) or replaces the last one. With `run` the shown panes are to be computed
    // (before the next paint or read of an engine, so a burst of ticks computes them once); the view
    // follows the newest bar when it showed it and no gesture is under way.
    bool UpdateSeries(const std::string& name, bool append, bool run, double value);
    void ClearLines();
    // Asks for a full repaint; nothing while the control is hidden, has no parent or is inside
    // BeginUpdate/EndUpdate.
    void Redraw();
    void ZoomIn();
    void ZoomOut();
    // Indented (the default), the newest bar keeps kRightGap pixels from the right edge; else it sits at it.
    bool Indent() const { return m_view.gap > 0; }
    void SetIndent(bool on);
    int BarCount() const;

    // ---- indicator template
    void SetIndicatorLibrary(formula::TIndicators* library);
    formula::TIndicators* Library() const { return m_library; }
    const std::vector<std::string>& Template() const { return m_template; }
    void AddIndicator(const std::string& name, bool apply);
    void ApplyTemplate();
    static const std::vector<std::string>& DefaultIndicators();
    // The library was edited (the indicator configuration dialog): the template is applied again.
    void LibraryChanged();
    // The template name whose formula a pane runs (pane 0: the first overlay); empty when the pane runs
    // a formula of the user's, or nothing.
    std::string PaneIndicator(int pane) const;
    // Puts a formula of the user's into a shown pane: `compile` compiles it into the pane's engine
    // (CompileText, CompileFile). The pane runs it until the template is applied again. False when the
    // pane is not shown or the compile fails; the engine then keeps its program and its error text says why.
    bool CompilePane(int pane, const std::function<bool(formula::TGS&)>& compile);
    // Data loaded from a file stays as it is until the next ClearChart: live updates leave it alone.
    void HoldFileData() { m_fileData = true; }
    bool HoldsFileData() const { return m_fileData; }

    // ---- what the chart shows
    int ActivePane() const { return m_activePane; }
    void SetActivePane(int pane);
    // An engine, computed first when ticks came in since its last run.
    formula::TGS& Engine(int index);
    formula::paint::TGSPainter& Painter(int index);
    int PaneHeight(int pane) const;
    int PaneTop(int pane) const;
    int LayoutHeight() const { return m_layoutHeight; }
    // Bars visible at the last paint.
    int VisibleBars() const { return m_visibleBars; }
    int BoardSplit() const { return m_boardSplit; }
    QRect BidBox() const { return m_bidBox; }
    QRect AskBox() const { return m_askBox; }
    bool BoxHovered(bool bid) const { return bid ? m_hoverBid : m_hoverAsk; }
    // The width of the panes (the control less the board).
    int PanesWidth() const;
    // The bar whose values the board shows: under the crosshair, or under the mouse.
    int CursorBar() const;
    // The off-screen image, brought up to date first.
    const QImage& Image();
    // Paints everything into the image now (benchmarks, tests).
    void Render();
    // How the panes have been painted: pane pictures whole and in part (the newest bars after a tick),
    // frames that only laid the overlay anew (crosshair moves), and boards. For tests and benchmarks.
    struct PaintCounts {
        int wholePanes = 0;
        int partPanes = 0;
        int overlayFrames = 0;
        int boards = 0; // the board painted with a frame
    };
    const PaintCounts& Counts() const { return m_counts; }
    // A price as the board shows it (FormatStr) and the colour of the quote boxes' prices by the tick's
    // Flag: red for 1 (up), green otherwise.
    QString BoardValue(double value) const;
    QColor QuoteColour() const;
    // The quote of the board; repaints the board only.
    void SetLastTick(const model::TTickRec& tick);
    const model::TTickRec& LastTick() const { return m_lastTick; }
    // The quote is not live (the quote link is down): the board draws it dimmed, marked with its time.
    void SetStale(bool stale);
    bool Stale() const { return m_stale; }
    // The pane under a point of the control, -1 outside the panes.
    int PaneAt(const QPoint& at) const;

    // ---- the time-share view (ShowFs): the minutes of the trading day, fed by the frame
    model::TimeShareDay& TimeShare() { return m_timeShare; }
    const TimeSharePainter& TimeSharePaint() const { return m_timeSharePainter; }
    // The traded minute under the mouse, -1 for none.
    int TimeShareMinute() const;

    // ---- interaction: hit test, drawing tools, line objects, the context menu
    // The region under a point of the control; sets WeiStyle, the pane hit and the mouse cursor's shape.
    TWeiStyle HitTest(int x, int y);
    TWeiStyle WeiStyle() const { return m_weiStyle; }
    // The pane whose engine was under the mouse at the last hit test, -1 for none.
    int HitPane() const { return m_hitPane; }
    // Arms a drawing tool (kinds 2, 7, 10, 11, 19, 20, 24); an invalid colour means LineColor.
    void StartDrawing(int kind, const QColor& colour);
    // Disarms the tool and drops a gesture under way.
    void CancelDrawing();
    const TDrawingTool& Tool() const { return m_tool; }
    // What the gesture under way previews, in pixels of the control (empty when nothing).
    formula::paint::TLineShapes PreviewShapes();
    // The selected line object (a click on it selects it): its pane and its index in that pane's list.
    int SelectedPane() const { return m_selectedPane; }
    int SelectedLine() const { return m_selectedLine; }
    bool SelectLine(int pane, int index);
    // Removes the selected line object; false when nothing is selected.
    bool DeleteSelectedLine();
    // Asks which template indicators to keep (the object list dialog) and applies the rest.
    void DeleteIndicators();
    // Drops names from the template and applies it when any was there.
    bool RemoveIndicators(const std::vector<std::string>& names);
    // Writes the template, one name a line; a failure is told through OnMessage.
    bool SaveTemplate();
    // Where SaveTemplate writes ("chartind.dat" of the data directory when empty).
    std::string TemplatePath;
    // The context menu; items carry object names (miZoomIn, miDraw, ...) to find and extend them by.
    QMenu* ContextMenu();
    QAction* MenuItem(const char* objectName);
    // Brings the menu up to date for a popup at a point: hit test, indicator submenus, checks.
    QMenu* PrepareContextMenu(const QPoint& at);
    // Where the context menu was last opened, in pixels of the control; its items act there.
    QPoint MenuPoint() const { return m_menuPoint; }
    // Fills the indicator submenus from the library as it is now.
    void RebuildIndicatorMenus();

    int CursorX = -1; // pixels; a bar index when CursorY is kKeyboardCursor
    int CursorY = -1;
    static constexpr int kKeyboardCursor = -2;
    // The position of the last press, -1 while no button is down (a gesture is under way otherwise).
    int DragX = -1;
    int DragY = -1;

    // The language table of the board's captions and the period names (built-in Chinese when unset).
    serial::TSYSResources* Resources = nullptr;
    // A caption through the language table, section "frmStockChart"; code page 936.
    std::string Text(const char* key, const char* chinese) const;

    // ---- price lines laid over the price pane (PriceOverlay)
    PriceOverlay& Overlay() { return *m_overlay; }
    // A second set of lines over the first, shown and handled on its own (the price alerts).
    PriceOverlay& AlertOverlay() { return *m_alertOverlay; }
    // The price pane's plot and value range at the last paint, in pixels of the control.
    OverlayPlot PricePlot() const;
    // Paints the price pane again from the finished picture with the overlay over it; no pane is computed.
    void RepaintPricePane();
    // ---- closed trades drawn over the price pane (TradeMarkers)
    TradeMarkers& Markers() { return *m_markers; }

    // ---- events
    std::function<void(TGP& sender, const std::string& symbolCode, bool sell)> OnTradeEvent;
    std::function<void(TGP& sender, const TKLineInfo& bar)> OnShowKLineEvent;
    // A text an engine or painter shows (code page 936), once per compile; the debug log when unset.
    std::function<void(TGP& sender, const std::string& text)> OnMessage;
    // Paints over the finished panes and their overlay, in control coordinates. A crosshair move or a tick
    // calls it again clipped to what changed, so what it paints must stay put until Redraw() is asked for.
    std::function<void(QPainter& painter)> OnPaintOverlay;
    // Asks for the text tool's text (the add-text dialog unless set); false when cancelled.
    std::function<bool(TToolText& text)> OnAskText;
    std::function<void(TGP& sender, TWeiStyle region)> ONGPDBClick;
    std::function<void(TGP& sender)> ONMouseWheelUp;
    std::function<void(TGP& sender)> ONMouseWheelDown;
    // The crosshair or the time-share view was switched, by whatever means (tool bars follow it).
    std::function<void(TGP& sender)> OnViewChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Pane;

    // TGPEngines.cpp
    void createEngines();
    void runShownPanes();
    void runPane(int pane);
    void dropOldest(const std::string& name);
    formula::Tbian* fedSeries(const std::string& name) const;
    void queueMessage(int engine, const std::string& text);
    void flushMessages();
    template <class F> void forEngines(F&& f);
    template <class F> int forShownPanes(int width, F&& f);
    // TGPTemplate.cpp
    void compileInto(int engine, const std::string& runText);
    void setPaneTitle(int pane, const std::string& name);
    // TGPView.cpp
    int availableHeight() const;
    void fitHeights();
    void refitOnResize();
    int axesWidth() const;
    void keyCursor(bool right);
    // TGPPaint.cpp
    bool canPaint() const;
    bool imageFits() const;
    bool fitImages(); // true when the images were made anew
    // Bars from `from` on changed (a tick): the panes keep what lies left of them when nothing else did.
    void barsChanged(int from, bool repaint);
    // Data changed in a way the pictures cannot follow bar by bar.
    void invalidatePicture();
    void schedulePaint();
    QRegion paintChangedBars(QPainter& p, int width, int from);
    // What the pane pictures were painted for.
    struct PictureView {
        int leftBar = -1;
        int scale = 0;
        int width = 0;
        std::vector<int> heights;
        bool operator==(const PictureView&) const = default;
    };
    PictureView pictureView(int width) const;
    void paintPanes(QPainter& p, int width);
    void paintOverlay(QPainter& p, int width);
    void compose(const QRegion& changed, bool board = true);
    void composeBars(QRegion changed, int from, bool boardDirty);
    static int paneTextHeight();
    QRegion lastPriceBand(int row) const;
    QRegion legendRows() const;
    void copyPicture(const QRegion& region);
    void renderCursor();
    void forgetCursorOutside();
    // What the overlay covers with the cursor where it is now.
    QRegion cursorRegion() const;
    // Asks for the crosshair to be painted again where it moved; the panes stay as they are.
    void redrawCursor();
    void fillBackground(QPainter& p, const QRect& r);
    void raiseKLineEvent();
    // TGPHitTest.cpp
    void setCursorShape(const QPoint& at);
    void dragBoardEdge(int x);
    void dragSeparator(int y);
    void dragScroll(int x);
    // TGPDrawing.cpp
    QRect drawingPlot() const;
    void beginDrawing(const QPoint& at);
    void moveDrawing(const QPoint& at);
    void finishDrawing(const QPoint& at);
    bool askText();
    void paintDrawing(QPainter& p);
    void selectLineAt(const QPoint& at);
    int lineUnder(const QPoint& at) const;
    // TGPMenu.cpp
    void buildMenu();
    void menuCommand(const QString& name);
    // TGPTimeShare.cpp
    void renderTimeShare(int width);
    int paintTimeShareRows(QPainter& p, const QRect& board, int y);
    TWeiStyle timeShareRegion(const QPoint& at) const;
    // TGPBoard.cpp
    void paintBoard(QPainter& p, const QRect& board);
    void renderBoardOnly();
    void updateHover(const QPoint& at);

    TGPProperties m_props;
    std::array<std::unique_ptr<Pane>, kEngines> m_panes;
    TVisibleRange m_view;
    int m_layoutHeight = 0;
    int m_visibleBars = 0;
    bool m_newestShown = true;
    bool m_runPending = false; // ticks came in since the panes were computed
    int m_activePane = 0;
    int m_updating = 0;
    bool m_dirty = true;
    QElapsedTimer m_sincePaint;
    QTimer m_frameTimer;
    bool m_boardDirty = false;
    bool m_cursorDirty = false;
    QImage m_image;   // the frame shown
    QImage m_picture; // the panes without their overlay
    QRegion m_cursorRegion;
    int m_lastPriceRow = -1; // of the last frame
    bool m_keyboardShown = false;
    bool m_barsOnly = false; // since the last paint only bars from m_barsFrom on changed
    int m_barsFrom = 0;
    PictureView m_pictureView;
    PaintCounts m_counts;
    QRect m_bidBox, m_askBox;
    bool m_hoverBid = false, m_hoverAsk = false;
    int m_boardSplit = 0;
    model::TTickRec m_lastTick;
    bool m_stale = false;
    std::vector<float> m_dynaInfo, m_finance, m_indexRecord;
    formula::TIndicators* m_library = nullptr;
    std::vector<std::string> m_template;
    bool m_fileData = false;
    std::vector<std::pair<int, std::string>> m_pendingMessages;
    TWeiStyle m_weiStyle = TWeiStyle::wsNone;
    int m_hitPane = -1;
    int m_hitSeparator = -1; // the pane below the separator under the mouse
    int m_wheel = 0;         // wheel steps of touchpads add up to a notch
    TDrawingTool m_tool;
    int m_selectedPane = -1;
    int m_selectedLine = -1;
    // The style outlives the menus that use it.
    std::unique_ptr<QStyle> m_menuStyle;
    std::unique_ptr<QMenu> m_menu;
    model::TimeShareDay m_timeShare;
    TimeSharePainter m_timeSharePainter;
    std::unique_ptr<PriceOverlay> m_overlay = std::make_unique<PriceOverlay>(*this);
    TradeMarkers* m_markers = new TradeMarkers(*this); // a child of the control
    std::unique_ptr<PriceOverlay> m_alertOverlay = std::make_unique<PriceOverlay>(*this);
    QPoint m_menuPoint{-1, -1};
};

} // namespace zepora::chart
