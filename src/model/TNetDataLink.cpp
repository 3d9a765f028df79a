/*
 * Wraps a framed TCP client as a TDataLink and supplies the factories that build one for the tick
 * store and for a bar series. Each factory wires the client's callbacks to its owner, which is
 * captured by reference. The destructor therefore clears those callbacks before closing, so no
 * event reaches the owner afterwards. Connect copies host and proxy settings into the client, but
 * only when it is not yet connected.
 */
#include "model/TNetDataLink.h"

#include "net/TIPClientX.h"

namespace zepora::model {

// Set once, before any connect, so that every link compresses and reconnects on its own.
TNetDataLink::TNetDataLink(std::unique_ptr<net::TIPClientBase> client) : m_client(std::move(client))
{
    m_client->Compress = true;
    m_client->AutoReconnect = true;
}

TNetDataLink::~TNetDataLink()
{
    // The owner's handlers may already be gone: nothing may arrive while the link closes.
    m_client->OnRevData = nullptr;
    m_client->OnConnected = m_client->OnDisconnected = nullptr;
    // Only a TIPClientX has the receive callback that carries a command code, so it is cleared
    // only when the client is one.
    if (auto* x = dynamic_cast<net::TIPClientX*>(m_client.get())) x->OnRevDataX = nullptr;
    m_client->SetConnected(false);
}

bool TNetDataLink::IsConnected() const { return m_client->IsConnected(); }

void TNetDataLink::Connect(const TLinkSettings& s)
{
    // An open link keeps its old settings; new ones take effect only after Disconnect.
    if (m_client->IsConnected()) return;
    m_client->RemoteHost = s.Host;
    m_client->RemotePort = s.Port;
    m_client->FirewallType = s.ProxyType;
    m_client->FirewallHost = s.ProxyHost;
    m_client->FirewallPort = s.ProxyPort;
    m_client->FirewallUser = s.ProxyUser;
    m_client->FirewallPassword = s.ProxyPassword;
    m_client->SetConnected(true);
}

void TNetDataLink::Disconnect() { m_client->SetConnected(false); }

bool TNetDataLink::Send(const char* data, int len) { return m_client->SendData(data, len); }

TTickContainer::LinkFactory QuoteLinkFactory()
{
    return [](TTickContainer& store) -> std::unique_ptr<TDataLink> {
        auto client = std::make_unique<net::TIPClientX>();
        // Drops the client, host and port arguments and passes the command code and body to the
        // store.
        client->OnRevDataX = [&store](net::TIPClientX&, const std::string&, int, std::uint16_t command,
                                      const char* data, int len) { store.OnIPClientRecvDataX(command, data, len); };
        client->OnConnected = [&store](net::TIPClientBase&, const std::string&, int) {
            if (store.OnLinkChanged) store.OnLinkChanged(true);
        };
        client->OnDisconnected = [&store](net::TIPClientBase&, const std::string&, int) {
            if (store.OnLinkChanged) store.OnLinkChanged(false);
        };
        return std::make_unique<TNetDataLink>(std::move(client));
    };
}

TChartDataContainer::LinkFactory ChartDataLinkFactory()
{
    return [](TChartDataContainer& series) -> std::unique_ptr<TDataLink> {
        // A plain client with no command-code callback; each received body goes to the series as
        // it comes.
        auto client = std::make_unique<net::TIPClientBase>();
        client->OnRevData = [&series](net::TIPClientBase&, const std::string&, int, const char* data, int len) {
            series.OnRevData(data, len);
        };
        return std::make_unique<TNetDataLink>(std::move(client));
    };
}

} // namespace zepora::model
