#include "accelerator.h"

#include <QStringList>

#include <map>

namespace larkwheel::shell {
namespace {

constexpr std::uint16_t kShift = 1, kControl = 4, kAlt = 8, kSuper = 64;

std::optional<std::uint16_t> modifier(const QString& name) {
    static const std::map<QString, std::uint16_t> table{
        {"shift", kShift},   {"control", kControl}, {"ctrl", kControl},          {"alt", kAlt},
        {"option", kAlt},    {"super", kSuper},     {"meta", kSuper},            {"command", kSuper},
        {"cmd", kSuper},     {"commandorcontrol", kControl}, {"cmdorctrl", kControl}, {"cmdorcontrol", kControl},
        {"commandorctrl", kControl}};
    const auto found = table.find(name);
    return found == table.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::uint32_t> keysym(const QString& name) {
    static const std::map<QString, std::uint32_t> named{
        {"space", 0x20},      {"enter", 0xff0d},    {"return", 0xff0d},  {"escape", 0xff1b}, {"esc", 0xff1b},
        {"tab", 0xff09},      {"backspace", 0xff08}, {"delete", 0xffff}, {"insert", 0xff63}, {"home", 0xff50},
        {"end", 0xff57},      {"pageup", 0xff55},   {"pagedown", 0xff56}, {"arrowleft", 0xff51}, {"left", 0xff51},
        {"arrowup", 0xff52},  {"up", 0xff52},       {"arrowright", 0xff53}, {"right", 0xff53},
        {"arrowdown", 0xff54}, {"down", 0xff54},    {"minus", 0x2d},     {"equal", 0x3d},    {"comma", 0x2c},
        {"period", 0x2e},     {"slash", 0x2f},      {"semicolon", 0x3b}, {"quote", 0x27},    {"backquote", 0x60},
        {"bracketleft", 0x5b}, {"bracketright", 0x5d}, {"backslash", 0x5c}};
    QString key = name;
    if (key.startsWith("key") && key.size() == 4) key = key.mid(3);
    if (key.startsWith("digit") && key.size() == 6) key = key.mid(5);
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9')))
        return std::uint32_t(key[0].unicode());
    if (key.startsWith('f')) {
        bool number = false;
        const int n = key.mid(1).toInt(&number);
        if (number && n >= 1 && n <= 24) return std::uint32_t(0xffbe + n - 1);
    }
    const auto found = named.find(key);
    return found == named.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

std::optional<Accelerator> parse_accelerator(const QString& text) {
    const QStringList parts = text.toLower().split('+');
    Accelerator out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (i + 1 < parts.size()) {
            const auto mod = modifier(part);
            if (!mod) return std::nullopt;
            out.modifiers |= *mod;
        } else {
            const auto key = keysym(part);
            if (!key) return std::nullopt;
            out.keysym = *key;
        }
    }
    return out;
}

}  // namespace larkwheel::shell
