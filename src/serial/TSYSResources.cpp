/*
 * Holds the program's texts as a list of items keyed by class and resource id, the shared texts
 * under an empty class. A lookup that misses records its default under the key it asked for. After
 * a file load, AddDefaults fills in the built-in texts, converted once from UTF-8 to code page
 * 936, wherever the file left them missing or empty, and the items are then sorted by class and
 * id. TranslateForm feeds a form's caption and component captions through the same lookup, so
 * untranslated names are recorded too. GetText calls AddText while holding Mutex(), so that mutex
 * must allow the same thread to lock it again.
 */
#include "serial/TSYSResources.h"

#include "core/Gbk.h"
#include "core/Paths.h"
#include "core/TextUtils.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zepora::serial {
namespace {

// Pairs a resource id with its built-in text in UTF-8.
struct BuiltIn {
    const char* key;
    const char* utf8;
};

// Shared words, then result-code messages, in the order they are added.
const BuiltIn kBuiltIns[] = {
    {"PRACTICE", "模拟账户"},
    {"LIVE", "真实账户"},
    {"Bid", "卖价"},
    {"Ask", "买价"},
    {"Sell", "卖出"},
    {"Buy", "买入"},
    {"SellES", "卖出止损"},
    {"SellEL", "卖出限价"},
    {"BuyES", "买入止损"},
    {"BuyEL", "买入限价"},
    {"MarketBill", "市价订单"},
    {"PendingBill", "委托交易"},
    {"MarketClose", "市价平仓"},
    {"StopLimit", "止损止盈"},
    {"Low", "最低"},
    {"High", "最高"},
    {"Open", "开"},
    {"Close", "收"},
    {"Date", "时间"},
    {"SymbolCloseAll", "平仓所有开仓"},
    {"ConfirmSymbolCloseAll2", "平仓所有开仓%s%s仓位?"},
    {"ChangePasswordSucc", "修改密码成功。"},
    {"ResSigoffSysConfirmMessage", "你确定退出 %s ?"},
    {"AccountSimpleInfoShow", "账户 <B>%s</B>  余额 <B>%s</B> 净值 <B>%s</B> 浮动盈亏 <B>%s</B> 可用保证金 <B>%s</B> "
                              "风险率 <B>%s</B>"},
    {"Pricepanel", "交易面板-报价交易"},
    {"MarketCharting", "行情图表"},
    {"AccInfo", "账户信息"},
    {"RegistCustFailed", "注册账户失败,请稍后再试."},
    {"RegistCustSuccess", "注册账户成功, 登录名: %s  密码: %s"},
    {"10001", "未知的错误."},
    {"10002", "网络连接无效或操作超时网络连接无效或操作超时"},
    {"10003", "对象序列化错误"},
    {"20002", "帐号为空，操作失败."},
    {"20003", "帐号不存在,操作失败"},
    {"20004", "帐号被禁用或过期,登录失败"},
    {"20005", "密码错误,登录失败"},
    {"20006", "修改密码失败"},
    {"20007", "设置账户规则失败。"},
    {"20100", "新建账户未知错误."},
    {"20101", "客户名称不能为空."},
    {"20102", "归属代理不能为空."},
    {"20103", "不允许注册模拟账户."},
    {"20104", "新建账户重复."},
    {"30000", "交易发生未知错误."},
    {"30001", "停止交易，操作不能完成."},
    {"30002", "未知的交易类型，操作失败."},
    {"30003", "未知的错误，交易无法进行."},
    {"30004", "订单号为空，操作失败."},
    {"30005", "无效的商品品种."},
    {"30006", "无效的交易帐号."},
    {"30007", "无效的交易数量."},
    {"30008", "交易保证金不足，交易失败."},
    {"30009", "无效的订单，操作失败."},
    {"30010", "无效的订单号，订单已经被平仓."},
    {"30011", "无效的订单号，订单已经被取消或生效."},
    {"30012", "该订单不能被取消."},
    {"30013", "操作被拒绝."},
    {"30014", "该订单不能被删除."},
    {"30030", "超过交易限制"},
    {"30051", "Account Register failed, please check AccountId."},
    {"40000", "Stop Trading"},
    {"40001", "System error."},
    {"30015", "价格已发生改变,操作失败."},
    {"50001", "拒绝操作"},
    {"50002", "系统拒绝登录"},
    {"60001", "价格发生变化,操作失败."},
    {"60002", "60002"},
    {"60003", "60003"},
    {"60004", "60004"},
    {"60005", "60005"},
    {"60006", "60006"},
    {"60007", "60007"},
    {"60008", "60008"},
    {"60009", "60009"},
};

// The built-in texts in code page 936, converted once for the whole run.
const std::vector<std::pair<std::string, std::string>>& builtInTexts()
{
    // The static local is built once, on first use; the language makes that first initialisation
    // safe across threads.
    static const auto texts = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& b : kBuiltIns) out.emplace_back(b.key, core::Utf8ToGbk(b.utf8));
        return out;
    }();
    return texts;
}

} // namespace

const RecordType& TResItem::staticRecordType()
{
    // Publishes the three text fields by these names, so field-driven code such as loading,
    // copying and Find can reach them.
    static const RecordType t = RecordType::make<TResItem>("TResItem", {
        field("ClassId", &TResItem::ClassId),
        field("ResID", &TResItem::ResID),
        field("Resource", &TResItem::Resource),
    });
    return t;
}

TSYSResources::TSYSResources()
{
    AddDefaults();
}

TResItem* TSYSResources::findItem(std::string_view classId, std::string_view resId) const
{
    for (int i = 0; i < Count(); ++i) {
        TResItem* item = Items(i);
        // The first item whose id and class both match wins, using core::SameText for each
        // comparison.
        if (core::SameText(item->ResID, resId) && core::SameText(item->ClassId, classId)) return item;
    }
    return nullptr;
}

std::string TSYSResources::GetText(std::string_view classId, std::string_view resId, std::string_view def)
{
    std::lock_guard guard(Mutex());
    if (const TResItem* item = findItem(classId, resId)) return item->Resource;
    // The default is recorded without overwriting anything, so a second miss finds it and returns
    // the same text.
    AddText(classId, resId, false, def);
    return std::string(def);
}

std::string TSYSResources::GetTextByCode(std::string_view classId, int code, std::string_view def)
{
    // Example: code 30008 looks up resource id "30008".
    return GetText(classId, std::to_string(code), def);
}

void TSYSResources::AddText(std::string_view classId, std::string_view resId, bool overwrite, std::string_view text)
{
    std::lock_guard guard(Mutex());
    if (TResItem* item = findItem(classId, resId)) {
        // With overwrite false, an existing item keeps its text, even an empty one.
        if (overwrite) item->Resource = text;
        return;
    }
    TResItem* item = Add();
    item->ClassId = classId;
    item->ResID = resId;
    item->Resource = text;
}

void TSYSResources::AddDefaults()
{
    std::lock_guard guard(Mutex());
    // One pass over the table instead of a search per built-in text: a full language file has
    // thousands of items.
    // An empty text is no text: a file cannot blank a built-in text (a message box with nothing in it).
    std::unordered_map<std::string, std::vector<TResItem*>> sharedKeys;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->ClassId.empty()) sharedKeys[core::AsciiUpper(Items(i)->ResID)].push_back(Items(i));
    for (const auto& [key, text] : builtInTexts()) {
        auto found = sharedKeys.find(core::AsciiUpper(key));
        if (found != sharedKeys.end()) {
            for (TResItem* item : found->second)
                if (item->Resource.empty()) item->Resource = text;
            continue;
        }
        // A built-in with no shared item is appended. Items added here are not put into the map.
        TResItem* item = Add();
        item->ResID = key;
        item->Resource = text;
    }
}

void TSYSResources::LoadFromFile()
{
    std::lock_guard guard(Mutex());
    Clear();
    TCollectionEx::LoadFromFile();
    // Defaults are applied after the file so the file's texts come first, and the list is sorted
    // last so built-ins land in key order.
    AddDefaults();
    sortItems();
}

void TSYSResources::sortItems()
{
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        const auto& x = static_cast<const TResItem&>(*a);
        const auto& y = static_cast<const TResItem&>(*b);
        const int c = x.ClassId.compare(y.ClassId); // byte order: char_traits<char> compares as unsigned
        // Unlike findItem, this order is case-sensitive and compares bytes, with ResID breaking
        // ties within a class.
        return c != 0 ? c < 0 : x.ResID < y.ResID;
    });
}

int TSYSResources::LanguageKind() const
{
    const auto slash = FileName.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    // Only the part after the last slash or backslash is searched, with case counted. "Simplified"
    // is tested first, so a name containing both words gives 1; "lang/English.lng" gives 0, and
    // any other name gives 2.
    if (name.find("Simplified") != std::string::npos) return 1;
    if (name.find("English") != std::string::npos) return 0;
    return 2;
}

void TSYSResources::TranslateForm(TFormTexts& form, std::string_view section)
{
    // With no section given, the form's own name is the section.
    const std::string sectionName(section.empty() ? std::string_view(form.name) : section);
    std::lock_guard guard(Mutex());
    if (form.tag != kNoTranslateTag) form.caption = GetText(sectionName, "Caption", form.caption);
    for (auto& c : form.components) {
        if (c.name.empty() || c.hasAction || c.tag == kNoTranslateTag || !c.hasCaption) continue;
        // Empty and "-" captions are never looked up, so no key is recorded for them.
        if (c.caption.empty() || c.caption == "-") continue;
        std::string text = GetText(sectionName, c.name, c.caption);
        // Each lookup records the current caption as the default for a missing key; an empty
        // result leaves the caption unchanged.
        if (!text.empty()) c.caption = std::move(text);
    }
}

std::string TSYSResources::LanguageFilePath(std::string_view languageName)
{
    return core::FindShippedFile(std::string(languageName) + ".lng");
}

std::string MessageFor(TSYSResources* resources, int code, std::string_view def)
{
    // Without a resource list, the default is returned as is. Otherwise the code is looked up
    // among the shared texts, which also records the default on a miss.
    return resources ? resources->GetTextByCode("", code, def) : std::string(def);
}

} // namespace zepora::serial
