/*
 * Loads and saves the terminal's client settings from two INI files and an optional secret store.
 * The published fields form a RecordType whose names are also the [SvrConfig] keys of
 * CntConfig.ini. LoadConfig reads that section only in a debug start, then user.cfg, then fills
 * unset values with defaults. SaveUserConfig rewrites user.cfg over its current contents, and the
 * proxy password goes to the secret store when one exists, otherwise into the file.
 */
#include "serial/TClientConfig.h"

#include "core/DebugLog.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/TextUtils.h"
#include "serial/TIniSerializer.h"

#include <algorithm>
#include <filesystem>

namespace zepora::serial {
namespace {

constexpr const char* kUserSection = "userConfig";
constexpr const char* kUserListSection = "userlisg";
constexpr const char* kNetSection = "NetSetting";
// Used when user.cfg has no FirewallPort key.
constexpr int kDefaultFirewallPort = 1080;

// A name is also an INI key: one that would break its line or be read back as another key stays out.
bool storableAsKey(const std::string& name)
{
    // Names that core::Trim would change, such as " bob", are rejected along with the listed
    // characters.
    return !name.empty() && name.find_first_of("=\r\n") == std::string::npos && name.front() != '[' &&
           name.front() != ';' && name.front() != '#' && core::Trim(name) == name;
}

void defaultText(std::string& value, const char* def)
{
    if (value.empty()) value = def;
}

// Zero counts as unset, as an empty text does above, so a port saved as 0 gets its default again
// on the next load.
void defaultNumber(std::int32_t& value, std::int32_t def)
{
    if (value == 0) value = def;
}

} // namespace

const RecordType& TClientConfig::staticRecordType()
{
    // Built once on the first call; each offset is measured on the probe object of TClientConfig.
    static const RecordType t = RecordType::make<TClientConfig>("TClientConfig", {
        field("ZEP_Host", &TClientConfig::ZEP_Host),
        field("Trade_Port", &TClientConfig::Trade_Port),
        field("Tick_Port", &TClientConfig::Tick_Port),
        field("Tick_Interval", &TClientConfig::Tick_Interval),
        field("TickCenter_Host", &TClientConfig::TickCenter_Host),
        field("TickCenter_Port", &TClientConfig::TickCenter_Port),
        field("ProxyIs", &TClientConfig::ProxyIs),
        field("ProxyHost", &TClientConfig::ProxyHost),
        field("ProxyPort", &TClientConfig::ProxyPort),
        field("ProxyUser", &TClientConfig::ProxyUser),
        field("ProxyPassword", &TClientConfig::ProxyPassword),
    });
    return t;
}

TClientConfig::TClientConfig(core::SecretStore* secrets) : m_secrets(secrets) {}

void TClientConfig::SetConfigDir(const std::string& dir)
{
    m_configDir = dir;
}

std::string TClientConfig::UserConfigPath() const
{
    return (m_configDir.empty() ? core::DataDir() : m_configDir) + "/user.cfg";
}

std::string TClientConfig::CntConfigPath() const
{
    // An explicit folder is used even when it holds no CntConfig.ini. exists takes an error_code,
    // so a failed check counts as absent and falls back to the shipped file instead of throwing.
    if (!m_configDir.empty()) return m_configDir + "/CntConfig.ini";
    const std::string own = core::DataDir() + "/CntConfig.ini";
    std::error_code ec;
    return std::filesystem::exists(own, ec) ? own : core::FindShippedFile("CntConfig.ini");
}

void TClientConfig::LoadConfig(bool debugStart)
{
    // Order matters: user.cfg then overwrites the proxy fields read from [SvrConfig], and
    // ApplyDefaults only fills values still empty or zero. Without a debug start nothing here sets
    // the server hosts and ports, so ApplyDefaults supplies them unless they were set before.
    if (debugStart) TIniSerializer().ReadObject(CntConfigPath(), this, "SvrConfig");
    LoadUserConfig();
    ApplyDefaults();
}

void TClientConfig::LoadUserConfig()
{
    core::IniFile ini;
    ini.load(UserConfigPath());
    LanguageName = ini.readString(kUserSection, "SYSResourceFile", "Simplified");
    LastUser = ini.readString(kUserSection, "lastuser");
    LastUserType = ini.readInteger(kUserSection, "LastUserType", 0);
    LastServer = ini.readInteger(kUserSection, "LastServer", 0);
    LastNet = ini.readInteger(kUserSection, "LastNet", 0);
    // Each key of the user list section is a remembered name; the values are not read.
    UserNames = ini.keys(kUserListSection);
    SavePassword = ini.readBool(kUserSection, "savepassword", false);
    UserPassword = ini.readString(kUserSection, "userpassword");
    NewsUrl = core::Trim(ini.readString(kUserSection, "NewsUrl"));

    ProxyIs = ini.readInteger(kNetSection, "FirewallTypes", 0);
    ProxyHost = ini.readString(kNetSection, "FirewallHost");
    ProxyPort = ini.readInteger(kNetSection, "FirewallPort", kDefaultFirewallPort);
    ProxyUser = ini.readString(kNetSection, "FirewallUser");
    loadProxyPassword(ini);
}

void TClientConfig::loadProxyPassword(const core::IniFile& ini)
{
    // A password still found in the file (written before a secret store existed) is used as it is.
    ProxyPassword = ini.readString(kNetSection, "FirewallPassword");
    // The store is asked only when the file holds no password. NotFound leaves the password empty;
    // Failed also leaves it empty and keeps the error for SecretStoreError.
    if (!ProxyPassword.empty() || !m_secrets) return;
    std::string value, error;
    switch (m_secrets->readSecret(kProxyPasswordSecret, value, error)) {
    case core::SecretStore::Result::Ok: ProxyPassword = value; break;
    case core::SecretStore::Result::NotFound: break;
    case core::SecretStore::Result::Failed:
        m_secretError = error;
        core::WriteLog("Secret store read failed: " + error);
        break;
    }
}

void TClientConfig::ApplyDefaults()
{
    defaultText(TickCenter_Host, "127.0.0.1");
    defaultNumber(TickCenter_Port, 4792);
    defaultNumber(Tick_Interval, 500);
    defaultText(ZEP_Host, "127.0.0.1");
    defaultNumber(Trade_Port, 4791);
    defaultNumber(Tick_Port, 4792);
    defaultText(LanguageName, "Simplified");
}

bool TClientConfig::SaveUserConfig(std::string& msg)
{
    const std::string path = UserConfigPath();
    core::IniFile ini;
    std::error_code ec;
    // A missing file starts empty; only a file that exists yet fails to load stops the save.
    if (!ini.load(path) && std::filesystem::exists(path, ec)) {
        // Writing now would replace the user's other settings with ours alone.
        msg = "cannot read " + path;
        return false;
    }
    ini.writeString(kUserSection, "SYSResourceFile", LanguageName);
    ini.writeString(kUserSection, "lastuser", LastUser);
    ini.writeInteger(kUserSection, "LastUserType", LastUserType);
    ini.writeInteger(kUserSection, "LastServer", LastServer);
    ini.writeInteger(kUserSection, "LastNet", LastNet);
    ini.writeString(kUserSection, "savepassword", SavePassword ? "1" : "");
    ini.writeString(kUserSection, "userpassword", UserPassword);

    // LastUser joins the remembered names unless core::SameText matches it to one already listed.
    const bool known = std::any_of(UserNames.begin(), UserNames.end(),
                                   [&](const std::string& n) { return core::SameText(n, LastUser); });
    if (!LastUser.empty() && !known) UserNames.push_back(LastUser);
    // Erasing before rewriting drops names removed from UserNames; names failing storableAsKey
    // stay in UserNames but are not written.
    ini.eraseSection(kUserListSection);
    for (const auto& name : UserNames)
        if (storableAsKey(name)) ini.writeString(kUserListSection, name, name);

    ini.writeInteger(kNetSection, "FirewallTypes", ProxyIs);
    ini.writeString(kNetSection, "FirewallHost", ProxyHost);
    ini.writeInteger(kNetSection, "FirewallPort", ProxyPort);
    ini.writeString(kNetSection, "FirewallUser", ProxyUser);
    saveProxyPassword(ini);
    // Owner-only: the file may hold a password (the proxy's without a secret store, or a saved one).
    return ini.save(path, 0600, msg);
}

// A non-empty password is written to the store, an empty one removes it. On success the file value
// is blanked, so no plain copy remains and the next load asks the store. On failure the password
// is written to the file and the error kept.
void TClientConfig::saveProxyPassword(core::IniFile& ini)
{
    if (m_secrets) {
        std::string error;
        const bool stored = ProxyPassword.empty() ? m_secrets->removeSecret(kProxyPasswordSecret, error)
                                                  : m_secrets->writeSecret(kProxyPasswordSecret, ProxyPassword, error);
        if (stored) {
            m_secretError.clear();
            ini.writeString(kNetSection, "FirewallPassword", "");
            return;
        }
        m_secretError = error;
        core::WriteLog("Secret store write failed, the proxy password stays in user.cfg: " + error);
    }
    ini.writeString(kNetSection, "FirewallPassword", ProxyPassword);
}

} // namespace zepora::serial
