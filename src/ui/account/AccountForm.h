#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <initializer_list>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zepora::ui {

// Pieces the account dialogs share: named plain-text labels, read-only fields, the red mark of a field
// that failed its check, and the change between day counts and the date pickers' dates.

// A label that shows its text as it is: names and texts from the server never turn into markup.
QLabel* MakePlainLabel(QWidget* parent, const char* name, const char* utf8Text);
QLineEdit* MakeReadOnlyEdit(QWidget* parent, const char* name, int minimumWidth = 120);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* utf8Caption);
// A row of buttons under the layout's content: `left` at the left, `right` at the right edge, the first of
// `right` the default button.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right);
// Red for a failed check, else the dialog's normal text colour.
void MarkLabel(QLabel* label, bool error);
bool LabelMarked(const QLabel* label);

QDate DateOfDay(double dayCount);
double DayOf(const QDate& date, const QTime& time = QTime(0, 0));

} // namespace zepora::ui
