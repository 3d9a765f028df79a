#pragma once

#include "model/TTickRec.h"
#include "ui/workspace/TLumColGrid.h"

#include <functional>
#include <string>

namespace zepora::model {
class TProducts;
class TCustBills;
}

namespace zepora::ui {

// The pending orders (tab "委托订单"); a double-click asks for the pending-order dialog.
class TLumPendOrderGridS : public TLumColGrid {
    Q_OBJECT
public:
    explicit TLumPendOrderGridS(QWidget* parent = nullptr);

    std::function<void(TLumPendOrderGridS& sender, const std::string& billId)> OnBillPendViewEvent;

    void SetProducts(model::TProducts* products) { m_products = products; }
    void SetBills(model::TCustBills* bills);
    void Reload();
    void FillRow(int i);
    // Pending orders show no live figures.
    void ApplyTick(const model::TTickRec&) {}

    void DataCellDblClick(int r, int c) override;
    void SetupLook() override;
    void BuildTitles() override;

private:
    QString kindText(int itype, const std::string& stype) const;

    model::TProducts* m_products = nullptr;
    model::TCustBills* m_bills = nullptr;
};

} // namespace zepora::ui
