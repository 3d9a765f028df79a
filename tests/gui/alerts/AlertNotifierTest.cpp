/*
 * Checks that AlertNotifier sends a price alert to the desktop notification service over D-Bus
 * without blocking, and that it falls back to a tray message and a locally played sound when no
 * service answers or the service replies with an error. Each test starts its own dbus-daemon. The
 * notifier talks over a named client connection, while a fake service, exported on a second
 * connection in the same process, records each Notify call. The fake only sees a call once the
 * test waits on a signal spy, so an empty record right after notify shows that notify did not
 * wait.
 */
#include "ui/alerts/AlertNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

using zepora::ui::AlertNotifier;

namespace {

// The desktop's notification service as the test plays it: records every Notify, or refuses them.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify call; the replaces-id and actions arguments are not kept.
    struct Call {
        QString app, icon, summary, body;
        QVariantMap hints;
        int timeout = 0;
    };
    std::vector<Call> calls;
    bool refuse = false;

public slots:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int timeout)
    {
        // With refuse set, the caller gets a D-Bus Failed error instead of a reply, which the
        // second test expects to end in the tray fallback.
        if (refuse) {
            sendErrorReply(QDBusError::Failed, "the test refuses");
            return 0;
        }
        calls.push_back({app, icon, summary, body, hints, timeout});
        // The returned id is the call count plus 40, so the first notification gets 41, and the
        // first test checks that delivered carries exactly that id.
        return static_cast<uint>(calls.size() + 40);
    }
};

// A session bus of the test's own, so nothing reaches the desktop of whoever runs the tests.
class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The daemon prints its bus address on stdout, and SetUp reads it as the first line; with
        // --nofork the daemon stays the child process, so TearDown can kill it.
        m_daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            GTEST_SKIP() << "dbus-daemon could not be started";
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // The counter is shared by all tests, so each test gets new connection names;
        // QDBusConnection keeps a named connection until disconnectFromBus and would otherwise
        // return one bound to an earlier daemon.
        ++s_count;
        m_clientName = QString("alert-client-%1").arg(s_count);
        m_serverName = QString("alert-server-%1").arg(s_count);
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(m_clientName);
        QDBusConnection::disconnectFromBus(m_serverName);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    // Once the named connection exists, repeated calls return that same connection.
    QDBusConnection client() { return QDBusConnection::connectToBus(m_address, m_clientName); }
    QDBusConnection server() { return QDBusConnection::connectToBus(m_address, m_serverName); }
    // Exports every public slot of the fake at the standard path and then claims the well-known
    // name; returns false if either step fails.
    bool serve(FakeNotificationServer& fake)
    {
        QDBusConnection s = server();
        return s.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots) &&
               s.registerService("org.freedesktop.Notifications");
    }

    QProcess m_daemon;
    QString m_address, m_clientName, m_serverName;
    static inline int s_count = 0;
};

AlertNotifier::Message goldAbove()
{
    // The last field is true, so this message asks for a sound.
    return {QString::fromUtf8("黄金 ≥ 1950.00"), QString::fromUtf8("买价 1950.20  卖价 1950.70  12:30:05"), true};
}

TEST_F(PrivateBus, theServiceGetsSummaryBodyIconAndSoundWithoutWaiting)
{
    FakeNotificationServer fake;
    ASSERT_TRUE(serve(fake));
    AlertNotifier notifier("/opt/zepora/share/zepora/icons/zepora.svg", client());
    int trayMessages = 0;
    notifier.TrayFallback = [&](const AlertNotifier::Message&) { ++trayMessages; };
    QSignalSpy delivered(&notifier, &AlertNotifier::delivered);

    notifier.notify(goldAbove());
    // This runs before any event processing, so an empty record means the Notify call is still
    // queued.
    EXPECT_TRUE(fake.calls.empty()) << "the call waited for the service";
    ASSERT_TRUE(delivered.wait(5000));
    EXPECT_EQ(delivered.at(0).at(0).toUInt(), 41u);
    ASSERT_EQ(fake.calls.size(), 1u);
    const auto& c = fake.calls[0];
    EXPECT_EQ(c.app, "Zepora");
    EXPECT_EQ(c.icon, "file:///opt/zepora/share/zepora/icons/zepora.svg");
    EXPECT_EQ(c.summary, goldAbove().summary);
    EXPECT_EQ(c.body, goldAbove().body);
    EXPECT_EQ(c.hints.value("sound-name").toString(), "message-new-instant");
    // A timeout of -1 leaves the expiry to the service.
    EXPECT_EQ(c.timeout, -1);
    EXPECT_EQ(trayMessages, 0);

    AlertNotifier::Message quiet = goldAbove();
    quiet.sound = false;
    notifier.notify(quiet);
    ASSERT_TRUE(delivered.wait(5000));
    // Without sound, the sound-name hint is left out rather than sent empty.
    EXPECT_FALSE(fake.calls.back().hints.contains("sound-name"));
}

TEST_F(PrivateBus, withoutAServiceOrWithAFailingOneTheTrayTellsAndTheSoundPlaysHere)
{
    FakeNotificationServer failing;
    failing.refuse = true;
    // On the first pass no one owns the service name; on the second the fake owns it but refuses
    // every call.
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "a failing service" : "no service");
        if (registered) {
            ASSERT_TRUE(serve(failing));
        }
        AlertNotifier notifier("", client());
        std::vector<QString> tray;
        int sounds = 0;
        notifier.TrayFallback = [&](const AlertNotifier::Message& m) { tray.push_back(m.summary + "|" + m.body); };
        notifier.PlaySound = [&] { ++sounds; };
        QSignalSpy fellBack(&notifier, &AlertNotifier::fellBack);
        notifier.notify(goldAbove());
        // The fallback is also asynchronous and only happens once the failed call comes back.
        EXPECT_TRUE(tray.empty());
        ASSERT_TRUE(fellBack.wait(5000));
        ASSERT_EQ(tray.size(), 1u);
        EXPECT_EQ(tray[0], goldAbove().summary + "|" + goldAbove().body);
        // The sound is played here exactly once, because the service never received the sound
        // hint.
        EXPECT_EQ(sounds, 1);
    }
}

} // namespace

#include "AlertNotifierTest.moc"
