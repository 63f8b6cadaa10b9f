/*
 * Decodes the key and signature files, checks that they belong together, then verifies two Ed25519
 * signatures with the one key: the first over the package's hash, the second over that first
 * signature followed by the trusted comment. The cheap checks come first, so a malformed or
 * mismatched signature is refused before the package is read. The trusted comment is handed out
 * only in Verified, once both signatures match.
 */
#include "signature.h"

#include <QIODevice>
#include <QList>

#include <optional>

#include <sodium.h>

namespace larkwheel::shell::updater {
namespace {

// Key and signature blobs share a layout: algorithm, key id, then the key or signature itself.
// With libsodium's 32-byte key and 64-byte signature they are 42 and 74 bytes long, and the
// parsers accept no other size.
constexpr qsizetype kAlgorithmBytes = 2;
constexpr qsizetype kKeyIdBytes = 8;
constexpr qsizetype kSignatureBytes = crypto_sign_BYTES;
constexpr qsizetype kPublicKeyBytes = crypto_sign_PUBLICKEYBYTES;
constexpr qint64 kHashPiece = 1024 * 1024;
// Only the prehashed form: the legacy one signs the whole package, which would have to be in memory.
const QByteArray kPrehashed = QByteArrayLiteral("ED");
// The mark of a public key, which differs from kPrehashed only in case.
const QByteArray kKeyAlgorithm = QByteArrayLiteral("Ed");

// By default Qt skips characters outside the base64 alphabet; this option makes them an error.
// Only whitespace around the text is forgiven.
std::optional<QByteArray> strict_base64(const QByteArray& text) {
    auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

/// The lines of a minisign file, without line ends; the file itself arrives base64-encoded.
std::optional<QList<QByteArray>> file_lines(const QByteArray& base64_file) {
    const auto file = strict_base64(base64_file);
    if (!file) return std::nullopt;
    QList<QByteArray> lines;
    // A '\r' left here would become part of the trusted comment and change the bytes its signature
    // is checked against. A final newline leaves an empty last piece, dropped below.
    for (const auto& line : file->split('\n')) lines.append(line.endsWith('\r') ? line.chopped(1) : line);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

struct PublicKey {
    QByteArray key_id;
    QByteArray key;
};

std::optional<PublicKey> parse_public_key(const QByteArray& base64_file) {
    const auto lines = file_lines(base64_file);
    // The size is tested before at(), which needs an index that exists.
    if (!lines || lines->size() != 2 || !lines->at(0).startsWith("untrusted comment:")) return std::nullopt;
    const auto blob = strict_base64(lines->at(1));
    if (!blob || blob->size() != kAlgorithmBytes + kKeyIdBytes + kPublicKeyBytes || !blob->startsWith(kKeyAlgorithm)) {
        return std::nullopt;
    }
    return PublicKey{blob->mid(kAlgorithmBytes, kKeyIdBytes), blob->mid(kAlgorithmBytes + kKeyIdBytes)};
}

struct Signature {
    QByteArray algorithm;
    QByteArray key_id;
    QByteArray signature;
    QByteArray trusted_comment;
    QByteArray global_signature;
};

std::optional<Signature> parse_signature(const QByteArray& base64_file) {
    const auto lines = file_lines(base64_file);
    const QByteArray trusted_prefix = QByteArrayLiteral("trusted comment: ");
    // Four lines: untrusted comment, signature blob, trusted comment, global signature. The first
    // is tested for its prefix and then ignored, since no signature covers it.
    if (!lines || lines->size() != 4 || !lines->at(0).startsWith("untrusted comment:") ||
        !lines->at(2).startsWith(trusted_prefix)) {
        return std::nullopt;
    }
    const auto blob = strict_base64(lines->at(1));
    const auto global = strict_base64(lines->at(3));
    if (!blob || blob->size() != kAlgorithmBytes + kKeyIdBytes + kSignatureBytes || !global ||
        global->size() != kSignatureBytes) {
        return std::nullopt;
    }
    // The prefix is cut off, its space included, because the global signature covers only the text
    // after it.
    return Signature{blob->left(kAlgorithmBytes), blob->mid(kAlgorithmBytes, kKeyIdBytes),
                     blob->mid(kAlgorithmBytes + kKeyIdBytes), lines->at(2).mid(trusted_prefix.size()), *global};
}

bool verifies(const QByteArray& signature, const QByteArray& message, const QByteArray& key) {
    // libsodium takes no length for the signature or the key and reads a fixed number of bytes
    // from each, so both must have passed the parsers' size checks.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

/// The BLAKE2b-512 hash of what `device` reads to its end; nothing when reading fails.
std::optional<QByteArray> hash_of(QIODevice& device) {
    crypto_generichash_state state;
    // 64 bytes, which is 512 bits. The length goes into BLAKE2b's own parameters, so a shorter one
    // would give a different hash, not the start of this one.
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_init(&state, nullptr, 0, static_cast<size_t>(hash.size()));
    QByteArray piece(kHashPiece, Qt::Uninitialized);
    qint64 read;
    // A read may return less than a full piece, so only the `read` bytes just filled are hashed.
    while ((read = device.read(piece.data(), piece.size())) > 0) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(piece.constData()),
                                  static_cast<unsigned long long>(read));
    }
    // A failed read must not pass for the end, or the hash would cover just part of the package.
    if (read < 0) return std::nullopt;
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(hash.data()), static_cast<size_t>(hash.size()));
    return hash;
}

}  // namespace

Verification verify_signature(QIODevice& package, const QByteArray& signature_base64,
                              const QByteArray& public_key_base64) {
    // Returns 1 when the library is already initialised, so repeated calls are fine and only a
    // negative result is a failure.
    if (sodium_init() < 0) return QStringLiteral("The signature check could not start");
    if (public_key_base64.trimmed().isEmpty()) return QStringLiteral("No update public key is configured");
    const auto key = parse_public_key(public_key_base64);
    if (!key) return QStringLiteral("The configured update public key is malformed");
    const auto signature = parse_signature(signature_base64);
    if (!signature) return QStringLiteral("The update signature is malformed");
    if (signature->algorithm != kPrehashed) return QStringLiteral("The update signature uses an unsupported algorithm");
    // The id is no proof, only a label that allows a clearer message than a failed match; the two
    // signatures below decide.
    if (signature->key_id != key->key_id) return QStringLiteral("The update was signed with another key");

    const std::optional<QByteArray> hash = hash_of(package);
    if (!hash) return QStringLiteral("The downloaded update could not be read");
    if (!verifies(signature->signature, *hash, key->key)) return QStringLiteral("The update signature does not match");
    if (!verifies(signature->global_signature, signature->signature + signature->trusted_comment, key->key)) {
        return QStringLiteral("The update signature's comment does not match");
    }
    return Verified{signature->trusted_comment};
}

}  // namespace larkwheel::shell::updater
