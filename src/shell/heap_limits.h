#pragma once

namespace larkwheel::shell {

/// Gives the heap's free memory back to the system, and from then on gives it back as it is freed.
/// The C library otherwise keeps what large blocks leave when freed (it raises its limits as they are
/// freed), so that the files served at the start, and any large answer later, stay with the process:
/// some 8 MiB of an idle shell. Called once the start is over, which runs faster on the defaults.
void return_freed_memory();

}  // namespace larkwheel::shell
