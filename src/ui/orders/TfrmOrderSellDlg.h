#pragma once

#include "model/TCustBillItem.h"
#include "ui/dialogs/TfrmBaseDlgEx.h"
#include "ui/orders/OrderResultPages.h"

#include <memory>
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
}

namespace zepora::ui {

class PriceSpinEdit;
struct LevelRows;

// Works on one open position: closes it (wholly or in part) at the market price, or changes its
// stop-loss and take-profit. The position is looked up again by bill number on every use, so a list
// replaced by the server never leaves the dialog reading a discarded record.
class TfrmOrderSellDlg : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmOrderSellDlg(session::TAppDM* dm, QWidget* parent = nullptr);
    ~TfrmOrderSellDlg() override;

    bool ShowClose(const std::string& billId, int mode);
    bool ShowModify(const std::string& billId);
    // The steps before the modal loop; false when the bill is not an open position.
    bool PrepareClose(const std::string& billId, int mode);
    bool PrepareModify(const std::string& billId);

    void ApplyLanguage() override;
    void PriceChanged(model::TTickUpdateObserver& observer, const model::TTickRec& tick) override;
    void TradeReceipt(const session::TTradeResult& result) override;

    bool CheckStopLimit();
    void ClosePosition();
    void ModifyStopLimit();
    // The live position record, or null when the list no longer holds it.
    model::TCustBillItem* Position() const;
    const model::TCustBillItem& CloseOrder() const { return *m_closeOrder; }

    QLabel *Label19, *Label20, *Label2, *Label3, *lblTradeType;
    QComboBox *cmbPro, *cmbType;
    QStackedWidget* PageControl1;
    QWidget *tbsClose, *tbsUpdate;
    QLabel *Label1, *Label6, *Label5, *Label8, *Label10, *Label4, *Label7;
    QComboBox *cmbBS, *cmbQty, *cmbBS2, *cmbQty2;
    QLineEdit *edtCPrice, *edtAmount, *RzEdit2, *sEdit1, *sEdit2;
    QLabel *Label9, *Label14, *Label12, *Label13;
    QLineEdit *edtCPrice2, *edtAmount2, *edtStopHint2, *edtLimitHint2;
    QCheckBox *chbStop2, *chbLimit2;
    PriceSpinEdit *edtStop2, *edtLimit2;
    QPushButton *btnOK, *RzButton2, *btnOk2, *RzButton3;
    OrderResultPages Result;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildForm();
    QWidget* buildClosePage();
    QWidget* buildModifyPage();
    LevelRows levelRows();
    void connectHandlers();
    void SelectProduct(const std::string& symbol);
    void LoadPosition();
    // The position's product in the live list, or null; valid until the next event.
    model::TProductItem* product() const;
    void RefreshQuote();
    void RefreshBounds();
    void ShowPage(QWidget* page);
    void prefill(QCheckBox* box, PriceSpinEdit* field, bool stop);
    QString amountText(const QComboBox* combo) const;
    double levelOf(const QCheckBox* box, const PriceSpinEdit* field) const;
    bool waiting() const;

    std::vector<std::string> m_symbolList;
    std::string m_billId;
    int m_mode = 0;
    std::unique_ptr<model::TCustBillItem> m_closeOrder;
    // The product is looked up by symbol on each use: a product push frees the list's items.
    std::string m_productSymbol;
    double m_stopBound = 0;
    double m_limitBound = 0;
    double m_lotFactor = 1;
};

} // namespace zepora::ui
