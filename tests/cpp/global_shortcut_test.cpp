#include <gtest/gtest.h>

#include <set>

#include "shell/app.h"
#include "shell/services/accelerator.h"
#include "shell/services/global_shortcut_service.h"

using namespace larkwheel::shell;

namespace {

struct AcceleratorCase {
    const char* name;
    QString text;
    std::optional<Accelerator> parsed;
};
void PrintTo(const AcceleratorCase& c, std::ostream* os) { *os << c.name; }

class ParseAccelerator : public testing::TestWithParam<AcceleratorCase> {};

TEST_P(ParseAccelerator, GivesModifiersAndKeysym) { EXPECT_EQ(parse_accelerator(GetParam().text), GetParam().parsed); }

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ParseAccelerator,
    testing::Values(AcceleratorCase{"code", "Alt+Shift+KeyK", Accelerator{8 | 1, 'k'}},
                    AcceleratorCase{"letter", "alt+shift+k", Accelerator{8 | 1, 'k'}},
                    AcceleratorCase{"command_or_control", "CommandOrControl+Shift+Space", Accelerator{4 | 1, 0x20}},
                    AcceleratorCase{"super_digit", "Super+Digit1", Accelerator{64, '1'}},
                    AcceleratorCase{"function_key", "Control+F12", Accelerator{4, 0xffc9}},
                    AcceleratorCase{"arrow", "Alt+ArrowUp", Accelerator{8, 0xff52}},
                    AcceleratorCase{"key_only", "F1", Accelerator{0, 0xffbe}},
                    AcceleratorCase{"unknown_modifier", "Hyper+K", std::nullopt},
                    AcceleratorCase{"unknown_key", "Alt+Banana", std::nullopt},
                    AcceleratorCase{"no_key", "Alt+", std::nullopt},
                    AcceleratorCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

/// Grabs as X11 does: refused for keys another application holds, granted again to their holder.
class FakeGrabber : public KeyGrabber {
public:
    FakeGrabber(std::set<std::uint32_t>* held, std::set<std::uint32_t> others) : held_(held), others_(std::move(others)) {}
    bool grab(const Accelerator& a) override {
        if (others_.count(a.keysym)) return false;
        held_->insert(a.keysym);
        return true;
    }
    void ungrab(const Accelerator& a) override { held_->erase(a.keysym); }

private:
    std::set<std::uint32_t>* held_;
    std::set<std::uint32_t> others_;
};

InvokeResult call(GlobalShortcutService& service, App& app, const QString& command, const QJsonObject& args) {
    InvokeResult got = InvokeResult::failure("no answer");
    EXPECT_TRUE(service.invoke(app, command, Invocation{"main", command, args}, [&](InvokeResult r) { got = r; }));
    return got;
}

TEST(GlobalShortcuts, RegisterGrabsAndUnregisterReleases) {
    App app({}, {}, nullptr, nullptr);
    std::set<std::uint32_t> held;
    GlobalShortcutService service([&](KeyGrabber::Handler) { return std::make_unique<FakeGrabber>(&held, std::set<std::uint32_t>{'x'}); });
    EXPECT_TRUE(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK", "Alt+KeyJ"}}}).ok);
    EXPECT_EQ(held, (std::set<std::uint32_t>{'k', 'j'}));
    EXPECT_EQ(call(service, app, "is_registered", {{"shortcut", "Alt+KeyK"}}).value, QJsonValue(true));
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK"}}}).error,
              "shortcut Alt+KeyK is already registered");
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyX"}}}).error,
              "shortcut Alt+KeyX is held by another application");
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+Nope"}}}).error, "invalid shortcut Alt+Nope");
    call(service, app, "unregister", {{"shortcuts", QJsonArray{"Alt+KeyJ"}}});
    EXPECT_EQ(held, (std::set<std::uint32_t>{'k'}));
    call(service, app, "unregister_all", {});
    EXPECT_EQ(held, (std::set<std::uint32_t>{}));
    EXPECT_EQ(call(service, app, "is_registered", {{"shortcut", "Alt+KeyK"}}).value, QJsonValue(false));
}

TEST(GlobalShortcuts, AnotherSpellingOfAHeldCombinationIsRefused) {
    App app({}, {}, nullptr, nullptr);
    std::set<std::uint32_t> held;
    GlobalShortcutService service([&](KeyGrabber::Handler) { return std::make_unique<FakeGrabber>(&held, std::set<std::uint32_t>{}); });
    EXPECT_TRUE(call(service, app, "register", {{"shortcuts", QJsonArray{"Shift+Alt+X"}}}).ok);
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+Shift+KeyX"}}}).error,
              "shortcut Alt+Shift+KeyX is already registered");
    call(service, app, "unregister", {{"shortcuts", QJsonArray{"Alt+Shift+KeyX"}}});
    EXPECT_EQ(held, (std::set<std::uint32_t>{'x'}));  // the first registration still has its grab
    EXPECT_EQ(call(service, app, "is_registered", {{"shortcut", "Shift+Alt+X"}}).value, QJsonValue(true));
}

TEST(GlobalShortcuts, WithoutX11RegisteringFailsClearly) {
    App app({}, {}, nullptr, nullptr);
    GlobalShortcutService service;  // the X11 grabber; the tests run offscreen
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK"}}}).error,
              "global shortcuts need an X11 display, and this session has none");
    EXPECT_TRUE(call(service, app, "unregister_all", {}).ok);
}

}  // namespace
