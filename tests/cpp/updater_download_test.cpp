#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>

#include "fake_service.h"
#include "shell/services/updater/capped_body.h"

using larkwheel::shell::updater::read_capped_body;
using larkwheel_test::FakeService;

namespace {

constexpr qint64 kLimit = 1000;

struct BodyCase {
    const char* name;
    std::function<void(QTcpSocket*)> answer;
    std::optional<QByteArray> body;  // else refused with a message starting with `error`
    const char* error;
};
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class CappedBody : public testing::TestWithParam<BodyCase> {};

TEST_P(CappedBody, HandsOverOnlyAWholeBodyWithinTheLimit) {
    const auto& c = GetParam();
    FakeService server;
    server.handler = [&c](const larkwheel_test::FakeRequest&, QTcpSocket* socket) { c.answer(socket); };
    QNetworkAccessManager network;
    std::optional<std::pair<std::optional<QByteArray>, QString>> answer;
    read_capped_body(network.get(QNetworkRequest(QUrl(server.base_url() + "/package.tar.gz"))), kLimit,
                     [&answer](std::optional<QByteArray> body, QString error) { answer.emplace(std::move(body), std::move(error)); });

    ASSERT_TRUE(larkwheel_test::wait_until([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, c.body);
    if (!c.body) EXPECT_TRUE(answer->second.startsWith(QLatin1String(c.error))) << qPrintable(answer->second);
}

const QByteArray kSmall(kLimit, 'p');

INSTANTIATE_TEST_SUITE_P(
    Cases, CappedBody,
    testing::Values(
        BodyCase{"within the limit", [](QTcpSocket* s) { FakeService::respond(s, 200, kSmall); }, kSmall, ""},
        BodyCase{"refused", [](QTcpSocket* s) { FakeService::respond(s, 404, "{}"); }, std::nullopt,
                 "The update server could not be reached"},
        // Neither of these bodies ever ends: only the limit answers.
        BodyCase{"announced larger", [](QTcpSocket* s) { FakeService::respond_endless(s, 200); }, std::nullopt,
                 "The update server sent more than an update can hold"},
        BodyCase{"growing larger without a length",
                 [](QTcpSocket* s) {
                     FakeService::open_stream(s);
                     s->write(QByteArray(kLimit + 1, 'p'));
                 },
                 std::nullopt, "The update server sent more than an update can hold"}));

}  // namespace
