#pragma once

namespace larkwheel::shell {

/// Gives the heap's free pages back to the system. The C library keeps what large blocks leave when
/// freed, so that the files served at the start would stay with the idle shell otherwise.
void return_freed_memory();

}  // namespace larkwheel::shell
