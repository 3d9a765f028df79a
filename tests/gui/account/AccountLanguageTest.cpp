// Every text the account dialogs look up is in each language file, and the simplified file holds the
// code's own texts. A lookup that misses adds its key, so a table that gained keys names what a file lacks.
#include "account/AccountTestSupport.h"
#include "core/Gbk.h"
#include "gui/support/GuiHarness.h"
#include "serial/TSYSResources.h"
#include "support/Requirements.h"
#include "ui/account/TfrmAbout.h"
#include "ui/account/TfrmAccountDV.h"
#include "ui/account/TfrmAccountDlgX.h"
#include "ui/account/TfrmAccountPwd.h"
#include "ui/account/TfrmAccountRpt.h"
#include "ui/account/TfrmCustFundInOut.h"
#include "ui/common/DesktopServices.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <map>

using namespace zepora;

namespace {

using Texts = std::map<std::pair<std::string, std::string>, std::string>;

// Snapshots every entry of the table, keyed by class id and resource id. Each text is read back
// through GetText with an empty default.
Texts textsOf(serial::TSYSResources& table)
{
    Texts texts;
    for (int i = 0; i < table.Count(); ++i)
        texts[{table.Items(i)->ClassId, table.Items(i)->ResID}] = table.GetText(table.Items(i)->ClassId, table.Items(i)->ResID, "");
    return texts;
}

// The texts the dialogs added to the table while they were made and used.
Texts lookUps(session::TAppDM& dm)
{
    // The table is read before and after the dialogs are built, so the difference is exactly the
    // keys their look-ups added.
    const Texts before = textsOf(*dm.Resources);
    // A hook that does nothing stops the fund page from launching a browser while its texts are
    // looked up.
    ui::SetOpenUrlHook([](const std::string&) {});
    {
        ui::TfrmAccountPwd password(&dm);
        ui::TfrmAccountDlgX info(&dm);
        ui::TfrmAccountRpt period(&dm);
        ui::TfrmAccountDV dividends(&dm);
        // Clicking the query button and opening a page make look-ups that building the dialogs
        // alone would not.
        dividends.AdvGlowButton1Click();
        ui::TfrmCustFundInOut fund(&dm);
        fund.OpenPage(QStringLiteral("https://bank.example.com/"));
        ui::TfrmAbout about(*dm.Distribution, dm.Resources.get(), "1.0.0.1");
    }
    ui::SetOpenUrlHook(nullptr);
    Texts added;
    for (const auto& [key, text] : textsOf(*dm.Resources))
        if (!before.count(key)) added[key] = text;
    return added;
}

} // namespace

TEST(AccountLanguage, everyTextTheAccountDialogsLookUpIsInEachFile)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    serial::TSYSResources& table = *s.dm->Resources;
    // Loading a language file that does not exist leaves every dialog look-up to miss, so
    // `defaults` collects the code's own texts.
    table.FileName = s.home.path() + "/none.lng";
    table.LoadFromFile();
    const Texts defaults = lookUps(*s.dm);
    // Each of the six dialog sections must have looked up at least one text; otherwise the checks
    // below would pass without testing anything.
    for (const char* section : {"frmAccountPwd", "frmAccountDlgX", "frmAccountRpt", "frmAccountDV", "frmCustFundInOut",
                                "frmAbout"})
        EXPECT_TRUE(std::any_of(defaults.begin(), defaults.end(), [&](const auto& d) { return d.first.first == section; }))
            << "no text looked up in " << section;

    const struct {
        const char *language, *passwordCaption, *aboutButton;
    } cases[] = {{"Simplified", "设置密码", "退出"}, {"Traditional", "設置密碼", "退出"}, {"English", "Change password", "Close"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.language);
        table.FileName = s.home.path() + "/" + k.language + ".lng";
        table.LoadFromFile();
        // Only the simplified file has to match the code's own texts. Both sides are compared in
        // UTF-8, and a "?" default shows up when a key is missing from the file.
        if (std::string_view(k.language) == "Simplified") {
            for (const auto& [key, text] : defaults)
                EXPECT_EQ(core::GbkToUtf8(table.GetText(key.first, key.second, "?")), core::GbkToUtf8(text))
                    << "[" << key.first << "] " << key.second;
        }
        {
            // The password dialog's title and the about box's button are checked as one caption
            // per language.
            ui::TfrmAccountPwd password(s.dm.get());
            EXPECT_EQ(password.windowTitle(), QString::fromUtf8(k.passwordCaption));
            ui::TfrmAbout about(*s.dm->Distribution, s.dm->Resources.get(), "1.0.0.1");
            EXPECT_EQ(about.btnOK->text(), QString::fromUtf8(k.aboutButton));
        }
        std::string list;
        // Any key added while this language file is loaded is one the file lacks; each is listed
        // with its default text.
        for (const auto& [key, text] : lookUps(*s.dm))
            list += "\n[" + key.first + "] " + key.second + "=" + core::GbkToUtf8(text);
        EXPECT_TRUE(list.empty()) << "missing:" << list;
    }
}
