#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// The signed-in customer's account: identity, permissions, lot settings and the server's money figures.
class TCustomerItem : public serial::TLumCollectionItem {
public:
    std::int32_t iCustId = 0;
    std::string CustId;
    std::string password;
    std::int32_t itype = 0;
    std::string CompId;
    std::string Sale;
    std::string FirstName;
    std::string LastName;
    std::string IDCard;
    std::string BankName;
    std::string BankCode;
    std::string Tel;
    std::string Fax;
    std::string Email;
    std::string Mobile;
    std::string Area;
    std::string Address;
    std::int32_t State = 0;
    std::int32_t bCanFund = 0;
    std::int32_t bCanTrade = 0;
    std::int32_t bOnline = 0;
    double CommScale = 0;
    double MnmtScale = 0;
    double dtOpen = 0;  // date-time
    double dtLogin = 0;  // date-time
    double dtLogout = 0;  // date-time
    std::string IPLogin;
    std::string Currency;
    std::int32_t UnitSize = 0;
    std::int32_t Leverage = 0;
    std::int32_t DefaultQty = 0;
    double Balance = 0;
    double Equity = 0;
    std::int32_t Qty = 0;
    std::int32_t Amount = 0;
    double usedMrg = 0;
    double usedMrgScale = 0;
    double usblMrg = 0;
    double usblMrgScale = 0;
    double MC = 0;
    double MinMC = 0;
    double Comm = 0;
    double Mnmt = 0;
    double Prms = 0;
    double MTMpl = 0;
    double Netpl = 0;
    std::int32_t OpenTrades = 0;
    std::int32_t reserved_1 = 0;
    std::int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::string Checksum;

    // Pending orders take margin: the system parameter "PendBillUseMrg" is 1. Set after login; kept by
    // the client, not part of the record.
    bool PendBillUseMrg = false;

    // Risk rate in percent: equity (at 2 decimals) / used margin x 100, at 2 decimals; 0 without margin.
    virtual double RiskRate() const;
    // The quantity one lot step stands for.
    double LotStep() const { return UnitSize / 100000.0; }
    // Reads a pushed account record over this one, keeping bOnline, which only the client keeps.
    bool ReadPushed(const char* buffer, int len);

    ZEPORA_RECORD();
};

} // namespace zepora::model
