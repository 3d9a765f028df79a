/*
 * Holds the small widget factories and helpers the account dialogs share. Widgets get an object
 * name and the given parent, so Qt frees them with the dialog. The red error mark is stored only
 * as the label's palette colour, and LabelMarked reads it back from there. The two date functions
 * convert between the program's day counts and Qt's date and time types.
 */
#include "ui/account/AccountForm.h"

#include "core/DateTimeUtils.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zepora::ui {

QLabel* MakePlainLabel(QWidget* parent, const char* name, const char* utf8Text)
{
    auto* label = new QLabel(QString::fromUtf8(utf8Text), parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text format, so server-supplied names containing "<" are shown literally, not rendered
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* MakeReadOnlyEdit(QWidget* parent, const char* name, int minimumWidth)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMinimumWidth(minimumWidth);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* utf8Caption)
{
    auto* button = new QPushButton(QString::fromUtf8(utf8Caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The row is added under whatever the layout already holds. With an empty `right`, no button
// becomes the default.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* button : left) row->addWidget(button);
    row->addStretch();
    for (QPushButton* button : right) row->addWidget(button);
    if (right.size() > 0) (*right.begin())->setDefault(true);
    layout->addLayout(row);
}

void MarkLabel(QLabel* label, bool error)
{
    QPalette palette = label->palette();
    const QWidget* owner = label->parentWidget();
    // The normal colour comes from the parent's palette, or black for a label without a parent.
    const QColor normal = owner ? owner->palette().color(QPalette::WindowText) : QColor(Qt::black);
    palette.setColor(QPalette::WindowText, error ? QColor(Qt::red) : normal);
    label->setPalette(palette);
}

bool LabelMarked(const QLabel* label)
{
    // There is no separate flag: a label counts as marked only while its text colour is exactly
    // the red that MarkLabel sets.
    return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// Only the calendar part of the day count is kept; the time of day is dropped.
QDate DateOfDay(double dayCount)
{
    const core::DateTimeParts p = core::DecodeDateTime(dayCount);
    return QDate(p.year, p.month, p.day);
}

// With the default time, the result is the start of the day, midnight.
double DayOf(const QDate& date, const QTime& time)
{
    return core::EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                time.msec());
}

} // namespace zepora::ui
