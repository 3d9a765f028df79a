// The about box: the version line from a four-part version, the distribution's texts shown as text, and a
// statement whose markup is shown but whose scripts and resources stay dead.
#include "account/AccountTestSupport.h"
#include "core/Gbk.h"
#include "core/Version.h"
#include "gui/support/GuiHarness.h"
#include "model/TSoftDistribution.h"
#include "support/Requirements.h"
#include "support/WaitFor.h"
#include "ui/account/AccountDialogs.h"
#include "ui/account/TfrmAbout.h"
#include "ui/workspace/TfrmExplorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

using namespace zepora;
using test::Utf8;

TEST(AboutBox, versionLineOfAFourPartVersion)
{
    const struct {
        const char *version, *line;
    } cases[] = {
        {"2.1.3.45", "Version: 2.13 Build 45"}, {"0.1.0.0", "Version: 0.10 Build 0"},
        {"10.0.12.7", "Version: 10.012 Build 7"}, {"1.2.3", ""}, {"", ""}, {"-1", ""}, {"1.2.3.4x", ""},
    };
    for (const auto& k : cases) EXPECT_EQ(ui::TfrmAbout::VersionLine(k.version), QString::fromUtf8(k.line)) << k.version;
}

TEST(AboutBox, namesAreTextAndTheStatementFetchesAndRunsNothing)
{
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("logo.png"));
    QImage(8, 8, QImage::Format_RGB32).save(local);
    model::TSoftDistribution d;
    d.SoftName = "Zepora <i>Trade</i>";
    d.CompShortName = "<b>ACME & Co</b>";
    // The statement is stored converted from UTF-8 with core::Utf8ToGbk. It holds the company
    // placeholder in two letter cases, a script that would change the window title, one image on
    // the local listening server and one local file.
    d.SoftStatement = core::Utf8ToGbk(
        QStringLiteral("<p>Issued by <CompShortName> (<compshortname>).</p><script>document.title='pwned'</script>"
                       "<img src=\"http://127.0.0.1:%1/logo.png\"><img src=\"file://%2\"><p><i>Demo</i></p>")
            .arg(remote.serverPort())
            .arg(local)
            .toStdString());
    ui::TfrmAbout box(d, nullptr, "2.1.3.45");
    box.show();
    // The condition never holds, so this only runs the event loop for 300 ms, giving any fetch,
    // load or script time to happen before the checks.
    test::waitFor([] { return false; }, 300);
    EXPECT_EQ(box.windowTitle(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(box.Label1->text(), QStringLiteral("Zepora <i>Trade</i>"));
    EXPECT_EQ(box.Label3->text(), QStringLiteral("<b>ACME & Co</b>"));
    // Plain-text format is why the markup in the product and company names shows up as literal
    // characters.
    for (QLabel* label : {box.Label1, box.Label3}) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(box.Label4->text(), QStringLiteral("Version: 2.13 Build 45"));

    const QString text = box.Memo1->toPlainText();
    // Both spellings of the placeholder become the company name exactly as typed, tags included.
    EXPECT_TRUE(text.contains(QStringLiteral("Issued by <b>ACME & Co</b> (<b>ACME & Co</b>)."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("pwned")));
    EXPECT_NE(box.windowTitle(), QStringLiteral("pwned"));
    // The statement's own markup is kept; the company's name does not add any.
    bool italic = false, bold = false;
    // Walks every text fragment. Italic must turn up on the statement's own "Demo", while bold
    // anywhere would mean the company name's <b> tags were read as markup.
    for (QTextBlock b = box.Memo1->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            italic |= it.fragment().charFormat().fontItalic() && it.fragment().text() == QStringLiteral("Demo");
            bold |= it.fragment().charFormat().fontWeight() > QFont::Normal;
        }
    EXPECT_TRUE(italic);
    EXPECT_FALSE(bold);
    // No pending or new connection on the listening server means the http image was never
    // requested.
    EXPECT_FALSE(remote.hasPendingConnections());
    EXPECT_FALSE(remote.waitForNewConnection(200));
    // What the document holds for the local picture is the blank stand-in, not the file's 8 x 8 picture.
    EXPECT_NE(box.Memo1->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(local)).value<QImage>().size(),
              QSize(8, 8));
    test::ShootAccountWindow(&box, "about-hostile");
}

TEST(AboutBox, theMainWindowsAboutActionShowsTheDistributionAndTheBuildsVersion)
{
    test::SignedIn s;
    ZEPORA_REQUIRE(s.start(), s.why);
    ui::TfrmExplorer window(*s.dm);
    ui::InstallAccountDialogs(window, *s.dm);
    QString version, company, statement;
    QImage picture;
    // Only the about box is inspected; any other modal dialog that comes up first is closed so the
    // driver does not stall.
    test::ModalDriver driver([&](QWidget* d) {
        auto* box = qobject_cast<ui::TfrmAbout*>(d);
        if (!box) {
            d->close();
            return;
        }
        version = box->Label4->text();
        company = box->Label3->text();
        statement = box->Memo1->toPlainText();
        picture = box->Image1->pixmap().toImage();
        test::ShootAccountWindow(box, "about");
        // Clicking OK ends the box's modal loop, which lets trigger() below return.
        box->btnOK->click();
    });
    window.actSysAbout->trigger();
    ASSERT_TRUE(driver.opened());
    // The line is built from the program's own version through the same VersionLine, and it must
    // not be empty, so the program version has to come in the four-part form.
    EXPECT_EQ(version, ui::TfrmAbout::VersionLine(core::ProgramVersionText()));
    EXPECT_FALSE(version.isEmpty());
    EXPECT_EQ(company, Utf8("演示交易商"));
    EXPECT_TRUE(statement.startsWith(Utf8("演示交易商的演示环境"))) << statement.toStdString();
    // The demo dealer's company banner decodes whole: its dark frame and, at the far end of the middle band,
    // its lightest shade.
    ASSERT_EQ(picture.size(), QSize(160, 32));
    // The corner pixel and two pixels in column 157, one on the middle row and one nearer the top,
    // are checked exactly; each stays within the 160 x 32 size asserted above.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(10, 30, 90));
    EXPECT_EQ(picture.pixelColor(157, 16), QColor(100, 180, 240));
    EXPECT_EQ(picture.pixelColor(157, 5), QColor(76, 140, 200));
}
