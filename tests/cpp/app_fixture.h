// A headless application for tests: a temporary data directory, the store service, an in-memory
// secret store, and sync tasks recorded instead of run unless a test asks for real ones.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fake_secret_store.h"
#include "lib/commands.h"
#include "lib/macos/secret_jobs.h"
#include "lib/macos/secret_store.h"
#include "lib/setup.h"
#include "shell/app.h"
#include "shell/services/store_service.h"
#include "timer_sync/sync_config.h"

namespace larkwheel_test {

/// A command as the shell runs it, answered at once or later: its answer once it came, or
/// nothing when the dispatcher left it unhandled.
std::optional<larkwheel::shell::InvokeResult> dispatch(larkwheel::shell::App& app, const larkwheel::shell::Invocation& call);

struct StartedTask {
    larkwheel_lib::timer_sync::SyncConfig config;
    std::uint64_t generation;
};

class AppFixture {
public:
    explicit AppFixture(bool record_tasks = true, std::shared_ptr<larkwheel::shell::StoreDisk> disk = larkwheel::shell::posix_store_disk()) {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        larkwheel::config::Context context;
        context.package = {"Larkwheel", "larkwheel", "0.2.7", "", "app.larkwheel.test"};
        QFile icon(":/icons/idle-32.png");
        icon.open(QIODevice::ReadOnly);
        context.default_icon_png = icon.readAll();
        context.permissions = larkwheel::config::permission_table();
        std::vector<std::unique_ptr<larkwheel::shell::Service>> services;
        services.push_back(std::make_unique<larkwheel::shell::StoreService>(std::move(disk)));
        app = std::make_unique<larkwheel::shell::App>(std::move(context), std::move(services), nullptr, nullptr);
        secrets = std::make_shared<FakeSecretStore>();
        app->manage(larkwheel_lib::macos::SecretStoreSlot{secrets});
        if (record_tasks)
            app->manage(larkwheel_lib::timer_sync::SyncTaskLauncher{
                [this](larkwheel::shell::App&, larkwheel_lib::timer_sync::SyncConfig config, std::uint64_t generation) {
                    tasks.push_back({std::move(config), generation});
                }});
    }

    ~AppFixture() {
        if (app) larkwheel_lib::macos::finish_secret_jobs(*app);
    }

    /// The status-bar item, so that the timer image can be read back.
    QSystemTrayIcon& add_tray() {
        tray = std::make_shared<QSystemTrayIcon>();
        app->manage(larkwheel_lib::AppTray{tray});
        return *tray;
    }
    /// 512 for the running image, 32 for the idle one, 0 while none was set.
    int tray_image_size() const {
        const auto sizes = tray->icon().availableSizes();
        return sizes.isEmpty() ? 0 : sizes.first().width();
    }

    /// Waits until every secret-store job queued so far is done and its follow-up has run, and then
    /// every store write asked so far.
    void settle_secret_jobs() {
        bool done = false;
        larkwheel_lib::macos::queue_secret_job(*app, QStringLiteral("settle"), [&done](larkwheel_lib::macos::SecretStore&) {
            return larkwheel_lib::macos::AfterSecretJob([&done] { done = true; });
        });
        QDeadlineTimer deadline(10000);
        while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(done);
        app->service<larkwheel::shell::StoreService>()->finish_writes();
    }

    /// A page's call from `window`, once answered (answers may come after a write off this thread).
    larkwheel::shell::InvokeResult invoke(const QString& command, const QJsonObject& args, const QString& window = QStringLiteral("main")) {
        std::optional<larkwheel::shell::InvokeResult> got;
        app->handle_invocation(larkwheel::shell::Invocation{window, command, args}, [&](larkwheel::shell::InvokeResult r) { got = r; });
        QDeadlineTimer deadline(10000);
        while (!got && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return got ? *got : larkwheel::shell::InvokeResult::failure("no answer");
    }

    QString data_path(const QString& name) const { return app->data_dir() + "/" + name; }
    /// The file once every store write asked so far is done.
    QJsonObject read_file(const QString& name) const {
        app->service<larkwheel::shell::StoreService>()->finish_writes();
        QFile file(data_path(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    void write_file(const QString& name, const QJsonObject& values) const {
        QFile file(data_path(name));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(values).toJson());
    }

    QTemporaryDir dir;
    std::unique_ptr<larkwheel::shell::App> app;
    std::shared_ptr<FakeSecretStore> secrets;
    std::shared_ptr<QSystemTrayIcon> tray;
    std::vector<StartedTask> tasks;
};

inline std::optional<larkwheel::shell::InvokeResult> dispatch(larkwheel::shell::App& app,
                                                              const larkwheel::shell::Invocation& call) {
    std::optional<larkwheel::shell::InvokeResult> answer;
    const bool handled = larkwheel_lib::dispatch_command(app, call, [&](larkwheel::shell::InvokeResult r) { answer = r; });
    if (!handled) return std::nullopt;
    QDeadlineTimer deadline(10000);
    while (!answer && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return answer;
}

}  // namespace larkwheel_test
