/*
 * Checks three parts of global shortcuts: the parser that turns text into modifier bits and a key,
 * the service that registers and releases combinations, and the filter that reduces auto-repeat to
 * single presses. The parser and the filter run through case tables. Service tests send commands
 * through `call` and mostly replace the X11 grabber with a fake that records grabs in a set owned
 * by the test, so what is really held can be compared with what the service answers. One test
 * reads the page's key table from the source tree, and the last relies on a session without an X11
 * display.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/app.h"
#include "shell/services/accelerator.h"
#include "shell/services/global_shortcut_service.h"
#include "shell/services/key_repeat.h"
#include "test_paths.h"

#include <QFile>
#include <QJsonDocument>

using namespace larkwheel::shell;

namespace {

struct AcceleratorCase {
    const char* name;
    QString text;
    // Empty when the text must be refused.
    std::optional<Accelerator> parsed;
};
void PrintTo(const AcceleratorCase& c, std::ostream* os) { *os << c.name; }

class ParseAccelerator : public testing::TestWithParam<AcceleratorCase> {};

// Compares whole optionals, so a refused text has to give nothing at all, not an accelerator with
// empty fields.
TEST_P(ParseAccelerator, GivesModifiersAndKeysym) { EXPECT_EQ(parse_accelerator(GetParam().text), GetParam().parsed); }

// The modifier bits are those of X11: 1 Shift, 4 Control, 8 Alt, 64 Super. "Ctrl+Alt+Numpad1" thus
// gives 4 | 8 = 12 with keysym 0xffb1. Letters keep their lower-case keysym even with Shift. Keys
// named by place, such as IntlBackslash, have keysym 0 and are told apart by the keycode in the
// third field.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ParseAccelerator,
    testing::Values(AcceleratorCase{"code", "Alt+Shift+KeyK", Accelerator{8 | 1, 'k'}},
                    AcceleratorCase{"letter", "alt+shift+k", Accelerator{8 | 1, 'k'}},
                    AcceleratorCase{"command_or_control", "CommandOrControl+Shift+Space", Accelerator{4 | 1, 0x20}},
                    AcceleratorCase{"super_digit", "Super+Digit1", Accelerator{64, '1'}},
                    AcceleratorCase{"function_key", "Control+F12", Accelerator{4, 0xffc9}},
                    AcceleratorCase{"arrow", "Alt+ArrowUp", Accelerator{8, 0xff52}},
                    AcceleratorCase{"key_only", "F1", Accelerator{0, 0xffbe}},
                    AcceleratorCase{"numpad_digit", "Ctrl+Alt+Numpad1", Accelerator{4 | 8, 0xffb1}},
                    AcceleratorCase{"numpad_add", "Ctrl+NumpadAdd", Accelerator{4, 0xffab}},
                    AcceleratorCase{"win_and_opt", "Win+Opt+KeyA", Accelerator{64 | 8, 'a'}},
                    AcceleratorCase{"intl_key_by_place", "Ctrl+IntlBackslash", Accelerator{4, 0, 94}},
                    AcceleratorCase{"intl_ro", "Alt+IntlRo", Accelerator{8, 0, 97}},
                    AcceleratorCase{"numpad_out_of_range", "Ctrl+Numpad10", std::nullopt},
                    AcceleratorCase{"unknown_modifier", "Hyper+K", std::nullopt},
                    AcceleratorCase{"unknown_key", "Alt+Banana", std::nullopt},
                    AcceleratorCase{"no_key", "Alt+", std::nullopt},
                    AcceleratorCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

/// Grabs as X11 does: refused for keys another application holds, granted again to their holder.
class FakeGrabber : public KeyGrabber {
public:
    // `held` stays the caller's and must outlive the grabber, which writes to it on each granted
    // grab and on each release.
    FakeGrabber(std::set<std::uint32_t>* held, std::set<std::uint32_t> others) : held_(held), others_(std::move(others)) {}
    GrabResult grab(const Accelerator& a) override {
        // Both refusals come before the insert, so a refused grab leaves `held` as it was. Only
        // the keysym is looked at: two combinations on one key with different modifiers would
        // count as one here, so tests need a different key for each.
        if (a.keysym == kNoSuchKey) return GrabResult::no_such_key;
        if (others_.count(a.keysym)) return GrabResult::held_elsewhere;
        held_->insert(a.keysym);
        return GrabResult::granted;
    }
    static constexpr std::uint32_t kNoSuchKey = 0xffc8;  // F11: missing from the test's keyboard
    void ungrab(const Accelerator& a) override { held_->erase(a.keysym); }

private:
    // Shared with the test, which reads it directly after each command.
    std::set<std::uint32_t>* held_;
    std::set<std::uint32_t> others_;
};

// Runs one command and returns its answer. The callback writes to a local by reference, so this
// works only for commands that answer before `invoke` returns; one that does not gives the failure
// "no answer".
InvokeResult call(GlobalShortcutService& service, App& app, const QString& command, const QJsonObject& args) {
    InvokeResult got = InvokeResult::failure("no answer");
    EXPECT_TRUE(service.invoke(app, command, Invocation{"main", command, args}, [&](InvokeResult r) { got = r; }));
    return got;
}

TEST(GlobalShortcuts, RegisterGrabsAndUnregisterReleases) {
    App app({}, {}, nullptr, nullptr);
    std::set<std::uint32_t> held;
    // The handler is dropped because no key is ever pressed here; 'x' plays the key that another
    // application holds.
    GlobalShortcutService service([&](KeyGrabber::Handler) { return std::make_unique<FakeGrabber>(&held, std::set<std::uint32_t>{'x'}); });
    EXPECT_TRUE(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK", "Alt+KeyJ"}}}).ok);
    EXPECT_EQ(held, (std::set<std::uint32_t>{'k', 'j'}));
    EXPECT_EQ(call(service, app, "is_registered", {{"shortcut", "Alt+KeyK"}}).value, QJsonValue(true));
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK"}}}).error,
              "shortcut Alt+KeyK is already registered");
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyX"}}}).error,
              "shortcut Alt+KeyX is held by another application");
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+Nope"}}}).error, "invalid shortcut Alt+Nope");
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+F11"}}}).error,
              "shortcut Alt+F11 names a key this keyboard does not have");
    call(service, app, "unregister", {{"shortcuts", QJsonArray{"Alt+KeyJ"}}});
    // Only 'k' is left: 'j' was released, and none of the four refused registrations added a grab
    // or cost Alt+KeyK its own.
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
    // Both spellings parse to modifiers 8 | 1 and keysym 'x', so the duplicate is found by the
    // parsed combination and not by the text.
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+Shift+KeyX"}}}).error,
              "shortcut Alt+Shift+KeyX is already registered");
    // Releasing goes by the registered spelling: this one was refused, so unregistering it must
    // not take the grab from "Shift+Alt+X".
    call(service, app, "unregister", {{"shortcuts", QJsonArray{"Alt+Shift+KeyX"}}});
    EXPECT_EQ(held, (std::set<std::uint32_t>{'x'}));  // the first registration still has its grab
    EXPECT_EQ(call(service, app, "is_registered", {{"shortcut", "Shift+Alt+X"}}).value, QJsonValue(true));
}

// The page offers exactly the keys and modifier names of its table: the shell takes every one.
TEST(GlobalShortcuts, AcceptsEveryKeyAndModifierThePageOffers) {
    QFile file(larkwheel_test::source_dir() + "/web/settings/shortcuts/global-keys.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray keys = table.value("keys").toArray();
    const QStringList modifiers = table.value("modifiers").toObject().keys();
    // Guards against a table that is missing or has changed shape: `value` would then give an
    // empty array, and the loops below would pass without checking anything.
    ASSERT_GT(keys.size(), 100);
    ASSERT_EQ(modifiers.size(), 11);
    // Holds the keycode as well, since keys named by place share keysym 0: IntlBackslash is (0,
    // 94) and IntlRo is (0, 97).
    std::set<std::pair<std::uint32_t, std::uint8_t>> distinct;
    for (const QJsonValue& key : keys) {
        const auto parsed = parse_accelerator("Ctrl+Alt+" + key.toString());
        ASSERT_TRUE(parsed) << key.toString().toStdString();
        distinct.insert({parsed->keysym, parsed->keycode});
    }
    EXPECT_EQ(distinct.size(), std::size_t(keys.size()));  // no two codes fall on one key
    for (const QString& modifier : modifiers)
        EXPECT_TRUE(parse_accelerator(modifier + "+KeyK")) << modifier.toStdString();
}

struct RepeatStep {
    bool press;
    // The filter has only the order and these times to go by: a release and a press with the same
    // time are a repeat, not a new tap.
    std::uint32_t time;
    bool take = false;  // ask for the real releases after this step
};
struct RepeatCase {
    const char* name;
    std::vector<RepeatStep> steps;
    // Totals over the whole case, including the releases collected after the last step.
    int presses;
    int releases;
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatFilter : public testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatFilter, ReportsOnePressAndOneReleasePerPhysicalPress) {
    KeyRepeatFilter filter;
    int presses = 0, releases = 0;
    for (const RepeatStep& step : GetParam().steps) {
        // Every step uses the same key, 38; `press` adds one only when the filter takes it for a
        // new physical press.
        if (step.press) presses += filter.press(38, step.time);
        else filter.release(38, step.time);
        if (step.take) releases += int(filter.take_releases().size());
    }
    // Collects a release still pending after the last step, such as the one at 900 in
    // "held_pairs".
    releases += int(filter.take_releases().size());
    EXPECT_EQ(presses, GetParam().presses);
    EXPECT_EQ(releases, GetParam().releases);
}

// In "held_pairs" the releases at 670 and 710 are each followed by a press at the same time, so
// they cancel out and only the press at 10 and the release at 900 count. In "two_quick_taps" the
// times 60 and 110 differ, which makes two taps. When a check falls between the release and the
// press at 670, that release has already been handed out: the total is two releases, but still one
// press.
INSTANTIATE_TEST_SUITE_P(
    Keys, RepeatFilter,
    testing::Values(
        RepeatCase{"tap", {{true, 10}, {false, 90}}, 1, 1},
        RepeatCase{"held_pairs", {{true, 10}, {false, 670}, {true, 670}, {false, 710}, {true, 710}, {false, 900}}, 1, 1},
        RepeatCase{"held_pairs_asked_between",
                   {{true, 10}, {false, 670}, {true, 670, true}, {false, 710}, {true, 710, true}, {false, 900, true}}, 1, 1},
        RepeatCase{"repeat_pair_split_by_a_check_is_still_one_press", {{true, 10}, {false, 670, true}, {true, 670}, {false, 900}}, 1, 2},
        RepeatCase{"detectable_repeat", {{true, 10}, {true, 670}, {true, 710}, {false, 900}}, 1, 1},
        RepeatCase{"two_quick_taps", {{true, 10}, {false, 60}, {true, 110}, {false, 160}}, 2, 2},
        RepeatCase{"two_taps_asked_between", {{true, 10}, {false, 60, true}, {true, 110}, {false, 160}}, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlobalShortcuts, WithoutX11RegisteringFailsClearly) {
    App app({}, {}, nullptr, nullptr);
    GlobalShortcutService service;  // the X11 grabber; the tests run offscreen
    EXPECT_EQ(call(service, app, "register", {{"shortcuts", QJsonArray{"Alt+KeyK"}}}).error,
              "global shortcuts need an X11 display, and this session has none");
    // Releasing everything succeeds even though no grab could ever be made.
    EXPECT_TRUE(call(service, app, "unregister_all", {}).ok);
}

}  // namespace
