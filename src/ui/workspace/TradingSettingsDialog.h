#pragma once

#include "ui/workspace/TradingPreferences.h"

#include <QDialog>

class QCheckBox;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// 交易设置: the switches of trading from the chart (the lines shown, a dragged level confirmed first).
class TradingSettingsDialog : public QDialog {
    Q_OBJECT
public:
    TradingSettingsDialog(const TradingPreferences& prefs, serial::TSYSResources* resources,
                          QWidget* parent = nullptr);
    // The choices as they stand in the dialog.
    TradingPreferences Choices() const;

    QCheckBox *chbShowTrades, *chbConfirmDrags;

private:
    TradingPreferences m_prefs;
};

} // namespace zepora::ui
