#pragma once

#include <QColor>
#include <QFont>
#include <QTableView>
#include <QTimer>

#include <string>
#include <string_view>
#include <vector>

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

class TLumGridModel;

// The common base of the workspace's grids: a data area addressed from (0, 0) under one header row, the
// fixed dark look, translated column titles, up/down colouring of flicker columns, and the hooks each
// concrete grid fills in. Everything runs on the user-interface thread.
class TLumColGrid : public QTableView {
    Q_OBJECT
public:
    struct CellColors {
        QColor font;
        QColor background;
    };

    // `className` is the resource section and key prefix of the titles ("TLumRateGrid", ...).
    explicit TLumColGrid(std::string className, QWidget* parent = nullptr);
    ~TLumColGrid() override;

    bool ReadOnly = true;
    bool FlickerActive = false;
    QColor FlickerUpColor{Qt::blue};
    QColor FlickerDownColor{Qt::red};
    // The system's inactive-caption colour, used for rows that cannot be traded.
    static QColor InactiveCaptionColor() { return QColor(0x80, 0x80, 0x80); }

    int DataRowCount() const { return m_dataRows; }
    void SetDataRowCount(int n);
    int DataColCount() const;
    void SetDataColCount(int n);
    void SetFontSize(int points);
    void SetFontBold(bool bold);

    void SetCell(int c, int r, const QString& text);
    QString GetCell(int c, int r) const;
    void SetCellPicture(int c, int r, const QPixmap* picture);
    const QPixmap* CellPicture(int c, int r) const;
    void SetColumnTitle(int c, const QString& text);
    QString ColumnTitle(int c) const;
    // Width in pixels and alignment of a column's cells (and, unless set apart, its title).
    void SetColumn(int c, int width, Qt::Alignment cells, Qt::Alignment title = {});
    Qt::Alignment TitleAlignment(int c) const;
    void SetFlickerColumn(int c, bool on);
    bool IsFlickerColumn(int c) const;
    // Makes data row r the current row and runs DataRowSelected(r) once.
    void SelectDataRow(int r);
    // Whether the selected row is drawn (in the selection colours) or hidden.
    void SetShowSelection(bool on);
    bool ShowSelection() const { return m_showSelection; }
    QColor SelectionColor{0x35, 0x35, 0x35};
    QColor SelectionTextColor{0xD9, 0xD9, 0xD9};

    void SetResources(serial::TSYSResources* resources) { m_resources = resources; }
    serial::TSYSResources* Resources() const { return m_resources; }
    const std::string& GridClassName() const { return m_className; }
    // A shared word of the language table (empty section); the default without a table. Code page 936.
    std::string Translate(std::string_view key, std::string_view def) const;
    // A text in the grid's own section; the default without a table. Code page 936.
    std::string TranslateTitle(std::string_view key, std::string_view def) const;
    // Title i: the text under "<class>_GridTitle(i)" in the grid's section, `utf8Default` otherwise.
    QString GridTitle(int i, const char* utf8Default) const;
    // A shared word for a UTF-8 default, as display text.
    QString Word(const char* key, const char* utf8Default) const;

    // The colours of data cell (c, r): the base rule (look, bands, flicker columns) then the grid's own.
    CellColors CellStyle(int c, int r) const;
    virtual QFont CellFont(int c, int r) const;
    // Draws a cell itself instead of text and picture; false leaves the cell to the default painting.
    virtual bool DrawCell(class QPainter& painter, const QRect& rect, int c, int r) const;

    void RedrawCell(int c, int r);
    void RedrawRow(int r, int fromCol, int toCol);
    void RedrawColumn(int c);
    void RedrawAll();

    // Hooks, in the order the grids override them.
    virtual int GetRowTrend(int r) const;
    virtual void DataCellDblClick(int r, int c);
    virtual void DataRowSelected(int r);
    virtual void ClearData();
    virtual void SetupLook();
    virtual void BuildTitles();

    // The double-click as the user makes it, in view coordinates (tests call it too).
    void CellDoubleClicked(const QModelIndex& index);
    TLumGridModel& Model() const { return *m_model; }

    // Changed cells are repainted together at most this often: a busy feed changes cells thousands of
    // times a second, far more often than anyone can see.
    static constexpr int kRepaintMs = 40;
    bool RepaintPending() const { return m_repaintTimer.isActive(); }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    // The grid's own cell colouring after the base rule.
    virtual void GetCellColors(int c, int r, CellColors& colors) const;
    // The grid as wide as its columns plus `extra`; a grid that scrolls sideways may be narrower.
    void setWidthToColumns(int extra);
    // Up to the width of its columns, scrolling sideways when its page is narrower (the order grids).
    void scrollSideways();
    // Widens column c (never narrows it) to show `text` whole, besides a picture of `pictureWidth`
    // pixels; the grid's width follows. Only a text longer than any before in the column is measured
    // (a Chinese character counting as two), so the tick path stays free of font metrics.
    void fitColumn(int c, const QString& text, int pictureWidth = 0);
    // SetCell, then fitColumn.
    void SetFittedCell(int c, int r, const QString& text);

private:
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);

    std::string m_className;
    serial::TSYSResources* m_resources = nullptr;
    TLumGridModel* m_model;
    int m_dataRows = 0;
    std::vector<bool> m_flicker;
    std::vector<Qt::Alignment> m_titleAlign;
    bool m_showSelection = false;
    QColor m_fontColor{Qt::white};
    QColor m_band1{0x09, 0x09, 0x09};
    QColor m_band2{0x16, 0x16, 0x15};
    bool m_bands = false;
    QFont m_cellFont;
    QTimer m_repaintTimer;
    std::vector<int> m_fittedChars; // per column: the longest text it has been sized for, in character widths
    int m_widthExtra = 0;
    bool m_sideways = false;
};

} // namespace zepora::ui
