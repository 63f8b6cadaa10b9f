// Real processes for the shell's process tests: Xvfb, the shell (a test build, driven through its
// stdin controls) and the dev service.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <map>

#include <sys/stat.h>

#include "test_paths.h"

namespace larkwheel_test {

/// Output of a process as it arrives, searchable from a mark.
class Output {
public:
    void add(const QByteArray& text) { text_ += QString::fromUtf8(text); }
    const QString& text() const { return text_; }
    qsizetype mark() const { return text_.size(); }

private:
    QString text_;
};

/// How long a wait for something a process will do may last before it counts as never: long, since a
/// machine running the suites side by side is slow to start a shell and to answer. A deadline that is
/// the behaviour under test (a wait of the shell's own) is the test's, not this.
inline constexpr int kPatienceMs = 60000;

inline void spin(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Xvfb {
public:
    Xvfb() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
        process_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        if (process_.waitForReadyRead(kPatienceMs)) display_ = ":" + QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~Xvfb() {
        process_.terminate();
        process_.waitForFinished(kPatienceMs);
    }
    const QString& display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};

class DevService {
public:
    static QString source_root() { return QDir(web_dist() + "/../..").canonicalPath(); }

    bool start(int port = 0) {
        process_.setWorkingDirectory(source_root());
        process_.setStandardErrorFile(QProcess::nullDevice());
        // node itself, so that stopping it stops the server (npx would leave it behind).
        process_.start("node", {"--import", "tsx", "dev-service/src/main.ts", "--port", QString::number(port), "--test-mode"});
        QDeadlineTimer deadline(kPatienceMs);
        static const QRegularExpression listening("listening (http://127\\.0\\.0\\.1:(\\d+))");
        while (!deadline.hasExpired()) {
            process_.waitForReadyRead(200);
            out_ += QString::fromUtf8(process_.readAllStandardOutput());
            const auto match = listening.match(out_);
            if (match.hasMatch()) {
                base_ = match.captured(1);
                port_ = match.captured(2).toInt();
                return true;
            }
            if (process_.state() == QProcess::NotRunning) return false;
        }
        return false;
    }
    void stop() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
        out_.clear();
    }
    ~DevService() { stop(); }

    const QString& base() const { return base_; }
    int port() const { return port_; }

    /// A JSON request; answers the status and the parsed body.
    std::pair<int, QJsonObject> request(const QByteArray& method, const QString& path, const QJsonObject& body = {},
                                        const QString& token = {}) {
        QNetworkRequest request(QUrl(base_ + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = net_.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kPatienceMs, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return {status, answer};
    }
    /// A new user; answers its sign-in token.
    QString seed_user(const QString& email) {
        const auto [status, body] = request("POST", "/__test/seed", {{"users", QJsonArray{QJsonObject{{"email", email}}}}});
        return body.value("users").toArray().first().toObject().value("token").toString();
    }

private:
    QProcess process_;
    QString out_;
    QString base_;
    int port_ = 0;
    QNetworkAccessManager net_;
};

class Shell {
public:
    explicit Shell(const QString& display, const std::map<QString, QString>& overrides = {}) {
        ::chmod(runtime_.path().toLocal8Bit().constData(), 0700);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "LARKWHEEL_API_BASE", "WAYLAND_DISPLAY"})
            env.remove(name);
        // No secret service answers here: the shell keeps its tokens in memory.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime_.path() + "/no-bus");
        env.insert("HOME", home_.path());
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("DISPLAY", display);
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Less motion: a running timer's endless animations would keep the software renderer busy.
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--force-prefers-reduced-motion");
        env.insert("LARKWHEEL_TEST_CONTROLS", "1");
        env.insert("LARKWHEEL_TEST_TRAY_LOG", "1");
        env.insert("LARKWHEEL_TEST_TRAY", "present");  // Xvfb has no tray host
        for (const auto& [name, value] : overrides) env.insert(name, value);
        process_.setProcessEnvironment(env);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { out.add(process_.readAllStandardOutput()); });
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { err.add(process_.readAllStandardError()); });
    }
    ~Shell() {
        if (process_.state() != QProcess::NotRunning) {
            send("menu quit");
            if (!process_.waitForFinished(10000)) process_.kill();
        }
    }

    QString data_dir() const { return home_.path() + "/.local/share/app.larkwheel.desktop"; }
    QString runtime_dir() const { return runtime_.path(); }

    bool start(const QStringList& args = {}) {
        process_.start(QCoreApplication::applicationDirPath() + "/larkwheel", args);
        return process_.waitForStarted(kPatienceMs);
    }
    void send(const QString& line) { process_.write((line + "\n").toUtf8()); }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }

    /// Waits for `text` in standard output after `mark`.
    bool wait_for(const QString& text, int ms, qsizetype mark = 0) {
        QDeadlineTimer deadline(ms);
        while (out.text().indexOf(text, mark) < 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return out.text().indexOf(text, mark) >= 0;
    }
    /// Evaluates a script in a window's page; answers its result as JSON text.
    QString eval(const QString& label, const QString& script) {
        const qsizetype mark = out.mark();
        send("eval " + label + " " + script);
        if (!wait_for("test-seam: eval ", kPatienceMs, mark)) return {};
        const qsizetype at = out.text().indexOf("test-seam: eval ", mark) + 16;
        return out.text().mid(at, out.text().indexOf('\n', at) - at);
    }
    bool wait_pages_ready() {
        for (const char* label : {"main", "widget"}) {
            QDeadlineTimer deadline(kPatienceMs);
            // Until its page starts loading, a view holds a blank document that is already complete.
            while (eval(label, "!!window.__LARKWHEEL__ && document.readyState === 'complete'") != "true")
                if (deadline.hasExpired()) return false;
        }
        return true;
    }
    QJsonObject read_store(const QString& name) const {
        QFile file(data_dir() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
    }
    /// Waits for the process to end; answers its exit code, or -1.
    int wait_exit(int ms = kPatienceMs) {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms)) return -1;
        QCoreApplication::processEvents();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    Output out;
    Output err;

private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QProcess process_;
};

}  // namespace larkwheel_test
