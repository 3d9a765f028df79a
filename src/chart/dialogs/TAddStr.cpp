/*
 * Builds the text tool's dialog and moves a TToolText into and out of it. Ask is the usual entry:
 * it builds the dialog, fills it with SetValues, runs it modally and copies Values back only on
 * OK. The chosen colour is kept in m_colour and mirrored on the FColor swatch through SetColour.
 * The text travels as GBK in TToolText and as UTF-8 in the editor.
 */
#include "chart/dialogs/TAddStr.h"

#include "chart/dialogs/DialogText.h"
#include "core/Gbk.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace zepora::chart {

namespace {
constexpr const char* kSection = "AddStr";
// This is the spin box's upper bound for the font size.
constexpr int kMaxFontSize = 72;
} // namespace

TAddStr::TAddStr(QWidget* parent, serial::TSYSResources* resources)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AddStr"));
    // The helper fixes the "AddStr" section, so each window text needs only its key and Chinese
    // default.
    auto text = [resources](const char* key, const char* chinese) {
        return DialogText(resources, kSection, key, chinese);
    };
    setWindowTitle(text("Caption", "添加文字"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto* colourLabel = new QLabel(text("Label1", "颜色:"), this);
    colourLabel->setObjectName(QStringLiteral("Label1"));
    FColor = new QPushButton(this);
    FColor->setObjectName(QStringLiteral("FColor"));
    FColor->setFixedSize(40, 20);
    FColor->setFlat(true);
    // A flat button that fills its own background lets the palette colour show as a swatch.
    FColor->setAutoFillBackground(true);
    auto* sizeLabel = new QLabel(text("Label2", "大小:"), this);
    sizeLabel->setObjectName(QStringLiteral("Label2"));
    edSize = new QSpinBox(this);
    edSize->setObjectName(QStringLiteral("edSize"));
    edSize->setRange(1, kMaxFontSize);
    edSize->setValue(8);
    btnOK = new QPushButton(text("btnOK", "确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(text("btnCancel", "取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Memo1, 0, 0, 1, 5);
    grid->addWidget(colourLabel, 1, 0);
    grid->addWidget(FColor, 1, 1);
    grid->addWidget(sizeLabel, 1, 2);
    grid->addWidget(edSize, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 5);
    resize(320, 200);

    connect(FColor, &QPushButton::clicked, this, &TAddStr::chooseColour);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // SetColour touches FColor, so it must run after the button exists. Grey is the colour until
    // SetValues or the user changes it.
    SetColour(QColor(192, 192, 192));
}

void TAddStr::SetColour(const QColor& colour)
{
    m_colour = colour;
    QPalette pal = FColor->palette();
    pal.setColor(QPalette::Button, colour);
    pal.setColor(QPalette::Window, colour);
    FColor->setPalette(pal);
    // The swatch colour is set through both the palette and a style sheet, with a grey border
    // around it.
    FColor->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
}

void TAddStr::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(m_colour, this);
    // A cancelled colour dialog returns an invalid colour, which leaves the current one in place.
    if (chosen.isValid())
        SetColour(chosen);
}

void TAddStr::SetValues(const TToolText& t)
{
    Memo1->setPlainText(QString::fromStdString(core::GbkToUtf8(t.Text)));
    // An invalid colour in the input keeps the dialog's current colour.
    if (t.Colour.isValid())
        SetColour(t.Colour);
    // A size of 0 or below becomes 8. Sizes above 72 are cut down by the spin box's range.
    edSize->setValue(t.FontSize > 0 ? t.FontSize : 8);
}

TToolText TAddStr::Values() const
{
    TToolText t;
    // The entered text goes back to GBK, the form the stored TToolText holds.
    t.Text = core::Utf8ToGbk(Memo1->toPlainText().toStdString());
    t.Colour = m_colour;
    t.FontSize = edSize->value();
    return t;
}

bool TAddStr::Ask(QWidget* parent, serial::TSYSResources* resources, TToolText& text)
{
    TAddStr dialog(parent, resources);
    dialog.SetValues(text);
    // On cancel, text is left exactly as it came in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.Values();
    return true;
}

} // namespace zepora::chart
