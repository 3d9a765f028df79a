/*
 * Lays out two QTextDocuments against a 1 × 1 image set to 96 dpi. The footer is laid out first,
 * because its height becomes part of the body's bottom margin; the body then gets a page size, so
 * QTextDocument splits it into pages. paintPage scales by the output dpi over 96, draws the body's
 * slice for that page, then the footer and the page number in the reserved space at the bottom.
 */
#include "reports/ReportPager.h"

#include "reports/ReportTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace zepora::reports {

namespace {

constexpr double kMmPerInch = 25.4;
// In layout pixels, since it is added to the footer height and the margin.
constexpr double kFooterGap = 6; // between the last body line and the page footer

// For example, a 10 mm margin is 10 / 25.4 × 96 ≈ 37.8 layout pixels.
double toLayout(double mm)
{
    return mm / kMmPerInch * ReportPager::kLayoutDpi;
}

std::unique_ptr<QTextDocument> makeDocument(const ReportDocument& doc, QPaintDevice* metrics)
{
    auto text = std::make_unique<QTextDocument>();
    // Fonts are measured against the 96-dpi reference image, whatever the screen or printer.
    text->documentLayout()->setPaintDevice(metrics);
    PrepareReportDocument(*text, doc);
    QTextOption option = text->defaultTextOption();
    // Design metrics keep glyph advances unrounded, so lines break the same way at every output
    // scale.
    option.setUseDesignMetrics(true);
    text->setDefaultTextOption(option);
    return text;
}

} // namespace

ReportPager::ReportPager(const ReportDocument& doc)
    : m_pageMm(doc.pageWidthMm, doc.pageHeightMm),
      m_pageW(toLayout(doc.pageWidthMm)),
      m_pageH(toLayout(doc.pageHeightMm)),
      m_margin(toLayout(doc.marginMm)),
      m_metrics(1, 1, QImage::Format_RGB32)
{
    // 96 / 25.4 × 1000 = 3779.5, rounded to 3780 dots per metre.
    const int dotsPerMeter = int(std::lround(kLayoutDpi / kMmPerInch * 1000));
    m_metrics.setDotsPerMeterX(dotsPerMeter);
    m_metrics.setDotsPerMeterY(dotsPerMeter);

    m_footer = makeDocument(doc, &m_metrics);
    QTextCursor footerCursor(m_footer.get());
    WriteReportFooter(footerCursor, doc);
    m_footer->setTextWidth(m_pageW - 2 * m_margin);
    // Measured after the width is set, so the height reflects wrapped lines; 0 with no footer
    // paragraphs, so the body then keeps only the plain margin.
    m_footerH = doc.pageFooter.empty() ? 0 : m_footer->size().height();

    m_body = makeDocument(doc, &m_metrics);
    // The root frame's margins repeat on every page once the document has a page size.
    QTextFrameFormat frame = m_body->rootFrame()->frameFormat();
    frame.setLeftMargin(m_margin);
    frame.setRightMargin(m_margin);
    frame.setTopMargin(m_margin);
    // For example, a 10 mm margin and a 30-pixel footer give 37.8 + 30 + 6 = 73.8 layout pixels at
    // the bottom of each page.
    frame.setBottomMargin(m_margin + (m_footerH > 0 ? m_footerH + kFooterGap : 0));
    m_body->rootFrame()->setFrameFormat(frame);
    m_body->setPageSize(QSizeF(m_pageW, m_pageH));
    QTextCursor bodyCursor(m_body.get());
    WriteReportBody(bodyCursor, doc);
}

ReportPager::~ReportPager() = default;

int ReportPager::pageCount() const
{
    // At least 1, so an empty report still has one page.
    return std::max(1, m_body->pageCount());
}

QSize ReportPager::pagePixels(double dotsPerInch) const
{
    // For example, A4 at 300 dpi is 2480 × 3508 pixels.
    return QSize(int(std::lround(m_pageMm.width() / kMmPerInch * dotsPerInch)),
                 int(std::lround(m_pageMm.height() / kMmPerInch * dotsPerInch)));
}

void ReportPager::paintPage(QPainter& painter, int index, double dotsPerInch) const
{
    const double scale = dotsPerInch / kLayoutDpi;
    painter.save();
    painter.scale(scale, scale);
    // The paged body is laid out as one tall column, so page `index` starts at index × page
    // height.
    const QRectF page(0, index * m_pageH, m_pageW, m_pageH);
    painter.save();
    // The page's top moves to the origin, and both the painter and the paint context clip to the
    // page, so lines of neighbouring pages are not drawn.
    painter.translate(0, -page.top());
    painter.setClipRect(page);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = page;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_body->documentLayout()->draw(&painter, context);
    painter.restore();

    // The footer sits just above the bottom margin, in the space the body's bottom margin left
    // free.
    painter.translate(m_margin, m_pageH - m_margin - m_footerH);
    QAbstractTextDocumentLayout::PaintContext footer;
    footer.palette.setColor(QPalette::Text, Qt::black);
    m_footer->documentLayout()->draw(&painter, footer);
    // In layout pixels, so the painter's scale sizes it like the text above.
    QFont font = ReportFont();
    // 7 points at 96 dpi is 9.33, so 9 pixels.
    font.setPixelSize(int(std::lround(7 * kLayoutDpi / 72)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The number's box lies below the footer, inside the bottom margin, right-aligned to the text
    // width.
    const QRectF number(0, m_footerH, m_pageW - 2 * m_margin, m_margin * 0.8);
    painter.drawText(number, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 / %2").arg(index + 1).arg(pageCount()));
    painter.restore();
}

} // namespace zepora::reports
