#pragma once

#include "ui/common/FormTranslator.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace zepora::ui {

// Creates a control with its design name (and tag) as the order dialogs' forms do.
template <class W, class... Args>
W* MakeNamed(const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QLabel* MakeLabel(const char* name, const char* utf8Text, int tag = 0)
{
    auto* l = MakeNamed<QLabel>(name, QString::fromUtf8(utf8Text));
    if (tag) SetTag(l, tag);
    return l;
}

inline QLineEdit* MakeReadOnlyEdit(const char* name)
{
    auto* e = MakeNamed<QLineEdit>(name);
    e->setReadOnly(true);
    return e;
}

// A selector showing a choice the bill has already made.
inline QComboBox* MakeFixedCombo(const char* name)
{
    auto* c = MakeNamed<QComboBox>(name);
    c->setEnabled(false);
    return c;
}

template <class W>
W* MakeBold(W* widget)
{
    QFont f = widget->font();
    f.setBold(true);
    widget->setFont(f);
    return widget;
}

} // namespace zepora::ui
