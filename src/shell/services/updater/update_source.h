// Where this build's updates come from: the feed's address and the key that packages must be
// signed with. A build given neither never checks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

#include "context.h"

namespace larkwheel::shell::updater {

struct UpdateSource {
    QUrl feed;
    QByteArray public_key;  // base64 of a minisign public-key file
    QString extra_ca_file;  // a certificate authority trusted besides the system's; test builds only
};

/// The build's update source, or nothing when it has no feed address or no key.
std::optional<UpdateSource> update_source(const config::UpdaterConfig& config);

}  // namespace larkwheel::shell::updater
