/*
 * Tests the dialog base class and the warning dialog against a controller built from a temporary
 * terminal home. ProbeDialog overrides the base's hooks for language, prices and trade receipts,
 * and only records each call, so the tests can see when the base calls them. The tests cover
 * several paths: translation at creation, and price updates armed by a one-second timer that
 * register the dialog as a tick observer only once it runs. They also check that closing
 * unregisters the dialog from ticks and from trade results, and that the warning dialog's text
 * comes from confirm.rtf or its design text.
 */
#include "core/Gbk.h"
#include "session/TradeMessages.h"
#include "gui/support/GuiHarness.h"
#include "support/WaitFor.h"
#include "ui/dialogs/TfrmBaseDlgEx.h"
#include "ui/dialogs/TfrmWarningDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextBrowser>
#include <QTimer>

#include <cstring>

using namespace zepora;

namespace {

// Test dialog that records, rather than handles, each call the base makes to its overridable
// hooks.
class ProbeDialog : public ui::TfrmBaseDlgEx {
public:
    // Accepts a null controller; the orphan case below builds one that way.
    explicit ProbeDialog(session::TAppDM* dm) : TfrmBaseDlgEx(dm)
    {
        setObjectName("frmProbe");
        auto* label = new QLabel(QString::fromUtf8("价格"), this);
        label->setObjectName("lblPrice");
        // Called after the label exists, so the translation pass at creation reaches lblPrice and
        // calls ApplyLanguage once.
        FormCreate();
    }
    void ApplyLanguage() override { ++languageCalls; }
    // Records the symbol of every tick delivered, whatever the dialog's own symbol.
    void PriceChanged(model::TTickUpdateObserver&, const model::TTickRec& tick) override
    {
        symbols.emplace_back(tick.SymbolText());
    }
    void TradeReceipt(const session::TTradeResult& result) override { receipts.push_back(result.BillId); }

    int languageCalls = 0;
    std::vector<std::string> symbols;
    std::vector<std::string> receipts;
};

// Builds a tick with Ask one hundredth above Bid; every other field keeps the record's defaults.
model::TTickRec tickOf(const char* symbol, double bid)
{
    model::TTickRec tick;
    std::strncpy(tick.Symbol, symbol, sizeof tick.Symbol);
    tick.Bid = bid;
    tick.Ask = bid + 0.01;
    return tick;
}

} // namespace

TEST(DialogBase, translatesAtCreationAndAddsMissingWords)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    // The entry is keyed by the form's object name and the label's name, and is stored as GBK, so
    // the label's text must come back decoded to UTF-8.
    dm->Resources->AddText("frmProbe", "lblPrice", true, core::Utf8ToGbk("现价"));
    ProbeDialog dialog(dm.get());
    EXPECT_EQ(dialog.languageCalls, 1);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblPrice")->text(), QString::fromUtf8("现价"));
    // A word the resources lack returns the given default and is stored; GetText with another
    // default then returns the stored text.
    EXPECT_EQ(dialog.TranslateText("NoSuchWord", "默认"), QString::fromUtf8("默认"));
    EXPECT_EQ(dm->Resources->GetText("", "NoSuchWord", "other"), core::Utf8ToGbk("默认"));

    ProbeDialog orphan(nullptr); // no session: defaults, no crash
    EXPECT_EQ(orphan.TranslateText("LIVE", "x"), "x");
}

TEST(DialogBase, priceFeedStartsOnceShownAndStopsOnClose)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    // The tick feed is marked active before the dialog asks for updates.
    dm->Ticks->Active = true;
    ProbeDialog dialog(dm.get());
    // Only arms the timer; registration happens on a later timer run, hence the wait.
    dialog.StartPriceUpdates();
    EXPECT_EQ(dm->Ticks->ObserverCount(), 0); // armed, not yet on
    ASSERT_TRUE(test::waitFor([&] { return dialog.PriceUpdatesOn(); }, 5000));
    EXPECT_EQ(dm->Ticks->ObserverCount(), 1);

    dm->Ticks->DoUpdateTick(tickOf("USDCNY", 7.1));
    dm->Ticks->DoUpdateTick(tickOf("XAUUSD", 2300)); // every symbol, not only the dialog's own
    EXPECT_EQ(dialog.symbols, (std::vector<std::string>{"USDCNY", "XAUUSD"}));

    // Rejecting unregisters the observer, so the next tick is not recorded.
    dialog.reject();
    EXPECT_FALSE(dialog.PriceUpdatesOn());
    EXPECT_EQ(dm->Ticks->ObserverCount(), 0);
    dm->Ticks->DoUpdateTick(tickOf("USDCNY", 7.2));
    EXPECT_EQ(dialog.symbols.size(), 2u);
}

TEST(DialogBase, closedBeforeTheFeedStartsNeverRegisters)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    ProbeDialog dialog(dm.get());
    // The base creates Timer1 at one second, idle until StartPriceUpdates starts it; rejecting
    // stops it before it fires, so no observer is ever added.
    auto* timer = dialog.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());
    dialog.StartPriceUpdates();
    EXPECT_TRUE(timer->isActive());
    dialog.reject();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(dm->Ticks->ObserverCount(), 0);
}

TEST(DialogBase, tradeResultsAfterCloseReachNoDialog)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    session::TTradeResult result;
    result.BillId = "B1";
    result.Status = session::TTradeResult::kDone;
    // The encoded result is the payload of a NewOrderResult push, replayed twice below.
    const core::Bytes bytes = result.encode();
    {
        ProbeDialog dialog(dm.get());
        // Makes this dialog the Trading module's TradeDialog, which receives the receipt of the
        // first push.
        dialog.RegisterTradeDialog();
        dm->Trading->HandlePush(session::cmd::NewOrderResult, bytes.data(), int(bytes.size()));
        EXPECT_EQ(dialog.receipts, std::vector<std::string>{"B1"});
        // Accepting clears TradeDialog, so the second push reaches no dialog and receipts stay at
        // one.
        dialog.accept();
        EXPECT_EQ(dm->Trading->TradeDialog, nullptr);
        dm->Trading->HandlePush(session::cmd::NewOrderResult, bytes.data(), int(bytes.size()));
        EXPECT_EQ(dialog.receipts.size(), 1u);
        dialog.RegisterTradeDialog(); // destroyed without closing: still cleared
    }
    EXPECT_EQ(dm->Trading->TradeDialog, nullptr);
}

TEST(WarningDialog, showsTheAgreementFileOrItsDesignText)
{
    test::TerminalHome home;
    ASSERT_TRUE(home.ok()) << home.error();
    auto dm = home.makeController();
    {
        // With no confirm.rtf in the home, the dialog shows its design title and text.
        ui::TfrmWarningDlg dialog(dm.get());
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("文本内容"));
        EXPECT_EQ(dialog.edtContent->toPlainText(), QString::fromUtf8("入市协议"));
    }
    // An RTF file in code page 936 whose bold text is GBK bytes.
    home.writeFile("confirm.rtf", QByteArray::fromStdString("{\\rtf1\\ansi\\ansicpg936 {\\b " +
                                                             core::Utf8ToGbk("风险提示") + "}\\par end}"));
    ui::TfrmWarningDlg dialog(dm.get());
    // The paragraph break reads back from toPlainText as U+2028 and is mapped to a newline before
    // comparing.
    EXPECT_EQ(dialog.edtContent->toPlainText().replace(QChar(0x2028), QChar('\n')), QString::fromUtf8("风险提示\nend"));
}
