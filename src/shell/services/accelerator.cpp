/*
 * Turns the text of a shortcut into the modifier mask and key of an X11 key combination. The text
 * is lowercased and cut at the plus signs; the parts before the last must be modifiers and the
 * last must be a key, and one unknown part empties the whole result. The lookup tables hold
 * lower-case names only, so text has to be lowercased before it reaches them.
 */
#include "accelerator.h"

#include <QStringList>

#include <map>

namespace larkwheel::shell {
namespace {

constexpr std::uint16_t kShift = 1, kControl = 4, kAlt = 8, kSuper = 64;

std::optional<std::uint16_t> modifier(const QString& name) {
    // Several spellings share one mask, so Ctrl+K and Control+K parse to equal results. The
    // combined command-or-control names mean Control here, while command alone means Super.
    static const std::map<QString, std::uint16_t> table{
        {"shift", kShift},   {"control", kControl}, {"ctrl", kControl},  {"alt", kAlt},
        {"option", kAlt},    {"opt", kAlt},         {"super", kSuper},   {"meta", kSuper},
        {"command", kSuper}, {"cmd", kSuper},       {"win", kSuper},     {"commandorcontrol", kControl},
        {"cmdorctrl", kControl}, {"cmdorcontrol", kControl}, {"commandorctrl", kControl}};
    const auto found = table.find(name);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

// Named keys by their key code (lower case), with a few short spellings; X11 keysyms.
const std::map<QString, std::uint32_t>& named_keysyms() {
    static const std::map<QString, std::uint32_t> table{
        {"space", 0x20},          {"enter", 0xff0d},        {"return", 0xff0d},      {"escape", 0xff1b},
        {"esc", 0xff1b},          {"tab", 0xff09},          {"backspace", 0xff08},   {"delete", 0xffff},
        {"insert", 0xff63},       {"home", 0xff50},         {"end", 0xff57},         {"pageup", 0xff55},
        {"pagedown", 0xff56},     {"arrowleft", 0xff51},    {"left", 0xff51},        {"arrowup", 0xff52},
        {"up", 0xff52},           {"arrowright", 0xff53},   {"right", 0xff53},       {"arrowdown", 0xff54},
        {"down", 0xff54},         {"minus", 0x2d},          {"equal", 0x3d},         {"comma", 0x2c},
        {"period", 0x2e},         {"slash", 0x2f},          {"semicolon", 0x3b},     {"quote", 0x27},
        {"backquote", 0x60},      {"bracketleft", 0x5b},    {"bracketright", 0x5d},  {"backslash", 0x5c},
        {"printscreen", 0xff61},  {"scrolllock", 0xff14},   {"pause", 0xff13},       {"contextmenu", 0xff67},
        {"numpadadd", 0xffab},    {"numpadsubtract", 0xffad}, {"numpadmultiply", 0xffaa}, {"numpaddivide", 0xffaf},
        {"numpaddecimal", 0xffae}, {"numpadcomma", 0xffac}, {"numpadequal", 0xffbd}, {"numpadenter", 0xff8d}};
    return table;
}

// Keys of national keyboards that carry different symbols in every layout: their place on the
// keyboard (evdev KEY_102ND, KEY_RO, KEY_YEN, each + 8) is what the page's key code names.
const std::map<QString, std::uint8_t>& placed_keys() {
    static const std::map<QString, std::uint8_t> table{{"intlbackslash", 94}, {"intlro", 97}, {"intlyen", 132}};
    return table;
}

std::optional<Accelerator> key(const QString& name) {
    QString key = name;
    // Page key codes shrink to their last character, keyk to k and digit5 to 5; the size checks
    // leave longer names uncut.
    if (key.startsWith("key") && key.size() == 4) key = key.mid(3);
    if (key.startsWith("digit") && key.size() == 6) key = key.mid(5);
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9')))
        return Accelerator{0, std::uint32_t(key[0].unicode())};
    bool number = false;
    if (key.startsWith('f')) {
        const int n = key.mid(1).toInt(&number);
        // The function keys have consecutive keysyms from F1 at 0xffbe, so f5 gives 0xffbe + 4 =
        // 0xffc2. A number outside the range, as in f25, falls through to the tables and matches
        // nothing.
        if (number && n >= 1 && n <= 24) return Accelerator{0, std::uint32_t(0xffbe + n - 1)};
    }
    if (key.startsWith("numpad") && key.size() == 7) {
        // A single digit is added to the keysym of numpad 0, so numpad7 gives 0xffb7; numpadadd is
        // too long for this branch and is found by name.
        const int n = key.mid(6).toInt(&number);
        if (number) return Accelerator{0, std::uint32_t(0xffb0 + n)};
    }
    if (const auto found = named_keysyms().find(key); found != named_keysyms().end()) return Accelerator{0, found->second};
    if (const auto found = placed_keys().find(key); found != placed_keys().end()) return Accelerator{0, 0, found->second};
    return std::nullopt;
}

}  // namespace

std::optional<Accelerator> parse_accelerator(const QString& text) {
    // Empty text still splits into one empty part, so last() has an element to return and key()
    // refuses it.
    const QStringList parts = text.toLower().split('+');
    std::uint16_t modifiers = 0;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const auto mod = modifier(parts[i].trimmed());
        if (!mod) return std::nullopt;
        modifiers |= *mod;
    }
    auto out = key(parts.last().trimmed());
    if (!out) return std::nullopt;
    // key() leaves the mask at 0. For CommandOrControl+Shift+KeyK the loop has gathered 4 | 1 = 5,
    // which joins keysym 0x6b here.
    out->modifiers = modifiers;
    return out;
}

}  // namespace larkwheel::shell
