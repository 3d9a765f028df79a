#pragma once

#include "session/TClientTrading.h"

#include <QFrame>
#include <QTimer>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

// One-click trading on a chart: 卖出 and 买入 with the live bid and ask and a quantity from the company's
// list. A click sends one market order without a dialog; both buttons stay disabled until its result
// comes (so a double click is one order), which shows briefly on the panel, or as the order dialog's
// message when refused.
class OneClickPanel : public QFrame, public session::ITradeDialog {
    Q_OBJECT
public:
    // How long a result stays on the panel, and how long an answer is waited for at most.
    static constexpr int kResultMs = 4000;
    static constexpr int kAnswerMs = 15000;

    OneClickPanel(session::TAppDM& dm, std::string symbol, QWidget* chart);
    ~OneClickPanel() override;

    const std::string& Symbol() const { return m_symbol; }
    // The bid and ask from the product; `live` off (prices stale, product closed) disables trading.
    void Update(bool live);
    bool Waiting() const { return m_waiting; }
    void TradeReceipt(const session::TTradeResult& result) override;

    QPushButton *btnSell, *btnBuy;
    QComboBox* cmbQty;
    QLabel* lblResult;

private:
    void send(bool sell);
    void finish();
    void showResult(const QString& text);
    QString text(const char* key, const char* chinese) const;

    session::TAppDM& m_dm;
    std::string m_symbol;
    double m_lotFactor = 1;
    bool m_waiting = false;
    bool m_live = false;
    bool m_sell = false;
    QTimer m_answerTimer, m_resultTimer;
};

} // namespace zepora::ui
