#pragma once

#include "ui/workspace/TLumColGrid.h"

namespace zepora::model {
class TProducts;
class TCustHistorys;
}

namespace zepora::ui {

// The closed trades of the last history search (tab "交易记录"); no events, no ticks.
class TLumHistOrderGrid : public TLumColGrid {
    Q_OBJECT
public:
    explicit TLumHistOrderGrid(QWidget* parent = nullptr);

    void SetProducts(model::TProducts* products) { m_products = products; }
    void SetHistory(model::TCustHistorys* history);
    void Reload();
    void FillRow(int i);
    void BuildTitles() override;

private:
    model::TProducts* m_products = nullptr;
    model::TCustHistorys* m_history = nullptr;
};

} // namespace zepora::ui
