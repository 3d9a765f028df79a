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
class QRadioButton;
class QStackedWidget;

namespace zepora::model {
class TProductItem;
class TCompParamItem;
}

namespace zepora::ui {

class PriceSpinEdit;

// Opens a position at the market price or places a pending entry order for one product, then waits
// for the server's pushed trade result and shows it.
class TfrmOrderNewDlg : public TfrmBaseDlgEx {
    Q_OBJECT
public:
    explicit TfrmOrderNewDlg(session::TAppDM* dm, QWidget* parent = nullptr);
    ~TfrmOrderNewDlg() override;

    // Both show the dialog modally; true when it was closed from the success page.
    bool ShowMarketOrder(const std::string& symbol, bool buy);
    bool ShowPendingOrder(const std::string& symbol, bool buy);
    // The steps before the modal loop, for callers that show the dialog themselves.
    void PrepareMarketOrder(const std::string& symbol, bool buy);
    void PreparePendingOrder(const std::string& symbol, bool buy);

    void ApplyLanguage() override;
    void PriceChanged(model::TTickUpdateObserver& observer, const model::TTickRec& tick) override;
    void TradeReceipt(const session::TTradeResult& result) override;
    void PricesStaleChanged(bool stale) override;
    virtual void ProductChanged();

    void SelectProduct(const std::string& symbol);
    void BuildOrder();
    bool CheckOrder();
    void SubmitOrder();
    void RefreshLimits();
    bool Waiting() const;

    const model::TCustBillItem& Order() const { return *m_order; }
    double LotFactor() const { return m_lotFactor; }

    // Controls, named as the language files name them.
    QLabel *Label19, *Label20, *Label2, *Label3, *lblTradeType;
    QComboBox *cmbPro, *cmbType;
    QStackedWidget* PageControl1;
    QWidget *tbsMO, *tbsPend;
    QRadioButton *rbSell0, *rbBuy0, *rbSell, *rbBuy;
    QLabel *lblSell0, *lblBuy0, *lblSell, *lblBuy;
    QLabel *Label5, *Label8, *Label11, *Label12, *Label13, *Label14;
    QComboBox *cmbQty, *cmbQty2, *cmbPendType;
    QLineEdit *edtAmount, *edtAmount2, *edtStopHint, *edtLimitHint, *edtStopHint2, *edtLimitHint2,
        *edtStopLimitHint;
    QCheckBox *chbStop, *chbLimit, *chbStop2, *chbLimit2;
    PriceSpinEdit *edtStop, *edtLimit, *edtStop2, *edtLimit2, *edtStopLimit;
    QPushButton *btnOK, *RzButton2, *RzButton1, *RzButton3;
    OrderResultPages Result;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildForm();
    QWidget* buildMarketPage();
    QWidget* buildPendingPage();
    void connectHandlers();
    void fillProducts();
    bool execWithProduct();
    // The selected product in the live list, or null; valid until the next event.
    model::TProductItem* product() const;
    void fillQuantities();
    void ShowPage(QWidget* page);
    void showPrices();
    void cmbProChange();
    void cmbTypeChange();
    void chbStopClick(QCheckBox* box, PriceSpinEdit* field);
    void rbSell0Click();
    void rbSellClick();
    void checkSide(QRadioButton* radio, void (TfrmOrderNewDlg::*clicked)());
    void cmbPendTypeChange();
    void RzButton4Click();
    void RzButton6Click();
    QString amountText(const QComboBox* combo) const;
    std::string sideWord() const;

    std::vector<std::string> m_symbolList;
    std::unique_ptr<model::TCustBillItem> m_order;
    // The product is looked up by symbol on each use: a product push frees the list's items.
    std::string m_productSymbol;
    model::TCompParamItem* m_compParam = nullptr;
    double m_lotFactor = 1;
};

} // namespace zepora::ui
