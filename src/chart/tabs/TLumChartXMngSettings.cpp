// The chart manager's indicator settings: the configuration dialog on the shared library.
#include "chart/editors/TfrmIndicatorsCfg.h"
#include "chart/tabs/TLumChartTabSheet.h"
#include "chart/tabs/TLumChartXMng.h"
#include "chart/tabs/TfrmStockChart.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "formula/library/TIndicators.h"
#include "serial/TSYSResources.h"

namespace zepora::chart {

bool TLumChartXMng::ShowIndicatorSettings(bool editable)
{
    TfrmIndicatorsCfg dialog(this, Resources);
    // A cancelled dialog returns false without saving or telling the charts.
    if (!dialog.Execute(*m_library, editable))
        return false;
    std::string error;
    // The charts reread the library whether or not saving worked, because the edits are already in
    // memory.
    const bool saved = m_library->SaveToFile(LibraryFile(), &error);
    for (int i = 0; i < count(); ++i)
        if (TfrmStockChart* frame = Sheet(i)->Frame())
            frame->Chart->LibraryChanged();
    if (saved)
        return true;
    core::WriteLogFmt("Chart.ind: %s", error.c_str());
    // The text is the resource's "LibrarySaveFailed" text, else the default, followed by the error
    // converted to code page 936; without OnMessage only the log sees it.
    std::string text = core::Utf8ToGbk("指标库保存失败: ");
    if (Resources)
        text = Resources->GetText("frmStockChart", "LibrarySaveFailed", text);
    if (OnMessage)
        OnMessage(text + core::Utf8ToGbk(error));
    return false;
}

} // namespace zepora::chart
