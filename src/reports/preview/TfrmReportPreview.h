#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportExport.h"

#include <QDialog>
#include <QPrinter>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;
class QToolButton;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::reports {

class ReportPager;

// Asks where to save an export: (parent, caption, suggested path, filter) -> path, empty to cancel.
using SaveFileHook = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
// Replaces the file dialog (tests pre-answer it); an empty hook restores the dialog.
void SetReportSaveFileHook(SaveFileHook hook);

// The report preview: the pages as they print, zoom, export (PDF, HTML, RTF, CSV, text, JPEG pages)
// and printing through the system's print dialog. Modal; the pages cannot be edited.
class TfrmReportPreview : public QDialog {
public:
    // `texts` translates the window's texts (section "frmReportPreview"); `message` shows a notice.
    TfrmReportPreview(ReportDocument doc, serial::TSYSResources* texts, std::function<void(const QString&)> message,
                      QWidget* parent = nullptr);
    ~TfrmReportPreview() override;

    QPrintPreviewWidget* View() const { return m_view; }
    int PageCount() const;
    // Exports to `path` as the menu does once a file is chosen; false (and a notice) on failure.
    bool ExportTo(ExportFormat format, const QString& path);

    QAction *actZoomIn, *actZoomOut, *actZoom100, *actFitWidth, *actPrint, *actClose;
    QAction *actExportPdf, *actExportHtml, *actExportRtf, *actExportCsv, *actExportText, *actExportJpeg;
    QToolButton* btnExport;
    QLabel* lblStatus;

private:
    QString text(const char* key, const char* def) const;
    void buildToolBar(QToolBar* bar);
    void connectActions();
    void paint(QPrinter* printer);
    void exportAs(ExportFormat format);
    void print();

    ReportDocument m_doc;
    serial::TSYSResources* m_texts;
    std::function<void(const QString&)> m_message;
    std::unique_ptr<ReportPager> m_pager;
    QPrinter m_printer;
    QPrintPreviewWidget* m_view = nullptr;
};

} // namespace zepora::reports
