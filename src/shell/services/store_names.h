// Which names a page may open as a store: plain file names in the data directory that are not the
// shell's own.
#pragma once

#include <QString>

#include <optional>

namespace larkwheel::shell {

/// Whether `name` may name a store: a plain file name in the data directory, valid Unicode, without
/// any control character. A NUL would cut the name short, and a lone surrogate is written as U+FFFD:
/// either way two names would share one file.
bool valid_store_name(const QString& name);

/// Why a page may not open the store `name`, or nothing when it may. Besides what valid_store_name
/// refuses: the shell's own files and folders, what is kept beside them, and hidden names (the
/// update's working folders and every temporary file are hidden).
std::optional<QString> page_store_refusal(const QString& name);

}  // namespace larkwheel::shell
