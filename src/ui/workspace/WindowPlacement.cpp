#include "ui/workspace/WindowPlacement.h"

#include <algorithm>

namespace zepora::ui {

namespace {

// Less of the window than this on a screen and the user could not get hold of it there.
constexpr int kGraspWidth = 100;
constexpr int kGraspHeight = 40;

} // namespace

QRect FitToScreens(const QRect& saved, const QList<QRect>& available, const QRect& primary)
{
    QRect screen = primary;
    long long best = 0;
    for (const QRect& r : available) {
        const QRect common = r.intersected(saved);
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (common.width() >= kGraspWidth && common.height() >= kGraspHeight && area > best) {
            best = area;
            screen = r;
        }
    }
    if (screen.isEmpty())
        return saved;
    const int w = std::clamp(saved.width(), 1, screen.width());
    const int h = std::clamp(saved.height(), 1, screen.height());
    const int x = std::clamp(saved.x(), screen.left(), screen.left() + screen.width() - w);
    const int y = std::clamp(saved.y(), screen.top(), screen.top() + screen.height() - h);
    return QRect(x, y, w, h);
}

} // namespace zepora::ui
