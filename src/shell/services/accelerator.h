// Key combinations of global shortcuts ("CommandOrControl+Shift+KeyK") as X11 modifiers and keysym.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace larkwheel::shell {

struct Accelerator {
    std::uint16_t modifiers = 0;  // X11 masks: Shift 1, Control 4, Alt (Mod1) 8, Super (Mod4) 64
    std::uint32_t keysym = 0;
    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

/// Modifiers and exactly one key, joined by "+", case-insensitive; nothing when it is no such text.
std::optional<Accelerator> parse_accelerator(const QString& text);

}  // namespace larkwheel::shell
