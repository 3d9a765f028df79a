#include "account/AccountTestSupport.h"

#include "support/WaitFor.h"
#include "ui/common/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace zepora::test {

ModalDriver::ModalDriver(std::function<void(QWidget* dialog)> act)
{
    QTimer::singleShot(0, [opened = m_opened, act = std::move(act)] {
        *opened = waitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000);
        if (*opened) act(QApplication::activeModalWidget());
    });
}

void ShootAccountWindow(QWidget* window, const char* name)
{
    const QString dir = QDir::current().filePath(QStringLiteral("account-shots"));
    QDir().mkpath(dir);
    // A text set just before the grab has its layout request still queued: the picture would show it clipped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QString error;
    EXPECT_TRUE(ui::GrabToPng(window, dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"), &error))
        << error.toStdString();
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace zepora::test
