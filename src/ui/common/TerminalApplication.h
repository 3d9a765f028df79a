#pragma once

#include <QApplication>

namespace zepora::ui {

// The terminal's application object: an exception that escapes an event handler is written to the
// debug log as "Application Error: <message>" and the program goes on.
class TerminalApplication : public QApplication {
public:
    TerminalApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zepora::ui
