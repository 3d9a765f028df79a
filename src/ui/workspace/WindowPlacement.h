#pragma once

#include <QList>
#include <QRect>

namespace zepora::ui {

// Where a window saved at `saved` opens on the screens there are now (their available areas): on the
// screen it overlaps most when enough of it shows there to be grabbed, else on `primary`; never larger
// than that screen and wholly on it.
QRect FitToScreens(const QRect& saved, const QList<QRect>& available, const QRect& primary);

} // namespace zepora::ui
