#pragma once

#include "core/SecretStore.h"

#include <QString>

namespace zepora::ui {

// The desktop's key ring (through QtKeychain) as the configuration's secret store. Each call waits for
// its job with a deadline while the event loop runs; without a key ring service (a headless machine)
// the jobs fail and the configuration keeps the secret in its file.
class KeychainSecretStore : public core::SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Zepora Trade System"), int timeoutMs = 5000);

    Result readSecret(const std::string& name, std::string& value, std::string& error) override;
    bool writeSecret(const std::string& name, const std::string& value, std::string& error) override;
    bool removeSecret(const std::string& name, std::string& error) override;

private:
    QString m_service;
    int m_timeoutMs;
};

} // namespace zepora::ui
