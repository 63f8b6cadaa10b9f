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

class FakeGrabber : public KeyGrabber {
public:
    explicit FakeGrabber(std::set<std::uint32_t>* held) : held_(held) {}
    bool grab(const Accelerator& a) override { return held_->insert(a.keysym).second; }
    void ungrab(const Accelerator& a) override { held_->erase(a.keysym); }

private:
    std::set<std::uint32_t>* held_;
};

InvokeResult call(GlobalShortcutService& service, App& app, const QString& command, const QJsonObject& args) {
    InvokeResult got = InvokeResult::failure("no answer");
    EXPECT_TRUE(service.invoke(app, command, Invocation{"main", command, args}, [&](InvokeResult r) { got = r; }));
    return got;
}

TEST(GlobalShortcuts, RegisterGrabsAndUnregisterReleases) {
    App app({}, {}, nullptr, nullptr);
    std::set<std::uint32_t> held{'x'};  // held by another application
    GlobalShortcutService service([&](KeyGrabber::Handler) { return std::make_unique<FakeGrabber>(&held); });
    EXPECT_TRUE(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK", "Alt+KeyJ"}}}).ok);
    EXPECT_EQ(held, (std::set<std::uint32_t>{'x', 'k', 'j'}));
    EXPECT_EQ(call(service, app, "is_registered", {{"shortcut", "Alt+KeyK"}}).value, QJsonValue(true));
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK"}}}).error,
              "shortcut Alt+KeyK is already registered");
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyX"}}}).error,
              "shortcut Alt+KeyX is held by another application");
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+Nope"}}}).error, "invalid shortcut Alt+Nope");
    call(service, app, "unregister", {{"shortcuts", QJsonArray{"Alt+KeyJ"}}});
    EXPECT_EQ(held, (std::set<std::uint32_t>{'x', 'k'}));
    call(service, app, "unregister_all", {});
    EXPECT_EQ(held, (std::set<std::uint32_t>{'x'}));
    EXPECT_EQ(call(service, app, "is_registered", {{"shortcut", "Alt+KeyK"}}).value, QJsonValue(false));
}

TEST(GlobalShortcuts, WithoutX11RegisteringFailsClearly) {
    App app({}, {}, nullptr, nullptr);
    GlobalShortcutService service;  // the X11 grabber; the tests run offscreen
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK"}}}).error,
              "global shortcuts need an X11 display, and this session has none");
    EXPECT_TRUE(call(service, app, "unregister_all", {}).ok);
}

}  // namespace
