#pragma once

#include "serial/TLumCollection.h"

#include <cstdint>
#include <string>

namespace zepora::model {

// A dealer company: the root company or the account's own, whose QtyList feeds the order dialogs.
class TCompanyItem : public serial::TLumCollectionItem {
public:
    std::string CompId;
    std::string PCompID;
    std::string Password;
    std::int32_t Grade = 0;
    std::string CName;
    std::string ShortName;
    std::string HomePage;
    std::string Email;
    std::string Address;
    std::string PostCode;
    std::string Fax;
    std::string Tel;
    std::string Linker;
    std::string Mobile;
    double Comm = 0;
    double Mnmt = 0;
    std::string PCustIdPrefix;
    std::string POrderIdPrefix;
    std::string CustIdPrefix;
    std::string OrderIdPrefix;
    std::string QtyList;
    std::int32_t state = 0;
    std::int32_t Online = 0;
    double dtOpen = 0;  // date-time
    double dtLogin = 0;  // date-time
    double dtLogout = 0;  // date-time
    std::string IPLogin;
    std::int32_t CType = 0;
    std::string AccountId;
    double MrgLimit = 0;
    double MrgLimitRate = 0;
    double MRGRATE = 0;
    double COMMRATE = 0;
    double MTMPLRATE = 0;
    double TAXRATE = 0;
    std::int32_t reserved_1 = 0;
    std::int32_t reserved_2 = 0;
    std::string reserved_3;
    std::string reserved_4;
    double reserved_5 = 0;
    double reserved_6 = 0;
    std::string CheckSum;

    // Reads a pushed company record over this one, keeping Online, which only the client keeps.
    bool ReadPushed(const char* buffer, int len);

    ZEPORA_RECORD();
};

} // namespace zepora::model
