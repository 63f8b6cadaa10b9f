// Start-up and the run loop of the desktop shell.
#pragma once

#include <QStringList>

#include "../../config/context.h"
#include "../shell/app.h"

namespace larkwheel_lib {

/// Assembles the shell and runs it; ends the process, never returns.
[[noreturn]] void run(int& argc, char** argv);

/// The context function, run on the context thread.
larkwheel::config::Context run_inner(const larkwheel::assets::AssetRecord& assets);

void handle_run_event(larkwheel::shell::App& app, larkwheel::shell::RunEvent event);
void handle_second_instance(larkwheel::shell::App& app, const QStringList& args, const QString& cwd);

}  // namespace larkwheel_lib
