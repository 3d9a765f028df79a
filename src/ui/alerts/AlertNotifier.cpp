/*
 * Sends an alert's message to the desktop notification service through an asynchronous Notify call
 * on the given bus, and sends it to TrayFallback and PlaySound when there is no bus or the call
 * ends in an error. The outcome is reported as delivered with the service's id, or as fellBack
 * with the reason. The tray icon is created on the first fallback and stays owned by the notifier.
 */
#include "ui/alerts/AlertNotifier.h"

#include "core/DebugLog.h"
#include "ui/alerts/AlertSound.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QUrl>

namespace zepora::ui {

AlertNotifier::AlertNotifier(const QString& iconPath, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_icon(iconPath), m_bus(std::move(bus))
{
    // Default hooks, replaceable before notify is called; the fallback checks each one for
    // emptiness before using it.
    TrayFallback = [this](const Message& m) { showInTray(m); };
    PlaySound = [] { PlayAlertSound(kSoundName); };
}

AlertNotifier::~AlertNotifier() = default;

void AlertNotifier::notify(const Message& message)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                       "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    // The urgency hint goes as a byte, which is the type the notification service expects; the
    // sound hint is added only when the message asks for a sound.
    QVariantMap hints{{"desktop-entry", QStringLiteral("zepora")}, {"urgency", QVariant::fromValue<uchar>(1)}};
    if (message.sound) hints.insert("sound-name", QString::fromLatin1(kSoundName));
    // An empty icon path sends the icon name "zepora"; a path is sent as a file URL.
    const QString icon = m_icon.isEmpty() ? QStringLiteral("zepora") : QUrl::fromLocalFile(m_icon).toString();
    // Notify's arguments in order: application name, replaces-id 0 for a new notification, icon,
    // summary, body, no actions, hints, and an expire time of -1, which leaves the time-out to the
    // service.
    call << QStringLiteral("Zepora") << uint(0) << icon << message.summary << message.body << QStringList()
         << hints << int(-1);
    // Captures the message by value because the reply can arrive after notify has returned. The
    // sound plays locally only here; on delivery the service was asked to play it through the
    // hint.
    const auto fallBack = [this, message](const QString& reason) {
        core::WriteLog("Alert notification through the tray: " + reason.toStdString());
        if (TrayFallback) TrayFallback(message);
        if (message.sound && PlaySound) PlaySound();
        emit fellBack(reason);
    };
    // Without a connection the fallback runs at once, so fellBack is emitted before notify
    // returns.
    if (!m_bus.isConnected()) return fallBack(QStringLiteral("no session bus"));
    // A missing or slow service ends after kCallTimeoutMs as an error reply, which takes the
    // fallback path.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, fallBack] {
        // deleteLater rather than delete, because the watcher is still emitting finished.
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) return fallBack(reply.error().name() + ": " + reply.error().message());
        emit delivered(reply.value());
    });
}

void AlertNotifier::showInTray(const Message& message)
{
    // With no tray the message is only logged; the caller's fallback still emits fellBack.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        core::WriteLog("Alert: no tray either: " + message.summary.toStdString());
        return;
    }
    // Created once and shown, then reused for every later message.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(QIcon(m_icon), this);
        m_tray->show();
    }
    m_tray->showMessage(message.summary, message.body, QSystemTrayIcon::Information);
}

} // namespace zepora::ui
