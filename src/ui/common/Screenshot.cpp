/*
 * Grabs the widget into a pixmap and writes it as PNG, creating the target folder first; each
 * failure sets its own error text.
 */
#include "ui/common/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace zepora::ui {

bool GrabToPng(QWidget* window, const QString& path, QString* error)
{
    const QPixmap pixmap = window->grab();
    if (pixmap.isNull()) {
        if (error) *error = QStringLiteral("nothing to grab");
        return false;
    }
    // The mkpath result is ignored; a folder that cannot be made shows up as the save failure
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (pixmap.save(path, "PNG")) return true;
    if (error) *error = QStringLiteral("cannot write ") + path;
    return false;
}

} // namespace zepora::ui
