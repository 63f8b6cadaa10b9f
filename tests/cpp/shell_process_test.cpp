// The real shell under Xvfb: window lifecycle, status-bar menu, and its own timer sync against the
// dev service. Needs a test build (LARKWHEEL_TEST_SEAMS), Xvfb and Node.
#include <QDirIterator>
#include <QJsonArray>
#include <QLocalSocket>

#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "full_disk.h"
#include "shell_process.h"
#include "shell_process_turn.h"

using namespace larkwheel_test;

namespace {

#ifdef LARKWHEEL_TEST_SEAMS

class ShellProcess : public testing::Test {
protected:
    void SetUp() override {
        if (xvfb.display().isEmpty()) GTEST_SKIP() << "no Xvfb";
    }
    /// The shell of the test, started with its pages loaded.
    bool launch(const std::map<QString, QString>& overrides = {}) {
        shell = std::make_unique<Shell>(xvfb.display(), overrides);
        return shell->start() && shell->wait_pages_ready();
    }
    /// A launch beside the running `first` ends with `code`; `first` runs on, then quits with zero.
    void expect_launch_beside_ends(Shell& first, const std::map<QString, QString>& env, int code) {
        Shell launch(xvfb.display(), env);
        ASSERT_TRUE(launch.start());
        EXPECT_EQ(launch.wait_exit(), code) << qPrintable(launch.err.text());
        EXPECT_TRUE(first.running());
        first.send("menu quit");
        EXPECT_EQ(first.wait_exit(), 0);
    }
    void TearDown() override {
        if (HasFailure() && shell) std::fprintf(stderr, "shell output:\n%s\n", qPrintable(shell->out.text()));
    }
    /// A test that starts shell after shell, one at a time, runs alone: beside other shells starting on
    /// a busy machine its starts would overrun its time limit.
    static bool runs_alone() {
        return std::strcmp(testing::UnitTest::GetInstance()->current_test_info()->name(), "SimultaneousDoubleLaunchesLeaveExactlyOneInstance") == 0;
    }
    ProcessTestTurn turn{runs_alone()};
    Xvfb xvfb;
    std::unique_ptr<Shell> shell;
};

TEST_F(ShellProcess, MainWindowHidesOnCloseAndTheMenuActsThenQuitWritesStoresAndEndsWithZero) {
    ASSERT_TRUE(launch());
    shell->eval("main", "window.__toggles = 0; window.__LARKWHEEL__.listen('tray:toggle-widget', () => window.__toggles++); 1");
    shell->eval("main", "window.__LARKWHEEL__.invoke('plugin:store|load', {path: 'quit-check.json'})"
                        ".then(rid => window.__LARKWHEEL__.invoke('plugin:store|set', {rid, key: 'k', value: 42})); 1");

    shell->send("close main");
    qsizetype mark = shell->out.mark();
    shell->send("visible main");
    ASSERT_TRUE(shell->wait_for("test-seam: visible main false", kPatienceMs, mark));
    spin(500);
    EXPECT_TRUE(shell->running());

    // The hidden main window's page still hears the menu's "Toggle Widget".
    shell->send("menu toggle_widget");
    QDeadlineTimer deadline(kPatienceMs);
    while (shell->eval("main", "window.__toggles") != "1" && !deadline.hasExpired()) spin(100);
    EXPECT_EQ(shell->eval("main", "window.__toggles"), "1");

    mark = shell->out.mark();
    shell->send("menu no_such_item");
    EXPECT_TRUE(shell->wait_for("menu item no_such_item not handled\n", kPatienceMs, mark));

    // A left click on the item brings main back.
    shell->send("tray-click");
    mark = shell->out.mark();
    shell->send("visible main");
    EXPECT_TRUE(shell->wait_for("test-seam: visible main true", kPatienceMs, mark));

    shell->send("close main");
    shell->send("menu quit");
    EXPECT_EQ(shell->wait_exit(), 0);
    EXPECT_EQ(shell->read_store("quit-check.json"), (QJsonObject{{"k", 42}}));
}

/// The result of a shell call made from a page, once it has answered.
QString invoke_from(Shell& shell, const QString& label, const QString& command, const QString& args) {
    shell.eval(label, QStringLiteral("window.__answer = undefined; window.__LARKWHEEL__.invoke('%1', %2)"
                                     ".then(v => window.__answer = JSON.stringify(v), e => window.__answer = 'error ' + e); 1")
                          .arg(command, args));
    QDeadlineTimer deadline(kPatienceMs);
    QString answer;
    while ((answer = shell.eval(label, "window.__answer")) == "null" && !deadline.hasExpired()) spin(50);
    return answer;
}

QString panel(Shell& shell, const QString& label = "widget") {
    const qsizetype mark = shell.out.mark();
    const QString seam = "test-seam: panel " + label + " ";
    shell.send("panel " + label);
    if (!shell.wait_for(seam, kPatienceMs, mark)) return {};
    const qsizetype at = shell.out.text().indexOf(seam, mark) + seam.size();
    return shell.out.text().mid(at, shell.out.text().indexOf('\n', at) - at);
}

bool wait_active(Shell& shell, const QString& label) {
    QDeadlineTimer deadline(kPatienceMs);
    while (!panel(shell, label).startsWith("active=1") && !deadline.hasExpired()) spin(100);
    return panel(shell, label).startsWith("active=1");
}

TEST_F(ShellProcess, WidgetPanelFloatsAndTakesFocusOnlyWhileInteractive) {
    ASSERT_TRUE(launch());
    EXPECT_EQ(shell->eval("widget", "window.__LARKWHEEL__.capabilities.includes('widget-panel')"), "true");
    invoke_from(*shell, "main", "plugin:window|set_focus", "{label: 'main'}");
    ASSERT_TRUE(wait_active(*shell, "main"));
    ASSERT_EQ(invoke_from(*shell, "main", "plugin:window|show", "{label: 'widget'}"), "\"null\"");
    EXPECT_EQ(panel(*shell), "active=0 on-top=1 frameless=1 takes-focus=0 translucent=1");
    EXPECT_EQ(invoke_from(*shell, "widget", "set_widget_interactive", "{interactive: true}"), "\"null\"");
    QDeadlineTimer deadline(kPatienceMs);
    while (!panel(*shell).startsWith("active=1") && !deadline.hasExpired()) spin(100);
    EXPECT_EQ(panel(*shell), "active=1 on-top=1 frameless=1 takes-focus=1 translucent=1");
    invoke_from(*shell, "widget", "set_widget_interactive", "{interactive: false}");
    EXPECT_TRUE(panel(*shell).endsWith("on-top=1 frameless=1 takes-focus=0 translucent=1"));
    EXPECT_TRUE(wait_active(*shell, "main"));  // the keyboard goes back where it was

    // Xvfb starts with the pointer at the middle of its 1600 x 1000 screen.
    EXPECT_EQ(invoke_from(*shell, "widget", "is_cursor_over_widget", "{}"), "\"false\"");
    invoke_from(*shell, "widget", "plugin:window|set_position", "{value: {Logical: {x: 750, y: 490}}}");
    EXPECT_EQ(invoke_from(*shell, "widget", "is_cursor_over_widget", "{}"), "\"true\"");
}

bool wait_store(Shell& shell, bool present, int ms) {
    QDeadlineTimer deadline(ms);
    while (shell.read_store("sync.json").contains("config") != present && !deadline.hasExpired()) spin(100);
    return shell.read_store("sync.json").contains("config") == present;
}

TEST_F(ShellProcess, SyncFollowsTheServiceWhileMainIsHidden) {
    ASSERT_TRUE(launch());
    DevService service;
    ASSERT_TRUE(service.start());
    const QString token = service.seed_user("sync-a@larkwheel.test");
    ASSERT_FALSE(token.isEmpty());
    spin(3000);  // the pages have handed over their own (signed-out) configuration
    shell->send("close main");

    shell->eval("main", "window.__remote = []; "
                        "window.__LARKWHEEL__.listen('timer:remote-change', e => window.__remote.push(e.payload)); 1");
    qsizetype mark = shell->out.mark();
    shell->eval("main", QStringLiteral("window.__LARKWHEEL__.invoke('set_sync_config', {baseUrl: '%1/', token: '%2'}); 1")
                            .arg(service.base(), token));
    ASSERT_TRUE(shell->wait_for("test-seam: tray image idle", kPatienceMs, mark));
    // The store is written after the secret store has taken the token, which a busy machine delays.
    ASSERT_TRUE(wait_store(*shell, true, kPatienceMs));
    EXPECT_EQ(shell->read_store("sync.json"), (QJsonObject{{"config", QJsonObject{{"base_url", service.base()}}}}));

    mark = shell->out.mark();
    ASSERT_EQ(service.request("POST", "/api/time-entries/start", {{"description", "elsewhere"}}, token).first, 201);
    EXPECT_TRUE(shell->wait_for("test-seam: tray image running", 10000, mark));
    mark = shell->out.mark();
    ASSERT_EQ(service.request("POST", "/api/time-entries/stop", {}, token).first, 200);
    EXPECT_TRUE(shell->wait_for("test-seam: tray image idle", 10000, mark));
    // Every window heard each poll's result; the hidden main window's page included.
    const QString heard = shell->eval("main", "JSON.stringify(window.__remote)");
    EXPECT_TRUE(heard.contains("false,true") && heard.contains("true,false")) << qPrintable(heard);

    // The service goes away and comes back on the same port, empty: the task finds it again
    // within its back-off, meets the now unknown token, and turns syncing off.
    const int port = service.port();
    service.stop();
    spin(3000);
    EXPECT_TRUE(shell->read_store("sync.json").contains("config"));  // failures keep it
    ASSERT_TRUE(service.start(port));
    EXPECT_TRUE(wait_store(*shell, false, 20000));

    // A revoked token stops syncing and removes the stored configuration.
    const QString second = service.seed_user("sync-b@larkwheel.test");
    shell->eval("main", QStringLiteral("window.__LARKWHEEL__.invoke('set_sync_config', {baseUrl: '%1', token: '%2'}); 1")
                            .arg(service.base(), second));
    ASSERT_TRUE(wait_store(*shell, true, kPatienceMs));
    spin(1000);
    service.request("POST", "/__test/revoke", {{"token", second}});
    EXPECT_TRUE(wait_store(*shell, false, 20000));

    shell->send("menu quit");
    EXPECT_EQ(shell->wait_exit(), 0);
    // No token in any file of the data directory, nor in anything the shell printed.
    QDirIterator files(shell->data_dir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains(token.toUtf8()) || content.contains(second.toUtf8())) << qPrintable(file.fileName());
    }
    for (const Output* output : {&shell->out, &shell->err})
        EXPECT_FALSE(output->text().contains(token) || output->text().contains(second));
}

TEST_F(ShellProcess, SimultaneousDoubleLaunchesLeaveExactlyOneInstance) {
    for (int round = 0; round < 8; ++round) {
        QTemporaryDir home;
        const std::map<QString, QString> shared{
            {"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path()}, {"LARKWHEEL_TEST_GUARD_PAUSE_MS", "300"}};
        Shell a(xvfb.display(), shared);
        Shell b(xvfb.display(), shared);
        ASSERT_TRUE(a.start() && b.start());
        // One of them finds the other, hands its arguments over and ends; the other runs on.
        QDeadlineTimer deadline(kPatienceMs);
        while (a.running() && b.running() && !deadline.hasExpired()) spin(20);
        // What both said, for a failure under load.
        const auto said = [&] { return ("a: " + a.err.text() + "\nb: " + b.err.text()).toStdString(); };
        ASSERT_NE(a.running(), b.running()) << "round " << round << ": two instances\n" << said();
        Shell& survivor = a.running() ? a : b;
        Shell& handed_over = a.running() ? b : a;
        EXPECT_EQ(handed_over.wait_exit(1000), 0) << round << "\n" << said();
        ASSERT_TRUE(survivor.wait_pages_ready()) << round << "\n" << said();
        survivor.send("menu quit");
        EXPECT_EQ(survivor.wait_exit(), 0) << round << "\n" << said();
    }
}

TEST_F(ShellProcess, DropsAHandOverPeerThatSendsTooMuchOrNothingAndStillTakesLaunches) {
    shell = std::make_unique<Shell>(xvfb.display());
    // The socket is the user's own, whatever the umask the instance starts under.
    const mode_t umask_before = ::umask(0);
    const bool started = shell->start();
    ::umask(umask_before);
    ASSERT_TRUE(started && shell->wait_pages_ready());
    const QString socket = shell->runtime_dir() + "/app.larkwheel.desktop-" + QString::number(getuid()) + "/instance.sock";
    struct stat socket_mode {};
    ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &socket_mode), 0);
    EXPECT_EQ(socket_mode.st_mode & 07777, 0600u);

    QLocalSocket flood;
    QLocalSocket silent;
    flood.connectToServer(socket);
    silent.connectToServer(socket);
    ASSERT_TRUE(flood.waitForConnected(kPatienceMs) && silent.waitForConnected(kPatienceMs));
    const QByteArray line_without_end(1 << 20, 'x');
    for (int i = 0; i < 16 && flood.state() == QLocalSocket::ConnectedState; ++i) {
        flood.write(line_without_end);
        flood.waitForBytesWritten(1000);
    }
    EXPECT_TRUE(flood.state() == QLocalSocket::UnconnectedState || flood.waitForDisconnected(kPatienceMs));
    EXPECT_TRUE(silent.state() == QLocalSocket::UnconnectedState || silent.waitForDisconnected(kPatienceMs));
    // The flood is cut once it has sent what a hand-over may take, 64 KiB, and no more is read.
    ASSERT_TRUE(shell->wait_for("test-seam: hand-over dropped at ", kPatienceMs));
    const qsizetype at = shell->out.text().indexOf("test-seam: hand-over dropped at ") + 32;
    const qint64 taken = shell->out.text().mid(at, shell->out.text().indexOf(' ', at) - at).toLongLong();
    EXPECT_GE(taken, 64 * 1024);
    EXPECT_LE(taken, 64 * 1024 + 4096);

    // A launch of ours with more than that never sends it, and says so.
    Shell oversized(xvfb.display(), {{"XDG_RUNTIME_DIR", shell->runtime_dir()}});
    ASSERT_TRUE(oversized.start({QString(70 * 1024, 'x')}));
    EXPECT_EQ(oversized.wait_exit(), 1);
    EXPECT_TRUE(oversized.err.text().contains("this launch's arguments are more than it takes (65536 bytes): nothing was handed over"))
        << qPrintable(oversized.err.text());

    Shell second(xvfb.display(), {{"XDG_RUNTIME_DIR", shell->runtime_dir()}});
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.wait_exit(), 0);
    EXPECT_TRUE(shell->running());
    EXPECT_EQ(shell->out.text().count("test-seam: hand-over from "), 1);  // the second's; none of the oversized
    EXPECT_EQ(shell->out.text().count("test-seam: hand-over dropped at "), 1);
}

/// Another user (nobody) squatting a path of the guard: it listens on `socket` and holds `lock`,
/// and keeps what it hears.
class ForeignSquatter {
public:
    ForeignSquatter(const QString& socket, const QString& lock) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::pipe(heard_) != 0) return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(socket).constData(), sizeof(address.sun_path) - 1);
        const QByteArray lock_path = QFile::encodeName(lock);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(1);
            const int lock_fd = ::open(lock_path.constData(), O_RDWR | O_CREAT, 0666);
            if (lock_fd < 0 || ::flock(lock_fd, LOCK_EX) != 0) ::_exit(1);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0) ::_exit(1);
            ::fchmod(listener, 0777);
            ::chmod(address.sun_path, 0777);
            if (::write(heard_[1], "+", 1) != 1) ::_exit(1);  // listening
            for (;;) {
                const int peer = ::accept(listener, nullptr, nullptr);
                char buffer[4096];
                for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;)
                    if (::write(heard_[1], buffer, size_t(n)) != n) ::_exit(1);
                ::close(peer);
            }
        }
        ::close(heard_[1]);
        char ready = 0;
        ready_ = ::read(heard_[0], &ready, 1) == 1;
        ::fcntl(heard_[0], F_SETFL, O_NONBLOCK);
    }
    ~ForeignSquatter() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(heard_[0]);
    }
    bool ready() const { return ready_; }
    QByteArray heard() const {
        QByteArray all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(heard_[0], buffer, sizeof buffer)) > 0;) all.append(buffer, n);
        return all;
    }

private:
    pid_t pid_ = -1;
    int heard_[2] = {-1, -1};
    bool ready_ = false;
};

/// A folder of another user (nobody) that anyone may write into, as a squatter leaves it.
void make_foreign_folder(const QString& path) {
    const passwd* nobody = ::getpwnam("nobody");
    QDir().mkpath(path);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ::chmod(QFile::encodeName(path).constData(), 0777);
}

// Without a runtime folder of the session, the guard's paths in the shared temporary folder are
// open to every user: whatever another user put there must neither take the launch nor hold it.
TEST_F(ShellProcess, ALaunchTrustsNoSocketOrLockOfAnotherUserInTheSharedTemporaryFolder) {
    if (::getuid() != 0 || !::getpwnam("nobody")) GTEST_SKIP() << "acting as another user needs root";
    QTemporaryDir shared_temp;
    QTemporaryDir home;
    ::chmod(QFile::encodeName(shared_temp.path()).constData(), 01777);
    const QString own = "app.larkwheel.desktop-" + QString::number(getuid());
    // The runtime folder Qt would fall back to, so that it answers none; then a listener and a held
    // lock on every name in the shared folder a launch could pick.
    make_foreign_folder(shared_temp.path() + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
    make_foreign_folder(shared_temp.path() + "/" + own);
    ForeignSquatter beside(shared_temp.path() + "/" + own + ".sock", shared_temp.path() + "/" + own + ".sock.lock");
    ForeignSquatter inside(shared_temp.path() + "/" + own + "/instance.sock", shared_temp.path() + "/" + own + "/instance.lock");
    ASSERT_TRUE(beside.ready() && inside.ready());

    const std::map<QString, QString> env{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", shared_temp.path()}, {"HOME", home.path()}};
    Shell first(xvfb.display(), env);
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(first.wait_pages_ready());
    EXPECT_TRUE(first.running());
    // The guard still works: a second launch goes to the first.
    Shell second(xvfb.display(), env);
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.wait_exit(), 0);
    EXPECT_TRUE(first.running());
    EXPECT_EQ(beside.heard(), QByteArray());
    EXPECT_EQ(inside.heard(), QByteArray());
    first.send("menu quit");
    EXPECT_EQ(first.wait_exit(), 0);
}

// The offscreen platform offers the X11 interface without a connection: nothing may take it for one.
TEST_F(ShellProcess, RunsOnTheOffscreenPlatformAndTakesASecondLaunch) {
    QTemporaryDir home;
    const std::map<QString, QString> offscreen{{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path()}, {"QT_QPA_PLATFORM", "offscreen"}};
    Shell first(xvfb.display(), offscreen);
    ASSERT_TRUE(first.start() && first.wait_pages_ready()) << qPrintable(first.err.text());
    expect_launch_beside_ends(first, offscreen, 0);
}

TEST_F(ShellProcess, WithoutAStatusBarItemClosingMainQuitsWithZeroAfterWritingTheStores) {
    ASSERT_TRUE(launch({{"LARKWHEEL_TEST_TRAY", "absent"}}));
    shell->eval("main", "window.__LARKWHEEL__.invoke('plugin:store|load', {path: 'quit-check.json'})"
                        ".then(rid => window.__LARKWHEEL__.invoke('plugin:store|set', {rid, key: 'k', value: 7}))"
                        ".then(() => window.__stored = true); 1");
    QDeadlineTimer deadline(kPatienceMs);
    while (shell->eval("main", "window.__stored === true") != "true" && !deadline.hasExpired()) spin(50);
    shell->send("close main");
    EXPECT_EQ(shell->wait_exit(), 0);
    EXPECT_EQ(shell->read_store("quit-check.json"), (QJsonObject{{"k", 7}}));
}

// What a page put in its storage (the active workspace, kept edits) moments before a quit is there at
// the next start, whichever way the quit comes. The web engine writes the storage a while after a page
// changes it; some megabytes of it take longer to write than the rest of the quit.
TEST_F(ShellProcess, AQuitRightAfterAPageWroteItsStorageKeepsItForTheNextStart) {
    for (const QString quit : {"menu quit", "SIGTERM"}) {
        QTemporaryDir home;
        const std::map<QString, QString> env{{"HOME", home.path()}, {"LARKWHEEL_API_BASE", "http://127.0.0.1:9"}};
        Shell first(xvfb.display(), env);
        ASSERT_TRUE(first.start() && first.wait_pages_ready()) << qPrintable(quit);
        ASSERT_EQ(first.eval("main", "localStorage.setItem('bulk', 'x'.repeat(2000000)); localStorage.setItem('kept', 'yes'); 1"), "1");
        if (quit == "SIGTERM") ::kill(pid_t(first.pid()), SIGTERM);
        else first.send(quit);
        ASSERT_EQ(first.wait_exit(), 0) << qPrintable(quit);

        Shell next(xvfb.display(), env);
        ASSERT_TRUE(next.start() && next.wait_pages_ready()) << qPrintable(quit);
        EXPECT_EQ(next.eval("main", "localStorage.getItem('kept')").toStdString(), "\"yes\"") << qPrintable(quit);
    }
}

/// How many hand-overs the shell has taken so far.
qsizetype hand_overs(const Shell& shell) { return shell.out.text().count("test-seam: hand-over from "); }

bool wait_hand_overs(Shell& shell, qsizetype count, int ms) {
    QDeadlineTimer deadline(ms);
    while (hand_overs(shell) < count && !deadline.hasExpired()) spin(20);
    return hand_overs(shell) == count;
}

// A frozen instance answers nobody, and the launches queued on its socket fill the queue: each
// launch ends with status 1, those queued saying that their hand-over was not confirmed, and none
// runs as a second instance on the same data. Once the instance runs again it takes every queued
// hand-over, and later ones.
TEST_F(ShellProcess, AFrozenInstanceAndMoreLaunchesThanItsQueueHoldsLeaveOneInstance) {
    QTemporaryDir home;
    const std::map<QString, QString> shared{{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path()}, {"LARKWHEEL_TEST_GUARD_BACKLOG", "2"}};
    Shell first(xvfb.display(), shared);
    ASSERT_TRUE(first.start() && first.wait_pages_ready());
    ASSERT_EQ(::kill(pid_t(first.pid()), SIGSTOP), 0);
    std::vector<std::unique_ptr<Shell>> launches;
    for (int i = 0; i < 8; ++i) {
        launches.push_back(std::make_unique<Shell>(xvfb.display(), shared));
        ASSERT_TRUE(launches.back()->start());
    }
    int queued = 0;
    for (auto& launch : launches) {
        EXPECT_EQ(launch->wait_exit(), 1) << "a launch became a second instance, or said its hand-over arrived";
        const QString said = launch->err.text();
        if (said.contains("already running but did not confirm that it took this launch; it may still act on it once it answers")) ++queued;
        else EXPECT_TRUE(said.contains("already running but does not answer")) << qPrintable(said);
    }
    EXPECT_GE(queued, 1);
    EXPECT_LT(queued, 8);  // more launches than the queue holds
    ASSERT_EQ(::kill(pid_t(first.pid()), SIGCONT), 0);
    EXPECT_TRUE(wait_hand_overs(first, queued, kPatienceMs)) << hand_overs(first) << " of " << queued;

    Shell later(xvfb.display(), shared);
    ASSERT_TRUE(later.start());
    EXPECT_EQ(later.wait_exit(), 0);
    EXPECT_TRUE(wait_hand_overs(first, queued + 1, kPatienceMs));
    EXPECT_TRUE(first.running());
    first.send("menu quit");
    EXPECT_EQ(first.wait_exit(), 0);
}

// The socket goes only when nobody is there: a listener that takes no connection (its queue full)
// keeps its socket even while nobody holds the lock, and the launch ends without replacing it.
TEST_F(ShellProcess, ALaunchNeverReplacesASocketWhoseListenerIsBusy) {
    QTemporaryDir runtime;
    const QString folder = runtime.filePath("app.larkwheel.desktop-" + QString::number(getuid()));
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(folder + "/instance.sock").constData(), sizeof(address.sun_path) - 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> queued;
    for (int i = 0; i < 8; ++i) {
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        queued.push_back(peer);
        if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
    }
    struct stat before {};
    ASSERT_EQ(::lstat(address.sun_path, &before), 0);

    Shell launch(xvfb.display(), {{"XDG_RUNTIME_DIR", runtime.path()}, {"HOME", runtime.path()}});
    ASSERT_TRUE(launch.start());
    EXPECT_EQ(launch.wait_exit(), 1);
    EXPECT_TRUE(launch.err.text().contains("already running but does not answer")) << qPrintable(launch.err.text());
    struct stat after {};
    ASSERT_EQ(::lstat(address.sun_path, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    for (const int fd : queued) ::close(fd);
    ::close(listener);
}

// An instance that lost its socket (a cleaner emptied the folder) still holds the lock: a launch
// then finds nobody listening, yet starts no second instance.
TEST_F(ShellProcess, ALaunchStartsNoSecondInstanceWhileTheInstanceHoldsTheLockWithoutASocket) {
    QTemporaryDir home;
    const std::map<QString, QString> shared{{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path()}};
    Shell first(xvfb.display(), shared);
    ASSERT_TRUE(first.start() && first.wait_pages_ready());
    ASSERT_TRUE(QFile::remove(home.filePath("app.larkwheel.desktop-" + QString::number(getuid()) + "/instance.sock")));
    expect_launch_beside_ends(first, shared, 1);
}

// Without a display a launch still hands over to the running instance; with none running it ends
// with a message and status 1, never with an abort.
TEST_F(ShellProcess, WithoutADisplayALaunchHandsOverOrEndsWithAMessage) {
    QTemporaryDir home;
    const std::map<QString, QString> shared{{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path()}};
    {
        Shell alone("", shared);
        ASSERT_TRUE(alone.start());
        EXPECT_EQ(alone.wait_exit(), 1);
        EXPECT_TRUE(alone.err.text().contains("Larkwheel cannot open its windows")) << qPrintable(alone.err.text());
    }
    Shell first(xvfb.display(), shared);
    ASSERT_TRUE(first.start() && first.wait_pages_ready());
    Shell headless("", shared);
    ASSERT_TRUE(headless.start());
    EXPECT_EQ(headless.wait_exit(), 0) << qPrintable(headless.err.text());
    EXPECT_TRUE(wait_hand_overs(first, 1, kPatienceMs));
    first.send("menu quit");
    EXPECT_EQ(first.wait_exit(), 0);
}

/// A page's store call on `file`; answers its result as JSON text, or "error <reason>" in quotes.
QString store_call(Shell& shell, const QString& file, const QString& command, const QString& extra, bool auto_save = false) {
    const QString rid = invoke_from(shell, "main", "plugin:store|load",
                                    QStringLiteral("{path: '%1', options: {autoSave: %2}}").arg(file, auto_save ? "true" : "false"));
    return invoke_from(shell, "main", "plugin:store|" + command,
                       QStringLiteral("Object.assign({rid: %1}, %2)").arg(rid.mid(1, rid.size() - 2), extra));
}

// On a disk that fills, each store call that writes fails with the disk's reason, and the quit's
// save of every open store (the sync configuration's among them) fails too: every file keeps its
// last whole value.
TEST_F(ShellProcess, OnAFullDiskStoreWritesFailWithTheReasonAndAQuitEmptiesNoFile) {
    larkwheel_test::FullDiskSeam disk;
    // A configuration stored by an earlier run: its file is open from the start and saved at quit.
    shell = std::make_unique<Shell>(xvfb.display());
    const QByteArray sync_before = "{\n  \"config\": {\n    \"base_url\": \"http://127.0.0.1:9\"\n  }\n}\n";
    ASSERT_TRUE(QDir().mkpath(shell->data_dir()));
    QFile sync(shell->data_dir() + "/sync.json");
    ASSERT_TRUE(sync.open(QIODevice::WriteOnly) && sync.write(sync_before) == sync_before.size());
    sync.close();
    ASSERT_TRUE(shell->start() && shell->wait_pages_ready());
    ASSERT_EQ(store_call(*shell, "preferences.json", "set", "{key: 'theme', value: 'dark'}", true), "\"null\"");
    ASSERT_EQ(store_call(*shell, "settings.json", "set", "{key: 'widgetEnabled', value: true}"), "\"null\"");
    ASSERT_EQ(store_call(*shell, "settings.json", "save", "{}"), "\"null\"");

    disk.fail("flush");
    const QString no_space = QString::fromLocal8Bit(std::strerror(ENOSPC));
    EXPECT_EQ(store_call(*shell, "preferences.json", "set", "{key: 'theme', value: 'light'}", true),
              "\"error cannot write preferences.json: " + no_space + "\"");
    EXPECT_EQ(store_call(*shell, "settings.json", "set", "{key: 'widgetEnabled', value: false}"), "\"null\"");
    EXPECT_EQ(store_call(*shell, "settings.json", "save", "{}"), "\"error cannot write settings.json: " + no_space + "\"");
    shell->send("menu quit");
    EXPECT_EQ(shell->wait_exit(), 0);
    EXPECT_TRUE(shell->err.text().contains("quit without saving a store: cannot write settings.json: " + no_space))
        << qPrintable(shell->err.text());

    EXPECT_EQ(shell->read_store("preferences.json"), (QJsonObject{{"theme", "dark"}}));
    EXPECT_EQ(shell->read_store("settings.json"), (QJsonObject{{"widgetEnabled", true}}));
    QFile sync_after(shell->data_dir() + "/sync.json");
    ASSERT_TRUE(sync_after.open(QIODevice::ReadOnly));
    EXPECT_EQ(sync_after.readAll(), sync_before);
    EXPECT_EQ(QDir(shell->data_dir()).entryList({"*.json*"}, QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"preferences.json", "settings.json", "sync.json"}));
}

QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Store files that a hand edit or a cut-short write left unparseable, the shell's own among them
// (auth.json and sync.json are open from the start, and written at quit): whichever way a page's
// store is written next (only at quit, at once by auto-save, on a page's save), the bytes survive
// beside it, and the store works again from its defaults.
TEST_F(ShellProcess, UnreadableStoreFilesKeepTheirBytesAsideWhicheverWayTheStoreIsWritten) {
    const std::map<QString, QByteArray> unreadable{
        {"preferences.json", R"({"color-mode": "dark", "notify": "on",})"},
        {"settings.json", R"({"widgetEnabled": tru)"},
        {"auth.json", R"({"token": "cut-sh)"},
        {"sync.json", R"({"config": {"base_url": "http://127.0.0.1:9")"},
    };
    const QStringList pages_stores{"preferences.json", "settings.json"};
    for (const QByteArray way : {"quit", "auto_save", "save"}) {
        SCOPED_TRACE(way.constData());
        shell = std::make_unique<Shell>(xvfb.display());
        ASSERT_TRUE(QDir().mkpath(shell->data_dir()));
        for (const auto& [name, bytes] : unreadable) {
            QFile file(shell->data_dir() + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        ASSERT_TRUE(shell->start() && shell->wait_pages_ready());
        for (const QString& name : pages_stores) {
            if (way == "quit") ASSERT_EQ(store_call(*shell, name, "has", "{key: 'k'}"), "\"false\"") << qPrintable(name);
            if (way == "auto_save") ASSERT_EQ(store_call(*shell, name, "set", "{key: 'k', value: 1}", true), "\"null\"") << qPrintable(name);
            if (way == "save") {
                ASSERT_EQ(store_call(*shell, name, "set", "{key: 'k', value: 1}"), "\"null\"") << qPrintable(name);
                ASSERT_EQ(store_call(*shell, name, "save", "{}"), "\"null\"") << qPrintable(name);
            }
        }
        shell->send("menu quit");
        EXPECT_EQ(shell->wait_exit(), 0);

        for (const auto& [name, bytes] : unreadable) {
            const QStringList aside = QDir(shell->data_dir()).entryList({name + ".unreadable-*"}, QDir::Files | QDir::Hidden);
            ASSERT_EQ(aside.size(), 1) << qPrintable(name);
            EXPECT_EQ(bytes_of(shell->data_dir() + "/" + aside.first()), bytes) << qPrintable(name);
            EXPECT_TRUE(shell->err.text().contains("cannot read " + name + ": ")) << qPrintable(shell->err.text());
            EXPECT_TRUE(QFileInfo::exists(shell->data_dir() + "/" + name)) << qPrintable(name);
            if (way != "quit" && pages_stores.contains(name)) EXPECT_EQ(shell->read_store(name).value("k"), QJsonValue(1)) << qPrintable(name);
        }
    }
}

// A named pipe where the shell's own stores should be is neither opened nor waited on: the shell
// starts, its pages load, it ends on SIGTERM, and the pipes are still there.
TEST_F(ShellProcess, NamedPipesInPlaceOfItsOwnStoresHoldUpNeitherTheStartNorTheEnd) {
    shell = std::make_unique<Shell>(xvfb.display());
    ASSERT_TRUE(QDir().mkpath(shell->data_dir()));
    for (const char* name : {"sync.json", "auth.json"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(shell->data_dir() + "/" + name).constData(), 0600), 0) << name;
    ASSERT_TRUE(shell->start() && shell->wait_pages_ready()) << qPrintable(shell->err.text());
    EXPECT_EQ(invoke_from(*shell, "main", "get_auth_token", "{}"), "\"null\"");
    ::kill(pid_t(shell->pid()), SIGTERM);
    EXPECT_EQ(shell->wait_exit(), 0);
    for (const char* name : {"sync.json", "auth.json"}) {
        struct stat found {};
        ASSERT_EQ(::lstat(QFile::encodeName(shell->data_dir() + "/" + name).constData(), &found), 0) << name;
        EXPECT_TRUE(S_ISFIFO(found.st_mode)) << name;
        EXPECT_TRUE(shell->err.text().contains(QStringLiteral("%1 is a named pipe, not a regular file").arg(name))) << qPrintable(shell->err.text());
    }
}

// Without a session bus the secret store lasts only as long as the process: a token an earlier
// version left in auth.json stays there, and the next start finds the user still signed in.
TEST_F(ShellProcess, ALegacyTokenWithoutASecretServiceSurvivesARestart) {
    QTemporaryDir home;
    const std::map<QString, QString> env{{"HOME", home.path()}, {"LARKWHEEL_API_BASE", "http://127.0.0.1:9"}};
    const QString data = home.filePath(".local/share/app.larkwheel.desktop");
    ASSERT_TRUE(QDir().mkpath(data));
    const QByteArray auth = "{\n  \"token\": \"legacy-token\"\n}\n";
    QFile file(data + "/auth.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(auth) == auth.size());
    file.close();
    for (int start = 0; start < 2; ++start) {
        Shell run(xvfb.display(), env);
        ASSERT_TRUE(run.start() && run.wait_pages_ready()) << start;
        EXPECT_EQ(invoke_from(run, "main", "get_auth_token", "{}"), "\"\\\"legacy-token\\\"\"") << start;
        run.send("menu quit");
        EXPECT_EQ(run.wait_exit(), 0) << start;
        EXPECT_EQ(bytes_of(data + "/auth.json"), auth) << start;
    }
}

/// Starts a download of `bytes` zero bytes named `name` from the main window's page; the page keeps
/// what "download:finished" tells it in window.__finished.
void download_from_main(Shell& shell, const QString& name, int bytes) {
    shell.eval("main", QStringLiteral("window.__finished = null; window.__listening = window.__listening || window.__LARKWHEEL__.listen('download:finished', e => window.__finished = "
                                      "JSON.stringify(e.payload)); { const a = document.createElement('a'); a.download = '%1'; "
                                      "a.href = URL.createObjectURL(new Blob([new Uint8Array(%2)])); document.body.append(a); a.click(); } 1")
                           .arg(name)
                           .arg(bytes));
}

QJsonObject download_finished(Shell& shell) {
    QDeadlineTimer deadline(kPatienceMs);
    QString heard;
    while ((heard = shell.eval("main", "window.__finished")) == "null" && !deadline.hasExpired()) spin(50);
    return QJsonDocument::fromJson(QJsonDocument::fromJson("[" + heard.toUtf8() + "]").array().first().toString().toUtf8()).object();
}

// A download larger than the disk's room fails with the reason and leaves no part of itself; the
// file already there keeps its content.
TEST_F(ShellProcess, ADownloadOnAFullDiskFailsWithTheReasonAndLeavesNothing) {
    QTemporaryDir home;
    larkwheel_test::SmallFilesystem downloads(home.filePath("Downloads"), 128);
    if (!downloads.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    QFile kept(home.filePath("Downloads/report.csv"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    kept.close();
    ASSERT_TRUE(launch({{"HOME", home.path()}, {"XDG_RUNTIME_DIR", home.path()}}));

    download_from_main(*shell, "report.csv", 512 * 1024);
    const QJsonObject finished = download_finished(*shell);
    EXPECT_EQ(finished.value("ok"), QJsonValue(false)) << qPrintable(QJsonDocument(finished).toJson());
    EXPECT_EQ(finished.value("fileName"), QJsonValue("report (1).csv"));
    EXPECT_FALSE(finished.value("error").toString().isEmpty());
    QDeadlineTimer deadline(kPatienceMs);
    const auto listing = [&] { return QDir(home.filePath("Downloads")).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    while (listing() != QStringList{"report.csv"} && !deadline.hasExpired()) spin(50);
    EXPECT_EQ(listing(), QStringList{"report.csv"});
    QFile again(home.filePath("Downloads/report.csv"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "kept");

    // With room again a download lands whole, under its name cut to what the file system takes.
    const QString longest = QString::fromUtf8("文").repeated(80) + ".txt";
    download_from_main(*shell, QString::fromUtf8("文").repeated(84) + ".txt", 1000);
    const QJsonObject saved = download_finished(*shell);
    EXPECT_EQ(saved.value("ok"), QJsonValue(true)) << qPrintable(QJsonDocument(saved).toJson());
    EXPECT_EQ(saved.value("fileName"), QJsonValue(longest));
    EXPECT_EQ(QFileInfo(home.filePath("Downloads/" + longest)).size(), 1000);
}

#endif

}  // namespace
