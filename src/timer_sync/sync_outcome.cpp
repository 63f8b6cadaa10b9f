/*
 * Judges a poll by its status first, reading the body only for 2xx, and derives the wait after
 * failures.
 */
#include "sync_outcome.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace larkwheel_lib::timer_sync {

PollVerdict judge_poll(std::optional<int> status, const QByteArray& body) {
    if (!status) return {SyncOutcome::Failed, std::nullopt};
    if (*status == 401) return {SyncOutcome::Unauthorized, std::nullopt};
    if (*status < 200 || *status > 299) return {SyncOutcome::Failed, std::nullopt};
    // Wrapped in an array so that a top-level scalar (null, false, 0) parses like any value.
    QJsonParseError error;
    // An empty body gives no element and "1,2" gives two, so both fail the size check below.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "\n]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1) return {SyncOutcome::Failed, std::nullopt};
    return {SyncOutcome::Ok, !doc.array().first().isNull()};
}

std::uint32_t backoff_seconds(std::uint32_t failures) {
    // Capping the shift at 5 keeps it defined for huge counts: 3 gives 8, while 4 gives 16, cut to
    // 15.
    return std::min<std::uint32_t>(1u << std::min<std::uint32_t>(failures, 5), 15);
}

}  // namespace larkwheel_lib::timer_sync
