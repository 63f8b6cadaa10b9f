#include "update_source.h"

namespace larkwheel::shell::updater {
namespace {

#ifdef LARKWHEEL_TEST_SEAMS
// Test builds only: process tests point the updater at a feed on loopback, trust that run's own
// certificate authority and use that run's key.
QString test_setting(const char* name, const QString& otherwise) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : otherwise;
}
#else
QString test_setting(const char*, const QString& otherwise) { return otherwise; }
#endif

}  // namespace

std::optional<UpdateSource> update_source(const config::UpdaterConfig& config) {
    const QString feed = test_setting("LARKWHEEL_TEST_UPDATE_FEED", config.endpoints.empty() ? QString() : config.endpoints.front());
    const QString key = test_setting("LARKWHEEL_TEST_UPDATE_PUBKEY", config.public_key).trimmed();
    if (feed.isEmpty() || key.isEmpty()) return std::nullopt;
    return UpdateSource{QUrl(feed), key.toLatin1(), test_setting("LARKWHEEL_TEST_UPDATE_CA", {})};
}

}  // namespace larkwheel::shell::updater
