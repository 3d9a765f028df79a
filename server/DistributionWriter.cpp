#include "server/DistributionWriter.h"

#include "core/Bytes.h"
#include "core/Gbk.h"
#include "model/TSoftDistribution.h"

#include <algorithm>
#include <cstdint>

namespace zepora::dealer {

std::string DemoBitmap()
{
    // 32 x 16 pixels, 24 bits, bottom-up rows of 96 bytes (already a multiple of 4).
    constexpr int w = 32, h = 16, row = w * 3;
    core::Bytes b = "BM";
    core::putLE32(b, 54 + row * h);
    core::putLE32(b, 0);
    core::putLE32(b, 54);
    core::putLE32(b, 40);
    core::putLE32(b, w);
    core::putLE32(b, h);
    core::putLE16(b, 1);
    core::putLE16(b, 24);
    core::putLE32(b, 0);
    core::putLE32(b, row * h);
    core::putLE32(b, 2835);
    core::putLE32(b, 2835);
    core::putLE32(b, 0);
    core::putLE32(b, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b.push_back(static_cast<char>(40 + y * 8)); // blue
            b.push_back(static_cast<char>(x * 6));      // green
            b.push_back(static_cast<char>(20));         // red
        }
    return b;
}

std::string DemoGif()
{
    // A 160 x 32 banner in sixteen shades of blue (darker edges, a lighter band across the middle), LZW coded
    // without compression: a clear code before every run of twelve pixels keeps every code five bits wide.
    constexpr int w = 160, h = 32, kClear = 16, kEnd = 17, kRun = 12;
    core::Bytes b = "GIF89a";
    core::putLE16(b, w);
    core::putLE16(b, h);
    b += {char(0xF3), 0, 0}; // global table of 16 colours
    for (int i = 0; i < 16; ++i) b += {char(10 + i * 6), char(30 + i * 10), char(90 + i * 10)};
    b += {0x2C, 0, 0, 0, 0};
    core::putLE16(b, w);
    core::putLE16(b, h);
    b += {0, 4}; // no local table; codes start from four-bit pixels
    core::Bytes codes;
    std::uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= std::uint32_t(code) << count;
        for (count += 5; count >= 8; count -= 8, bits >>= 8) codes.push_back(char(bits & 0xFF));
    };
    for (int i = 0; i < w * h; ++i) {
        if (i % kRun == 0) put(kClear);
        const int x = i % w, y = i / w;
        const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
        put(edge < 2 ? 0 : std::min(15, 4 + x * 8 / w + (y > 10 && y < 22 ? 4 : 0)));
    }
    put(kEnd);
    if (count > 0) codes.push_back(char(bits & 0xFF));
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        b.push_back(char(n));
        b.append(codes, at, n);
    }
    b += {0, 0x3B};
    return b;
}

bool WriteDistribution(const DealerOptions& o, const std::string& path, std::string& error)
{
    model::TSoftDistribution d;
    d.SoftName = "Zepora Trade System";
    d.CompanyName = core::Utf8ToGbk("泽波拉演示交易商");
    d.CompShortName = core::Utf8ToGbk("演示交易商");
    d.CompHomepage = "http://" + o.listen + "/";
    d.SoftStatement = core::Utf8ToGbk("<p><b><CompShortName></b>的演示环境: 行情为模拟数据, 交易不涉及真实资金.</p>");
    // A placeholder page: the demo dealer takes no money.
    d.CustPayUrl = "https://www.example.com/zepora/fund";
    d.TradeHostName = core::Utf8ToGbk("演示服务器(模拟)");
    d.TradeHost = d.TradeHostB = o.listen;
    d.TradePort = o.tradePort;
    d.TickPort = d.TickHPort = o.tickPort;
    d.TradeHostName2 = core::Utf8ToGbk("演示服务器(实盘)");
    d.TradeHost2 = d.TradeHost2B = o.listen;
    d.TradePort2 = o.tradePort;
    d.TickPort2 = d.TickHPort2 = o.tickPort;
    d.DataHost = d.DataHost2 = o.listen;
    d.DataPort = d.DataPort2 = o.dataPort > 0 ? o.dataPort : o.tickPort;
    d.ImgSoftTitleClassName = "TBitmap";
    d.ImgCompTitleClassName = "TGIFImage";
    d.SoftTitleImage = {"TBitmap", DemoBitmap()};
    d.CompTitleImage = {"TGIFImage", DemoGif()};
    return d.SaveToFile(path, error);
}

} // namespace zepora::dealer
