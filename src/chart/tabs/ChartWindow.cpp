#include "chart/tabs/ChartWindow.h"

#include "chart/tabs/TfrmStockChart.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <utility>

namespace zepora::chart {

ChartWindow::ChartWindow(TfrmStockChart& frame, const QString& title, QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("ChartWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(&frame);
    frame.show();
}

void ChartWindow::closeEvent(QCloseEvent* event)
{
    // Handed back before the window goes, so the chart never goes with it.
    if (const auto closed = std::exchange(OnClosed, nullptr))
        closed(*this);
    event->accept();
}

} // namespace zepora::chart
