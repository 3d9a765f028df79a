// The fund-transfer page: only web addresses go to the browser, and the dialog keeps the address to copy
// and to open again. The demo dealer's live account reaches it from the main window.
#include "account/AccountTestSupport.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "ui/account/AccountDialogs.h"
#include "ui/account/TfrmCustFundInOut.h"
#include "ui/common/DesktopServices.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zepora;
using test::Utf8;

namespace {

// Records every address passed to the open-URL hook while it lives and removes the hook when it is
// destroyed.
struct OpenedUrls {
    std::vector<std::string> urls;
    OpenedUrls() { ui::SetOpenUrlHook([this](const std::string& u) { urls.push_back(u); }); }
    ~OpenedUrls() { ui::SetOpenUrlHook(nullptr); }
};

} // namespace

TEST(FundPage, onlyWebAddressesAreOpened)
{
    const struct {
        const char* address;
        bool web;
    } cases[] = {
        {"https://bank.example.com/pay?id=7", true}, {"HTTP://bank.example.com", true},
        {" http://10.0.0.1:8080/p ", true},          {"ftp://bank.example.com/", false},
        {"javascript:alert(1)", false},              {"file:///etc/passwd", false},
        {"www.example.com/pay", false},              {"http://", false},
        {"", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ui::TfrmCustFundInOut::IsWebAddress(QString::fromUtf8(k.address)), k.web) << k.address;

    test::MessageBoxRecorder boxes;
    OpenedUrls opened;
    // An invalid address opens nothing and shows one information box that names the address.
    ui::TfrmCustFundInOut::ShowPayPage(nullptr, "file:///etc/passwd"); // returns: no dialog is shown
    EXPECT_TRUE(opened.urls.empty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, Utf8("信息"));
    EXPECT_EQ(boxes.lastText(), Utf8("出入金页面的地址无效: file:///etc/passwd"));
}

TEST(FundPage, theLiveAccountsBankTransferOpensTheBrowserAndKeepsTheAddress)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    OpenedUrls opened;
    ui::TfrmExplorer window(*s.dm);
    ui::InstallAccountDialogs(window, *s.dm);
    // The account type and funding flag are set here so the bank-transfer entry leads to the fund
    // page.
    s.dm->Customer->itype = 1;
    s.dm->Customer->bCanFund = 1;
    const std::string address = s.dm->Distribution->CustPayUrl;
    ASSERT_EQ(address, "https://www.example.com/zepora/fund");
    // Pay type 0 goes with the demo dealer's web address; the test relies on both before opening
    // the page.
    ASSERT_EQ(s.dm->Distribution->CustPayType, 0);
    QString shownAddress, note;
    // Any modal dialog other than the fund page is closed. The fund page is grabbed, then its
    // copy, open and close buttons are clicked in that order.
    test::ModalDriver driver([&](QWidget* d) {
        auto* dialog = qobject_cast<ui::TfrmCustFundInOut*>(d);
        if (!dialog) {
            d->close();
            return;
        }
        shownAddress = dialog->edtAddress->text();
        note = dialog->Label1->text();
        test::ShootAccountWindow(dialog, "fund-page");
        dialog->btnCopy->click();
        dialog->btnOpen->click();
        dialog->btnClose->click();
    });
    window.mnuBankTransfer->trigger();
    ASSERT_TRUE(driver.opened());
    EXPECT_EQ(shownAddress, QString::fromStdString(address));
    EXPECT_EQ(note, Utf8("出入金页面已在浏览器中打开, 请在浏览器中核对页面的地址和证书."));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(address));
    // The address is opened twice: once as the page comes up and once from its open button.
    EXPECT_EQ(opened.urls, (std::vector<std::string>{address, address})); // at once, and "open again"
}
