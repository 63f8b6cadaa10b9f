#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>

#include <set>

#include "assets/asset_table.h"
#include "shell/asset_serving.h"
#include "test_paths.h"

using larkwheel::assets::embedded_assets;
using larkwheel::shell::content_type_for;
using larkwheel::shell::resolve_asset_key;
using larkwheel::shell::serve_asset;

struct KeyCase {
    const char* url;
    const char* key;
};

// GoogleTest finds this by argument-dependent lookup and names a case by its URL; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.url; }

class AssetKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AssetKey, ResolvesToTheServedFile) {
    EXPECT_EQ(resolve_asset_key(embedded_assets(), GetParam().url), GetParam().key) << GetParam().url;
}

// The query and the fragment are dropped first: /reports/pdf?x=1 becomes /reports/pdf, which ends
// at /reports/pdf/index.html. A path that matches no file, such as /projects/abc123, gets the root
// page, so that the web app can route it. %66 decodes to f and finds the icon, while %ff%fe is not
// valid UTF-8 and also ends at the root page.
INSTANTIATE_TEST_SUITE_P(
    ServingRule, AssetKey,
    ::testing::Values(KeyCase{"larkwheel://localhost", "/index.html"},
                      KeyCase{"larkwheel://localhost/", "/index.html"},
                      KeyCase{"larkwheel://localhost/reports/pdf?x=1", "/reports/pdf/index.html"},
                      KeyCase{"larkwheel://localhost/reports/pdf#top", "/reports/pdf/index.html"},
                      KeyCase{"larkwheel://localhost/settings/privacy/", "/settings/privacy/index.html"},
                      KeyCase{"larkwheel://localhost/settings", "/settings/index.html"},
                      KeyCase{"larkwheel://localhost/projects/abc123", "/index.html"},
                      KeyCase{"larkwheel://localhost/widget", "/widget/index.html"},
                      KeyCase{"larkwheel://localhost/favicon.svg", "/favicon.svg"},
                      KeyCase{"larkwheel://localhost/%66avicon.svg", "/favicon.svg"},
                      KeyCase{"larkwheel://localhost/no%20such%20page", "/index.html"},
                      KeyCase{"larkwheel://localhost/%ff%fe", "/index.html"}));

TEST(AssetServing, DecodesPercentEscapesBeforeTheLookup) {
    // Decoding comes before the lookup, so even an escaped separator finds the route shell.
    EXPECT_EQ(resolve_asset_key(embedded_assets(), "larkwheel://localhost/workspace%2Fnew"),
              "/workspace/new/index.html");
}

struct TypeCase {
    const char* path;
    // A QByteArray rather than a C string, because the .ico signature has zero bytes and needs its
    // length of 4 given.
    QByteArray body;
    const char* type;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.path; }

class ContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, FollowsSignatureThenExtension) {
    EXPECT_EQ(content_type_for(GetParam().path, GetParam().body), QByteArray(GetParam().type)) << GetParam().path;
}

// A binary signature beats the extension: the same .ico ending gives image/x-icon with icon bytes
// and image/vnd.microsoft.icon with plain text. Text that looks like HTML does not beat .svg, but
// it decides for /settings, which has no extension. With neither clue the answer is
// application/octet-stream.
INSTANTIATE_TEST_SUITE_P(
    ServingRule, ContentType,
    ::testing::Values(TypeCase{"/favicon.svg", "<!doctype html><svg/>", "image/svg+xml"},
                      TypeCase{"/x.css", "body{}", "text/css"},
                      TypeCase{"/a.js", "export {}", "text/javascript"},
                      TypeCase{"/m.json", "{}", "application/json"},
                      TypeCase{"/favicon.ico", QByteArray("\x00\x00\x01\x00", 4), "image/x-icon"},
                      TypeCase{"/f.ico", "plain", "image/vnd.microsoft.icon"},
                      TypeCase{"/p.png", QByteArray("\x89PNG\r\n\x1a\n....", 12), "image/png"},
                      TypeCase{"/_fonts/a.woff2", "wOF2rest", "font/woff2"},
                      TypeCase{"/settings", "<!DOCTYPE html><html>", "text/html"},
                      TypeCase{"/data.csv", "a,b", "text/csv"},
                      TypeCase{"/file.bin", "xyz", "application/octet-stream"},
                      TypeCase{"/noext", "xyz", "application/octet-stream"}));

TEST(AssetServing, ServesFaviconSvgAsSvgAndHtmlShellsAsHtml) {
    const QString policy = QStringLiteral("default-src 'self'");
    const auto svg = serve_asset(embedded_assets(), "larkwheel://localhost/favicon.svg", policy);
    EXPECT_EQ(svg.content_type, "image/svg+xml");
    EXPECT_TRUE(svg.body.startsWith("<svg"));
    EXPECT_FALSE(svg.body.contains("Content-Security-Policy"));  // a policy is a page's
    const auto page = serve_asset(embedded_assets(), "larkwheel://localhost/login", policy);
    EXPECT_EQ(page.key, "/login/index.html");
    EXPECT_EQ(page.content_type, "text/html");
    EXPECT_TRUE(page.body.trimmed().toLower().startsWith("<!doctype html"));
}

TEST(AssetTable, EveryKeyFindsItsOwnEntryAndOthersAreAbsent) {
    const auto& table = embedded_assets();
    ASSERT_FALSE(table.assets.entries.empty());
    for (const auto& entry : table.assets.entries) {
        const auto* found = table.assets.find(entry.key);
        ASSERT_NE(found, nullptr) << entry.key;
        // Comparing addresses also catches a duplicate key, since the lookup could return only one
        // of the two entries.
        EXPECT_EQ(found, &entry);
        EXPECT_TRUE(table.read(entry.key).has_value()) << entry.key;
    }
    // The lookup is exact: a missing leading slash, a cut-off name or another letter case finds
    // nothing, and the fallback to a page belongs to resolve_asset_key.
    for (const char* absent : {"/nope.js", "", "index.html", "/index.htm", "/INDEX.HTML"})
        EXPECT_EQ(table.assets.find(absent), nullptr) << absent;
}

TEST(AssetTable, StoresEveryFileOfTheWebBuildCompressed) {
    const QDir dist(larkwheel_test::web_dist());
    std::set<std::string> on_disk;
    for (QDirIterator it(dist.absolutePath(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        // Table keys start with a slash, which relativeFilePath leaves out.
        const std::string key = ("/" + dist.relativeFilePath(path)).toStdString();
        on_disk.insert(key);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        const auto* embedded = embedded_assets().assets.find(key);
        // A web build newer than the executable: the test fails on it, never crashes.
        if (!embedded) {
            ADD_FAILURE() << key << " is in the web build but not embedded: rebuild the shell after the web app";
            continue;
        }
        EXPECT_EQ(embedded_assets().read(key), contents.toStdString()) << key;
        // Only files over 256 bytes must be stored in a form that differs from their contents; for
        // shorter ones either form passes.
        if (contents.size() > 256) EXPECT_NE(embedded->stored, std::string_view(contents.constData(), contents.size()));
    }
    // The loop finds files missing from the table; equal counts also rule out entries whose file
    // is gone from disk.
    EXPECT_EQ(on_disk.size(), embedded_assets().assets.entries.size());
}

TEST(AssetTable, HasOneScriptHashPerScriptFile) {
    const auto& table = embedded_assets();
    // A multiset, because two scripts with the same contents give the same hash and both must be
    // listed.
    std::multiset<std::string> expected;
    for (const auto& entry : table.assets.entries) {
        if (!entry.key.ends_with(".js")) continue;
        const QByteArray contents = QByteArray::fromStdString(*table.read(entry.key));
        // The hash covers the contents as read back, not the stored bytes, and takes the quoted
        // form that a Content-Security-Policy source list uses.
        expected.insert("'sha256-" + QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toBase64().toStdString() + "'");
    }
    // Without any script, two empty sets would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    const std::multiset<std::string> actual(table.global_script_hashes.begin(), table.global_script_hashes.end());
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(table.page_script_hashes.entries.empty());
}
