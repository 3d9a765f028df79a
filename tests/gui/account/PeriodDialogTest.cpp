// The report period dialog: its presets come from the dealer's clock, a period that ends before it starts
// cannot be confirmed, and the queries of a period reach to the end of its last day.
#include "account/AccountTestSupport.h"
#include "core/DateTimeUtils.h"
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "ui/account/TfrmAccountRpt.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zepora;
using test::Utf8;

TEST(PeriodDialog, presetsThisMonthOfTheServerClockAndRefusesAnEndBeforeTheStart)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    s.dm->Customer->FirstName = "<b>Zhang</b>";
    // A local zone a day ahead of the dealer's: the dealer's today is the local yesterday.
    auto& params = *s.dm->SysParams;
    params.SetLocalTimeZone(params.GetServerTimeZone() + 24);
    const QDate serverToday = QDate::currentDate().addDays(-1);
    ui::TfrmAccountRpt dialog(s.dm.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), Utf8("客户报表"));
    EXPECT_EQ(dialog.edtAccount->text(), QStringLiteral("DEMO1"));
    EXPECT_EQ(dialog.edtName->text(), QStringLiteral("<b>Zhang</b>"));
    EXPECT_TRUE(dialog.edtName->isReadOnly());
    EXPECT_EQ(dialog.dtpEnd->date(), serverToday);
    EXPECT_EQ(dialog.dtpStart->date(), QDate(serverToday.year(), serverToday.month(), 1));
    test::ShootAccountWindow(&dialog, "period");

    dialog.dtpStart->setDate(QDate(2024, 3, 10));
    dialog.dtpEnd->setDate(QDate(2024, 3, 9));
    dialog.btnOk->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Label4->palette().color(QPalette::WindowText), QColor(Qt::red));

    dialog.dtpEnd->setDate(QDate(2024, 3, 10)); // one day is a period
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const model::TReportPeriod period = dialog.Period();
    EXPECT_EQ(period.StartDate, core::EncodeDateTime(2024, 3, 10));
    EXPECT_EQ(period.EndDate, core::EncodeDateTime(2024, 3, 10));
    const core::DateTimeParts end = core::DecodeDateTime(period.QueryEnd());
    EXPECT_EQ(QDate(end.year, end.month, end.day), QDate(2024, 3, 10));
    EXPECT_EQ(QTime(end.hour, end.minute, end.second, end.msec), QTime(23, 59, 59, 999));
}
