#pragma once

#include "reports/ReportDocument.h"

#include <QImage>
#include <QSizeF>

#include <memory>

class QPainter;
class QTextDocument;

namespace zepora::reports {

// Lays a report out on its pages and paints them. The preview, the PDF and the JPEG pages all go
// through here, so they break pages and place the page footer alike. The layout is made once in
// units of 1/96 inch with design metrics, so it is the same at every output resolution.
class ReportPager {
public:
    static constexpr double kLayoutDpi = 96;

    explicit ReportPager(const ReportDocument& doc);
    ~ReportPager();
    ReportPager(const ReportPager&) = delete;
    ReportPager& operator=(const ReportPager&) = delete;

    int pageCount() const;
    QSizeF pageSizeMm() const { return m_pageMm; }
    // The page's size in pixels at `dotsPerInch`.
    QSize pagePixels(double dotsPerInch) const;

    // Paints page `index` (from 0) in black on the painter, whose origin is the page's top-left corner
    // and whose device has `dotsPerInch` pixels per inch. The caller fills the background.
    void paintPage(QPainter& painter, int index, double dotsPerInch) const;

private:
    QSizeF m_pageMm;
    double m_pageW = 0, m_pageH = 0, m_margin = 0, m_footerH = 0;
    QImage m_metrics; // the reference device the text is laid out for
    std::unique_ptr<QTextDocument> m_body;
    std::unique_ptr<QTextDocument> m_footer;
};

} // namespace zepora::reports
