#pragma once

#include "model/TTickRec.h"
#include "ui/workspace/TLumColGrid.h"
#include "ui/workspace/TradeTypes.h"

#include <functional>
#include <string>

namespace zepora::model {
class TProducts;
class TCustBills;
class TCustomerItem;
}

namespace zepora::ui {

// The open positions (tab "持仓订单"): 13 columns, profit in the up/down colours, double-clicks turned
// into close and stop/limit requests.
class TLumOrderGridS : public TLumColGrid {
    Q_OBJECT
public:
    explicit TLumOrderGridS(QWidget* parent = nullptr);

    std::function<void(TLumOrderGridS& sender, const std::string& billId)> OnBillCloseTradeEvent;
    std::function<void(TLumOrderGridS& sender, const std::string& billId, TTradePendType type)> OnBillStopLimit;
    std::function<void(TLumOrderGridS& sender, const std::string& billId, const std::string& stype)> OnBillSelected;

    void SetProducts(model::TProducts* products) { m_products = products; }
    void SetBills(model::TCustBills* bills);
    void SetAccount(model::TCustomerItem* account);
    void Reload();
    void FillRow(int i);
    void ApplyTick(const model::TTickRec& tick);

    void DataCellDblClick(int r, int c) override;
    void DataRowSelected(int r) override;
    void SetupLook() override;
    void BuildTitles() override;

protected:
    void GetCellColors(int c, int r, CellColors& colors) const override;

private:
    model::TProducts* m_products = nullptr;
    model::TCustBills* m_bills = nullptr;
    model::TCustomerItem* m_account = nullptr;
};

// The titles the three order grids share by default.
extern const char* const kOrderGridTitles[13];

} // namespace zepora::ui
