/*
 * Draws the chart's context menu through a proxy style that overrides menu items, the menu panel
 * and its frame, and passes every other element to the base style. drawControl fills each item's
 * gutter and white area, then draws either a separator or a highlight, a check, the caption, a
 * right-aligned shortcut and a submenu arrow. sizeFromContents widens items so that caption,
 * shortcut and arrow fit, and makes them taller. pixelMetric drops the menu margins and sets a
 * 1-pixel panel width, matching the frame that drawPrimitive draws.
 */
#include "chart/control/TChartMenuStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

namespace zepora::chart {

const QColor TChartMenuStyle::kButtonFace(240, 240, 240);
const QColor TChartMenuStyle::kHighlightFrame(49, 105, 198);
const QColor TChartMenuStyle::kHighlightFill(198, 211, 239);

namespace {

// Pixel gaps shared by painting and sizing; sizeFromContents sums them with kGutter into an item's
// minimum width.
constexpr int kCaptionGap = 3;
constexpr int kShortcutGap = 11;
constexpr int kExtraHeight = 5;
constexpr int kArrowRoom = 16;

void drawCheck(QPainter* p, const QRect& item, const QPalette& pal)
{
    // A 14-pixel square, 3 pixels into the gutter and centred vertically, drawn raised. The
    // 2-pixel red tick runs from its left middle down near the bottom, then up to the top right.
    const QRect box(item.left() + 3, item.center().y() - 7, 14, 14);
    qDrawShadePanel(p, box, pal, false, 1, nullptr);
    QPen pen(Qt::red, 2);
    p->setPen(pen);
    p->drawPolyline(QPolygon({QPoint(box.left() + 3, box.center().y()), QPoint(box.left() + 6, box.bottom() - 3),
                              QPoint(box.right() - 3, box.top() + 3)}));
}

void drawArrow(QPainter* p, const QRect& item)
{
    // A filled triangle 8 pixels tall, its tip 5 pixels from the item's right edge.
    const int x = item.right() - 9;
    const int y = item.center().y();
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    p->drawPolygon(QPolygon({QPoint(x, y - 4), QPoint(x + 4, y), QPoint(x, y + 4)}));
}

} // namespace

void TChartMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                                  const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Elements other than menu items, and options that aren't menu-item options, get the base
    // style's drawing.
    if (element != CE_MenuItem || !item)
        return QProxyStyle::drawControl(element, option, p, widget);
    const QRect r = item->rect;
    p->save();
    // Every item repaints both areas in full, so a highlight from an earlier state is covered.
    p->fillRect(QRect(r.left(), r.top(), kGutter, r.height()), kButtonFace);
    p->fillRect(QRect(r.left() + kGutter, r.top(), r.width() - kGutter, r.height()), Qt::white);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // Separators are the button face made 10% darker, drawn from the gutter to the right edge;
        // the early return still restores the painter.
        p->setPen(kButtonFace.darker(110));
        p->drawLine(r.left() + kGutter, r.center().y(), r.right(), r.center().y());
        p->restore();
        return;
    }
    const bool enabled = item->state & State_Enabled;
    // A disabled item gets no highlight even when selected; the rectangle is shrunk by a pixel so
    // its outline stays inside the item.
    if ((item->state & State_Selected) && enabled) {
        p->setPen(kHighlightFrame);
        p->setBrush(kHighlightFill);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (item->checked)
        drawCheck(p, r, item->palette);
    QString caption = item->text;
    QString shortcut;
    // The text after a tab is the shortcut: it is drawn right-aligned, kShortcutGap from the right
    // edge, and the caption keeps the part before the tab.
    if (const int tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = caption.mid(tab + 1);
        caption.truncate(tab);
    }
    p->setPen(enabled ? QColor(Qt::black) : QColor(128, 128, 128));
    p->setFont(item->font);
    const QRect text(r.left() + kGutter + kCaptionGap, r.top(), r.width() - kGutter - kCaptionGap, r.height());
    // TextShowMnemonic underlines the letter marked with & instead of drawing the ampersand.
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    if (!shortcut.isEmpty())
        p->drawText(r.adjusted(0, 0, -kShortcutGap, 0), Qt::AlignRight | Qt::AlignVCenter, shortcut);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        drawArrow(p, r);
    p->restore();
}

void TChartMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                                    const QWidget* widget) const
{
    if (element == PE_PanelMenu) {
        p->fillRect(option->rect, Qt::white);
        // The panel's gutter fill is one pixel wider than the one the items paint.
        p->fillRect(QRect(option->rect.left(), option->rect.top(), kGutter + 1, option->rect.height()), kButtonFace);
        return;
    }
    if (element == PE_FrameMenu) {
        p->setPen(QColor(128, 128, 128));
        p->setBrush(Qt::NoBrush);
        p->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, p, widget);
}

QSize TChartMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Separators and non-item contents keep the base style's size.
    if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator)
        return s;
    const QFontMetrics fm(item->font);
    QString caption = item->text;
    caption.replace(QLatin1Char('\t'), QStringLiteral("    "));
    // The tab becomes four spaces so caption and shortcut are measured together. Example: 100
    // pixels of text gives 20 + 3 + 100 + 11 + 16 = 150; the width is the larger of that and the
    // base width, and the height is the base height plus 5.
    const int wanted = kGutter + kCaptionGap + fm.horizontalAdvance(caption) + kShortcutGap + kArrowRoom;
    return QSize(std::max(s.width(), wanted), s.height() + kExtraHeight);
}

int TChartMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    // A 1-pixel panel width matches the 1-pixel frame of PE_FrameMenu; zero margins put items
    // right against it.
    case PM_MenuPanelWidth: return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace zepora::chart
