// Test builds only: lets process tests drive the status-bar menu and the windows from stdin.
#pragma once

#ifdef LARKWHEEL_TEST_SEAMS

namespace larkwheel::shell {
class App;
}

namespace larkwheel_lib {

/// With LARKWHEEL_TEST_CONTROLS set, reads lines from stdin: "menu <id>", "tray-click",
/// "close <label>", "visible <label>", "panel <label>", "eval <label> <script>"; answers on stdout as "test-seam: ...".
void install_test_controls(larkwheel::shell::App& app);

}  // namespace larkwheel_lib

#endif
