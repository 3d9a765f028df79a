// What the configuration dialog takes from the user: cells, whole texts, new and deleted indicators,
// and what it refuses.
#include "chart/editors/EditorPrompts.h"
#include "chart/editors/EditorTexts.h"
#include "chart/editors/TfrmIndContent.h"
#include "chart/editors/TfrmIndicatorsCfg.h"
#include "formula/library/TextUtil.h"

#include <QTableWidget>

namespace zepora::chart {

namespace {

// Trims surrounding whitespace and parses a decimal int: " 12 " gives 12 and true, while "1.5" or
// "" gives false with value 0.
bool integer(const std::string& text, int& value)
{
    bool ok = false;
    value = QString::fromStdString(text).trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString TfrmIndicatorsCfg::nameRefusal(const std::string& name, int index) const
{
    // A name made only of blanks counts as empty.
    if (formula::trimBlanks(name).empty())
        return text("EmptyName", "指标名称不能为空.");
    // index excludes the indicator being replaced, so it may keep its own name; -1, used for a new
    // indicator, checks against all.
    for (int i = 0; i < m_work.Count(); ++i)
        if (i != index && formula::sameText(m_work[i].SName, name))
            return text("DuplicateName", "指标名称已经存在: %1").arg(FromGbk(name));
    return {};
}

// INPUT takes decimal integers only; a value outside the parameter's range would be run as it stands.
QString TfrmIndicatorsCfg::valueRefusal(const formula::TIndPara& para, const QString& value) const
{
    int v = 0, low = 0, high = 0;
    const bool isInteger = integer(ToGbk(value), v);
    // The range applies only when both bounds parse. With bounds 1 and 100, the values 0, 101 and
    // "abc" are refused; with an unparsable bound, any integer passes.
    if (integer(para.VRangeS, low) && integer(para.VRangeE, high)) {
        if (!isInteger || v < low || v > high)
            return text("ValueRange", "参数 %1 的值必须是 %2 到 %3 之间的整数.")
                .arg(FromGbk(para.SName))
                .arg(low)
                .arg(high);
    } else if (!isInteger) {
        return text("ValueInteger", "参数 %1 的值必须是整数.").arg(FromGbk(para.SName));
    }
    return {};
}

QString TfrmIndicatorsCfg::refusal(const formula::TIndicator& edited, int index) const
{
    QString why = nameRefusal(edited.SName, index);
    // Stops at the first reason, checking the name first and then the parameters in order, so only
    // one reason is ever shown.
    for (int i = 0; why.isEmpty() && i < edited.Parameters.Count(); ++i)
        why = valueRefusal(edited.Parameters[i], FromGbk(edited.Parameters[i].Value));
    return why;
}

void TfrmIndicatorsCfg::indicatorCellChanged(int row, int column)
{
    const int index = indexOfRow(row);
    // Writes made during a fill, read-only mode, rows without an indicator and the read-only name
    // column are all ignored.
    if (m_filling || !m_editable || index < 0 || column == 0)
        return;
    formula::TIndicator& ind = m_work[index];
    (column == 1 ? ind.STitle : ind.GroupName) = ToGbk(grdInds->item(row, column)->text());
    if (row == m_row)
        setWindowTitle(QStringLiteral("%1 - %2").arg(FromGbk(ind.SName), FromGbk(ind.STitle)));
}

void TfrmIndicatorsCfg::parameterCellChanged(int row, int column)
{
    // The parameters belong to the indicator shown on the right (m_row), not to the row being
    // edited in this grid.
    const int index = indexOfRow(m_row);
    const QTableWidgetItem* name = grdParms->item(row, 0);
    if (m_filling || column != 1 || index < 0 || !name)
        return;
    // The row keeps the parameter's name: its first cell shows the title, which may differ.
    formula::TIndPara* para = m_work[index].Parameters.Find(ToGbk(name->data(Qt::UserRole).toString()));
    if (!para)
        return;
    QTableWidgetItem* value = grdParms->item(row, 1);
    const QString why = valueRefusal(*para, value->text());
    // Both branches rewrite the cell under m_filling, so the rewrite does not re-enter this
    // handler. An accepted value shows trimmed; a refused one reverts to the stored value.
    m_filling = true;
    if (why.isEmpty()) {
        para->Value = ToGbk(value->text().trimmed());
        value->setText(FromGbk(para->Value));
    } else {
        value->setText(FromGbk(para->Value));
    }
    m_filling = false;
    // The notice opens only after the cell has been restored and m_filling cleared, so the grid is
    // already consistent behind it.
    if (!why.isEmpty())
        EditorNotice(this, why);
}

bool TfrmIndicatorsCfg::EditText(int row)
{
    const int index = indexOfRow(row);
    if (!m_editable || index < 0)
        return false;
    std::string full = m_work[index].GetFullText();
    const QString caption = FromGbk(m_work[index].SName);
    for (;;) {
        // Each round uses a fresh text dialog. Cancelling any round returns false and leaves
        // m_work unchanged.
        TfrmIndContent dialog(this, m_resources);
        if (!dialog.Execute(caption, full))
            return false;
        // The edit is applied to a copy, and m_work is replaced only when refusal finds nothing.
        // index is passed so the indicator may keep its own name.
        formula::TIndicator edited = m_work[index];
        edited.SetFullText(full);
        const QString why = refusal(edited, index);
        if (why.isEmpty()) {
            m_work[index] = std::move(edited);
            break;
        }
        // The text comes back as the user left it, to be put right.
        EditorNotice(this, why);
    }
    // The row is rewritten under m_filling so the new title and group cells do not fire
    // indicatorCellChanged. SelectRow then reloads the parameters and notes from the edited
    // indicator.
    m_filling = true;
    setIndicatorRow(row, m_work[index]);
    m_filling = false;
    SelectRow(row);
    return true;
}

bool TfrmIndicatorsCfg::AddIndicator()
{
    if (!m_editable)
        return false;
    QString answer;
    if (!EditorInput(this, text("AddCaption", "指标"), text("AddPrompt", "请输入名称:"), answer))
        return false;
    // Blanks are trimmed before the checks, so " MA " is stored as "MA" and is checked against the
    // existing names as "MA".
    const std::string name = formula::trimBlanks(ToGbk(answer));
    if (const QString why = nameRefusal(name, -1); !why.isEmpty()) {
        EditorNotice(this, why);
        return false;
    }
    // The new indicator is appended, so its row is Count() - 1; the fourth indicator lands on row
    // 3. With an empty library, the blank row is reused as row 0.
    m_work.Add(name, std::string());
    const int row = m_work.Count() - 1;
    m_filling = true;
    grdInds->setRowCount(std::max(1, m_work.Count()));
    setIndicatorRow(row, m_work[row]);
    m_filling = false;
    SelectRow(row);
    return true;
}

bool TfrmIndicatorsCfg::DeleteIndicator()
{
    // Deletes the indicator shown on the right, not a clicked row; when that row has no indicator,
    // nothing happens.
    const int index = indexOfRow(m_row);
    if (!m_editable || index < 0)
        return false;
    if (!EditorQuestion(this, text("DeleteQuestion", "是否确定要删除该指标？")))
        return false;
    m_work.Delete(index);
    // A full refill is needed because the rows after the deleted one shift up; fillIndicators
    // clamps m_row onto the shorter grid.
    fillIndicators(m_row);
    return true;
}

} // namespace zepora::chart
