#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zepora::test {

// Runs `act` on the next modal dialog that opens (found as the active modal widget), from inside its
// own event loop; the caller then starts what opens it. False from `opened()` when none came up in time.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget* dialog)> act);
    bool opened() const { return *m_opened; }

private:
    std::shared_ptr<bool> m_opened = std::make_shared<bool>(false);
};

// Grabs a window to <current folder>/account-shots/<name>.png (the screenshots a person looks at).
void ShootAccountWindow(QWidget* window, const char* name);

QString Utf8(const char* text);

} // namespace zepora::test
