/*
 * Collects services and hooks, then hands them all to a new App and starts its services. The
 * built-in services come first and plugins follow in the order of their calls. build() moves the
 * collected parts out, so a builder serves for one application, and service_names() must be read
 * before it.
 */
#include "builder.h"

#include "services/app_service.h"
#include "services/event_service.h"
#include "services/window_service.h"

namespace larkwheel::shell {

AppBuilder::AppBuilder() {
    services_.push_back(std::make_unique<AppService>());
    services_.push_back(std::make_unique<EventService>());
    services_.push_back(std::make_unique<WindowService>());
}

AppBuilder& AppBuilder::plugin(std::unique_ptr<Service> service) {
    services_.push_back(std::move(service));
    return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
    dispatcher_ = std::move(handler);
    return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

std::vector<QString> AppBuilder::service_names() const {
    std::vector<QString> names;
    for (const auto& s : services_) names.push_back(s->name());
    return names;
}

std::unique_ptr<App> AppBuilder::build(config::Context context) {
    auto app = std::make_unique<App>(std::move(context), std::move(services_), std::move(dispatcher_), std::move(setup_));
    // Returning nothing here also destroys the App just made, with the services it owns.
    if (!app->start_services()) return nullptr;
    return app;
}

}  // namespace larkwheel::shell
