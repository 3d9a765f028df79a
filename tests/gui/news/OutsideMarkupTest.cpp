// The viewers of markup that comes from outside (the news detail, the about box's statement): a picture
// named by a local path is neither read nor shown, and a path that would block a reader does not block.
#include "core/Gbk.h"
#include "model/TSoftDistribution.h"
#include "ui/account/TfrmAbout.h"
#include "ui/news/TFormNewsDetail.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zepora;

namespace {

// One viewer showing `html`, painted once; the window and its text browser.
struct Shown {
    std::unique_ptr<QWidget> window;
    QTextBrowser* browser = nullptr;
};

Shown newsDetail(const QString& html)
{
    auto detail = std::make_unique<ui::TFormNewsDetail>(nullptr, nullptr);
    detail->ShowItem(QStringLiteral("Heading"), html);
    QTextBrowser* browser = detail->HTMLViewer;
    return {std::move(detail), browser};
}

Shown aboutBox(const QString& html)
{
    model::TSoftDistribution d;
    d.SoftStatement = core::Utf8ToGbk(html.toStdString());
    auto box = std::make_unique<ui::TfrmAbout>(d, nullptr, "1.0.0.1");
    box->show();
    QTextBrowser* browser = box->Memo1;
    return {std::move(box), browser};
}

const struct {
    const char* name;
    Shown (*open)(const QString&);
} kViewers[] = {{"news detail", newsDetail}, {"about box", aboutBox}};

int redPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == QColor(Qt::red);
    return n;
}

// Opens the FIFO for writing whenever someone is blocked reading it, so a faulty viewer returns (and the
// test fails) instead of hanging; remembers that it had to.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path) : m_path(std::move(path)), m_thread([this] { run(); }) {}
    ~FifoWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    bool releasedAReader() const { return m_released; }

private:
    void run()
    {
        while (!m_done) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string m_path;
    std::atomic<bool> m_done{false}, m_released{false};
    std::thread m_thread;
};

} // namespace

TEST(OutsideMarkup, aPictureAtALocalPathIsNotShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    const QString html = QStringLiteral("<p>Text</p><img src=\"%1\"><img src=\"%1\" width=\"40\" height=\"40\">").arg(path);

    // The same markup in a browser with the default document shows the picture: the check can see it.
    QTextBrowser plain;
    plain.resize(300, 200);
    plain.setHtml(html);
    EXPECT_GT(redPixels(plain.viewport()->grab().toImage()), 1000);

    for (const auto& v : kViewers) {
        const Shown shown = v.open(html);
        const QImage seen = shown.browser->viewport()->grab().toImage();
        EXPECT_EQ(redPixels(seen), 0) << v.name;
        EXPECT_TRUE(shown.browser->toPlainText().contains(QStringLiteral("Text"))) << v.name;
    }
}

TEST(OutsideMarkup, aPathThatWouldBlockAReaderDoesNotBlock)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath(QStringLiteral("pipe")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QString html = QStringLiteral("<p>Text</p><img src=\"%1\"><link rel=\"stylesheet\" href=\"%1\">")
                             .arg(QString::fromStdString(fifo));
    // A browser with the default document opens the pipe (and would hang without the watchdog).
    {
        FifoWatchdog watchdog(fifo);
        QTextBrowser plain;
        plain.setHtml(html);
        plain.viewport()->grab();
        EXPECT_TRUE(watchdog.releasedAReader());
    }
    for (const auto& v : kViewers) {
        FifoWatchdog watchdog(fifo);
        const Shown shown = v.open(html);
        shown.browser->viewport()->grab();
        EXPECT_FALSE(watchdog.releasedAReader()) << v.name << " opened the pipe";
    }
}
