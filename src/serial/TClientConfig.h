#pragma once

#include "core/SecretStore.h"
#include "serial/Record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zepora::core {
class IniFile;
}

namespace zepora::serial {

// The settings the terminal needs before and after login: servers, proxy, language and what the login
// window remembers. The published fields are also the keys of [SvrConfig] in "CntConfig.ini"; the user's
// choices live in "user.cfg". Texts are code page 936 bytes as in the files.
class TClientConfig : public TRecord {
public:
    // Published (CntConfig.ini [SvrConfig])
    std::string ZEP_Host;
    std::int32_t Trade_Port = 0;
    std::int32_t Tick_Port = 0;
    std::int32_t Tick_Interval = 0;
    std::string TickCenter_Host;
    std::int32_t TickCenter_Port = 0;
    std::int32_t ProxyIs = 0; // 0 none, 1 HTTP tunnel, 2 SOCKS4, 3 SOCKS5
    std::string ProxyHost;
    std::int32_t ProxyPort = 0;
    std::string ProxyUser;
    std::string ProxyPassword;

    // user.cfg [userConfig] and [userlisg]
    std::string LanguageName;   // "SYSResourceFile"
    std::string LastUser;       // "lastuser"
    std::int32_t LastUserType = 0; // 0 practice, 1 live
    std::int32_t LastServer = 0;   // 0 automatic
    std::int32_t LastNet = 0;      // 0 automatic
    std::vector<std::string> UserNames;
    bool SavePassword = false;  // "savepassword"
    std::string UserPassword;   // "userpassword", read and written back, never filled by the terminal
    // "NewsUrl": scheme, host and port of the news feeds; empty means http:// + ZEP_Host + :4793. Read only
    // (the user edits it in the file, which keeps it).
    std::string NewsUrl;

    // The secret store, when the desktop offers one, keeps the proxy password out of user.cfg.
    explicit TClientConfig(core::SecretStore* secrets = nullptr);

    // Folder of user.cfg (default: the data directory) and the CntConfig.ini file (default: the data
    // directory's copy when there is one, else the shipped one).
    void SetConfigDir(const std::string& dir);
    const std::string& ConfigDir() const { return m_configDir; }
    std::string UserConfigPath() const;
    std::string CntConfigPath() const;

    // In a debug start [SvrConfig] of CntConfig.ini first; then user.cfg; then the defaults.
    void LoadConfig(bool debugStart);
    void LoadUserConfig();
    void ApplyDefaults();
    // Writes user.cfg, keeping keys the terminal does not know; false with `msg` set when the file cannot
    // be written. The file is readable by its owner only.
    bool SaveUserConfig(std::string& msg);

    // Why the secret store last failed (empty when it did not); the password then stayed in the file.
    const std::string& SecretStoreError() const { return m_secretError; }

    static constexpr const char* kProxyPasswordSecret = "FirewallPassword";

    ZEPORA_RECORD();

private:
    void loadProxyPassword(const core::IniFile& ini);
    void saveProxyPassword(core::IniFile& ini);

    core::SecretStore* m_secrets;
    std::string m_configDir;
    std::string m_secretError;
};

} // namespace zepora::serial
