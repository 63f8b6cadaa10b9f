// The updater service as the page drives it: what a check leaves on offer, and what an install
// may fetch. The feed and packages come from a table instead of the network.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QThread>

#include <functional>
#include <map>

#include "fake_service.h"
#include "shell/app.h"
#include "shell/services/updater_service.h"
#include "update_signing.h"

using larkwheel::shell::App;
using larkwheel::shell::Invocation;
using larkwheel::shell::InvokeResult;
using larkwheel::shell::UpdaterService;
using larkwheel::shell::updater::BodyDone;
using larkwheel::shell::updater::BodySink;
using larkwheel::test_support::TestKey;

namespace {

const QString kFeedUrl = QStringLiteral("https://u.test/api/updates/latest.json");

// Builds a feed with a single entry, keyed by the platform the tests run on, so the service finds
// its own package in it. The default signature is good enough for a check to accept the feed but
// is refused as malformed at install, so no test here gets as far as a real update.
QByteArray feed_of(const QString& version, const QString& url, const QString& signature = QStringLiteral("c2ln")) {
    return QStringLiteral(R"({"version":"%1","platforms":{"%2":{"url":"%3","signature":"%4"}}})")
        .arg(version, larkwheel::shell::updater::current_platform(), url, signature)
        .toUtf8();
}

QString package_url(const QString& version) { return QStringLiteral("https://u.test/larkwheel-%1.tar.gz").arg(version); }

class UpdaterOffers : public testing::Test {
protected:
    // The defaults give a configured build at version 0.2.7, so a feed naming 9.9.x counts as
    // newer. Derived fixtures pass their own updater settings to take the feed or the key away.
    explicit UpdaterOffers(larkwheel::config::UpdaterConfig updater = {{kFeedUrl}, TestKey().public_file()}) {
        larkwheel::config::Context context;
        context.permissions = larkwheel::config::permission_table();
        context.package.version = QStringLiteral("0.2.7");
        context.updater = std::move(updater);
        std::vector<std::unique_ptr<larkwheel::shell::Service>> services;
        services.push_back(std::make_unique<UpdaterService>([this](const QUrl& url, qint64, BodySink sink, BodyDone done) {
            // Recorded before anything is answered, so failed and held requests count as fetched
            // too.
            fetched.append(url.toString());
            // A held request gets neither data nor an ending until the test calls the stored
            // callbacks itself.
            if (hold_answers) return held.push_back(Held{std::move(sink), std::move(done)});
            const auto body = bodies.find(url.toString());
            // A URL missing from the table stands for a network failure: done carries the error
            // and sink is never called.
            if (body == bodies.end()) return done(QStringLiteral("The update server could not be reached: not found"));
            sink(body->second);
            done(std::nullopt);
        }));
        app = std::make_unique<App>(std::move(context), std::move(services), nullptr, nullptr);
    }

    // Turns the callback interface into a plain return value. The answer may come during
    // handle_invocation or later from a worker, so this waits for it; if none comes, the test is
    // marked failed and the caller gets a "no answer" failure instead of an empty optional.
    InvokeResult call(const QString& command, const QJsonObject& args = {}) {
        std::optional<InvokeResult> got;
        app->handle_invocation(Invocation{QStringLiteral("main"), command, args}, [&](InvokeResult r) { got = r; });
        EXPECT_TRUE(larkwheel_test::wait_until([&] { return got.has_value(); }));
        return got.value_or(InvokeResult::failure(QStringLiteral("no answer")));
    }
    InvokeResult check_offering(const QString& version) {
        bodies[kFeedUrl] = feed_of(version, package_url(version));
        return call(QStringLiteral("plugin:updater|check"));
    }
    InvokeResult install(const QString& version) {
        return call(QStringLiteral("plugin:updater|download_and_install"), {{"version", version}});
    }
    // Drops the feed requests and keeps the rest in request order, repeats included, so a package
    // fetched twice would show up twice.
    QStringList packages_fetched() const {
        QStringList packages = fetched;
        packages.removeAll(kFeedUrl);
        return packages;
    }

    std::map<QString, QByteArray> bodies;
    QStringList fetched;
    bool hold_answers = false;
    // The two callbacks of one unanswered request, stored in the order the requests were made:
    // held[0] is the oldest.
    struct Held {
        BodySink sink;
        BodyDone done;
    };
    std::vector<Held> held;
    // Declared last so that it is destroyed first: the fetcher inside it uses the members above
    // through this.
    std::unique_ptr<App> app;
};

TEST_F(UpdaterOffers, InstallsOnlyTheVersionItIsNamedWhileItIsOnOffer) {
    EXPECT_EQ(check_offering(QStringLiteral("9.9.8")).value.toObject().value("version"), QStringLiteral("9.9.8"));
    // The second check replaces the first offer, so 9.9.8 was valid a moment ago and must now be
    // refused before any download.
    EXPECT_TRUE(check_offering(QStringLiteral("9.9.9")).ok);

    EXPECT_EQ(install(QStringLiteral("9.9.8")).error, QStringLiteral("Version 9.9.8 is no longer on offer; check again"));
    EXPECT_EQ(call(QStringLiteral("plugin:updater|download_and_install")).error, QStringLiteral("Name the version to install"));
    EXPECT_EQ(packages_fetched(), QStringList{});

    // The offered version is fetched and checked; its signature is no good, and nothing else is tried.
    bodies[package_url(QStringLiteral("9.9.9"))] = "package";
    EXPECT_EQ(install(QStringLiteral("9.9.9")).error, QStringLiteral("The update signature is malformed"));
    EXPECT_EQ(packages_fetched(), QStringList{package_url(QStringLiteral("9.9.9"))});
}

TEST_F(UpdaterOffers, ChecksThePackageOffTheCallingThreadAndAnswersOnIt) {
    ASSERT_TRUE(check_offering(QStringLiteral("9.9.9")).ok);
    bodies[package_url(QStringLiteral("9.9.9"))] = "package";
    std::optional<InvokeResult> got;
    // Filled in by the callback, since only there can the delivering thread be seen.
    QThread* answered_on = nullptr;
    app->handle_invocation(Invocation{"main", "plugin:updater|download_and_install", QJsonObject{{"version", "9.9.9"}}},
                           [&](InvokeResult r) {
                               got = r;
                               answered_on = QThread::currentThread();
                           });
    // The package came at once, yet the answer waits for the worker: hashing and unpacking a large
    // package would otherwise hold up the UI thread.
    EXPECT_FALSE(got.has_value());
    ASSERT_TRUE(larkwheel_test::wait_until([&] { return got.has_value(); }));
    EXPECT_EQ(got->error, QStringLiteral("The update signature is malformed"));
    EXPECT_EQ(answered_on, QThread::currentThread());
}

struct FailedCheck {
    const char* name;
    std::optional<QByteArray> feed;  // nothing: the feed is gone
};
// GoogleTest finds this by argument type and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const FailedCheck& c, std::ostream* os) { *os << c.name; }

class FailedCheckClearsTheOffer : public UpdaterOffers, public testing::WithParamInterface<FailedCheck> {};

TEST_P(FailedCheckClearsTheOffer, LeavingNothingToInstall) {
    // A good offer has to exist first; otherwise the refusal below would prove nothing about the
    // failed check.
    ASSERT_TRUE(check_offering(QStringLiteral("9.9.9")).ok);
    if (GetParam().feed) bodies[kFeedUrl] = *GetParam().feed;
    else bodies.erase(kFeedUrl);
    EXPECT_FALSE(call(QStringLiteral("plugin:updater|check")).ok);

    // This message differs from the "no longer on offer" one: it shows that no offer is left at
    // all, not that another version took its place.
    EXPECT_EQ(install(QStringLiteral("9.9.9")).error, QStringLiteral("No update has been offered; check first"));
    EXPECT_EQ(packages_fetched(), QStringList{});
}

// Both feeds that do arrive name 9.9.9 again, the version already on offer, and differ from a good
// feed in one point: an empty signature, or a package URL that is http instead of https.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCheckClearsTheOffer,
    testing::Values(FailedCheck{"feed gone", std::nullopt},
                    FailedCheck{"unsigned", feed_of(QStringLiteral("9.9.9"), package_url(QStringLiteral("9.9.9")), QString())},
                    FailedCheck{"http package", feed_of(QStringLiteral("9.9.9"), QStringLiteral("http://u.test/larkwheel-9.9.9.tar.gz"))}));

// Two checks overlap and finish in reverse order. The older one fails last, and a failed check
// normally clears the offer, so the service has to tell that this answer is out of date.
TEST_F(UpdaterOffers, AnOlderCheckAnsweringLateLeavesTheNewerOffer) {
    hold_answers = true;
    std::optional<InvokeResult> older, newer;
    app->handle_invocation(Invocation{"main", "plugin:updater|check", QJsonObject{}}, [&](InvokeResult r) { older = r; });
    app->handle_invocation(Invocation{"main", "plugin:updater|check", QJsonObject{}}, [&](InvokeResult r) { newer = r; });
    ASSERT_EQ(held.size(), 2u);
    held[1].sink(feed_of(QStringLiteral("9.9.9"), package_url(QStringLiteral("9.9.9"))));
    held[1].done(std::nullopt);
    held[0].done(QStringLiteral("The update server could not be reached: timed out"));
    ASSERT_TRUE(older && newer);
    EXPECT_FALSE(older->ok);

    // The package request must be answered from the table again, or install would wait on a held
    // request.
    hold_answers = false;
    bodies[package_url(QStringLiteral("9.9.9"))] = "package";
    // Reaching the signature error proves that the 9.9.9 offer survived; a cleared offer would
    // have given "No update has been offered; check first".
    EXPECT_EQ(install(QStringLiteral("9.9.9")).error, QStringLiteral("The update signature is malformed"));
}

TEST_F(UpdaterOffers, ABuildWithAFeedAndAKeyOffersUpdates) { EXPECT_TRUE(larkwheel::shell::updates_configured(app->context())); }

struct Unconfigured {
    const char* name;
    larkwheel::config::UpdaterConfig updater;
};
void PrintTo(const Unconfigured& c, std::ostream* os) { *os << c.name; }

class UnconfiguredUpdates : public UpdaterOffers, public testing::WithParamInterface<Unconfigured> {
protected:
    // GetParam is static and GoogleTest sets the parameter before it builds the fixture, so it can
    // be read while the base class is still being constructed.
    UnconfiguredUpdates() : UpdaterOffers(GetParam().updater) {}
};

TEST_P(UnconfiguredUpdates, NeverCheck) {
    EXPECT_FALSE(larkwheel::shell::updates_configured(app->context()));
    EXPECT_EQ(call(QStringLiteral("plugin:updater|check")).error, QStringLiteral("Updates are not configured for this build"));
    // Compares the full list, not packages_fetched, because even a feed request would be wrong
    // here.
    EXPECT_EQ(fetched, QStringList{});
}

// Each case removes one half of the settings and keeps the other, so either one missing is enough
// to turn updates off.
INSTANTIATE_TEST_SUITE_P(Cases, UnconfiguredUpdates,
                         testing::Values(Unconfigured{"no host", {{}, TestKey().public_file()}},
                                         Unconfigured{"no key", {{kFeedUrl}, {}}}));

}  // namespace
