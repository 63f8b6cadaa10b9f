// The content policy of the pages the shell serves: the build's policy, the service's origin put in, and
// every page of the embedded build carrying it ahead of its scripts, its inline ones hashed.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include "assets/asset_table.h"
#include "shell/asset_serving.h"
#include "shell/content_policy.h"

using larkwheel::assets::embedded_assets;
using larkwheel::shell::page_content_policy;
using larkwheel::shell::serve_asset;
using larkwheel::shell::service_origin;
using larkwheel::shell::with_content_policy;

namespace {

// The address doubles as the printed label of a case, so a failure shows the input that caused it.
struct OriginCase {
    const char* address;
    const char* origin;
};

void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.address; }

class ServiceOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(ServiceOrigin, IsRebuiltFromTheAddressOrEmpty) { EXPECT_EQ(service_origin(GetParam().address), GetParam().origin); }

INSTANTIATE_TEST_SUITE_P(
    ContentPolicy, ServiceOrigin,
    testing::Values(OriginCase{"http://127.0.0.1:9/api/", "http://127.0.0.1:9"},
                    OriginCase{"https://api.example.test", "https://api.example.test"},
                    OriginCase{"http://[::1]:8080", "http://[::1]:8080"},
                    OriginCase{"", ""},
                    OriginCase{"ftp://files.test", ""},
                    OriginCase{"javascript:alert(1)", ""},
                    // Nothing of an address may end the directive or add a source to it.
                    OriginCase{"http://a.test; script-src *", ""},
                    OriginCase{"http://a.test%3B script-src *", ""},
                    OriginCase{"http://a.test 'unsafe-inline'", ""}));

// "service" is the address used when the environment names none, and "shell" is the policy with
// {service} marking where the origin goes.
const QByteArray kBuilt = R"({"service": "http://build.test:1", "shell": "default-src 'self'; connect-src 'self' {service}"})";

struct PolicyCase {
    const char* name;
    QByteArray file;
    const char* api_base;  // LARKWHEEL_API_BASE
    const char* policy;
};

void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

class PagePolicy : public testing::TestWithParam<PolicyCase> {};

TEST_P(PagePolicy, NamesTheServiceThePagesTalkTo) {
    // An address from the environment wins over the file's. If it is not acceptable, the origin
    // becomes empty and the build's service does not step back in, which is why that case expects
    // a blank after 'self'. A missing file, or a policy without {service}, falls back to
    // "default-src 'none'".
    EXPECT_EQ(page_content_policy(GetParam().file, GetParam().api_base), GetParam().policy);
}

// No name generator is passed, so GoogleTest numbers these cases and their names are free to hold
// blanks and colons.
INSTANTIATE_TEST_SUITE_P(
    ContentPolicy, PagePolicy,
    testing::Values(PolicyCase{"the build's service", kBuilt, "", "default-src 'self'; connect-src 'self' http://build.test:1"},
                    PolicyCase{"the one the environment names", kBuilt, "http://127.0.0.1:9/x", "default-src 'self'; connect-src 'self' http://127.0.0.1:9"},
                    PolicyCase{"an environment's address that is none: no other origin", kBuilt, "http://a.test; script-src *",
                               "default-src 'self'; connect-src 'self' "},
                    PolicyCase{"no policy file: nothing loads", "", "", "default-src 'none'"},
                    PolicyCase{"a policy without room for the service: nothing loads", R"({"shell": "default-src *"})", "", "default-src 'none'"}));

TEST(ContentPolicy, GoesAfterTheCharsetAndBeforeEveryScriptEscaped) {
    // The head tag is in capitals and has an attribute, so finding it must depend on neither. The
    // policy has to precede the script because a policy in a meta tag governs only what comes
    // after it.
    const QByteArray page = "<!doctype html><html><HEAD lang=\"en\">\n <meta charset=\"utf-8\" />\n<script>x()</script></HEAD><body>…</body></html>";
    const QByteArray served = with_content_policy(page, "script-src 'self' \"odd\" & more");
    EXPECT_EQ(served,
              "<!doctype html><html><HEAD lang=\"en\">\n <meta charset=\"utf-8\" /><meta http-equiv=\"Content-Security-Policy\" "
              "content=\"script-src 'self' &quot;odd&quot; &amp; more\">\n<script>x()</script></HEAD><body>…</body></html>");
}

/// The base64 sha256 of each inline script (one without src) of `page`.
QStringList inline_script_hashes(const QString& page) {
    // The first group takes the tag's attributes, the second its body. The body is matched lazily
    // and across line ends, so two scripts on a page are not joined into one.
    static const QRegularExpression script(QStringLiteral("<script\\b([^>]*)>([\\s\\S]*?)</script\\s*>"), QRegularExpression::CaseInsensitiveOption);
    QStringList hashes;
    for (const auto& found : script.globalMatch(page)) {
        // A script with a src has no inline text to hash; it is loaded by address.
        if (found.captured(1).contains(QLatin1String("src="))) continue;
        // A browser hashes the exact text between the tags, blanks and line ends included, so the
        // body must not be trimmed. The single quotes belong to the source as a policy writes it.
        hashes << "'sha256-" + QCryptographicHash::hash(found.captured(2).toUtf8(), QCryptographicHash::Sha256).toBase64() + "'";
    }
    return hashes;
}

// The embedded build, as the scheme handler serves it: the policy comes first in every page's head and allows
// exactly the page's inline scripts, so that the build cannot drift from the policy it wrote.
TEST(ContentPolicy, EveryPageOfTheBuildCarriesItAheadOfItsScriptsWithTheirHashes) {
    // One policy is built for the whole embedded build, so it has to hold the hashes of every
    // page's inline scripts together.
    const QString policy = page_content_policy(embedded_assets());
    ASSERT_TRUE(policy.contains("script-src 'self'")) << policy.toStdString();
    int pages = 0;
    for (const auto& entry : embedded_assets().assets.entries) {
        if (!entry.key.ends_with(".html")) continue;
        ++pages;
        const QString key = QString::fromUtf8(entry.key.data(), qsizetype(entry.key.size()));
        // The page is fetched through serve_asset, not read from the table, because serving is
        // what puts the policy in. The key follows the host directly, so it has to bring its own
        // leading slash.
        const QString page = QString::fromUtf8(serve_asset(embedded_assets(), "larkwheel://localhost" + key, policy).body);
        const qsizetype meta = page.indexOf("<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy.toHtmlEscaped() + "\">");
        // indexOf gives -1 when the tag is absent, and -1 could pass the comparison below, so
        // absence has to stop the test first.
        ASSERT_GE(meta, 0) << key.toStdString();
        EXPECT_LT(meta, page.indexOf("<script", 0, Qt::CaseInsensitive)) << key.toStdString();
        const QStringList hashes = inline_script_hashes(page);
        EXPECT_FALSE(hashes.isEmpty()) << key.toStdString() << ": the colour mode is set by an inline script before the first paint";
        // Cuts out the script-src directive alone, so a hash listed under another one does not
        // count. From "default-src 'self'; script-src 'self' 'sha256-x'; img-src *" it keeps
        // "'self' 'sha256-x'".
        const QString script_src = policy.section(QStringLiteral("script-src "), 1).section(';', 0, 0);
        for (const QString& hash : hashes) EXPECT_TRUE(script_src.contains(hash)) << key.toStdString() << " " << hash.toStdString();
    }
    // Had the loop met no page, all its checks would have passed unseen; the build must hold at
    // least two.
    EXPECT_GT(pages, 1);
}

}  // namespace
