#pragma once

#include "model/TChartDataContainer.h"
#include "model/TLinkSettings.h"
#include "model/TTickContainer.h"
#include "net/TIPClientBase.h"

#include <memory>

namespace zepora::model {

// A market-data link over the framed TCP link: compression and automatic reconnection on, settings
// copied into the link at each connect.
class TNetDataLink : public TDataLink {
public:
    explicit TNetDataLink(std::unique_ptr<net::TIPClientBase> client);
    ~TNetDataLink() override;

    bool IsConnected() const override;
    void Connect(const TLinkSettings& settings) override;
    void Disconnect() override;
    bool Send(const char* data, int len) override;

    net::TIPClientBase& Client() { return *m_client; }

private:
    std::unique_ptr<net::TIPClientBase> m_client;
};

// The tick store's quote link: a TIPClientX whose data goes to the store's receive handler.
TTickContainer::LinkFactory QuoteLinkFactory();

// A bar series' chart-data link: a plain TIPClientBase whose bodies go to the series' answer handler.
TChartDataContainer::LinkFactory ChartDataLinkFactory();

} // namespace zepora::model
