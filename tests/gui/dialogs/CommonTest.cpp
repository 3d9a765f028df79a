/*
 * Tests the shared UI helpers: form translation from a resource table, message boxes, URL opening,
 * starting the calculator or text editor, RTF to HTML conversion, exception handling during event
 * dispatch, the application icon and the price spin box. Side effects go through replaceable
 * hooks, so nothing leaves the process. These are the MessageBoxRecorder, SetOpenUrlHook, and the
 * Find, Start and Open members of DesktopAccessory.
 */
#include "core/Gbk.h"
#include "serial/TSYSResources.h"
#include "gui/support/GuiHarness.h"
#include "support/ScopedDebugLog.h"
#include "support/WaitFor.h"
#include "ui/common/ApplicationIcon.h"
#include "ui/common/DesktopAccessory.h"
#include "ui/common/DesktopServices.h"
#include "ui/common/FormTranslator.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/RtfText.h"
#include "ui/orders/PriceSpinEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace zepora;

namespace {
// Converts a UTF-8 literal to the GBK bytes that the resource table stores.
std::string gbk(const char* utf8)
{
    return core::Utf8ToGbk(utf8);
}
} // namespace

TEST(FormTranslator, translatesNamedCaptionsAndLeavesTheExceptionsAlone)
{
    // Each key maps to "译" plus the key itself, so a translated text shows which key was looked
    // up; lblFixed, btnTool, sep and lblEmpty have entries the translator must not apply.
    serial::TSYSResources table;
    const std::string section = "frmSample";
    for (const char* key : {"Caption", "lblName", "btnGo", "lblFixed", "actBuy", "mnuFile", "tabQuotes", "btnTool",
                            "sep", "lblEmpty"})
        table.AddText(section, key, true, gbk((std::string("译") + key).c_str()));

    QWidget form;
    form.setObjectName("frmSample");
    form.setWindowTitle("Sample");
    auto* name = new QLabel(QString::fromUtf8("名称"), &form);
    name->setObjectName("lblName");
    auto* go = new QPushButton("Go", &form);
    go->setObjectName("btnGo");
    auto* fixed = new QLabel("fixed", &form);
    fixed->setObjectName("lblFixed");
    // Tag 99 exempts a widget from translation.
    ui::SetTag(fixed, 99);
    // Has no object name, so there is no key to look up.
    auto* unnamed = new QLabel("unnamed", &form);
    auto* buy = new QAction("Buy", &form);
    buy->setObjectName("actBuy");
    auto* tool = new QToolButton(&form);
    tool->setObjectName("btnTool");
    // The button's text follows its default action's translated text, not its own entry.
    tool->setDefaultAction(buy);
    auto* menu = new QMenu("File", &form);
    menu->setObjectName("mnuFile");
    auto* sep = new QAction("-", &form);
    sep->setObjectName("sep");
    auto* empty = new QLabel(&form);
    empty->setObjectName("lblEmpty");
    auto* tabs = new QTabWidget(&form);
    // Created without a parent; addTab reparents it, and its tab caption is looked up by the
    // page's object name.
    auto* page = new QWidget;
    page->setObjectName("tabQuotes");
    tabs->addTab(page, "Quotes");

    ui::TranslateForm(table, &form);

    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("译Caption"));
    EXPECT_EQ(name->text(), QString::fromUtf8("译lblName"));
    EXPECT_EQ(go->text(), QString::fromUtf8("译btnGo"));
    EXPECT_EQ(buy->text(), QString::fromUtf8("译actBuy"));
    EXPECT_EQ(menu->title(), QString::fromUtf8("译mnuFile"));
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("译tabQuotes"));
    EXPECT_EQ(fixed->text(), "fixed");     // tag 99
    EXPECT_EQ(unnamed->text(), "unnamed"); // no name
    EXPECT_EQ(sep->text(), "-");           // a separator
    EXPECT_EQ(empty->text(), "");          // nothing to translate
    EXPECT_EQ(tool->text(), buy->text());  // follows its action

    // Tag 99 on the window keeps its caption; a text the table lacks is added under the window's name.
    ui::SetTag(&form, 99);
    form.setWindowTitle("Kept");
    auto* fresh = new QLabel(QString::fromUtf8("新"), &form);
    fresh->setObjectName("lblFresh");
    ui::TranslateForm(table, &form);
    EXPECT_EQ(form.windowTitle(), "Kept");
    // The lookup uses a different case for the section and key than the stored names and still
    // finds the added text, stored as GBK.
    EXPECT_EQ(table.GetText("FRMSAMPLE", "lblfresh", "x"), gbk("新"));
}

TEST(MessageBoxes, captionsAndAnswers)
{
    test::MessageBoxRecorder boxes;
    // The queued answer is taken by the first question, not by the info box before it; the second
    // question gets the recorder's default yes.
    boxes.answerNext(false);
    ui::ShowInfo(nullptr, "saved");
    EXPECT_FALSE(ui::AskYesNo(nullptr, "quit?"));
    EXPECT_TRUE(ui::AskYesNo(nullptr, "again?"));
    // Every box is recorded, and the caption depends on the box's kind.
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].caption, QString::fromUtf8("信息"));
    EXPECT_EQ(boxes.shown()[1].caption, QString::fromUtf8("询问"));
    EXPECT_EQ(boxes.shown()[0].text, "saved");
}

// Texts from the server reach the boxes (names, ids, refusals): they must show as typed, not as markup.
TEST(MessageBoxes, showTheirTextAsPlainText)
{
    // Runs once for an info box and once for a question.
    for (bool question : {false, true}) {
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        // A real modal box: the zero-delay timer fires inside the box's own event loop, waits
        // until it is the active modal widget, reads it and closes it so the call returns.
        QTimer::singleShot(0, [&] {
            test::waitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 5000);
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                format = box->textFormat();
                box->close();
            }
        });
        // Markup plus a remote image; in plain text format the tags show literally and no image is
        // loaded.
        const QString text = QStringLiteral("<b>DEMO7</b> <img src=\"http://127.0.0.1:1/x\">");
        if (question)
            ui::AskYesNo(nullptr, text);
        else
            ui::ShowInfo(nullptr, text);
        EXPECT_EQ(shown, text);
        EXPECT_EQ(format, Qt::PlainText);
    }
}

TEST(DesktopServices, addressesGetAScheme)
{
    std::vector<std::string> opened;
    // Captures each address instead of launching a browser; the vector holds the form that would
    // be opened.
    ui::SetOpenUrlHook([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(ui::OpenUrl("www.example.com/reg"));
    EXPECT_TRUE(ui::OpenUrl("https://example.com"));
    EXPECT_TRUE(ui::OpenUrl("HTTP://example.com/a"));
    EXPECT_TRUE(ui::OpenUrl("localhost:8080/http"));
    EXPECT_FALSE(ui::OpenUrl("  "));
    // Only web addresses leave: a text that merely holds "http" is no pass for another scheme.
    for (const char* refused : {"file:///etc/passwd#http", "javascript:alert('http')", "smb://host/http", "xhttp://a",
                                "mailto:http@example.com", "file:/tmp/http.desktop"})
        EXPECT_FALSE(ui::OpenUrl(refused)) << refused;
    // Cleared so the hook no longer refers to the local vector after this test.
    ui::SetOpenUrlHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/reg", "https://example.com",
                                                "HTTP://example.com/a", "http://localhost:8080/http"}));
    // A sound file that does not exist reports failure.
    EXPECT_FALSE(ui::PlaySoundFile("/nonexistent/fengxian.wav"));
}

// The tools menu's calculator and text editor: the first installed program of a short list; for the
// editor, failing those, the desktop's default handler of a text file in the data folder; a notice when
// nothing could be started. Nothing is started for real.
TEST(DesktopAccessory, theFirstInstalledProgramThenTheDefaultHandlerThenANotice)
{
    // The data folder where the editor fallback creates notes.txt.
    QTemporaryDir data;
    struct Case {
        const char* program;
        QStringList installed;
        bool opens;      // the default handler opens the text file
        QString started; // the program started, "open" for the default handler, empty for nothing
    } cases[] = {
        {"calc.exe", {"xcalc", "galculator"}, true, "/usr/bin/galculator"},
        {"CALC.EXE", {"kcalc", "gnome-calculator"}, true, "/usr/bin/gnome-calculator"},
        {"calc.exe", {"gedit"}, true, ""},
        {"notepad.exe", {"featherpad", "mousepad", "gcalctool"}, true, "/usr/bin/mousepad"},
        {"notepad.exe", {"xcalc"}, true, "open"},
        {"notepad.exe", {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.installed.join(',').toStdString());
        ui::DesktopAccessory desktop;
        QString started;
        QString opened;
        // Find resolves only the case's installed names, to a path under /usr/bin, and returns
        // empty for any other name.
        desktop.Find = [&](const QString& name) { return c.installed.contains(name) ? "/usr/bin/" + name : QString(); };
        // Records the program and reports a successful start.
        desktop.Start = [&](const QString& program, const QStringList&) { return started = program, true; };
        // Records the file and returns the case's opens flag.
        desktop.Open = [&](const QString& file) { return opened = file, c.opens; };
        desktop.DataDirectory = data.path();
        test::MessageBoxRecorder boxes;
        ui::StartAccessory(nullptr, nullptr, c.program, desktop);
        // For "open" rows it compares the file handed to Open with notes.txt in the data folder,
        // and otherwise the program started, which is empty when none was.
        EXPECT_EQ(c.started == "open" ? opened : started, c.started == "open" ? data.filePath("notes.txt") : c.started);
        if (c.started.isEmpty()) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            // The notice depends on whether the program name starts with "calc", ignoring case;
            // calc.exe with only gedit installed gets no default-handler fallback.
            EXPECT_EQ(boxes.lastText(), QString::fromUtf8(QString(c.program).startsWith("calc", Qt::CaseInsensitive)
                                                              ? "没有找到计算器程序."
                                                              : "没有找到文本编辑器."));
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
    }
    // The "open" rows leave notes.txt behind in the data folder.
    EXPECT_TRUE(QFileInfo::exists(data.filePath("notes.txt")));
}

// The notes file is made only where nothing is: an earlier one, or a link planted in its place, is never
// written through.
TEST(DesktopAccessory, theNotesFileNeverTruncatesAnotherFile)
{
    QTemporaryDir data, elsewhere;
    const QString notes = QDir(data.path()).filePath("notes.txt");
    const QString victim = elsewhere.filePath("victim.txt");
    ui::DesktopAccessory desktop;
    // No program is found and starting fails, so each Launch falls back to Open.
    desktop.Find = [](const QString&) { return QString(); };
    desktop.Start = [](const QString&, const QStringList&) { return false; };
    QStringList opened;
    desktop.Open = [&](const QString& file) { return opened << file, true; };
    desktop.DataDirectory = data.path();

    // A link to a file that does not exist yet: following it would create the file.
    ASSERT_TRUE(QFile::link(victim, notes));
    // Launch still succeeds through Open, and the link's target is not created.
    EXPECT_TRUE(desktop.Launch(ui::DesktopAccessory::Kind::TextEditor));
    EXPECT_FALSE(QFileInfo::exists(victim));
    // A link to a file with content: following it would empty the file.
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    EXPECT_TRUE(desktop.Launch(ui::DesktopAccessory::Kind::TextEditor));
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
    // Open receives the notes path both times; only the writing is refused.
    EXPECT_EQ(opened, (QStringList{notes, notes}));
}

TEST(RtfText, carriesTextParagraphsAndEmphasis)
{
    const std::string agreement = gbk("入市协议");
    std::string hex;
    char buf[8];
    // Writes each GBK byte as an RTF hex escape.
    for (unsigned char b : agreement) {
        std::snprintf(buf, sizeof buf, "\\'%02x", b);
        hex += buf;
    }
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 \\'cb\\'ce\\'cc\\'e5;}}"
                            "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Writer;}"
                            "\\f0\\fs20 {\\b " + hex + "}\\par a < b & \\u8364?\\par\\i risk\\i0  end}";
    const std::string html = ui::RtfToHtml(rtf);
    // The space after \i0 only ends the control word, leaving one space before "end".
    EXPECT_EQ(html, "<b>入市协议</b><br>a &lt; b &amp; €<br><i>risk</i> end");
}

TEST(RtfText, plainTextIsShownAsCodePage936)
{
    // Input without an RTF header is read as GBK; newlines become <br> and angle brackets are
    // escaped.
    EXPECT_EQ(ui::RtfToHtml(gbk("第一行\n<第二行>")), "第一行<br>&lt;第二行&gt;");
    // ansicpg1252 sets the code page used to read the \'e9 escape.
    EXPECT_EQ(ui::RtfToHtml("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}"), "café");
}

namespace {
// Throws out of event handling for events of type User.
class Throwing : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) throw std::runtime_error("boom");
        return QObject::event(e);
    }
};
} // namespace

TEST(TerminalApplication, anEscapedExceptionIsLoggedAndTheProgramGoesOn)
{
    test::ScopedDebugLog log;
    Throwing target;
    QEvent event(QEvent::User);
    // The application's event dispatch catches the exception: sendEvent returns false instead of
    // unwinding, and the message is logged with the prefix checked below.
    EXPECT_FALSE(QApplication::sendEvent(&target, &event));
    EXPECT_TRUE(log.contains(";Application Error: boom")) << log.contents();
}

TEST(ApplicationIcon, drawnFromTheShippedSvgAtEverySize)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("icons"));
    // Copies the shipped SVG under icons/ in a temporary root, which is passed to ApplicationIcon.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPORA_SOURCE_ROOT "/data/icons/zepora.svg"), dir.filePath("icons/zepora.svg")));
    const QIcon icon = ui::ApplicationIcon(dir.path().toStdString());
    ASSERT_FALSE(icon.isNull());
    // At each size the corner pixel must be transparent and the centre opaque.
    for (int size : {16, 48, 256}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.width(), size);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner at " << size;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << "opaque tile at " << size;
    }
}

TEST(PriceSpinEdit, showsAndReadsADecimalPointWhateverTheLocale)
{
    const QLocale saved;
    // The German locale uses a decimal comma, but the edit must still show and parse a point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ui::PriceSpinEdit edit;
    edit.setDecimals(2);
    edit.setValue(1.5);
    EXPECT_EQ(edit.text(), QStringLiteral("1.50"));
    auto* line = edit.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // Typed text with a point is parsed by interpretText into the full value.
    line->setText(QStringLiteral("16950.25"));
    edit.interpretText();
    EXPECT_DOUBLE_EQ(edit.value(), 16950.25);
    QLocale::setDefault(saved);
}
