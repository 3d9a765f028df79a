#pragma once

#include "ui/dialogs/TfrmBaseDlgEx.h"

#include <stdexcept>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zepora::model {
class TProductItem;
class TCustBillItem;
}

namespace zepora::ui {

class PriceSpinEdit;
struct LevelRows;

// Shows one pending entry order and changes its stop-loss and take-profit or deletes it, both awaited
// in place. The order is looked up again by bill number before each use.
class TfrmOrderPendDlg : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmOrderPendDlg(session::TAppDM* dm, QWidget* parent = nullptr);
    ~TfrmOrderPendDlg() override;

    // Throws std::runtime_error("not Found Bill") when the bill is not a pending order.
    bool ShowPending(const std::string& billId);
    void PreparePending(const std::string& billId);

    void ApplyLanguage() override;
    bool CheckPendingLevels();
    void ModifyPending();
    void DeletePending();
    model::TCustBillItem* PendingOrder() const;

    QLabel *Label19, *Label20, *Label2, *Label3, *lblTradeType;
    QComboBox *cmbPro, *cmbType;
    QStackedWidget* PageControl1;
    QWidget* tbsUpdate;
    QLabel *Label9, *Label14, *Label12, *Label13;
    QComboBox *cmbBS2, *cmbQty2;
    QLineEdit *edtCPrice2, *edtAmount2, *edtStopHint2, *edtLimitHint2;
    QCheckBox *chbStop2, *chbLimit2;
    PriceSpinEdit *edtStop2, *edtLimit2;
    QPushButton *btnOk2, *RzButton1, *RzButton3;
    // A change or a deletion is waiting for the server's answer.
    bool Waiting() const { return m_waiting; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildForm();
    LevelRows levelRows();
    void SelectProduct(const std::string& symbol);
    void LoadPending();
    // The order's product in the live list, or null; valid until the next event.
    model::TProductItem* product() const;
    void prefill(QCheckBox* box, PriceSpinEdit* field, bool stop);
    double levelOf(const QCheckBox* box, const PriceSpinEdit* field) const;
    void setWaiting(bool on);

    std::vector<std::string> m_symbolList;
    std::string m_billId;
    // The product is looked up by symbol on each use: a product push frees the list's items.
    std::string m_productSymbol;
    double m_lotFactor = 1;
    bool m_waiting = false;
};

} // namespace zepora::ui
