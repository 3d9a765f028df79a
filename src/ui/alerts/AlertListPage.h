#pragma once

#include "ui/alerts/AlertTexts.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QMenu;
class QPushButton;
class QTableWidget;

namespace zepora::model {
class TProducts;
}
namespace zepora::session {
class PriceAlertService;
}

namespace zepora::ui {

// The price alerts tab: every alert of the user (symbol, condition, price, state, created, last fired,
// note) with New, Edit, Delete and Delete all, the same in a context menu with switching on and off.
class AlertListPage : public QWidget {
    Q_OBJECT
public:
    AlertListPage(session::PriceAlertService& alerts, model::TProducts& products, const AlertTexts& texts,
                  QWidget* parent = nullptr);

    // Opens the dialog for a new alert, prefilled with the symbol and price when given.
    void newAlert(const std::string& symbol = {}, double price = 0);
    void editSelected();
    // Opens the dialog of one alert; a changed alert watches again unless it was switched off.
    void editAlert(std::int64_t id);
    void deleteSelected();
    void deleteAll();
    void switchSelected(bool on);
    // Fills the table again from the service.
    void refresh();

    QTableWidget* table() const { return m_table; }
    QMenu* menu() const { return m_menu; }
    // Runs a dialog; tests answer it without a screen. Default: exec().
    std::function<int(QDialog& dialog)> RunDialog;

    enum Column { ColSymbol, ColCondition, ColPrice, ColState, ColCreated, ColLastFired, ColNote, ColCount };

private:
    void build();
    std::int64_t selectedId() const;
    bool openDialog(model::PriceAlert& alert);

    session::PriceAlertService& m_alerts;
    model::TProducts& m_products;
    AlertTexts m_texts;
    QTableWidget* m_table;
    QMenu* m_menu;
    QPushButton *m_new, *m_edit, *m_delete, *m_deleteAll;
};

} // namespace zepora::ui
