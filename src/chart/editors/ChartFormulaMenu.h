#pragma once

namespace zepora::chart {

class TGP;

// Puts the pane's formula commands at the end of the chart's context menu: 修改公式, 指标用法, then
// 打开公式 and 保存公式 (".WFC" files), then 保存数据, 加载数据 (".bin" files) and 导出数据. Each acts on
// the pane the menu was opened over and is offered only over a pane.
void AddFormulaMenu(TGP& chart);

} // namespace zepora::chart
