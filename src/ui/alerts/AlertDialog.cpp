#include "ui/alerts/AlertDialog.h"

#include "core/Gbk.h"
#include "model/TProducts.h"
#include "ui/common/GbkText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <cmath>

namespace zepora::ui {

bool ParseAlertPrice(const QString& text, int digits, double& price)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch() || m.captured(2).size() > std::max(digits, 0)) return false;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok); // QString::toDouble ignores the locale
    if (!ok || !std::isfinite(v) || v <= 0) return false;
    price = v;
    return true;
}

AlertDialog::AlertDialog(model::TProducts& products, const AlertTexts& texts, const model::PriceAlert& alert,
                         QWidget* parent)
    : QDialog(parent), m_products(products), m_texts(texts), m_alert(alert)
{
    setObjectName(QStringLiteral("AlertDialog"));
    setWindowTitle(m_texts.text("DlgCaption", "价格提醒"));
    build();
    for (int i = 0; i < m_products.Count(); ++i) {
        const model::TProductItem* p = m_products.Items(i);
        m_symbol->addItem(FromGbk(p->sName.empty() ? p->Symbol : p->sName), QByteArray::fromStdString(p->Symbol));
    }
    int at = m_symbol->findData(QByteArray::fromStdString(alert.Symbol));
    if (at < 0 && !alert.Symbol.empty()) {
        // A symbol no longer listed stays choosable, so editing the note does not move the alert.
        m_symbol->addItem(FromGbk(alert.Symbol), QByteArray::fromStdString(alert.Symbol));
        at = m_symbol->count() - 1;
    }
    m_symbol->setCurrentIndex(std::max(at, 0));
    m_side->setCurrentIndex(static_cast<int>(alert.Side));
    m_condition->setCurrentIndex(static_cast<int>(alert.Condition));
    if (alert.Price > 0) m_price->setText(FormatAlertPrice(alert.Price, digits()));
    m_note->setText(QString::fromStdString(alert.Note));
    m_repeat->setValue(alert.RepeatMinutes);
    m_expires->setChecked(alert.Expiry > 0);
    m_expiry->setDateTime(alert.Expiry > 0 ? QDateTime::fromSecsSinceEpoch(alert.Expiry)
                                           : QDateTime::currentDateTime().addDays(7));
    m_expiry->setEnabled(alert.Expiry > 0);
    m_sound->setChecked(alert.Sound);
    connect(m_symbol, &QComboBox::currentIndexChanged, this, &AlertDialog::symbolChanged);
    connect(m_price, &QLineEdit::textChanged, this, &AlertDialog::checkPrice);
    connect(m_expires, &QCheckBox::toggled, m_expiry, &QWidget::setEnabled);
    m_quoteTimer.setInterval(500);
    connect(&m_quoteTimer, &QTimer::timeout, this, &AlertDialog::showQuote);
    m_quoteTimer.start();
    showQuote();
    checkPrice();
}

void AlertDialog::build()
{
    auto* form = new QFormLayout(this);
    m_symbol = new QComboBox(this);
    m_symbol->setObjectName(QStringLiteral("cbSymbol"));
    m_quote = new QLabel(this);
    m_quote->setObjectName(QStringLiteral("lblQuote"));
    m_side = new QComboBox(this);
    m_side->addItems({m_texts.sideName(model::AlertSide::Bid), m_texts.sideName(model::AlertSide::Ask)});
    m_condition = new QComboBox(this);
    for (auto c : {model::AlertCondition::RisesTo, model::AlertCondition::FallsTo, model::AlertCondition::Crosses})
        m_condition->addItem(m_texts.sign(c) + "  " + m_texts.conditionName(c));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("edPrice"));
    m_note = new QLineEdit(this);
    m_repeat = new QSpinBox(this);
    m_repeat->setRange(0, 24 * 60);
    m_repeat->setSpecialValueText(m_texts.text("RepeatOnce", "仅一次"));
    m_repeat->setSuffix(m_texts.text("RepeatSuffix", " 分钟后再次提醒"));
    m_expires = new QCheckBox(m_texts.text("LblExpires", "到期时间"), this);
    m_expiry = new QDateTimeEdit(this);
    m_expiry->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_expiry->setCalendarPopup(true);
    m_sound = new QCheckBox(m_texts.text("LblSound", "播放声音"), this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(m_texts.text("btnOK", "确定"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(m_texts.text("btnCancel", "取消"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    form->addRow(m_texts.text("LblSymbol", "品种"), m_symbol);
    form->addRow(m_texts.text("LblQuote", "当前价格"), m_quote);
    form->addRow(m_texts.text("LblSide", "监视价格"), m_side);
    form->addRow(m_texts.text("LblCondition", "条件"), m_condition);
    form->addRow(m_texts.text("LblPrice", "价格"), m_price);
    form->addRow(m_texts.text("LblNote", "备注"), m_note);
    form->addRow(m_texts.text("LblRepeat", "重复"), m_repeat);
    form->addRow(m_expires, m_expiry);
    form->addRow(QString(), m_sound);
    form->addRow(m_buttons);
    setMinimumWidth(380);
}

int AlertDialog::digits() const
{
    const model::TProductItem* p = m_products.ProductBySymbol(m_symbol->currentData().toByteArray().toStdString());
    return p ? p->Digit : 5;
}

void AlertDialog::symbolChanged()
{
    showQuote();
    checkPrice();
}

void AlertDialog::checkPrice()
{
    double price = 0;
    m_priceValid = ParseAlertPrice(m_price->text(), digits(), price);
    m_price->setStyleSheet(m_priceValid ? QString() : QStringLiteral("QLineEdit { color: #c00000; border: 1px solid #c00000; }"));
    m_price->setToolTip(m_priceValid ? QString()
                                     : m_texts.text("BadPrice", "价格须为大于零的数，小数位数不超过品种的位数"));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_priceValid);
}

void AlertDialog::showQuote()
{
    const model::TProductItem* p = m_products.ProductBySymbol(m_symbol->currentData().toByteArray().toStdString());
    if (!p || p->Bid <= 0) {
        m_quote->setText(QStringLiteral("-"));
        return;
    }
    m_quote->setText(m_texts.sideName(model::AlertSide::Bid) + " " + FormatAlertPrice(p->Bid, p->Digit) + "   " +
                     m_texts.sideName(model::AlertSide::Ask) + " " + FormatAlertPrice(p->Ask, p->Digit));
}

model::PriceAlert AlertDialog::alert() const
{
    model::PriceAlert a = m_alert;
    a.Symbol = m_symbol->currentData().toByteArray().toStdString();
    a.Side = static_cast<model::AlertSide>(m_side->currentIndex());
    a.Condition = static_cast<model::AlertCondition>(m_condition->currentIndex());
    ParseAlertPrice(m_price->text(), digits(), a.Price);
    a.Note = m_note->text().toStdString();
    a.RepeatMinutes = m_repeat->value();
    a.Expiry = m_expires->isChecked() ? m_expiry->dateTime().toSecsSinceEpoch() : 0;
    a.Sound = m_sound->isChecked();
    return a;
}

} // namespace zepora::ui
