// The chart's indicator template: which indicators it shows, compiled into which engines, and the
// pane titles.
#include "chart/control/TGPPane.h"

#include "chart/dialogs/TfrmChartObjs.h"
#include "core/DebugLog.h"
#include "core/Gbk.h"
#include "core/Paths.h"
#include "formula/library/ChartTemplate.h"
#include "formula/library/TIndicators.h"

#include <algorithm>
#include <cctype>

namespace zepora::chart {

namespace {

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

const std::vector<std::string>& TGP::DefaultIndicators()
{
    static const std::vector<std::string> names = {core::Utf8ToGbk("指标"), "BOLL", "DMI", "KDJ", "W&R", "BIAS",
                                                   "MACD", "CCI", "CR", "MA", "RSI", "ROC", "PSY"};
    return names;
}

void TGP::SetIndicatorLibrary(formula::TIndicators* library)
{
    // Only the first library counts; the indicator menus built from it come with the context menu.
    if (m_library || !library)
        return;
    m_library = library;
    RebuildIndicatorMenus();
}

void TGP::AddIndicator(const std::string& name, bool apply)
{
    const std::string key = upper(name);
    if (std::find(m_template.begin(), m_template.end(), key) == m_template.end()) {
        if (m_props.TechWindows < 4) {
            m_template.push_back(key);
        } else {
            // Refused: the user is told why the indicator did not appear.
            const std::string text = Text("NoFreePane", "图表最多显示4个窗口, 没有空闲的窗口加入指标. 请先删除一个指标.");
            if (OnMessage)
                OnMessage(*this, text);
            else
                core::WriteLog(text);
            return;
        }
    }
    if (apply)
        ApplyTemplate();
}

void TGP::ApplyTemplate()
{
    if (!m_library)
        return;
    formula::TIndicators& lib = *m_library;
    int n = 1;
    for (const std::string& name : m_template)
        if (const formula::TIndicator* ind = lib.Find(name); ind && !ind->MainWin)
            ++n;
    // More pane indicators than panes: the first nine get one each.
    SetTechWindows(std::min(n, static_cast<int>(kPanes)));

    std::string overlays;
    std::vector<std::string> overlayNames;
    int pane = 1;
    for (const std::string& name : m_template) {
        const formula::TIndicator* ind = lib.Find(name);
        if (!ind)
            continue;
        if (ind->MainWin) {
            overlays += ind->GetRunText();
            overlayNames.push_back(name);
        } else if (pane < kPanes) {
            compileInto(pane, ind->GetRunText());
            setPaneTitle(pane, name);
            ++pane;
        }
    }
    // Engines past the template keep nothing that a later pane count would show.
    for (; pane < kPanes; ++pane) {
        m_panes[static_cast<size_t>(pane)]->engine->ClearProgram();
        m_panes[static_cast<size_t>(pane)]->indicator.clear();
    }
    formula::TGS& master = *m_panes[0]->engine;
    master.ClearProgram();
    m_panes[0]->shown.clear();
    if (!overlays.empty())
        compileInto(0, overlays);
    m_panes[0]->indicator = overlayNames.empty() ? std::string() : overlayNames.front();
    if (isVisible())
        Redraw();
}

void TGP::DeleteIndicators()
{
    std::vector<TfrmChartObjs::Row> rows;
    for (const std::string& name : m_template) {
        const formula::TIndicator* ind = m_library ? m_library->Find(name) : nullptr;
        rows.push_back({name, ind ? ind->STitle : std::string()});
    }
    TfrmChartObjs dialog(this, Resources);
    dialog.SetRows(rows);
    if (dialog.exec() == QDialog::Accepted)
        RemoveIndicators(dialog.Unchecked());
}

bool TGP::RemoveIndicators(const std::vector<std::string>& names)
{
    bool removed = false;
    for (auto it = m_template.end(); it != m_template.begin();) {
        --it;
        if (std::find(names.begin(), names.end(), *it) != names.end()) {
            it = m_template.erase(it);
            removed = true;
        }
    }
    if (removed)
        ApplyTemplate();
    return removed;
}

bool TGP::SaveTemplate()
{
    const std::string path =
        TemplatePath.empty() ? core::ToNativePath(core::JoinPath({core::DataDir(), "chartind.dat"})) : TemplatePath;
    std::string error;
    if (formula::SaveChartTemplate(path, m_template, &error))
        return true;
    // The user is told: the template they arranged would otherwise be gone at the next chart.
    const std::string text = Text("SaveTemplateFailed", "保存模板失败:") + "\r\n" + core::Utf8ToGbk(error);
    core::WriteLog(text);
    if (OnMessage)
        OnMessage(*this, text);
    return false;
}

void TGP::compileInto(int engine, const std::string& runText)
{
    Pane& p = *m_panes.at(static_cast<size_t>(engine));
    p.shown.clear();
    // A failed compile leaves the engine's program as it was: the pane would go on showing the old one.
    p.engine->ClearProgram();
    p.engine->CompileText(runText);
}

namespace {

std::string paramText(const formula::TGS& engine)
{
    std::string params;
    for (const formula::Param& slot : engine.Params()) {
        if (slot.name.empty())
            continue;
        if (!params.empty())
            params += ",";
        params += std::to_string(slot.current);
    }
    return params;
}

} // namespace

// A pane's title is the indicator's title with its current parameter values: "平滑异同平均线(12,26,9)".
void TGP::setPaneTitle(int pane, const std::string& name)
{
    Pane& p = *m_panes.at(static_cast<size_t>(pane));
    p.indicator = name;
    const formula::TIndicator* ind = m_library ? m_library->Find(name) : nullptr;
    p.engine->IndicatorName = ind && !ind->STitle.empty() ? ind->STitle : name;
    p.engine->ParamText = paramText(*p.engine);
}

void TGP::LibraryChanged()
{
    ApplyTemplate();
}

std::string TGP::PaneIndicator(int pane) const
{
    return pane >= 0 && pane < kPanes ? m_panes[static_cast<size_t>(pane)]->indicator : std::string();
}

bool TGP::CompilePane(int pane, const std::function<bool(formula::TGS&)>& compile)
{
    if (pane < 0 || pane >= m_props.TechWindows || pane >= kPanes)
        return false;
    Pane& p = *m_panes[static_cast<size_t>(pane)];
    p.shown.clear();
    if (!compile(*p.engine))
        return false;
    p.indicator.clear();
    // The price pane's title is the symbol's; another pane takes the formula's own header.
    if (pane > 0) {
        const formula::TGS& e = *p.engine;
        p.engine->IndicatorName = e.TechTitle().empty() ? e.TechName() : e.TechTitle();
        p.engine->ParamText = paramText(e);
    }
    Redraw();
    return true;
}

} // namespace zepora::chart
