// Key combinations of global shortcuts ("CommandOrControl+Shift+KeyK") as X11 modifiers and key.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace larkwheel::shell {

struct Accelerator {
    std::uint16_t modifiers = 0;  // X11 masks: Shift 1, Control 4, Alt (Mod1) 8, Super (Mod4) 64
    std::uint32_t keysym = 0;     // the key's symbol, or 0 for a key named by its place alone
    std::uint8_t keycode = 0;     // for keys with no symbol of their own (IntlRo…): the X11 keycode (evdev)
    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

/// Modifiers and exactly one key, joined by "+", case-insensitive; nothing when it is no such text.
/// Keys are key codes as a web page's key events name them ("KeyK", "Numpad1", "IntlBackslash"),
/// or a letter or digit.
std::optional<Accelerator> parse_accelerator(const QString& text);

}  // namespace larkwheel::shell
