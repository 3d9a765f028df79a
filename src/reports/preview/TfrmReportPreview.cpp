/*
 * A modal dialog that shows a finished ReportDocument page by page and exports or prints it.
 * ReportPager paints the pages. The preview widget and print() both drive paint() with the same
 * member printer, whose page size comes from the pager. Export actions ask for a path through
 * askSaveFile, which a process-wide hook may answer instead of the file dialog. ExportTo hands the
 * document to ExportReport, showing success in the status label and failure through the message
 * callback.
 */
#include "reports/preview/TfrmReportPreview.h"

#include "core/Gbk.h"
#include "reports/ReportPager.h"
#include "serial/TSYSResources.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zepora::reports {

namespace {

SaveFileHook& saveFileHook()
{
    // One hook for the whole process, created on first use. An empty std::function means the file
    // dialog is used.
    static SaveFileHook hook;
    return hook;
}

QString askSaveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    if (saveFileHook()) return saveFileHook()(parent, caption, suggested, filter);
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

} // namespace

void SetReportSaveFileHook(SaveFileHook hook)
{
    saveFileHook() = std::move(hook);
}

// m_pager is built from the member m_doc, not from the moved-from parameter. This only works
// because m_doc is declared, and so initialised, before m_pager.
TfrmReportPreview::TfrmReportPreview(ReportDocument doc, serial::TSYSResources* texts,
                                     std::function<void(const QString&)> message, QWidget* parent)
    : QDialog(parent),
      m_doc(std::move(doc)),
      m_texts(texts),
      m_message(std::move(message)),
      m_pager(std::make_unique<ReportPager>(m_doc)),
      m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setModal(true);
    setWindowTitle(text("Caption", "报表预览") + QStringLiteral(" - ") + m_doc.title);
    m_printer.setPageSize(QPageSize(m_pager->pageSizeMm(), QPageSize::Millimeter));
    // With full page and zero margins, the printer adds no margin of its own and painting starts
    // at the paper's edge.
    m_printer.setFullPage(true);
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m_printer.setDocName(m_doc.title);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    // buildToolBar must run before connectActions, which connects the action pointers it creates.
    buildToolBar(bar);
    connectActions();
    layout->addWidget(bar);
    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("View"));
    // The preview widget asks for the pages through paintRequested whenever it needs them, passing
    // m_printer.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paint(p); });
    layout->addWidget(m_view, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(lblStatus);
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(1.0);
    resize(960, 720);
}

TfrmReportPreview::~TfrmReportPreview() = default;

QString TfrmReportPreview::text(const char* key, const char* def) const
{
    // Without resources, the UTF-8 default is the text.
    if (!m_texts) return QString::fromUtf8(def);
    return QString::fromStdString(core::GbkToUtf8(m_texts->GetText("frmReportPreview", key, core::Utf8ToGbk(def))));
}

void TfrmReportPreview::buildToolBar(QToolBar* bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Stores the new action in the member through the reference and returns it for addAction.
    const auto action = [&](QAction*& a, const char* name, const char* def) {
        a = new QAction(text(name, def), this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    bar->addAction(action(actZoomIn, "actZoomIn", "放大"));
    bar->addAction(action(actZoomOut, "actZoomOut", "缩小"));
    bar->addAction(action(actZoom100, "actZoom100", "100%"));
    bar->addAction(action(actFitWidth, "actFitWidth", "适合宽度"));
    bar->addSeparator();
    auto* menu = new QMenu(this);
    menu->addAction(action(actExportPdf, "actExportPdf", "PDF 文件"));
    menu->addAction(action(actExportHtml, "actExportHtml", "HTML 文件"));
    menu->addAction(action(actExportRtf, "actExportRtf", "RTF 文件"));
    menu->addAction(action(actExportCsv, "actExportCsv", "CSV 文件"));
    menu->addAction(action(actExportText, "actExportText", "文本文件"));
    menu->addAction(action(actExportJpeg, "actExportJpeg", "JPEG 图片"));
    btnExport = new QToolButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setText(text("btnExport", "导出"));
    btnExport->setMenu(menu);
    btnExport->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(btnExport);
    bar->addAction(action(actPrint, "actPrint", "打印"));
    bar->addSeparator();
    bar->addAction(action(actClose, "actClose", "关闭"));
}

void TfrmReportPreview::connectActions()
{
    connect(actZoomIn, &QAction::triggered, this, [this] { m_view->zoomIn(); });
    connect(actZoomOut, &QAction::triggered, this, [this] { m_view->zoomOut(); });
    connect(actZoom100, &QAction::triggered, this, [this] {
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_view->setZoomFactor(1.0);
    });
    connect(actFitWidth, &QAction::triggered, this, [this] { m_view->fitToWidth(); });
    connect(actPrint, &QAction::triggered, this, [this] { print(); });
    connect(actClose, &QAction::triggered, this, &QDialog::accept);
    const std::pair<QAction*, ExportFormat> exports[] = {
        {actExportPdf, ExportFormat::Pdf},   {actExportHtml, ExportFormat::Html}, {actExportRtf, ExportFormat::Rtf},
        {actExportCsv, ExportFormat::Csv},   {actExportText, ExportFormat::Text}, {actExportJpeg, ExportFormat::Jpeg},
    };
    for (const auto& [a, format] : exports) {
        // Copied to a plain variable because a structured binding cannot be captured by a lambda
        // before C++20.
        const ExportFormat f = format;
        connect(a, &QAction::triggered, this, [this, f] { exportAs(f); });
    }
}

int TfrmReportPreview::PageCount() const
{
    return m_pager->pageCount();
}

void TfrmReportPreview::paint(QPrinter* printer)
{
    QPainter painter(printer);
    for (int page = 0; page < m_pager->pageCount(); ++page) {
        // The painter starts on the first page, so a new page is needed before each later one.
        // paintPage gets the printer's dots per inch.
        if (page > 0) printer->newPage();
        m_pager->paintPage(painter, page, printer->resolution());
    }
}

void TfrmReportPreview::exportAs(ExportFormat format)
{
    const QString suffix = ExportSuffix(format);
    // The suffix "pdf" gives the filter "PDF (*.pdf)". The suggested file is the report title in
    // the home folder.
    const QString filter = suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')');
    const QString suggested = QDir::home().filePath(m_doc.title + QLatin1Char('.') + suffix);
    const QString path = askSaveFile(this, text("ExportCaption", "导出报表"), suggested, filter);
    // An empty path means the dialog was cancelled: nothing is exported and no notice is shown.
    if (!path.isEmpty()) ExportTo(format, path);
}

bool TfrmReportPreview::ExportTo(ExportFormat format, const QString& path)
{
    QString error;
    if (!ExportReport(m_doc, format, path, error)) {
        // With no message callback, a failure shows nothing beyond the false result.
        if (m_message) m_message(text("ExportFailed", "导出失败") + QStringLiteral(": ") + error);
        return false;
    }
    lblStatus->setText(text("Exported", "已导出") + QStringLiteral(": ") + QDir::toNativeSeparators(path));
    return true;
}

void TfrmReportPreview::print()
{
    QPrintDialog dialog(&m_printer, this);
    // Printing happens only when the dialog is accepted, with the settings the user chose there,
    // which are written into m_printer.
    if (dialog.exec() == QDialog::Accepted) paint(&m_printer);
}

} // namespace zepora::reports
