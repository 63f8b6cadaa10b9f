/*
 * Answers the page's questions about the application from the package data in the app's context,
 * and about the framework from the Qt library in use at run time. An unknown command returns false
 * and leaves the reply uncalled.
 */
#include "app_service.h"

#include "../app.h"

namespace larkwheel::shell {

bool AppService::invoke(App& app, const QString& command, const Invocation&, const Reply& reply) {
    const auto& package = app.context().package;
    if (command == "version") return answer(reply, InvokeResult::success(package.version));
    if (command == "name") return answer(reply, InvokeResult::success(package.product_name));
    if (command == "identifier") return answer(reply, InvokeResult::success(package.identifier));
    if (command == "framework_version") return answer(reply, InvokeResult::success(QString::fromLatin1(qVersion())));
    if (command == "bundle_type") return answer(reply, InvokeResult::success());  // not an installed bundle
    return false;
}

}  // namespace larkwheel::shell
