#pragma once

#include "serial/TCollectionEx.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zepora::model {

// The distribution record: product name, servers and branding, read from the file beside the program.
class TSoftDistribution : public serial::TCollectionItemEx {
public:
    std::string SoftName;
    std::string CompanyName;
    std::string CompShortName;
    std::string CompHomepage;
    std::string SoftHelpUrl;
    std::string UserRegUrl;
    std::int32_t UserRegType = 0;
    std::string CustPayUrl;
    std::int32_t CustPayType = 0;
    std::string TradeHostName;
    std::string TradeHost;
    std::string TradeHostB;
    std::int32_t TradePort = 0;
    std::int32_t TickPort = 0;
    std::int32_t TickHPort = 0;
    std::string TradeHostName2;
    std::string TradeHost2;
    std::string TradeHost2B;
    std::int32_t TradePort2 = 0;
    std::int32_t TickPort2 = 0;
    std::int32_t TickHPort2 = 0;
    std::string TradeHostName3;
    std::string TradeHost3;
    std::string TradeHost3B;
    std::int32_t TradePort3 = 0;
    std::int32_t TickPort3 = 0;
    std::int32_t TickHPort3 = 0;
    std::string TradeHostName4;
    std::string TradeHost4;
    std::string TradeHost4B;
    std::int32_t TradePort4 = 0;
    std::int32_t TickPort4 = 0;
    std::int32_t TickHPort4 = 0;
    std::string TradeHostName5;
    std::string TradeHost5;
    std::string TradeHost5B;
    std::int32_t TradePort5 = 0;
    std::int32_t TickPort5 = 0;
    std::int32_t TickHPort5 = 0;
    std::string DataHost;
    std::int32_t DataPort = 0;
    std::string DataHost2;
    std::int32_t DataPort2 = 0;
    std::string UpdateHost;
    std::int32_t UpdatePort = 0;
    std::string ClientUpdateFile;
    std::string AdminUpdateFile;
    std::string ManageUpdateFile;
    std::string SoftStatement;
    std::string ImgSoftTitleClassName;
    std::string ImgCompTitleClassName;

    // A branding picture as stored: its bytes and the kind that names its format.
    struct Picture {
        std::string Kind;  // "TGIFImage", "TJPEGImage" or "TBitmap"
        std::string Bytes; // empty = no picture
    };
    Picture SoftTitleImage; // run-time: the product title picture
    Picture CompTitleImage; // run-time: the company title picture

    // Reads the distribution file; false with a message when it is missing or its record is unreadable.
    bool LoadFromFile(const std::string& path, std::string& error);
    // Writes the record and both pictures in the same layout.
    bool SaveToFile(const std::string& path, std::string& error) const;
    // Parses the file's bytes (the record, then two length-prefixed pictures).
    bool LoadFromBytes(std::string_view data, std::string& error);
    std::string ToBytes() const;

    ZEPORA_RECORD();
};

} // namespace zepora::model
