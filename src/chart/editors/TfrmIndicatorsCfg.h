#pragma once

#include "formula/library/TIndicators.h"

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::chart {

// The indicator configuration dialog: the library's indicators (name, title, group), the parameters
// and notes of the selected one. Editable, it also takes titles, groups, new and deleted indicators and
// whole texts (double click). Everything happens on a working copy: "确定" copies it back into the
// library, "取消" leaves the library as it was. Names stay unique and non-empty; parameter values are
// integers within the parameter's range.
class TfrmIndicatorsCfg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIndicatorsCfg(QWidget* parent = nullptr, serial::TSYSResources* resources = nullptr);

    // Runs the dialog on a copy of `library`; on "确定" the copy replaces the library's contents and
    // the answer is true. The caller saves the library.
    bool Execute(formula::TIndicators& library, bool editable);
    // The first half of Execute: the working copy and the lists, without running the dialog.
    void Prepare(const formula::TIndicators& library, bool editable);
    const formula::TIndicators& Working() const { return m_work; }

    // The buttons' and the grids' actions, as the user runs them.
    void SelectRow(int row);
    bool AddIndicator();
    bool DeleteIndicator();
    // Edits the row's full text in the indicator text dialog (editable only).
    bool EditText(int row);

    QTableWidget* grdInds = nullptr;
    QTableWidget* grdParms = nullptr;
    QPlainTextEdit* mmRemark = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void buildControls();
    void fillIndicators(int select);
    void setIndicatorRow(int row, const formula::TIndicator& ind);
    int indexOfRow(int row) const;
    void indicatorCellChanged(int row, int column);
    void parameterCellChanged(int row, int column);
    // Why an edited indicator cannot replace the one at `index` (-1 for a new one); empty when it can.
    QString refusal(const formula::TIndicator& edited, int index) const;
    QString nameRefusal(const std::string& name, int index) const;
    QString valueRefusal(const formula::TIndPara& para, const QString& value) const;
    QString text(const char* key, const char* chinese) const;

    serial::TSYSResources* m_resources;
    formula::TIndicators m_work;
    bool m_editable = false;
    bool m_filling = false;
    int m_row = -1; // the row whose indicator the right side shows
};

} // namespace zepora::chart
