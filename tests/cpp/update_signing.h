// A minisign signing key made for one test run, and signatures in the feed's form.
#pragma once

#include <QByteArray>

#include <gtest/gtest.h>
#include <sodium.h>

namespace larkwheel::test_support {

/// A trusted comment as the update server's signer writes it.
inline QByteArray release_comment(const QByteArray& file, const QByteArray& version) {
    return "timestamp:1767225600\tfile:" + file + "\tversion:" + version;
}

// A signing key made for this run only; no secret key is ever stored with the sources.
struct TestKey {
    QByteArray key_id = QByteArray(8, '\0');
    QByteArray public_key = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secret_key = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');

    TestKey() {
        EXPECT_GE(sodium_init(), 0);
        randombytes_buf(key_id.data(), static_cast<size_t>(key_id.size()));
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(public_key.data()),
                            reinterpret_cast<unsigned char*>(secret_key.data()));
    }

    QByteArray sign_raw(const QByteArray& message) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char*>(secret_key.constData()));
        return signature;
    }

    /// The base64 of a minisign public-key file.
    QByteArray public_file() const {
        return ("untrusted comment: test key\n" + (QByteArray("Ed") + key_id + public_key).toBase64() + "\n").toBase64();
    }

    /// The base64 of a minisign signature file over `package`, prehashed with BLAKE2b-512, whose
    /// trusted comment is `trusted`.
    QByteArray signature_file(const QByteArray& package, const QByteArray& trusted = release_comment("larkwheel-0.3.0.tar.gz", "0.3.0"),
                              const QByteArray& algorithm = "ED") const {
        QByteArray hash(crypto_generichash_BYTES_MAX, '\0');
        crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), static_cast<size_t>(hash.size()),
                           reinterpret_cast<const unsigned char*>(package.constData()),
                           static_cast<unsigned long long>(package.size()), nullptr, 0);
        const QByteArray signature = sign_raw(hash);
        const QByteArray text = "untrusted comment: signature\n" + (algorithm + key_id + signature).toBase64() +
                                "\ntrusted comment: " + trusted + "\n" + sign_raw(signature + trusted).toBase64() + "\n";
        return text.toBase64();
    }
};

}  // namespace larkwheel::test_support
