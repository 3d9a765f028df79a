/*
 * Edits one PriceAlert in a form whose rows switch between a price alert and a formula alert. The
 * constructor fills the symbol list from the products, loads every field from the given alert and
 * only then connects the change handlers. After that it runs each check once itself. checkPrice
 * and checkFormula set their validity flags, and showKind and enableOk read those flags to show
 * the matching rows and to enable OK only when the current kind is valid. A 500 ms timer keeps the
 * quote line current. alert() starts from a copy of the given alert and overwrites the fields the
 * form holds.
 */
#include "ui/alerts/AlertDialog.h"

#include "chart/alerts/FormulaAlertFeed.h"
#include "chart/tabs/ChartPeriods.h"
#include "core/Gbk.h"
#include "model/BarProtocol.h"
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

// Worked cases with digits 2: "1.25" and " 3 " pass, "1." passes with empty decimals, "1.255" has
// too many decimals. "-1", ".5" and "1e3" do not match the pattern, and "0" fails the above-zero
// test. A negative digits counts as 0, so "1.5" then fails and "1" passes.
bool ParseAlertPrice(const QString& text, int digits, double& price)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch() || m.captured(2).size() > std::max(digits, 0)) return false;
    bool ok = false;
    // captured(0) is the whole match, surrounding spaces included, hence the trim.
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
        // Each product is shown by its sName, or by its Symbol when sName is empty, with the raw
        // Symbol as item data; every later lookup goes by that data.
        m_symbol->addItem(FromGbk(p->sName.empty() ? p->Symbol : p->sName), QByteArray::fromStdString(p->Symbol));
    }
    int at = m_symbol->findData(QByteArray::fromStdString(alert.Symbol));
    if (at < 0 && !alert.Symbol.empty()) {
        // A symbol no longer listed stays choosable, so editing the note does not move the alert.
        m_symbol->addItem(FromGbk(alert.Symbol), QByteArray::fromStdString(alert.Symbol));
        at = m_symbol->count() - 1;
    }
    // An alert with an empty symbol is not found and lands on the first product.
    m_symbol->setCurrentIndex(std::max(at, 0));
    // Side and Condition values are used directly as combo indices, so the item order in build()
    // must follow the enum order; alert() casts back the same way.
    m_side->setCurrentIndex(static_cast<int>(alert.Side));
    m_condition->setCurrentIndex(static_cast<int>(alert.Condition));
    // A price of zero or less leaves the field empty, which checkPrice then marks invalid.
    // digits() already sees the symbol chosen above.
    if (alert.Price > 0) m_price->setText(FormatAlertPrice(alert.Price, digits()));
    m_note->setText(QString::fromStdString(alert.Note));
    m_repeat->setValue(alert.RepeatMinutes);
    m_expires->setChecked(alert.Expiry > 0);
    // Without an expiry the picker is preset to a week ahead but stays disabled until the box is
    // checked.
    m_expiry->setDateTime(alert.Expiry > 0 ? QDateTime::fromSecsSinceEpoch(alert.Expiry)
                                           : QDateTime::currentDateTime().addDays(7));
    m_expiry->setEnabled(alert.Expiry > 0);
    m_sound->setChecked(alert.Sound);
    m_formula->setText(QString::fromStdString(alert.Formula));
    // A period of 0 defaults to 30 minutes. A period missing from the list, which IsBarPeriod
    // filters, falls back to the first entry.
    const int period = m_period->findData(alert.Period > 0 ? alert.Period : 30);
    m_period->setCurrentIndex(std::max(period, 0));
    m_everyTick->setChecked(alert.EveryTick);
    m_kind->setCurrentIndex(alert.IsFormula() ? 1 : 0);
    // Connected only after the fields are filled, so loading the alert fires no handler; the
    // checks run once explicitly below.
    connect(m_symbol, &QComboBox::currentIndexChanged, this, &AlertDialog::symbolChanged);
    connect(m_price, &QLineEdit::textChanged, this, &AlertDialog::checkPrice);
    connect(m_formula, &QLineEdit::textChanged, this, &AlertDialog::checkFormula);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &AlertDialog::showKind);
    connect(m_expires, &QCheckBox::toggled, m_expiry, &QWidget::setEnabled);
    m_quoteTimer.setInterval(500);
    connect(&m_quoteTimer, &QTimer::timeout, this, &AlertDialog::showQuote);
    // The timer is a member, so polling stops when the dialog is destroyed.
    m_quoteTimer.start();
    showQuote();
    // checkPrice and checkFormula must run before showKind, which reads m_formulaValid to show the
    // error row and to enable OK.
    checkPrice();
    checkFormula();
    showKind();
}

void AlertDialog::build()
{
    // The form is kept in m_form so showKind and checkFormula can hide and show rows later.
    auto* form = m_form = new QFormLayout(this);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbKind"));
    m_kind->addItems({m_texts.text("KindPrice", "价格提醒"), m_texts.text("KindFormula", "条件预警")});
    m_symbol = new QComboBox(this);
    m_symbol->setObjectName(QStringLiteral("cbSymbol"));
    m_quote = new QLabel(this);
    m_quote->setObjectName(QStringLiteral("lblQuote"));
    m_side = new QComboBox(this);
    m_side->addItems({m_texts.sideName(model::AlertSide::Bid), m_texts.sideName(model::AlertSide::Ask)});
    m_condition = new QComboBox(this);
    // Items are added in the AlertCondition order the index casts rely on.
    for (auto c : {model::AlertCondition::RisesTo, model::AlertCondition::FallsTo, model::AlertCondition::Crosses})
        m_condition->addItem(m_texts.sign(c) + "  " + m_texts.conditionName(c));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("edPrice"));
    m_note = new QLineEdit(this);
    m_repeat = new QSpinBox(this);
    // The repeat runs from 0 to 1440 minutes; 0 shows the once-only text instead of a number.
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

    form->addRow(m_texts.text("LblKind", "类型"), m_kind);
    form->addRow(m_texts.text("LblSymbol", "品种"), m_symbol);
    form->addRow(m_texts.text("LblQuote", "当前价格"), m_quote);
    form->addRow(m_texts.text("LblSide", "监视价格"), m_side);
    form->addRow(m_texts.text("LblCondition", "条件"), m_condition);
    form->addRow(m_texts.text("LblPrice", "价格"), m_price);
    // Both row sets are always built, with the formula rows between price and note; showKind
    // decides which set is visible.
    buildFormulaRows(*form);
    form->addRow(m_texts.text("LblNote", "备注"), m_note);
    form->addRow(m_texts.text("LblRepeat", "重复"), m_repeat);
    form->addRow(m_expires, m_expiry);
    form->addRow(QString(), m_sound);
    form->addRow(m_buttons);
    setMinimumWidth(380);
}

void AlertDialog::buildFormulaRows(QFormLayout& form)
{
    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("edFormula"));
    m_formula->setPlaceholderText(QStringLiteral("CROSS(MA(C,5),MA(C,20))"));
    m_formulaError = new QLabel(this);
    m_formulaError->setObjectName(QStringLiteral("lblFormulaError"));
    m_formulaError->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    m_formulaError->setWordWrap(true);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("cbPeriod"));
    // Only candidates that IsBarPeriod accepts are listed, each with its minutes as item data.
    for (int minutes : {1, 5, 15, 30, 60, 240, 1440, 10080, 43200})
        if (model::IsBarPeriod(minutes)) m_period->addItem(QString::fromStdString(chart::PeriodCode(minutes)), minutes);
    m_everyTick = new QCheckBox(m_texts.text("LblEveryTick", "每个报价都计算（默认在K线收盘时）"), this);
    m_everyTick->setObjectName(QStringLiteral("cbEveryTick"));
    form.addRow(m_texts.text("LblFormula", "公式"), m_formula);
    form.addRow(QString(), m_formulaError);
    form.addRow(m_texts.text("LblPeriod", "周期"), m_period);
    form.addRow(QString(), m_everyTick);
}

bool AlertDialog::isFormula() const
{
    // Index 1 is the formula kind, matching the item order in build().
    return m_kind->currentIndex() == 1;
}

void AlertDialog::setFormulaKind(bool formula)
{
    m_kind->setCurrentIndex(formula ? 1 : 0);
}

void AlertDialog::showKind()
{
    const bool formula = isFormula();
    for (QWidget* w : {static_cast<QWidget*>(m_side), static_cast<QWidget*>(m_condition), static_cast<QWidget*>(m_price)})
        m_form->setRowVisible(w, !formula);
    for (QWidget* w : {static_cast<QWidget*>(m_formula), static_cast<QWidget*>(m_period), static_cast<QWidget*>(m_everyTick)})
        m_form->setRowVisible(w, formula);
    // The error row follows the same rule as in checkFormula: visible only for a formula alert
    // that does not compile.
    m_form->setRowVisible(m_formulaError, formula && !m_formulaValid);
    setWindowTitle(formula ? m_texts.text("KindFormula", "条件预警") : m_texts.text("DlgCaption", "价格提醒"));
    enableOk();
}

// Compiled as typed: the engine's own error under the field, and no OK while there is one.
void AlertDialog::checkFormula()
{
    std::string error;
    const std::string text = m_formula->text().trimmed().toStdString();
    // An empty formula is invalid but shows no error text. The trimmed UTF-8 text is converted to
    // code page 936 before the engine checks it.
    m_formulaValid = !text.empty() && chart::FormulaAlertFeed::Check(core::Utf8ToGbk(text), error);
    m_formulaError->setText(m_formulaValid || text.empty() ? QString() : FromGbk(error));
    // Empty also counts as invalid here, so an empty formula field is drawn red.
    m_formula->setStyleSheet(m_formulaValid ? QString() : QStringLiteral("QLineEdit { color: #c00000; border: 1px solid #c00000; }"));
    m_form->setRowVisible(m_formulaError, isFormula() && !m_formulaValid);
    enableOk();
}

void AlertDialog::enableOk()
{
    // valid() picks the flag by kind, so switching kinds re-evaluates OK.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid());
}

int AlertDialog::digits() const
{
    const model::TProductItem* p = m_products.ProductBySymbol(m_symbol->currentData().toByteArray().toStdString());
    // An unknown symbol is allowed 5 decimals.
    return p ? p->Digit : 5;
}

void AlertDialog::symbolChanged()
{
    showQuote();
    // The price is checked again because allowed decimals depend on the symbol: "1.234" passes for
    // a 3-digit product and fails for a 2-digit one.
    checkPrice();
}

void AlertDialog::checkPrice()
{
    double price = 0;
    m_priceValid = ParseAlertPrice(m_price->text(), digits(), price);
    m_price->setStyleSheet(m_priceValid ? QString() : QStringLiteral("QLineEdit { color: #c00000; border: 1px solid #c00000; }"));
    m_price->setToolTip(m_priceValid ? QString()
                                     : m_texts.text("BadPrice", "价格须为大于零的数，小数位数不超过品种的位数"));
    enableOk();
}

void AlertDialog::showQuote()
{
    const model::TProductItem* p = m_products.ProductBySymbol(m_symbol->currentData().toByteArray().toStdString());
    // Shows "-" when the product is unknown or has no bid yet.
    if (!p || p->Bid <= 0) {
        m_quote->setText(QStringLiteral("-"));
        return;
    }
    m_quote->setText(m_texts.sideName(model::AlertSide::Bid) + " " + FormatAlertPrice(p->Bid, p->Digit) + "   " +
                     m_texts.sideName(model::AlertSide::Ask) + " " + FormatAlertPrice(p->Ask, p->Digit));
}

model::PriceAlert AlertDialog::alert() const
{
    // Starting from the stored alert keeps the fields the form does not show, such as id, state
    // and times.
    model::PriceAlert a = m_alert;
    a.Symbol = m_symbol->currentData().toByteArray().toStdString();
    a.Side = static_cast<model::AlertSide>(m_side->currentIndex());
    a.Condition = static_cast<model::AlertCondition>(m_condition->currentIndex());
    // ParseAlertPrice writes only on success, so unparsable text leaves the copied price in place.
    ParseAlertPrice(m_price->text(), digits(), a.Price);
    a.Note = m_note->text().toStdString();
    a.RepeatMinutes = m_repeat->value();
    // Expiry is stored as seconds since the epoch, with 0 for no expiry.
    a.Expiry = m_expires->isChecked() ? m_expiry->dateTime().toSecsSinceEpoch() : 0;
    a.Sound = m_sound->isChecked();
    if (isFormula()) {
        a.Formula = m_formula->text().trimmed().toStdString();
        a.Period = m_period->currentData().toInt();
        a.EveryTick = m_everyTick->isChecked();
    } else {
        a.Formula.clear();
        a.Period = 0;
        a.EveryTick = false;
    }
    return a;
}

} // namespace zepora::ui
