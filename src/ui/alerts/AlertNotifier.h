#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class QSystemTrayIcon;

namespace zepora::ui {

// Tells the user that an alert fired: a notification through the desktop's notification service on the
// session bus, else the tray icon's message. Never waits: the bus call is asynchronous with a short
// time-out, and a service that is missing, slow or failing only sends the message to the tray.
class AlertNotifier : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString summary;
        QString body;
        bool sound = false; // asks the service for the instant-message sound (the tray's message plays it here)
    };

    explicit AlertNotifier(const QString& iconPath, QDBusConnection bus = QDBusConnection::sessionBus(),
                           QObject* parent = nullptr);
    ~AlertNotifier() override;

    void notify(const Message& message);

    // Where a message goes when no service took it; the tray icon by default (tests record it).
    std::function<void(const Message& message)> TrayFallback;
    // Plays the event sound for a message that asked for one but reached no service (libcanberra).
    std::function<void()> PlaySound;

    static constexpr int kCallTimeoutMs = 3000;
    static constexpr const char* kSoundName = "message-new-instant";

signals:
    // The service took the message and gave it this id.
    void delivered(uint id);
    // No service took it: the reason, and the message went to TrayFallback.
    void fellBack(const QString& reason);

private:
    void showInTray(const Message& message);

    QString m_icon;
    QDBusConnection m_bus;
    QSystemTrayIcon* m_tray = nullptr;
};

} // namespace zepora::ui
