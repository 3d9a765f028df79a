/*
 * Implements the shared dialog base: session lookups that return null when there is no data
 * module, language lookups, and a price feed that runs StartPriceUpdates, then the one-second
 * timer, then onTimer1 (tick observer plus link listener), then StopPriceUpdates. formClose undoes
 * all of this and releases the trading service's dialog pointer; it runs from done() and again
 * from the destructor, so each of its steps is written to be harmless the second time.
 */
#include "ui/dialogs/TfrmBaseDlgEx.h"

#include "core/Gbk.h"
#include "session/TAppDM.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/GbkText.h"
#include "ui/common/TradingText.h"

#include <QLabel>
#include <QTimer>

namespace zepora::ui {

TfrmBaseDlgEx::TfrmBaseDlgEx(session::TAppDM* dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_dm(dm)
{
    setObjectName(QStringLiteral("frmBaseDlgEx"));
    setWindowTitle(QStringLiteral("frmBaseDlgEx"));
    PriceObserver = std::make_unique<model::TTickUpdateObserver>();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // StartPriceUpdates arms this; onTimer1 stops it on its first firing, so it acts once per
    // start.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmBaseDlgEx::onTimer1);
}

TfrmBaseDlgEx::~TfrmBaseDlgEx()
{
    // A dialog destroyed without being closed must not leave its observer or itself behind.
    formClose();
}

void TfrmBaseDlgEx::FormCreate()
{
    if (auto* resources = Resources()) TranslateForm(*resources, this);
    ApplyLanguage();
    // FormCreate leaves the feed off; a descendant turns it on with StartPriceUpdates.
    m_priceUpdatesOn = false;
}

std::string TfrmBaseDlgEx::Translate(std::string_view key, std::string_view def)
{
    auto* resources = Resources();
    return resources ? resources->GetText("", key, def) : std::string(def);
}

QString TfrmBaseDlgEx::TranslateText(const char* key, const char* utf8Default)
{
    return FromGbk(Translate(key, core::Utf8ToGbk(utf8Default)));
}

serial::TSYSResources* TfrmBaseDlgEx::Resources() const
{
    return m_dm ? m_dm->Resources.get() : nullptr;
}

model::TProducts* TfrmBaseDlgEx::Products() const
{
    return m_dm ? m_dm->Products.get() : nullptr;
}

model::TCustomerItem* TfrmBaseDlgEx::Customer() const
{
    return m_dm ? m_dm->Customer.get() : nullptr;
}

session::TClientTrading* TfrmBaseDlgEx::Trading() const
{
    return m_dm ? m_dm->Trading.get() : nullptr;
}

void TfrmBaseDlgEx::StartPriceUpdates()
{
    Timer1->start();
}

void TfrmBaseDlgEx::onTimer1()
{
    Timer1->stop();
    if (!m_dm || !m_dm->Ticks) return;
    m_dm->Ticks->AddObserver(PriceObserver.get());
    PriceObserver->OnTick = [this](model::TTickUpdateObserver& observer, const model::TTickRec& tick) {
        PriceChanged(observer, tick);
    };
    // Marked on only after the observer is registered, so StopPriceUpdates on a dialog whose timer
    // never fired or that had no tick source does nothing.
    m_priceUpdatesOn = true;
    if (m_dm->Links) {
        m_linkListener = m_dm->Links->Listen([this] { followLinkStatus(); });
        // Checked once at once so a link already stale when the feed starts shows the notice
        // without waiting for the next change.
        followLinkStatus();
    }
}

void TfrmBaseDlgEx::followLinkStatus()
{
    const bool stale = m_dm->Links->PricesStale();
    // Only changes go on; m_stale starts false, so a live link on the first check does nothing.
    if (stale == m_stale) return;
    m_stale = stale;
    // The notice is created on the first stale state and then kept, only hidden when prices
    // return.
    if (stale && !m_staleNotice) {
        m_staleNotice = new QLabel(this);
        m_staleNotice->setObjectName(QStringLiteral("lblPricesStale"));
        m_staleNotice->setAlignment(Qt::AlignCenter);
        m_staleNotice->setStyleSheet(QStringLiteral("QLabel { color: #000000; background: #FFD24A; }"));
    }
    if (m_staleNotice) {
        m_staleNotice->setText(TradingText(Resources(), "DialogPricesStale", "报价中断，价格停在 %1，不是实时价格")
                                   .arg(ClockText(m_dm->Links->LastTickAt())));
        // Spans the dialog's width at the moment of the change and is 4 pixels taller than its
        // text needs.
        m_staleNotice->setGeometry(0, 0, width(), m_staleNotice->sizeHint().height() + 4);
        m_staleNotice->setVisible(stale);
        // raise keeps the notice above widgets the descendant created before it.
        m_staleNotice->raise();
    }
    PricesStaleChanged(stale);
}

void TfrmBaseDlgEx::StopPriceUpdates()
{
    // Listener, callback and observer are all undone only when the feed was on; clearing the flag
    // makes a second call return here.
    if (!m_priceUpdatesOn) return;
    if (m_dm && m_dm->Links) m_dm->Links->Unlisten(m_linkListener);
    PriceObserver->OnTick = nullptr;
    if (m_dm && m_dm->Ticks) m_dm->Ticks->RemoveObserver(PriceObserver.get());
    m_priceUpdatesOn = false;
}

void TfrmBaseDlgEx::RegisterTradeDialog()
{
    if (auto* trading = Trading()) trading->TradeDialog = this;
}

void TfrmBaseDlgEx::formClose()
{
    // A feed that was armed but not started yet never starts.
    Timer1->stop();
    StopPriceUpdates();
    auto* trading = Trading();
    // The pointer is cleared only while it still names this dialog, so a dialog registered later
    // stays hooked.
    if (trading && trading->TradeDialog == this) trading->TradeDialog = nullptr;
}

void TfrmBaseDlgEx::done(int result)
{
    // The feed stops and the trade pointer is released before QDialog::done hides the dialog and
    // ends exec().
    formClose();
    QDialog::done(result);
}

} // namespace zepora::ui
