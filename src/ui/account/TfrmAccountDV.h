#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QVBoxLayout;

namespace zepora::model {
class TCustFunds;
class TSYSParams;
}

namespace zepora::ui {

// The account's dividends ("DV" fund movements) between two moments, with their sum and the dealer's
// daily rate. The first query runs by itself half a second after the dialog appears.
class TfrmAccountDV : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmAccountDV(session::TAppDM* dm, QWidget* parent = nullptr);
    ~TfrmAccountDV() override;

    // Whether the dealer pays dividends: the system parameter "SYSBalancePF" is there and a number other
    // than zero.
    static bool DividendsPaid(model::TSYSParams& params);

    // "检索": the grid emptied to two rows, the query sent, the rows, the sum and the rate shown.
    void AdvGlowButton1Click();

    QDateEdit *dtpStartDate, *dtpEndDate;
    QTimeEdit *dtpStartTime, *dtpEndTime;
    QPushButton *AdvGlowButton1, *btnClose;
    QTableWidget* StringGrid1;
    QLabel *Label3, *Label4;
    QTimer* Timer2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createSearchRow(QVBoxLayout* layout);
    void createGrid(QVBoxLayout* layout);
    void createFooter(QVBoxLayout* layout);
    QString sectionText(const char* key, const char* utf8Default);
    void resetGrid(int rows);
    double fillGrid();

    std::unique_ptr<model::TCustFunds> m_funds;
    bool m_shown = false;
};

} // namespace zepora::ui
