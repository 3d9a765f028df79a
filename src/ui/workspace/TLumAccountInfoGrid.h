#pragma once

#include "ui/workspace/TLumColGrid.h"

namespace zepora::model {
class TCustomerItem;
}

namespace zepora::ui {

// The account's figures (tab "账户信息"): labels on the left, values on the right.
class TLumAccountInfoGrid : public TLumColGrid {
    Q_OBJECT
public:
    explicit TLumAccountInfoGrid(QWidget* parent = nullptr);

    void SetAccount(model::TCustomerItem* account);
    void FillAll();
    void RefreshValues();

    void SetupLook() override;
    void BuildTitles() override;
    QFont CellFont(int c, int r) const override;

private:
    void fillValues();

    model::TCustomerItem* m_account = nullptr;
};

} // namespace zepora::ui
