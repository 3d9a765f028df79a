/*
 * Each chart tab page holds one chart frame in a zero-margin layout; the frame can be pulled back
 * from a tile or window, or handed off to close itself.
 */
#include "chart/tabs/TLumChartTabSheet.h"

#include "chart/tabs/TfrmStockChart.h"

#include <QVBoxLayout>

namespace zepora::chart {

TLumChartTabSheet::TLumChartTabSheet(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_frame = new TfrmStockChart(this);
    box->addWidget(m_frame);
}

void TLumChartTabSheet::TakeFrameBack()
{
    // The parent check skips a frame already on this page.
    if (m_frame && m_frame->parentWidget() != this) {
        layout()->addWidget(m_frame);
        m_frame->show();
    }
}

void TLumChartTabSheet::ReleaseFrame()
{
    if (!m_frame)
        return;
    TfrmStockChart* frame = m_frame;
    m_frame = nullptr;
    // A frame still waiting for its connection must outlive this page.
    frame->setParent(nullptr);
    frame->RequestClose();
}

} // namespace zepora::chart
