// The running application: context, windows, services, shared state and events to pages.
#pragma once

#include <QJsonValue>
#include <QObject>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "../../config/context.h"
#include "ipc.h"
#include "service.h"

class QWebEngineProfile;

namespace larkwheel::shell {

class AppWindow;

enum class RunEvent { Ready, Reopen, ExitRequested, Exit };

/// Handles the six commands of our own: answers through the reply (at once or later, on the main
/// thread) and returns true, or returns false to leave the call unhandled.
using CommandHandler = std::function<bool(App&, const Invocation&, const Reply&)>;
using SetupHook = std::function<std::optional<QString>(App&)>;  // an error text on failure
using RunEventHandler = std::function<void(App&, RunEvent)>;

class App : public QObject {
    Q_OBJECT
public:
    App(config::Context context, std::vector<std::unique_ptr<Service>> services, CommandHandler dispatcher,
        SetupHook setup);
    ~App() override;

    const config::Context& context() const { return context_; }
    const QString& data_dir() const { return data_dir_; }

    AppWindow* window(const QString& label) const;
    std::vector<AppWindow*> windows() const;
    Service* service(const QString& name) const;
    QStringList page_scripts() const {
        QStringList scripts;
        for (const auto& s : services_)
            if (QString script = s->page_script(); !script.isEmpty()) scripts << script;
        return scripts;
    }
    template <typename T>
    T* service() const {
        for (const auto& s : services_)
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        return nullptr;
    }

    /// Shared state, written once and read from any thread.
    template <typename T>
    void manage(T value) {
        std::lock_guard lock(state_mutex_);
        state_.emplace(std::type_index(typeid(T)), std::make_shared<T>(std::move(value)));
    }
    template <typename T>
    std::shared_ptr<T> state() const {
        std::lock_guard lock(state_mutex_);
        const auto found = state_.find(std::type_index(typeid(T)));
        return found == state_.end() ? nullptr : std::static_pointer_cast<T>(found->second);
    }

    void emit_to(const QString& label, const QString& event, const QJsonValue& payload);
    void emit_all(const QString& event, const QJsonValue& payload);
    /// Runs `task` on the main thread (from any thread).
    void run_on_main(std::function<void()> task);

    /// Capabilities announced to every page ("widget-panel", ...); set before `run`.
    void set_page_capabilities(QStringList capabilities) { page_capabilities_ = std::move(capabilities); }

    void handle_invocation(const Invocation& call, const Reply& reply);
    bool start_services();  // false: a service ended the start-up
    int run(RunEventHandler handler);
    void exit(int code);
    void request_restart() { restart_requested_ = true; }

private:
    void create_windows();
    void load_pages();

    config::Context context_;
    std::vector<std::unique_ptr<Service>> services_;
    CommandHandler dispatcher_;
    SetupHook setup_;
    QString data_dir_;
    QWebEngineProfile* profile_ = nullptr;
    std::vector<std::unique_ptr<AppWindow>> windows_;
    mutable std::mutex state_mutex_;
    std::map<std::type_index, std::shared_ptr<void>> state_;
    RunEventHandler run_handler_;
    QStringList page_capabilities_;
    QString executable_;
    bool restart_requested_ = false;
    bool exiting_ = false;
};

}  // namespace larkwheel::shell
