/*
 * Answers every resource request without reading anything: images get one shared transparent 1x1
 * picture, and any other type gets an empty string.
 */
#include "ui/common/InertDocument.h"

#include <QImage>

namespace zepora::ui {

QVariant InertDocument::loadResource(int type, const QUrl&)
{
    if (type == QTextDocument::ImageResource) {
        static const QImage blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            return image;
        }();
        return blank;
    }
    return QString();
}

} // namespace zepora::ui
