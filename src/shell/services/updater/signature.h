// Checks an update package against its minisign signature (Ed25519 over the BLAKE2b-512 hash of
// the package) and the configured public key, before any of it is unpacked anywhere.
#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

class QIODevice;

namespace larkwheel::shell::updater {

/// A signature that verified, with the trusted comment it vouches for along with the bytes.
struct Verified {
    QByteArray trusted_comment;
};

/// Verified, or the reason not, fit to show.
using Verification = std::variant<Verified, QString>;

/// Checks the bytes `package` reads, from where it stands to its end, against their signature; they
/// are hashed a piece at a time, so a package of any size takes little memory. Both the signature
/// and the key are given as the base64 of their minisign files, as the feed and the build settings
/// carry them.
Verification verify_signature(QIODevice& package, const QByteArray& signature_base64,
                              const QByteArray& public_key_base64);

}  // namespace larkwheel::shell::updater
