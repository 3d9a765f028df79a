/*
 * Routes all event dispatch through a try block so an exception is logged instead of ending the
 * program; the constructor also pins the numeric locale.
 */
#include "ui/common/TerminalApplication.h"

#include "core/DebugLog.h"
#include "core/NumberFormat.h"

#include <exception>

namespace zepora::ui {

TerminalApplication::TerminalApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    core::PinNumericLocale();
}

bool TerminalApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        core::WriteLogFmt("Application Error: %s", e.what());
    } catch (...) {
        core::WriteLog("Application Error: unknown exception");
    }
    // After a caught exception the event is reported as not handled.
    return false;
}

} // namespace zepora::ui
