#include "server/DistributionWriter.h"

#include "core/Bytes.h"
#include "core/Gbk.h"
#include "model/TSoftDistribution.h"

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
    // A 1 x 1 GIF89a with a two-colour table (one dark blue pixel).
    static const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
        0x10, 0x20, 0x60, 0xFF, 0xFF, 0xFF,
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
        0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return std::string(reinterpret_cast<const char*>(gif), sizeof gif);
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
