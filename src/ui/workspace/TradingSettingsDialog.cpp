/*
 * Builds the trading settings dialog from a copy of the preferences. Its two check boxes start at
 * ShowTrades and ConfirmDrags, and OK and Cancel accept or reject the dialog. Captions come from
 * TradingText with the Chinese text beside each key. The caller runs the dialog and then reads
 * Choices.
 */
#include "ui/workspace/TradingSettingsDialog.h"

#include "ui/common/TradingText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zepora::ui {

TradingSettingsDialog::TradingSettingsDialog(const TradingPreferences& prefs, serial::TSYSResources* resources,
                                             QWidget* parent)
    : QDialog(parent), m_prefs(prefs)
{
    setObjectName(QStringLiteral("TradingSettingsDialog"));
    setWindowTitle(TradingText(resources, "SettingsCaption", "交易设置"));
    auto* box = new QVBoxLayout(this);
    chbShowTrades = new QCheckBox(TradingText(resources, "ShowTrades", "显示交易"), this);
    // Object names are set so the boxes can be found by name.
    chbShowTrades->setObjectName(QStringLiteral("chbShowTrades"));
    chbShowTrades->setChecked(prefs.ShowTrades);
    chbConfirmDrags = new QCheckBox(TradingText(resources, "SettingsConfirmDrags", "拖动修改价位前确认"), this);
    chbConfirmDrags->setObjectName(QStringLiteral("chbConfirmDrags"));
    chbConfirmDrags->setChecked(prefs.ConfirmDrags);
    box->addWidget(chbShowTrades);
    box->addWidget(chbConfirmDrags);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(TradingText(resources, "ConfirmOk", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TradingText(resources, "ConfirmCancel", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
}

TradingPreferences TradingSettingsDialog::Choices() const
{
    // Starts from the copy taken at construction, so ShowMarkers, OneClick and OneClickAccepted,
    // which the dialog does not show, come back unchanged. Only the two boxes' states replace
    // their fields.
    TradingPreferences p = m_prefs;
    p.ShowTrades = chbShowTrades->isChecked();
    p.ConfirmDrags = chbConfirmDrags->isChecked();
    return p;
}

} // namespace zepora::ui
