/*
 * Reads and writes TradingPreferences in ChartTrading.ini inside the given directory, with one
 * section per custId. Load keeps the struct's defaults for any key that is missing. Save loads the
 * file first so that other accounts' sections survive, then writes all five switches as 0 or 1.
 */
#include "ui/workspace/TradingPreferences.h"

#include "core/DebugLog.h"
#include "core/IniFile.h"
#include "core/Paths.h"

namespace zepora::ui {

namespace {

std::string fileIn(const std::string& dir)
{
    return core::JoinPath({dir, "ChartTrading.ini"});
}

} // namespace

TradingPreferences TradingPreferences::Load(const std::string& dir, const std::string& custId)
{
    core::IniFile ini;
    ini.load(fileIn(dir));
    TradingPreferences p;
    p.ShowTrades = ini.readBool(custId, "ShowTrades", p.ShowTrades);
    p.ShowMarkers = ini.readBool(custId, "ShowMarkers", p.ShowMarkers);
    p.ConfirmDrags = ini.readBool(custId, "ConfirmDrags", p.ConfirmDrags);
    p.OneClickAccepted = ini.readBool(custId, "OneClickAccepted", p.OneClickAccepted);
    // One-click stays off unless its notice was accepted, even when the file holds OneClick=1.
    p.OneClick = p.OneClickAccepted && ini.readBool(custId, "OneClick", p.OneClick);
    return p;
}

bool TradingPreferences::Save(const std::string& dir, const std::string& custId) const
{
    core::IniFile ini;
    ini.load(fileIn(dir));
    ini.writeInteger(custId, "ShowTrades", ShowTrades ? 1 : 0);
    ini.writeInteger(custId, "ShowMarkers", ShowMarkers ? 1 : 0);
    ini.writeInteger(custId, "ConfirmDrags", ConfirmDrags ? 1 : 0);
    ini.writeInteger(custId, "OneClick", OneClick ? 1 : 0);
    ini.writeInteger(custId, "OneClickAccepted", OneClickAccepted ? 1 : 0);
    std::string error;
    // The file is written with mode 0600. A failure is logged with its error text and reported by
    // returning false.
    if (ini.save(fileIn(dir), 0600, error)) return true;
    core::WriteLog("ChartTrading.ini: " + error);
    return false;
}

} // namespace zepora::ui
