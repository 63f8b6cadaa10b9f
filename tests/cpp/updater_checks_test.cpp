/*
 * Runs three table-driven suites over the decisions that let an update through: the package's
 * signature, the file and version named in the signed comment, and whether the offered version is
 * newer than the running one. Each suite feeds a case struct to a parameterised test that compares
 * an optional. Empty means acceptance in the first two suites and an unreadable version in the
 * third. Signature cases hold functions instead of ready bytes, because the keys they need exist
 * only once the test body has made them. Error texts are compared whole, so a case also fixes
 * which check answers first.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QList>

#include <functional>
#include <variant>

#include "shell/services/updater/release_comment.h"
#include "shell/services/updater/signature.h"
#include "update_signing.h"
#include "shell/services/updater/version.h"

using larkwheel::shell::updater::check_release_comment;
using larkwheel::shell::updater::is_newer_version;
using larkwheel::shell::updater::Verified;
using larkwheel::shell::updater::verify_signature;
using larkwheel::test_support::release_comment;
using larkwheel::test_support::TestKey;

namespace {

// The length of 34 is given because of the nul at index 23. Without it the constructor would stop
// there and keep 23 bytes, and no case would cover content past a nul.
const QByteArray kPackage = QByteArray("larkwheel package bytes\0with a nul", 34);
// Read and hashed in several pieces.
const QByteArray kLargePackage = QByteArray(5 * 1024 * 1024 / 2, 'p');

// Flips the lowest bit of the middle byte, so the length stays the same and only the content gives
// the change away. For kPackage that is index 34 / 2 = 17, where the space 0x20 becomes 0x21. The
// argument is a copy, so the shared constant is untouched; it must not be empty.
QByteArray with_one_byte_changed(QByteArray bytes) {
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
    return bytes;
}

/// A signature file with one line replaced by `line`.
QByteArray with_line(const QByteArray& base64_file, int index, const QByteArray& line) {
    // The decoded file splits into five pieces: 0 the untrusted comment, 1 the base64 of
    // algorithm, key id and signature, 2 the trusted comment, 3 the signature over signature and
    // comment, and 4 an empty piece after the last newline. Joining restores that newline, so only
    // the chosen line differs.
    auto lines = QByteArray::fromBase64(base64_file).split('\n');
    lines[index] = line;
    return lines.join('\n').toBase64();
}

struct SignatureCase {
    const char* name;
    // Called with the signer first and the other key second, like the two functions below. All
    // three get the same pair, so a signature and a public key from one case can belong together.
    std::function<QByteArray(const TestKey&, const TestKey&)> package;
    std::function<QByteArray(const TestKey&, const TestKey&)> signature;
    std::function<QByteArray(const TestKey&, const TestKey&)> key;
    std::optional<QString> error;
};
// GoogleTest finds this overload through the argument's namespace and uses it to show a failing
// case by name.
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class SignatureCheck : public testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureCheck, AcceptsOnlyTheConfiguredKeysSignatureOverTheExactBytes) {
    const TestKey signer, other;
    const auto& c = GetParam();
    // QBuffer works on this array through a pointer, so the bytes need a variable that outlives
    // the check.
    QByteArray bytes = c.package(signer, other);
    QBuffer package(&bytes);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const auto verification = verify_signature(package, c.signature(signer, other), c.key(signer, other));
    if (c.error) {
        // An unexpected acceptance becomes nullopt here and fails as an ordinary mismatch; a bare
        // std::get would throw instead.
        EXPECT_EQ(std::get_if<QString>(&verification) ? std::optional(std::get<QString>(verification)) : std::nullopt, c.error);
    } else {
        // What the signature vouches for besides the bytes comes out with it.
        ASSERT_TRUE(std::holds_alternative<Verified>(verification)) << std::get<QString>(verification).toStdString();
        // This is the default comment of signature_file, so a case that expects acceptance has to
        // sign with that default.
        EXPECT_EQ(std::get<Verified>(verification).trusted_comment, release_comment("larkwheel-0.3.0.tar.gz", "0.3.0"));
    }
}

const auto package = [](const TestKey&, const TestKey&) { return kPackage; };
const auto signed_by_signer = [](const TestKey& s, const TestKey&) { return s.signature_file(kPackage); };
const auto signer_key = [](const TestKey& s, const TestKey&) { return s.public_file(); };

// Each refused case keeps two of the three inputs good and spoils the third. The legacy case
// relabels the algorithm as Ed while still signing the hash, so the label alone must lead to
// refusal. An empty key means none is configured; the malformed one has four base64 characters,
// which hold 3 bytes where algorithm, key id and public key take 2 + 8 + 32 = 42.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignatureCheck,
    testing::Values(
        SignatureCase{"good", package, signed_by_signer, signer_key, std::nullopt},
        SignatureCase{"tampered", [](const TestKey&, const TestKey&) { return with_one_byte_changed(kPackage); },
                      signed_by_signer, signer_key, QStringLiteral("The update signature does not match")},
        SignatureCase{"good, hashed in several pieces", [](const TestKey&, const TestKey&) { return kLargePackage; },
                      [](const TestKey& s, const TestKey&) { return s.signature_file(kLargePackage); }, signer_key, std::nullopt},
        SignatureCase{"changed in its last piece",
                      [](const TestKey&, const TestKey&) {
                          // Only the last byte differs, so a hash that left out the final piece
                          // would still match and this case would catch it.
                          QByteArray changed = kLargePackage;
                          changed[changed.size() - 1] = 'q';
                          return changed;
                      },
                      [](const TestKey& s, const TestKey&) { return s.signature_file(kLargePackage); }, signer_key,
                      QStringLiteral("The update signature does not match")},
        SignatureCase{"truncated", [](const TestKey&, const TestKey&) { return kPackage.chopped(1); }, signed_by_signer,
                      signer_key, QStringLiteral("The update signature does not match")},
        SignatureCase{"wrong key", package, [](const TestKey&, const TestKey& o) { return o.signature_file(kPackage); },
                      signer_key, QStringLiteral("The update was signed with another key")},
        SignatureCase{"another key with the same key id", package,
                      [](const TestKey& s, const TestKey& o) {
                          // The copy keeps the other secret key but carries the signer's key id.
                          // Comparing ids finds no difference, so the signature itself has to
                          // fail, which is why the message is not the one of the wrong-key case.
                          TestKey forged = o;
                          forged.key_id = s.key_id;
                          return forged.signature_file(kPackage);
                      },
                      signer_key, QStringLiteral("The update signature does not match")},
        SignatureCase{"changed trusted comment", package,
                      [](const TestKey& s, const TestKey&) {
                          // The package's own signature at index 1 stays valid. What no longer
                          // fits is index 3, which covers that signature together with the
                          // comment, hence a message of its own.
                          return with_line(s.signature_file(kPackage), 2, "trusted comment: file:other.tar.gz");
                      },
                      signer_key, QStringLiteral("The update signature's comment does not match")},
        SignatureCase{"legacy unhashed algorithm", package,
                      [](const TestKey& s, const TestKey&) { return s.signature_file(kPackage, "timestamp:1", "Ed"); }, signer_key,
                      QStringLiteral("The update signature uses an unsupported algorithm")},
        SignatureCase{"malformed signature: not base64", package,
                      [](const TestKey&, const TestKey&) { return QByteArray("not*base64!"); }, signer_key,
                      QStringLiteral("The update signature is malformed")},
        SignatureCase{"malformed signature: short", package,
                      [](const TestKey& s, const TestKey&) {
                          // The label is the supported ED, but 7 bytes fall short of the 2 + 8 +
                          // 64 = 74 that algorithm, key id and signature take, so the length
                          // decides.
                          return with_line(s.signature_file(kPackage), 1, QByteArray("EDshort").toBase64());
                      },
                      signer_key, QStringLiteral("The update signature is malformed")},
        SignatureCase{"malformed signature: empty", package, [](const TestKey&, const TestKey&) { return QByteArray(); },
                      signer_key, QStringLiteral("The update signature is malformed")},
        SignatureCase{"missing key", package, signed_by_signer, [](const TestKey&, const TestKey&) { return QByteArray(); },
                      QStringLiteral("No update public key is configured")},
        SignatureCase{"malformed key", package, signed_by_signer,
                      [](const TestKey&, const TestKey&) { return QByteArray("untrusted comment: x\nAAAA\n").toBase64(); },
                      QStringLiteral("The configured update public key is malformed")}));

struct CommentCase {
    const char* name;
    QByteArray comment;
    std::optional<QString> error;
};
void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }

class ReleaseComment : public testing::TestWithParam<CommentCase> {};

TEST_P(ReleaseComment, NamesExactlyTheOfferedFileAndVersion) {
    const auto& c = GetParam();
    EXPECT_EQ(check_release_comment(c.comment, QStringLiteral("larkwheel-0.3.0.tar.gz"), QStringLiteral("0.3.0")), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseComment,
    testing::Values(
        CommentCase{"tab-separated", release_comment("larkwheel-0.3.0.tar.gz", "0.3.0"), std::nullopt},
        CommentCase{"space-separated, any order", "version:0.3.0 file:larkwheel-0.3.0.tar.gz  timestamp:1", std::nullopt},
        CommentCase{"an older release", release_comment("larkwheel-0.2.9.tar.gz", "0.2.9"),
                    QStringLiteral("The update signature is for version 0.2.9, not 0.3.0")},
        CommentCase{"another file of the version", release_comment("larkwheel-0.3.0-debug.tar.gz", "0.3.0"),
                    QStringLiteral("The update signature is for the file larkwheel-0.3.0-debug.tar.gz, not larkwheel-0.3.0.tar.gz")},
        CommentCase{"a version that only begins alike", release_comment("larkwheel-0.3.0.tar.gz", "0.3.0.1"),
                    QStringLiteral("The update signature is for version 0.3.0.1, not 0.3.0")},
        CommentCase{"minisign's default, naming no version", "timestamp:1\tfile:larkwheel-0.3.0.tar.gz",
                    QStringLiteral("The update signature does not name its file and version")},
        CommentCase{"the version twice", "file:larkwheel-0.3.0.tar.gz version:0.3.0 version:0.2.9",
                    QStringLiteral("The update signature's comment names version twice")},
        CommentCase{"a field without a key", "file:larkwheel-0.3.0.tar.gz version:0.3.0 :x",
                    QStringLiteral("The update signature's comment is malformed")},
        CommentCase{"empty", "", QStringLiteral("The update signature does not name its file and version")}));

struct VersionCase {
    const char* offered;
    const char* running;
    // False covers the same and older versions; empty means that one of the two sides could not be
    // read.
    std::optional<bool> newer;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.offered << " vs " << c.running; }

class VersionComparison : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, OnlyAStrictlyNewerVersionIsAnUpdate) {
    const auto& c = GetParam();
    EXPECT_EQ(is_newer_version(QString::fromLatin1(c.offered), QString::fromLatin1(c.running)), c.newer);
}

// Parts compare as numbers: 0.10.0 is above 0.9.9 and beta.10 above beta.2, where text order would
// say the opposite. A pre-release ranks below its release, and build data after the plus sign is
// ignored, so 0.2.7+build5 is no update to 0.2.7. A leading v is accepted, but two components or
// the leading zero in 01.0.0 give no answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionComparison,
    testing::Values(VersionCase{"0.2.8", "0.2.7", true}, VersionCase{"0.2.7", "0.2.7", false},
                    VersionCase{"0.2.6", "0.2.7", false}, VersionCase{"0.10.0", "0.9.9", true},
                    VersionCase{"1.0.0", "0.99.99", true}, VersionCase{"v0.3.0", "0.2.7", true},
                    VersionCase{"0.3.0-beta.1", "0.2.7", true}, VersionCase{"0.3.0-beta.1", "0.3.0", false},
                    VersionCase{"0.3.0", "0.3.0-beta.1", true}, VersionCase{"0.3.0-beta.10", "0.3.0-beta.2", true},
                    VersionCase{"0.3.0-beta", "0.3.0-alpha", true}, VersionCase{"0.3.0-beta.1", "0.3.0-beta", true},
                    VersionCase{"0.2.7+build5", "0.2.7", false}, VersionCase{"0.3", "0.2.7", std::nullopt},
                    VersionCase{"", "0.2.7", std::nullopt}, VersionCase{"0.3.0", "garbage", std::nullopt},
                    VersionCase{"01.0.0", "0.2.7", std::nullopt}));

}  // namespace
