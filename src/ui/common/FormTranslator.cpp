/*
 * Translates a window's captions in one round trip. Every child object's name, tag and caption is
 * gathered into a serial::TFormTexts, the resource table rewrites it, and only the captions that
 * changed are written back. captionOf and setCaption test types in the same order, so a caption is
 * written back through the accessor it was read from. Action hints are handled in a second pass,
 * because translateHint needs both an action's caption from before translation and its translated
 * one.
 */
#include "ui/common/FormTranslator.h"

#include "serial/TSYSResources.h"
#include "ui/common/GbkText.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

namespace zepora::ui {
namespace {

// A page of a tab widget carries its caption in the tab bar, not in itself.
QTabWidget* tabOwner(QWidget* page, int& index)
{
    // A QTabWidget keeps its pages inside an inner QStackedWidget, so the tab widget is the page's
    // grandparent; an index of -1 means the widget is not one of its pages.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs : nullptr;
}

std::optional<QString> captionOf(QObject* object)
{
    // Actions are not widgets, so they are tested before the widget cast. The tab-page test comes
    // before the type tests, so a label used as a page still takes its caption from its tab.
    if (auto* action = qobject_cast<QAction*>(object)) return action->text();
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return std::nullopt;
    int index = -1;
    if (auto* tabs = tabOwner(widget, index)) return tabs->tabText(index);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* menu = qobject_cast<QMenu*>(widget)) return menu->title();
    if (auto* dock = qobject_cast<QDockWidget*>(widget)) return dock->windowTitle();
    return std::nullopt;
}

void setCaption(QObject* object, const QString& text)
{
    if (auto* action = qobject_cast<QAction*>(object)) return action->setText(text);
    auto* widget = qobject_cast<QWidget*>(object);
    int index = -1;
    if (auto* tabs = tabOwner(widget, index)) return tabs->setTabText(index, text);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->setText(text);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->setTitle(text);
    if (auto* menu = qobject_cast<QMenu*>(widget)) return menu->setTitle(text);
    if (auto* dock = qobject_cast<QDockWidget*>(widget)) return dock->setWindowTitle(text);
}

bool followsAction(QObject* object)
{
    auto* tool = qobject_cast<QToolButton*>(object);
    // A tool button that shows a default action, or any object with the followsAction property
    // set, takes its text from an action; the table is told through hasAction.
    return (tool && tool->defaultAction()) || object->property("followsAction").toBool();
}

// An action's hint (tool tip and status text). One that only repeats the caption follows the translated
// caption; one of its own is a text of its own, under "<name>.Hint".
void translateHint(serial::TSYSResources& resources, const std::string& section, QAction* action,
                   const QString& captionBefore)
{
    const QString hint = action->toolTip();
    // Unnamed actions, actions tagged kNoTranslateTag and actions without a hint are left as they
    // are.
    if (action->objectName().isEmpty() || TagOf(action) == serial::TSYSResources::kNoTranslateTag || hint.isEmpty())
        return;
    QString text = action->text();
    // A hint that differs from the old caption is looked up under "<name>.Hint", with the old hint
    // as the default, and is kept when the lookup gives nothing new. A hint equal to the old
    // caption takes the new caption, unless the caption did not change either.
    if (hint != captionBefore) {
        const std::string gbk = ToGbk(hint);
        const std::string key = action->objectName().toStdString() + ".Hint";
        const std::string translated = resources.GetText(section, key, gbk);
        if (translated.empty() || translated == gbk) return;
        text = FromGbk(translated);
    } else if (text == hint) {
        return;
    }
    // The status tip is replaced only when it held the same text as the tool tip, so a separately
    // set status tip is kept.
    if (action->statusTip() == hint) action->setStatusTip(text);
    action->setToolTip(text);
}

} // namespace

int TagOf(const QObject* object)
{
    return object ? object->property("tag").toInt() : 0;
}

void SetTag(QObject* object, int tag)
{
    object->setProperty("tag", tag);
}

void TranslateForm(serial::TSYSResources& resources, QWidget* form, std::string_view section)
{
    serial::TFormTexts texts;
    texts.name = form->objectName().toStdString();
    texts.tag = TagOf(form);
    texts.caption = ToGbk(form->windowTitle());
    const QList<QObject*> objects = form->findChildren<QObject*>();
    std::vector<std::string> before;
    std::vector<QString> actionCaptions; // the actions' captions before translation, for their hints
    for (QObject* object : objects) {
        if (auto* action = qobject_cast<QAction*>(object)) actionCaptions.push_back(action->text());
        serial::TComponentText c;
        c.name = object->objectName().toStdString();
        c.tag = TagOf(object);
        c.hasAction = followsAction(object);
        const auto caption = captionOf(object);
        c.hasCaption = caption.has_value();
        if (caption) c.caption = ToGbk(*caption);
        // before is index-aligned with texts.components and objects, so each caption can be
        // compared with the one that was sent.
        before.push_back(c.caption);
        texts.components.push_back(std::move(c));
    }

    const std::string formBefore = texts.caption;
    const bool updates = form->updatesEnabled();
    // Updates are restored to their earlier state rather than forced on, so a caller that had them
    // off keeps them off.
    form->setUpdatesEnabled(false);
    resources.TranslateForm(texts, section);
    // Only changed texts are written back: a caption holding a character outside code page 936 survives
    // untranslated instead of coming back with "?" in it.
    if (texts.caption != formBefore) form->setWindowTitle(FromGbk(texts.caption));
    for (std::size_t i = 0; i < texts.components.size(); ++i) {
        const auto& c = texts.components[i];
        if (c.hasCaption && c.caption != before[i]) setCaption(objects[qsizetype(i)], FromGbk(c.caption));
    }
    const std::string sectionName = section.empty() ? texts.name : std::string(section);
    std::size_t next = 0;
    // Actions are walked in the same order in which their captions were recorded, so next pairs
    // each action with its own old caption.
    for (QObject* object : objects)
        if (auto* action = qobject_cast<QAction*>(object))
            translateHint(resources, sectionName, action, actionCaptions[next++]);
    form->setUpdatesEnabled(updates);
}

} // namespace zepora::ui
