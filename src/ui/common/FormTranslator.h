#pragma once

#include <string_view>

class QObject;
class QWidget;

namespace zepora::serial {
class TSYSResources;
}

namespace zepora::ui {

// The design's "Tag" of a window or control, kept as the dynamic property "tag" (99: texts set by code).
int TagOf(const QObject* object);
void SetTag(QObject* object, int tag);

// Sets the window's caption and the captions of its named widgets, actions and menus from the language
// table (section = `section`, or the window's object name when empty). Object names are the control names
// the language files use; captions are labels', buttons', group boxes', actions', menus' and tab pages'
// texts. An action's hint follows its caption, or, when it has a hint of its own, comes from the key
// "<action name>.Hint". Repaints are held back until the end.
void TranslateForm(serial::TSYSResources& resources, QWidget* form, std::string_view section = {});

} // namespace zepora::ui
