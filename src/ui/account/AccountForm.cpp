#include "ui/account/AccountForm.h"

#include "core/DateTimeUtils.h"

#include <QLabel>
#include <QLineEdit>

namespace zepora::ui {

QLabel* MakePlainLabel(QWidget* parent, const char* name, const char* utf8Text)
{
    auto* label = new QLabel(QString::fromUtf8(utf8Text), parent);
    label->setObjectName(QString::fromLatin1(name));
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

void MarkLabel(QLabel* label, bool error)
{
    QPalette palette = label->palette();
    const QWidget* owner = label->parentWidget();
    const QColor normal = owner ? owner->palette().color(QPalette::WindowText) : QColor(Qt::black);
    palette.setColor(QPalette::WindowText, error ? QColor(Qt::red) : normal);
    label->setPalette(palette);
}

bool LabelMarked(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

QDate DateOfDay(double dayCount)
{
    const core::DateTimeParts p = core::DecodeDateTime(dayCount);
    return QDate(p.year, p.month, p.day);
}

double DayOf(const QDate& date, const QTime& time)
{
    return core::EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                time.msec());
}

} // namespace zepora::ui
