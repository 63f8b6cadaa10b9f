/*
 * Checks who may show a desktop notification and whether a profile can show one at all.
 * DesktopNotifications takes ownership of a notifier; here that is a RecordingNotifier, whose list
 * of shown messages the tests read back. The first suite varies the origin of the page that asks,
 * the second what is installed on a profile.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "shell/services/notifications/desktop_notifications.h"
#include "shell/services/notifications/recording_notifier.h"

using namespace larkwheel::shell;

namespace {

struct OriginCase {
    const char* name;
    const char* origin;
    bool shown;
};
void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.name; }

class PresentByOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(PresentByOrigin, ShowsOnlyOurOwnPagesUnderTheAppsNameAndIcon) {
    auto recorder = std::make_unique<RecordingNotifier>();
    // Taken before the recorder is moved away. The pointer stays good because `notifications` owns
    // the recorder until the end of the test.
    auto* shown = &recorder->shown;
    QImage icon(4, 4, QImage::Format_RGBA8888);
    icon.fill(Qt::red);
    DesktopNotifications notifications(std::move(recorder), "Larkwheel", icon, nullptr);

    EXPECT_EQ(notifications.present(QUrl(GetParam().origin), "Timer idle", "You haven't tracked time in 30 minutes."),
              GetParam().shown);

    // A refusal must not reach the notifier at all. The size is asserted first because front() on
    // an empty list is undefined.
    ASSERT_EQ(shown->size(), GetParam().shown ? 1u : 0u);
    if (!GetParam().shown) return;
    EXPECT_EQ(shown->front().app_name, "Larkwheel");
    EXPECT_EQ(shown->front().app_icon, icon);
    EXPECT_EQ(shown->front().title, "Timer idle");
    EXPECT_EQ(shown->front().body, "You haven't tracked time in 30 minutes.");
}

INSTANTIATE_TEST_SUITE_P(
    Origins, PresentByOrigin,
    testing::Values(OriginCase{"own", "larkwheel://localhost", true},
                    OriginCase{"own_with_path", "larkwheel://localhost/settings", true},
                    OriginCase{"other_host_on_our_scheme", "larkwheel://evil.example", false},
                    OriginCase{"web_page", "https://example.com", false},
                    OriginCase{"local_file", "file:///tmp/page.html", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct AvailabilityCase {
    const char* name;
    bool installed;
    bool service_answers;
    bool available;
};
void PrintTo(const AvailabilityCase& c, std::ostream* os) { *os << c.name; }

class Availability : public testing::TestWithParam<AvailabilityCase> {};

TEST_P(Availability, FollowsTheInstalledNotifier) {
    QObject profile;
    // No pointer is kept here: the object is tied to `profile`, and available_for has to find it
    // from there.
    if (GetParam().installed)
        new DesktopNotifications(std::make_unique<RecordingNotifier>(GetParam().service_answers), "Larkwheel", {}, &profile);
    EXPECT_EQ(DesktopNotifications::available_for(&profile), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Availability,
                         testing::Values(AvailabilityCase{"service_answers", true, true, true},
                                         AvailabilityCase{"no_service", true, false, false},
                                         AvailabilityCase{"nothing_installed", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
