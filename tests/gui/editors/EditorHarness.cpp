/*
 * Replaces the editors' message boxes, input boxes and file dialogs with hooks. The hooks take
 * their answers from the EditorPrompts queues and record what was asked. Empty hooks are installed
 * again when that object is destroyed. WhenModal polls the application's active modal widget every
 * 5 ms and hands it to a callback. This lets a test drive a dialog that the code under test runs
 * with exec().
 */
#include "gui/editors/EditorHarness.h"

#include "chart/editors/EditorPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace zepora::test {

EditorPrompts::EditorPrompts()
{
    chart::EditorPromptHooks hooks;
    hooks.message = [this](bool question, const QString&, const QString& text) {
        messages.append(text);
        if (!question || answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    };
    hooks.input = [this](const QString&, const QString&, QString& value) {
        // A nullopt entry cancels one prompt and is consumed, so inputs {nullopt, "A"} cancel the
        // first prompt and answer "A" to the second.
        if (inputs.empty() || !inputs.front()) {
            if (!inputs.empty())
                inputs.pop_front();
            return false;
        }
        value = *inputs.front();
        inputs.pop_front();
        return true;
    };
    hooks.fileName = [this](bool, const QString&, const QString& path, const QString& filter) {
        fileFilters.append(filter);
        proposedFiles.append(path);
        // The filter and the proposed path are recorded even when no answer is queued, so a
        // cancelled dialog still shows what was offered.
        if (files.empty())
            return QString();
        const QString answer = files.front();
        files.pop_front();
        return answer;
    };
    chart::SetEditorPromptHooks(std::move(hooks));
}

EditorPrompts::~EditorPrompts()
{
    // The hooks are set through one free function, so a second live EditorPrompts would replace
    // the first's hooks, and destroying either clears them.
    chart::SetEditorPromptHooks({});
}

void WhenModal(std::function<bool(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QElapsedTimer age;
    age.start();
    // age is copied into the lambda and keeps counting from the start above, so the ten-second
    // limit runs from registration, not from each tick.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, age] {
        // A dialog that never came must not be acted for by a later test.
        if (age.hasExpired(10000)) {
            timer->deleteLater();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before acting: the action may open the next dialog, watched by a new timer.
        timer->stop();
        // act returns false for a modal of another type; polling then resumes until the wanted one
        // shows or the time runs out.
        if (act(modal))
            timer->deleteLater();
        else
            timer->start();
    });
    timer->start();
}

} // namespace zepora::test
