// Assembles the application: services in registration order, the command handler, the set-up hook.
#pragma once

#include <memory>
#include <vector>

#include "app.h"

namespace larkwheel::shell {

class AppBuilder {
public:
    /// Starts with the shell's own services: application information, events and windows.
    AppBuilder();

    AppBuilder& plugin(std::unique_ptr<Service> service);
    AppBuilder& invoke_handler(CommandHandler handler);
    AppBuilder& setup(SetupHook hook);

    /// The application, or nothing when a service ended the start-up (a second launch).
    std::unique_ptr<App> build(config::Context context);

    std::vector<QString> service_names() const;

private:
    std::vector<std::unique_ptr<Service>> services_;
    CommandHandler dispatcher_;
    SetupHook setup_;
};

}  // namespace larkwheel::shell
