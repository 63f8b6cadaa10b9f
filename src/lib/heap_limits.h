#pragma once

namespace larkwheel_lib {

/// Makes the C library give freed memory back to the system at once. By default it raises its limits
/// as large blocks are freed, so that the files served at the start (and any large answer later)
/// stay with the process after their use: some 8 MiB of an idle shell.
void return_freed_memory_at_once();

}  // namespace larkwheel_lib
