// A call's arguments as the page sends them: a JSON object, or Base64 bytes; nothing else.
#include <gtest/gtest.h>

#include "shell/call_payload.h"

using larkwheel::shell::read_call_payload;

namespace {

// The name ends up in the test's own name through the generator below, so it may hold only
// letters, digits and underscores and must not repeat.
struct PayloadCase {
    const char* name;
    const char* kind;
    const char* payload;
    const char* error;  // start of the error text, or nullptr when accepted
};

void PrintTo(const PayloadCase& c, std::ostream* os) { *os << c.name; }

class CallPayload : public testing::TestWithParam<PayloadCase> {};

TEST_P(CallPayload, AcceptsObjectsAndBytesAndRefusesTheRest) {
    const PayloadCase& c = GetParam();
    const auto read = read_call_payload("set_timer_active", c.kind, c.payload);
    // A null error marks a case that must be accepted. Such a case ends here, because the checks
    // below need an error text to compare with.
    if (!c.error) {
        EXPECT_FALSE(read.error) << qPrintable(*read.error);
        return;
    }
    ASSERT_TRUE(read.error);
    // Only the start is compared, so a case can pin a whole reason or, as "string" does, no more
    // than "invalid args".
    EXPECT_TRUE(read.error->startsWith(QLatin1String(c.error))) << qPrintable(*read.error);
    // std::get throws if the variant holds bytes, so even a refused bytes payload such as "!!" has
    // to leave an empty object behind.
    EXPECT_TRUE(std::get<QJsonObject>(read.args).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, CallPayload,
    testing::Values(PayloadCase{"object", "json", R"({"active":true})", nullptr},
                    PayloadCase{"bytes", "bytes", "AAEC", nullptr},
                    PayloadCase{"not_json", "json", "{active:", "invalid args for command `set_timer_active`: the payload is not JSON"},
                    PayloadCase{"null", "json", "null", "invalid args for command `set_timer_active`: "},
                    PayloadCase{"array", "json", "[1]", "invalid args for command `set_timer_active`: expected a JSON object"},
                    PayloadCase{"string", "json", "\"x\"", "invalid args"},
                    PayloadCase{"bad_base64", "bytes", "!!", "invalid args for command `set_timer_active`: the bytes payload"},
                    PayloadCase{"unknown_kind", "text", "{}", "invalid args"}),
    [](const auto& info) { return info.param.name; });

TEST(CallPayloadBytes, DecodesBase64) {
    // The length is given because the expected data begins with a zero byte: without it QByteArray
    // would stop there and be empty.
    EXPECT_EQ(std::get<QByteArray>(read_call_payload("x", "bytes", "AAEC").args), QByteArray("\x00\x01\x02", 3));
}

}  // namespace
