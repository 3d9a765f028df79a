/*
 * A framed strip laid over a chart, with sell and buy buttons showing bid and ask, a quantity
 * combo and a result line. A click builds a new bill and sends it. While the order is out, the
 * panel registers itself as the trading service's TradeDialog. Either TradeReceipt or the
 * kAnswerMs timer ends the wait through finish, which unregisters the panel and re-enables the
 * buttons. Update(live) redraws the prices, and trading is possible only after it has been called
 * with true. A done receipt shows a result line that hides itself after kResultMs.
 */
#include "ui/workspace/OneClickPanel.h"

#include "core/Gbk.h"
#include "model/BillRequests.h"
#include "model/OrderRules.h"
#include "model/TProducts.h"
#include "session/TAppDM.h"
#include "ui/common/GbkText.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/TradingText.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/OrderFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zepora::ui {

OneClickPanel::OneClickPanel(session::TAppDM& dm, std::string symbol, QWidget* chart)
    : QFrame(chart), m_dm(dm), m_symbol(std::move(symbol))
{
    setObjectName(QStringLiteral("OneClickPanel"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#OneClickPanel { background: #202020; border: 1px solid #606060; }"
                                 "QPushButton { color: white; font-weight: bold; padding: 2px 6px; }"
                                 "QPushButton:disabled { color: #808080; }"
                                 "QLabel { color: #E0E0E0; }"));
    btnSell = new QPushButton(this);
    btnSell->setObjectName(QStringLiteral("btnOneClickSell"));
    btnSell->setStyleSheet(QStringLiteral("QPushButton { background: #B03030; }"));
    btnBuy = new QPushButton(this);
    btnBuy->setObjectName(QStringLiteral("btnOneClickBuy"));
    btnBuy->setStyleSheet(QStringLiteral("QPushButton { background: #2060C0; }"));
    cmbQty = new QComboBox(this);
    cmbQty->setObjectName(QStringLiteral("cmbOneClickQty"));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblOneClickResult"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(3);
    grid->addWidget(btnSell, 0, 0);
    grid->addWidget(cmbQty, 0, 1);
    grid->addWidget(btnBuy, 0, 2);
    grid->addWidget(lblResult, 1, 0, 1, 3);
    lblResult->hide();
    m_lotFactor = LotFactorOf(*m_dm.Customer);
    const auto items = QtyChoices(&m_dm, m_lotFactor, 0);
    FillCombo(cmbQty, items);
    // Preselects the entry matching the customer's DefaultQty scaled by the lot factor; a negative
    // index (no match) falls back to the first entry.
    cmbQty->setCurrentIndex(std::max(0, model::DefaultQtyIndex(items, m_lotFactor * m_dm.Customer->DefaultQty)));
    connect(btnSell, &QPushButton::clicked, this, [this] { send(true); });
    connect(btnBuy, &QPushButton::clicked, this, [this] { send(false); });
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { finish(); });
    m_resultTimer.setSingleShot(true);
    connect(&m_resultTimer, &QTimer::timeout, lblResult, &QLabel::hide);
    // Starts not live, so both buttons stay disabled until Update(true).
    Update(false);
}

OneClickPanel::~OneClickPanel()
{
    // Only registered while an order is out; a chart freed later than the session must not reach it.
    if (m_waiting && m_dm.Trading->TradeDialog == this) m_dm.Trading->TradeDialog = nullptr;
}

QString OneClickPanel::text(const char* key, const char* chinese) const
{
    return TradingText(m_dm.Resources.get(), key, chinese);
}

void OneClickPanel::Update(bool live)
{
    m_live = live;
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(m_symbol);
    const int digits = p ? p->Digit : 5;
    btnSell->setText(text("OneClickSell", "卖出") + QLatin1Char('\n') + FixedPrice(p ? p->Bid : 0, digits));
    btnBuy->setText(text("OneClickBuy", "买入") + QLatin1Char('\n') + FixedPrice(p ? p->Ask : 0, digits));
    // Prices are redrawn even while disabled; an unknown product shows 0 at 5 digits and, having
    // no Bid, never enables the buttons.
    const bool on = live && !m_waiting && p && p->Bid > 0;
    btnSell->setEnabled(on);
    btnBuy->setEnabled(on);
    adjustSize();
}

void OneClickPanel::send(bool sell)
{
    // A second click while an answer is pending, or any click while not live, is ignored.
    if (m_waiting || !m_live) return;
    const model::TProductItem* p = m_dm.Products->ProductBySymbol(m_symbol);
    if (!p) return;
    model::TNewBillInput in;
    in.Sell = sell;
    in.Lots = model::LotsOfQtyText(ToGbk(cmbQty->currentText()), m_lotFactor);
    model::TCustBillItem order;
    // The quantity text is converted back to lots with the same lot factor that filled the combo.
    model::BuildNewBill(*p, *m_dm.Customer, in, order);
    m_sell = sell;
    // Waiting and registration are set before the send, so both buttons are already disabled and
    // the panel is the receipt target as soon as the order is out.
    m_waiting = true;
    Update(m_live);
    m_dm.Trading->TradeDialog = this;
    std::string msg;
    // A refused send ends the wait at once and shows the service's message; the answer timer is
    // never started.
    if (!m_dm.Trading->SendNewOrder(order, msg)) {
        finish();
        ShowInfo(window(), FromGbk(msg));
        return;
    }
    // If no receipt arrives within kAnswerMs, finish re-enables the buttons without showing any
    // message.
    m_answerTimer.start(kAnswerMs);
}

void OneClickPanel::finish()
{
    m_answerTimer.stop();
    // Clears the registration only if it still points at this panel.
    if (m_dm.Trading->TradeDialog == this) m_dm.Trading->TradeDialog = nullptr;
    m_waiting = false;
    Update(m_live);
}

void OneClickPanel::TradeReceipt(const session::TTradeResult& result)
{
    finish();
    // A refusal is worded from resources keyed by the result code as text, e.g. code 12 looks up
    // "12", with the order dialog's default wording when absent.
    if (!result.done()) {
        // The order dialog's words for a refusal.
        const std::string def = core::Utf8ToGbk("交易发生未知错误.");
        ShowInfo(window(), FromGbk(m_dm.Resources->GetText("", std::to_string(result.Code), def)));
        return;
    }
    // The side comes from m_sell, saved at send time.
    showResult(text("OneClickDone", "%1 #%2 成交于 %3")
                   .arg(m_sell ? text("OneClickSell", "卖出") : text("OneClickBuy", "买入"),
                        FromGbk(result.BillId), FromGbk(GeneralNumber(result.Price))));
}

void OneClickPanel::showResult(const QString& text)
{
    lblResult->setText(text);
    lblResult->show();
    adjustSize();
    m_resultTimer.start(kResultMs);
}

} // namespace zepora::ui
