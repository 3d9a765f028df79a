/*
 * Keeps three status-bar labels up to date: the trading link, the quote link and the age of the
 * last tick. The constructor builds the labels and then starts two paths into Refresh. One is a
 * listener on LinkStatus that fires on each link event. The other is a one-second timer, so the
 * age keeps counting between events. The destructor removes the listener, because its lambda
 * captures this and would otherwise call into a destroyed bar.
 */
#include "ui/workspace/ConnectionBar.h"

#include "ui/common/TradingText.h"

#include <QDateTime>
#include <QLabel>

#include <algorithm>

namespace zepora::ui {

namespace {

constexpr int kClockMs = 1000;

// The label is parented to the bar, which therefore owns it. Labels sit in the order they are
// added, so the constructor's call order fixes trading, quotes, age from left to right.
QLabel* stateLabel(QStatusBar* bar, const char* name)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(label);
    return label;
}

} // namespace

ConnectionBar::ConnectionBar(session::LinkStatus& links, serial::TSYSResources* resources, QWidget* parent)
    : QStatusBar(parent), m_links(links), m_resources(resources)
{
    setObjectName(QStringLiteral("sbConnection"));
    setSizeGripEnabled(false);
    m_trading = stateLabel(this, "lblTradingLink");
    m_quotes = stateLabel(this, "lblQuoteLink");
    m_age = stateLabel(this, "lblTickAge");
    m_listener = m_links.Listen([this] { Refresh(QDateTime::currentMSecsSinceEpoch()); });
    connect(&m_clock, &QTimer::timeout, this, [this] { Refresh(QDateTime::currentMSecsSinceEpoch()); });
    m_clock.start(kClockMs);
    // The first Refresh runs here so the labels have text before any link event or timer tick
    // arrives.
    Refresh(QDateTime::currentMSecsSinceEpoch());
}

ConnectionBar::~ConnectionBar()
{
    m_links.Unlisten(m_listener);
}

// Builds the link's name plus its state. Reconnecting also shows the time the state began, taken
// from link.since. SignedOut leaves the switch and falls through to the closing return.
QString ConnectionBar::linkText(const char* key, const char* chinese, const session::LinkStatus::Link& link) const
{
    const QString name = TradingText(m_resources, key, chinese) + QLatin1Char(' ');
    switch (link.state) {
    case session::LinkStatus::State::Connected:
        return name + TradingText(m_resources, "LinkConnected", "已连接");
    case session::LinkStatus::State::Reconnecting:
        return name + TradingText(m_resources, "LinkReconnecting", "重新连接中，自 %1").arg(ClockText(link.since));
    case session::LinkStatus::State::SignedOut:
        break;
    }
    return name + TradingText(m_resources, "LinkSignedOut", "已退出");
}

void ConnectionBar::Refresh(std::int64_t nowMs)
{
    const auto down = [](const session::LinkStatus::Link& l) { return l.state != session::LinkStatus::State::Connected; };
    m_trading->setText(linkText("TradingLink", "交易连接:", m_links.Trading()));
    // Red whenever the link is not Connected, which includes Reconnecting. An empty style sheet
    // puts the default colour back.
    m_trading->setStyleSheet(down(m_links.Trading()) ? QStringLiteral("color: #E05050;") : QString());
    m_quotes->setText(linkText("QuoteLink", "行情连接:", m_links.Quotes()));
    m_quotes->setStyleSheet(down(m_links.Quotes()) ? QStringLiteral("color: #E05050;") : QString());
    const std::int64_t last = m_links.LastTickAt();
    // A LastTickAt of zero or less means no tick has come yet, so the label shows "none" and the
    // age is not computed.
    if (last <= 0) {
        m_age->setText(TradingText(m_resources, "TickAgeNone", "最后报价: 无"));
        return;
    }
    // Integer division truncates: now 10,500 ms and last 7,200 ms give 3,300 / 1000 = 3 seconds.
    // The clamp shows 0 for a tick stamped later than nowMs.
    const qint64 seconds = std::max<std::int64_t>(0, (nowMs - last) / 1000);
    m_age->setText(TradingText(m_resources, "TickAge", "最后报价: %1 秒前 (%2)")
                       .arg(QString::number(seconds), ClockText(last)));
    // The red colour follows LinkStatus::PricesStale, not the seconds computed above.
    m_age->setStyleSheet(m_links.PricesStale() ? QStringLiteral("color: #E05050;") : QString());
}

QString ConnectionBar::TradingLinkText() const
{
    return m_trading->text();
}

QString ConnectionBar::QuoteLinkText() const
{
    return m_quotes->text();
}

QString ConnectionBar::TickAgeText() const
{
    return m_age->text();
}

} // namespace zepora::ui
