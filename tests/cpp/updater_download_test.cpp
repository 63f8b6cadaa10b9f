/*
 * Downloads bodies from a local fake server through read_capped_body and checks what reaches the
 * sink and which error ends the transfer. The function takes a reply, a byte limit, a sink that
 * returns false when it cannot keep a piece, and a callback for the outcome. The parameterised
 * suite covers the outcomes with a tiny limit; the last test streams many MiB to show that the
 * process does not hold the body in memory.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>

#include "fake_service.h"
#include "resident_memory.h"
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
    bool sink_full = false;  // the sink can keep nothing
};
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class CappedBody : public testing::TestWithParam<BodyCase> {};

TEST_P(CappedBody, HandsOverOnlyAWholeBodyWithinTheLimit) {
    const auto& c = GetParam();
    FakeService server;
    server.handler = [&c](const larkwheel_test::FakeRequest&, QTcpSocket* socket) { c.answer(socket); };
    QNetworkAccessManager network;
    QByteArray kept;
    // The outer optional says whether the callback has run, the inner one carries its error. A
    // single optional could not tell success from still waiting.
    std::optional<std::optional<QString>> answer;
    read_capped_body(
        network.get(QNetworkRequest(QUrl(server.base_url() + "/package.tar.gz"))), kLimit,
        [&kept, &c](const QByteArray& piece) {
            kept += piece;
            return !c.sink_full;
        },
        [&answer](std::optional<QString> error) { answer.emplace(std::move(error)); });

    ASSERT_TRUE(larkwheel_test::wait_until([&] { return answer.has_value(); }));
    if (c.body) {
        EXPECT_EQ(*answer, std::nullopt);
        EXPECT_EQ(kept, *c.body);
    } else {
        ASSERT_TRUE(answer->has_value());
        EXPECT_TRUE((*answer)->startsWith(QLatin1String(c.error))) << qPrintable(**answer);
    }
}

// Exactly 1000 bytes, so the accepted case also shows that the limit itself is allowed.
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
                     // At 1001 bytes the body is one over the limit, so the refusal has to come
                     // from counting what arrives.
                     FakeService::open_stream(s);
                     s->write(QByteArray(kLimit + 1, 'p'));
                 },
                 std::nullopt, "The update server sent more than an update can hold"},
        BodyCase{"not kept", [](QTcpSocket* s) { FakeService::respond(s, 200, kSmall); }, std::nullopt,
                 "The update could not be saved", true}));

// A package that never ends, poured as fast as it is taken: what is held meanwhile is the sink's
// business, not the download's, whatever the size reached before the cap refuses it.
TEST(CappedBodyMemory, EndlessBodyIsRefusedAtTheCapWithMemoryFlat) {
    constexpr qint64 kCap = 96 * larkwheel_test::kMiB;
    FakeService server;
    qint64 sent = 0;
    qint64 peak = 0;
    const QByteArray piece(256 * 1024, 'p');
    server.handler = [&](const larkwheel_test::FakeRequest&, QTcpSocket* socket) {
        FakeService::open_stream(socket);
        const auto more = [socket, &piece, &sent, &peak] {
            // Server and download share this process, so the figure includes the server's own
            // queue as well.
            peak = std::max(peak, larkwheel_test::resident_bytes());
            // Writing only while less than one piece is queued keeps that queue below 512 KiB. The
            // bound of 192 MiB stops the stream if the cap fails to act, so the wait then times
            // out instead of filling memory.
            while (socket->bytesToWrite() < piece.size() && sent < 2 * kCap) {
                socket->write(piece);
                sent += piece.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        // The first pieces must be written by hand, because bytesWritten fires only after
        // something has been sent.
        more();
    };
    QNetworkAccessManager network;
    qint64 kept = 0;
    std::optional<std::optional<QString>> answer;
    const qint64 before = larkwheel_test::resident_bytes();
    read_capped_body(
        network.get(QNetworkRequest(QUrl(server.base_url() + "/package.tar.gz"))), kCap,
        [&kept](const QByteArray& piece) {
            // Only the size is counted; keeping the bytes would itself raise the memory being
            // measured.
            kept += piece.size();
            return true;
        },
        [&answer](std::optional<QString> error) { answer.emplace(std::move(error)); });

    ASSERT_TRUE(larkwheel_test::wait_until([&] { return answer.has_value(); }, 60000));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, QStringLiteral("The update server sent more than an update can hold"));
    EXPECT_LE(kept, kCap);
    // The margin is a third of the 96 MiB cap, so a download that collected the body before
    // handing it over would exceed it.
    EXPECT_LT(peak - before, 32 * larkwheel_test::kMiB);
}

}  // namespace
