#pragma once

#include "model/TTickRec.h"
#include "model/TTickUpdateObserver.h"
#include "session/TClientTrading.h"

#include <QDialog>

#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QTimer;

namespace zepora::serial {
class TSYSResources;
}
namespace zepora::model {
class TProducts;
class TCustomerItem;
}
namespace zepora::session {
class TAppDM;
}

namespace zepora::ui {

// The common ancestor of the session's dialogs: texts in the chosen language, short access to the session
// objects, a live price feed that starts once the dialog is on screen and stops when it closes, and the
// hooks through which language, ticks and trade results reach the concrete dialog.
// Descendants build their widgets, then call FormCreate() at the end of their constructor.
class TfrmBaseDlgEx : public QDialog, public session::ITradeDialog {
    Q_OBJECT
public:
    // `dm` may be null (no session): texts then keep their defaults and no prices flow.
    explicit TfrmBaseDlgEx(session::TAppDM* dm, QWidget* parent = nullptr);
    ~TfrmBaseDlgEx() override;

    // A shared word (empty section) of the language table in code page 936; the default (also code page
    // 936) when there is no table. A missing key is added with the default.
    std::string Translate(std::string_view key, std::string_view def);
    // The same for a UTF-8 default, as display text.
    QString TranslateText(const char* key, const char* utf8Default);

    serial::TSYSResources* Resources() const;
    model::TProducts* Products() const;
    model::TCustomerItem* Customer() const;
    session::TClientTrading* Trading() const;
    session::TAppDM* AppDM() const { return m_dm; }

    // Arms the one-shot timer that registers the price observer (the feed starts one interval later).
    void StartPriceUpdates();
    // Unregisters the price observer when it was registered; nothing otherwise.
    void StopPriceUpdates();
    bool PriceUpdatesOn() const { return m_priceUpdatesOn; }
    // Makes this dialog the one the trading service hands pushed trade results to.
    void RegisterTradeDialog();

    // Hooks for descendants (empty here).
    virtual void ApplyLanguage() {}
    virtual void PriceChanged(model::TTickUpdateObserver& observer, const model::TTickRec& tick) {}
    void TradeReceipt(const session::TTradeResult& result) override {}
    // The prices stopped (the quote link is down) or are live again; the base shows or hides a notice
    // across the top of the dialog.
    virtual void PricesStaleChanged(bool stale) {}
    bool PricesStale() const { return m_stale; }
    // The notice (null until the prices first went stale).
    QLabel* StaleNotice() const { return m_staleNotice; }

    void done(int result) override;

protected:
    // Translates the dialog's texts (section = its object name), then ApplyLanguage.
    void FormCreate();

    QTimer* Timer1 = nullptr;
    std::unique_ptr<model::TTickUpdateObserver> PriceObserver;

private:
    void onTimer1();
    void formClose();
    void followLinkStatus();

    session::TAppDM* m_dm;
    bool m_priceUpdatesOn = false;
    int m_linkListener = 0;
    bool m_stale = false;
    QLabel* m_staleNotice = nullptr;
};

} // namespace zepora::ui
