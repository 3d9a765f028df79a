#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace zepora::test {

// Answers the editors' prompts instead of showing them: notices and questions are recorded (questions
// answered from a queue, yes when empty), text input and file names come from queues (cancelled when
// empty). The real dialogs come back when the object goes.
class EditorPrompts {
public:
    EditorPrompts();
    ~EditorPrompts();
    EditorPrompts(const EditorPrompts&) = delete;
    EditorPrompts& operator=(const EditorPrompts&) = delete;

    std::deque<bool> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;
    QStringList messages;
    // The captions and filters of the file questions, in order.
    QStringList fileFilters;
    QStringList proposedFiles;
};

// Runs `act` on the next modal window of type W once it shows (from the event loop), so a test can drive
// a dialog that a call under test runs with exec(). Gives up after ten seconds.
void WhenModal(std::function<bool(QWidget*)> act);
template <class W> void WhenModal(std::function<void(W&)> act)
{
    WhenModal([act](QWidget* w) {
        auto* dialog = dynamic_cast<W*>(w);
        if (dialog)
            act(*dialog);
        return dialog != nullptr;
    });
}

} // namespace zepora::test
