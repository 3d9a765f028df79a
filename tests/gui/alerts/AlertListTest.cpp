// The price alert dialog and the alerts tab over a real alert service and file, without a dealer.
#include "gui/support/GuiHarness.h"
#include "model/TProducts.h"
#include "model/TTickContainer.h"
#include "session/PriceAlertService.h"
#include "ui/alerts/AlertDialog.h"
#include "ui/alerts/AlertListPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zepora;

namespace {

// Each test gets a fresh alert file in a temporary folder and two products. The alert texts are
// built with a null table.
struct AlertsFixture : ::testing::Test {
    QTemporaryDir home;
    model::TProducts products;
    model::TTickContainer ticks;
    session::PriceAlertService service{ticks};
    ui::AlertTexts texts{nullptr};

    void SetUp() override
    {
        // Two decimals, with bid 1950.20 and ask 1950.70; the quote label and the price checks
        // below depend on these values.
        addProduct("XAUUSD", "\xbb\xc6\xbd\xf0", 2, 1950.20, 1950.70); // 黄金
        addProduct("EURUSD", "EURUSD", 5, 1.08123, 1.08143);
        // The service reads from and writes to this file; the list test opens it again to see what
        // was stored.
        service.Open(home.filePath("alerts-T.json").toStdString());
    }
    void addProduct(const char* symbol, const char* name, int digits, double bid, double ask)
    {
        model::TProductItem* p = products.Add();
        p->Symbol = symbol;
        p->sName = name;
        p->Digit = digits;
        p->Bid = bid;
        p->Ask = ask;
    }
    // Builds an alert from only its symbol and price, leaving every other field at its default.
    static model::PriceAlert alertOf(const char* symbol, double price)
    {
        model::PriceAlert a;
        a.Symbol = symbol;
        a.Price = price;
        return a;
    }
};

// The price must be positive and in plain notation, with no more decimals than the product has. A
// trailing dot and blanks around the number are allowed; commas, exponents, "nan" and "inf" are
// refused. With 0 decimals, "12" passes and "1.5" does not.
TEST(AlertPrice, acceptsOnlyPositivePlainNumbersWithTheProductsDecimals)
{
    const struct {
        const char* text;
        int digits;
        bool ok;
    } cases[] = {
        {"1950.25", 2, true}, {"1950", 2, true},      {"1950.", 2, true},   {" 1.08125 ", 5, true},
        {"1950.255", 2, false}, {"0", 2, false},      {"0.00", 2, false},   {"-1950", 2, false},
        {"1,5", 2, false},    {"1e3", 2, false},      {"nan", 2, false},    {"inf", 2, false},
        {"", 2, false},       {"1.5", 0, false},      {"12", 0, true},
    };
    for (const auto& c : cases) {
        double price = -1;
        EXPECT_EQ(ui::ParseAlertPrice(QString::fromLatin1(c.text), c.digits, price), c.ok) << c.text;
    }
}

TEST_F(AlertsFixture, theDialogShowsTheQuoteAndRefusesABadPriceInRed)
{
    // The price is shown with the product's two decimals, and the symbol box shows the product's
    // name.
    ui::AlertDialog dialog(products, texts, alertOf("XAUUSD", 1950.2));
    EXPECT_EQ(dialog.symbolBox()->currentText(), QString::fromUtf8("黄金"));
    EXPECT_EQ(dialog.priceEdit()->text(), "1950.20");
    EXPECT_EQ(dialog.quoteLabel()->text(), QString::fromUtf8("卖价 1950.20   买价 1950.70"));
    QPushButton* ok = dialog.buttons()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(ok->isEnabled());

    // Each bad price disables OK and gives the edit a style sheet containing the colour #c00000.
    for (const char* bad : {"1950.255", "-3", "abc"}) {
        dialog.priceEdit()->setText(bad);
        EXPECT_FALSE(ok->isEnabled()) << bad;
        EXPECT_TRUE(dialog.priceEdit()->styleSheet().contains("#c00000")) << bad;
    }
    // Five decimals are right for the other symbol.
    dialog.priceEdit()->setText("1.08255");
    EXPECT_FALSE(ok->isEnabled());
    dialog.symbolBox()->setCurrentIndex(1);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(dialog.priceEdit()->styleSheet().isEmpty());
    const model::PriceAlert a = dialog.alert();
    EXPECT_EQ(a.Symbol, "EURUSD");
    EXPECT_EQ(a.Price, 1.08255);
}

TEST_F(AlertsFixture, theListShowsEveryAlertAndItsButtonsChangeTheFile)
{
    // These three alerts get ids 1 to 3. The third names a symbol that is not among the products,
    // and the list marks it as invalid.
    service.Add(alertOf("XAUUSD", 1960));
    model::PriceAlert fired = alertOf("EURUSD", 1.07);
    fired.State = model::AlertState::Triggered;
    fired.LastFired = 1'800'000'000;
    service.Add(fired);
    service.Add(alertOf("OLDSYM", 3));
    ui::AlertListPage page(service, products, texts);
    // RunDialog stands in for running the dialog. It types 1999.5 and answers Accepted only if OK
    // is enabled.
    page.RunDialog = [](QDialog& d) {
        auto& dialog = static_cast<ui::AlertDialog&>(d);
        dialog.priceEdit()->setText("1999.5");
        return dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled() ? QDialog::Accepted : QDialog::Rejected;
    };
    QTableWidget* t = page.table();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, ui::AlertListPage::ColSymbol)->text(), QString::fromUtf8("黄金"));
    EXPECT_EQ(t->item(0, ui::AlertListPage::ColCondition)->text(), QString::fromUtf8("卖价 ≥"));
    EXPECT_EQ(t->item(0, ui::AlertListPage::ColPrice)->text(), "1960.00");
    EXPECT_EQ(t->item(0, ui::AlertListPage::ColState)->text(), QString::fromUtf8("有效"));
    EXPECT_EQ(t->item(1, ui::AlertListPage::ColState)->text(), QString::fromUtf8("已触发"));
    EXPECT_FALSE(t->item(1, ui::AlertListPage::ColLastFired)->text().isEmpty());
    EXPECT_EQ(t->item(2, ui::AlertListPage::ColState)->text(), QString::fromUtf8("无效：品种已不在列表中"));

    // From here on each change to the service refreshes the table, which the row counts below
    // depend on.
    service.OnChanged = [&] { page.refresh(); };
    page.newAlert("XAUUSD", 1950.2);
    ASSERT_EQ(t->rowCount(), 4);
    // The new alert gets id 4 and the price typed in the dialog, not the 1950.2 passed to
    // newAlert.
    EXPECT_EQ(service.Find(4)->Price, 1999.5);

    // Row 1 is the triggered alert, id 2.
    t->selectRow(1);
    page.editSelected(); // a changed alert watches again
    EXPECT_EQ(service.Find(2)->State, model::AlertState::Active);
    page.switchSelected(false);
    EXPECT_EQ(service.Find(2)->State, model::AlertState::Off);
    page.deleteSelected();
    EXPECT_EQ(service.Find(2), nullptr);
    // deleteAll shows one message box before the table empties.
    test::MessageBoxRecorder boxes;
    page.deleteAll();
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(boxes.shown().size(), 1u);

    // A second service opening the same file finds no alerts, so the deletions were written to the
    // file.
    session::PriceAlertService reread(ticks);
    reread.Open(home.filePath("alerts-T.json").toStdString());
    EXPECT_TRUE(reread.Alerts().empty());
}

// A formula alert: the dialog compiles the formula as it is typed, shows the engine's error in place and
// refuses OK until it compiles; the list shows the formula with its period.
TEST_F(AlertsFixture, theDialogRefusesAFormulaThatDoesNotCompileAndKeepsOneThatDoes)
{
    ui::AlertListPage page(service, products, texts);
    service.OnChanged = [&] { page.refresh(); };
    QString errorShown;
    bool okWhileBad = true;
    page.RunDialog = [&](QDialog& d) {
        auto& dialog = static_cast<ui::AlertDialog&>(d);
        dialog.setFormulaKind(true);
        EXPECT_FALSE(dialog.priceEdit()->isVisibleTo(&dialog));
        // The missing closing parenthesis keeps the formula from compiling. The error and OK state
        // are read while it is bad, and the corrected text must hide the error again.
        dialog.formulaEdit()->setText("CROSS(MA(C,5),MA(C,20)");
        errorShown = dialog.formulaError()->text();
        okWhileBad = dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled();
        EXPECT_TRUE(dialog.formulaError()->isVisibleTo(&dialog));
        dialog.formulaEdit()->setText("CROSS(MA(C,5),MA(C,20))");
        EXPECT_TRUE(dialog.formulaError()->text().isEmpty());
        EXPECT_FALSE(dialog.formulaError()->isVisibleTo(&dialog));
        // The period is chosen by its item data; 60 is shown as "(H1)" in the list.
        dialog.periodBox()->setCurrentIndex(dialog.periodBox()->findData(60));
        return dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled() ? QDialog::Accepted : QDialog::Rejected;
    };
    page.newAlert("XAUUSD");
    EXPECT_FALSE(okWhileBad);
    EXPECT_FALSE(errorShown.isEmpty());
    ASSERT_EQ(service.Alerts().size(), 1u);
    const model::PriceAlert a = service.Alerts()[0];
    EXPECT_EQ(a.Formula, "CROSS(MA(C,5),MA(C,20))");
    EXPECT_EQ(a.Period, 60);
    EXPECT_FALSE(a.EveryTick);
    EXPECT_EQ(page.table()->item(0, ui::AlertListPage::ColCondition)->text(), "CROSS(MA(C,5),MA(C,20))  (H1)");

    // A dialog answered with OK while the formula does not compile adds nothing.
    page.RunDialog = [](QDialog& d) {
        auto& dialog = static_cast<ui::AlertDialog&>(d);
        dialog.setFormulaKind(true);
        dialog.formulaEdit()->setText("NOSUCHFUNCTION(C)+");
        return QDialog::Accepted;
    };
    page.newAlert("XAUUSD");
    EXPECT_EQ(service.Alerts().size(), 1u);
}

} // namespace
