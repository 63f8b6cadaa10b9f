// Checks an update package against its minisign signature (Ed25519 over the BLAKE2b-512 hash of
// the package) and the configured public key, before any of it is written anywhere.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace larkwheel::shell::updater {

/// Nothing when `package` verifies; else the reason, fit to show. Both the signature and the key
/// are given as the base64 of their minisign files, as the feed and the build settings carry them.
std::optional<QString> verify_signature(const QByteArray& package, const QByteArray& signature_base64,
                                        const QByteArray& public_key_base64);

}  // namespace larkwheel::shell::updater
