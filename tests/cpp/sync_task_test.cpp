#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app_fixture.h"
#include "fake_service.h"
#include "narrow_socket.h"
#include "resident_memory.h"
#include "timer_sync/sync_outcome.h"

using namespace larkwheel_lib::timer_sync;
using larkwheel_test::AppFixture;
using larkwheel_test::FakeRequest;
using larkwheel_test::FakeService;
using larkwheel_test::wait_until;

namespace {

const QString kCurrent = QStringLiteral("/api/time-entries/current");
const QString kStream = QStringLiteral("/api/time-entries/stream");

class SyncTask : public testing::Test {
protected:
    SyncTask() {
        f.add_tray();
        f.app->manage(SyncTimings{std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                                  std::chrono::milliseconds(20)});
        init(*f.app);
    }
    void start(const QString& token = "tok") { configure(*f.app, SyncConfig{service.base_url(), token}); }

    FakeService service;  // outlives the application and its tasks
    AppFixture f{false};
};

TEST_F(SyncTask, PollSetsTheImageAndEventsInTheStreamPollAgain) {
    QTcpSocket* stream = nullptr;
    QByteArray current = "{}";
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent) return FakeService::respond(socket, 200, current);
        stream = socket;
        FakeService::open_stream(socket);
    };
    start();
    ASSERT_TRUE(wait_until([&] { return stream && service.count(kCurrent) == 2; }));
    EXPECT_EQ(f.tray_image_size(), 512);
    const FakeRequest& poll = service.requests.front();
    EXPECT_EQ(poll.headers.at("authorization"), "Bearer tok");
    EXPECT_EQ(service.requests[1].headers.at("accept"), "text/event-stream");

    // Keep-alives poll nothing; three events in one chunk poll once.
    stream->write("event: ping\ndata: {}\n\n");
    current = "null";
    stream->write("data: 1\n\ndata: 2\n\ndata: 3\n\n");
    ASSERT_TRUE(wait_until([&] { return service.count(kCurrent) == 3; }));
    EXPECT_TRUE(wait_until([&] { return f.tray_image_size() == 32; }));
    stream->write("event: ping\n\n");
    wait_until([] { return false; }, 100);
    EXPECT_EQ(service.count(kCurrent), 3u);
}

TEST_F(SyncTask, UnauthorizedPollTurnsSyncingOffAndStops) {
    service.handler = [](const FakeRequest&, QTcpSocket* socket) { FakeService::respond(socket, 401, "{}"); };
    start();
    ASSERT_TRUE(wait_until([&] { return current_generation(*f.app) == 2; }));
    f.settle_secret_jobs();
    EXPECT_FALSE(f.read_file("sync.json").contains("config"));
    EXPECT_EQ(f.secrets->read(larkwheel_lib::macos::kSyncTokenAccount).status,
              larkwheel_lib::macos::SecretRead::Status::Missing);
    wait_until([] { return false; }, 200);
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(SyncTask, UnauthorizedStreamTurnsSyncingOff) {
    service.handler = [](const FakeRequest& r, QTcpSocket* socket) {
        FakeService::respond(socket, r.path == kCurrent ? 200 : 401, "null");
    };
    start();
    ASSERT_TRUE(wait_until([&] { return current_generation(*f.app) == 2; }));
    EXPECT_EQ(service.count(kStream), 1u);
}

TEST_F(SyncTask, OldTaskMeetingUnauthorizedLeavesTheNewConfiguration) {
    service.handler = [](const FakeRequest& r, QTcpSocket* socket) {
        const bool old_token = r.headers.at("authorization") == "Bearer old";
        if (old_token) return FakeService::respond(socket, 401, "{}");
        if (r.path == kCurrent) return FakeService::respond(socket, 200, "null");
        FakeService::open_stream(socket);
    };
    start("old");
    start("new");
    ASSERT_TRUE(wait_until([&] { return service.count(kStream) == 1; }));
    EXPECT_EQ(current_generation(*f.app), 2u);
    f.settle_secret_jobs();
    EXPECT_TRUE(f.read_file("sync.json").contains("config"));
}

TEST_F(SyncTask, FailuresBackOffWithGrowingWaits) {
    service.handler = [](const FakeRequest&, QTcpSocket* socket) { FakeService::respond(socket, 500, "{}"); };
    start();
    ASSERT_TRUE(wait_until([&] { return service.count(kCurrent) == 5; }));
    std::vector<qint64> polls;
    for (const auto& r : service.requests)
        if (r.path == kCurrent) polls.push_back(r.at_ms);
    // Timers never fire early: each gap is at least its wait of 2, 4, 8, 15 units (20 ms).
    const std::vector<qint64> waits{40, 80, 160, 300};
    for (size_t i = 0; i < waits.size(); ++i) EXPECT_GE(polls[i + 1] - polls[i], waits[i]) << i;
    EXPECT_EQ(f.tray_image_size(), 0);  // failed polls change nothing
}

TEST_F(SyncTask, PollThatNeverAnswersIsBoundedAndTheCycleGoesOn) {
    std::vector<QTcpSocket*> held;
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent) held.push_back(socket);  // never answered
        else FakeService::respond(socket, 404, "{}");
    };
    start();
    EXPECT_TRUE(wait_until([&] { return service.count(kStream) == 1; }));
}

TEST_F(SyncTask, SilentStreamIsDroppedAfterTheChunkWait) {
    service.handler = [](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent) return FakeService::respond(socket, 200, "null");
        FakeService::open_stream(socket);
    };
    start();
    EXPECT_TRUE(wait_until([&] { return service.count(kStream) == 2; }));
}

// A service that misbehaves: the task keeps cycling, and ends every exchange it is done with, so
// that no more than the poll and the stream connection are ever open at once.
struct Fault {
    const char* name;
    FakeService::Handler poll;
    FakeService::Handler stream;
    SyncTimings timings;
    bool image_set;  // whether a poll of these succeeds
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

void answer_null(const FakeRequest&, QTcpSocket* socket) { FakeService::respond(socket, 200, "null"); }
void refuse(const FakeRequest&, QTcpSocket* socket) { FakeService::respond(socket, 404, "{}"); }
void hold(const FakeRequest&, QTcpSocket*) {}

const SyncTimings kQuick{std::chrono::milliseconds(2000), std::chrono::milliseconds(100), std::chrono::milliseconds(10)};
// Long waits, so that only the fault itself can end the exchange in time.
const SyncTimings kPatient{std::chrono::milliseconds(20000), std::chrono::milliseconds(20000), std::chrono::milliseconds(10)};

const Fault kFaults[] = {
    {"refused_stream_with_endless_body", answer_null,
     [](const FakeRequest&, QTcpSocket* s) { FakeService::respond_endless(s, 503); }, kPatient, true},
    {"refused_poll_with_endless_body", [](const FakeRequest&, QTcpSocket* s) { FakeService::respond_endless(s, 503); },
     refuse, kPatient, false},
    {"stream_answered_without_a_frame", answer_null, [](const FakeRequest&, QTcpSocket* s) { FakeService::open_stream(s); },
     kQuick, true},
    {"stream_never_answered", answer_null, hold, kQuick, true},
    {"frame_of_two_megabytes", answer_null,
     [](const FakeRequest&, QTcpSocket* s) {
         FakeService::open_stream(s);
         s->write("data: " + QByteArray(2 * 1024 * 1024, 'x'));
     },
     kPatient, true},
    {"poll_body_of_five_megabytes",
     [](const FakeRequest&, QTcpSocket* s) { FakeService::respond(s, 200, QByteArray(5 * 1024 * 1024, ' ') + "null"); },
     refuse, kPatient, false},
};

class SyncTaskFaults : public testing::TestWithParam<Fault> {};

TEST_P(SyncTaskFaults, TaskKeepsCyclingWithNoConnectionLeftOpen) {
    FakeService service;
    AppFixture f{false};
    f.add_tray();
    f.app->manage(GetParam().timings);
    init(*f.app);
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        (r.path == kCurrent ? GetParam().poll : GetParam().stream)(r, socket);
    };
    configure(*f.app, SyncConfig{service.base_url(), "tok"});
    // More cycles than the six connections per host that exchanges left open would take up.
    EXPECT_TRUE(wait_until([&] { return service.count(kCurrent) >= 8; }, 20000)) << service.count(kCurrent);
    // The poll, the stream, and one just dropped that the service has not seen close yet.
    EXPECT_LE(service.peak_open, 3);
    EXPECT_EQ(f.tray_image_size() != 0, GetParam().image_set);
    configure(*f.app, std::nullopt);
    EXPECT_TRUE(wait_until([&] { return service.open == 0; })) << service.open << " left open";
}

INSTANTIATE_TEST_SUITE_P(Service, SyncTaskFaults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

/// Writes `piece` to `socket` whenever what it has not sent yet runs low, until `limit` bytes have
/// been queued or the peer closes; counts in `sent` what the kernel has taken of it. With the
/// connection's buffers narrowed, that is what the peer has read, give or take some 64 KiB.
void pour(QTcpSocket* socket, const QByteArray& piece, qint64 limit, qint64& sent) {
    ASSERT_TRUE(larkwheel_test::narrow_buffers(*socket));
    const auto queued = std::make_shared<qint64>(0);
    const auto more = [socket, piece, limit, queued] {
        while (socket->bytesToWrite() < piece.size() && *queued < limit) {
            socket->write(piece);
            *queued += piece.size();
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [more, &sent](qint64 written) {
        sent += written;
        more();
    });
    more();
}

/// The frame and body cap of 1 MiB and what may lie beyond it: what the parser holds, the reply's
/// read buffer and Qt's reading ahead of it (a read buffer each), and the narrowed kernel buffers.
/// A cap twice as large fails.
constexpr qint64 most_taken_in(qint64 read_buffer) { return larkwheel_test::kMiB + 3 * read_buffer + 64 * 1024; }

// While the poll that follows the stream's answer is held, the service pours text without a frame
// separator into the stream as fast as the task takes it. The task cuts the connection once the
// unfinished frame passes its cap, instead of keeping all of it until the poll is done.
TEST(SyncTaskMemory, FramelessStreamWhileThePollIsHeldIsCutAtTheFrameCap) {
    FakeService service;
    AppFixture f{false};
    f.add_tray();
    f.app->manage(kPatient);
    init(*f.app);
    constexpr qint64 kPiece = 256 * 1024;
    constexpr qint64 kGiveUp = 128 * 1024 * 1024;  // what a task without a bound would go on taking
    qint64 sent = 0;
    bool cut = false;
    std::vector<QTcpSocket*> held;
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent) {
            if (service.count(kCurrent) == 1) return answer_null(r, socket);
            return held.push_back(socket);  // the poll after the stream's answer
        }
        FakeService::open_stream(socket);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [&cut] { cut = true; });
        pour(socket, QByteArray(kPiece, 'x'), kGiveUp, sent);
    };
    configure(*f.app, SyncConfig{service.base_url(), "tok"});
    ASSERT_TRUE(wait_until([&] { return cut || sent >= kGiveUp; }, 20000));
    EXPECT_TRUE(cut) << sent << " bytes taken in while the poll was held";
    EXPECT_EQ(held.size(), 1u);
    EXPECT_LT(sent, most_taken_in(256 * 1024));
}

struct EndlessPoll {
    const char* name;
    QByteArray headers;
    QByteArray piece;  // written over and over
};
void PrintTo(const EndlessPoll& c, std::ostream* os) { *os << c.name; }

class SyncTaskEndlessPoll : public testing::TestWithParam<EndlessPoll> {};

// The poll that follows the stream's answer never ends its body, and announces no length: the
// task cuts it once the body passes 1 MiB, holding no more than a small buffer of it meanwhile.
TEST_P(SyncTaskEndlessPoll, IsCutAtTheBodyCapWithMemoryBounded) {
    FakeService service;
    AppFixture f{false};
    f.add_tray();
    f.app->manage(kPatient);
    init(*f.app);
    constexpr qint64 kGiveUp = 512 * 1024 * 1024;  // what a task without a bound would go on taking
    qint64 sent = 0;
    bool cut = false;
    qint64 peak = 0;
    const qint64 before = larkwheel_test::resident_bytes();
    std::vector<QTcpSocket*> streams;
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kStream) {
            streams.push_back(socket);
            return FakeService::open_stream(socket);
        }
        if (service.count(kCurrent) == 1) return answer_null(r, socket);
        if (service.count(kCurrent) > 2) return;  // later cycles: held
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + GetParam().headers + "\r\n");
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                         [&peak] { peak = std::max(peak, larkwheel_test::resident_bytes()); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [&cut] { cut = true; });
        pour(socket, GetParam().piece, kGiveUp, sent);
    };
    configure(*f.app, SyncConfig{service.base_url(), "tok"});
    ASSERT_TRUE(wait_until([&] { return cut || sent >= kGiveUp; }, 60000));
    EXPECT_TRUE(cut) << sent << " bytes taken in";
    EXPECT_LT(sent, most_taken_in(64 * 1024));
    EXPECT_LT(peak - before, 100 * larkwheel_test::kMiB);
    EXPECT_EQ(f.tray_image_size(), 32);  // the first poll's answer stands
}

const QByteArray kSpaces(64 * 1024, ' ');

INSTANTIATE_TEST_SUITE_P(
    Bodies, SyncTaskEndlessPoll,
    testing::Values(EndlessPoll{"until_the_connection_closes", "Connection: close\r\n", kSpaces},
                    EndlessPoll{"in_chunks", "Transfer-Encoding: chunked\r\n",
                                QByteArray::number(kSpaces.size(), 16) + "\r\n" + kSpaces + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another client makes a thousand changes in a row, each an event of its own on the stream: the
// task makes a few polls, spaced, the last of them after the burst so that it sees where it ended.
TEST(SyncTaskBurst, ThousandEventsMakeAFewPollsAndTheLastSeesTheEnd) {
    FakeService service;
    AppFixture f{false};
    f.add_tray();
    constexpr std::chrono::milliseconds kSpacing{100};
    f.app->manage(SyncTimings{std::chrono::milliseconds(20000), std::chrono::milliseconds(20000),
                              std::chrono::milliseconds(10), kSpacing});
    init(*f.app);
    QTcpSocket* stream = nullptr;
    QByteArray current = "null";
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent) return FakeService::respond(socket, 200, current);
        stream = socket;
        FakeService::open_stream(socket);
    };
    configure(*f.app, SyncConfig{service.base_url(), "tok"});
    ASSERT_TRUE(wait_until([&] { return stream && service.count(kCurrent) == 2; }));
    ASSERT_EQ(f.tray_image_size(), 32);

    // One event a millisecond, each sent on its own, as a client making changes in a loop would.
    constexpr int kEvents = 1000;
    int written = 0;
    QElapsedTimer burst;
    burst.start();
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [&] {
        if (++written == kEvents) {
            writer.stop();
            current = "{}";  // where the burst leaves the timer
        }
        stream->write("data: {\"type\":\"created\"}\n\n");
        stream->flush();
    });
    writer.setTimerType(Qt::PreciseTimer);
    writer.start(1);
    ASSERT_TRUE(wait_until([&] { return written == kEvents; }, 30000));
    const qint64 burst_ms = burst.elapsed();
    EXPECT_TRUE(wait_until([&] { return f.tray_image_size() == 512; }));
    const size_t polls = service.count(kCurrent) - 2;
    // One poll per spacing while the burst lasts, and one after it.
    EXPECT_LE(polls, size_t(burst_ms / kSpacing.count() + 2)) << burst_ms << " ms";
    EXPECT_GE(polls, 1u);
}

/// Collects the warnings of one category while it lives.
class CapturedWarnings {
public:
    explicit CapturedWarnings(const char* category) : category_(category) {
        instance_ = this;
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && context.category && std::strcmp(context.category, instance_->category_) == 0)
                instance_->lines.push_back(text);
        });
    }
    ~CapturedWarnings() {
        qInstallMessageHandler(previous_);
        instance_ = nullptr;
    }
    std::vector<QString> lines;

private:
    static inline CapturedWarnings* instance_ = nullptr;
    const char* category_;
    QtMessageHandler previous_;
};

TEST_F(SyncTask, FaultThatLastsIsWarnedOfOnce) {
    // Every other connection ends after part of a frame: that is no connection that went well, and the
    // oversized frames of the others are still the one fault that lasts.
    int streams = 0;
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent) return FakeService::respond(socket, 200, "null");
        FakeService::open_stream(socket);
        if (++streams % 2 == 0) {
            socket->write("data: part of a fra");
            return socket->disconnectFromHost();
        }
        socket->write("data: " + QByteArray(2 * 1024 * 1024, 'x'));
    };
    CapturedWarnings warnings("larkwheel.sync");
    start();
    ASSERT_TRUE(wait_until([&] { return service.count(kStream) >= 4; }, 10000));
    // A busy machine may also make a stream fall silent past the fixture's short chunk wait: another cause.
    EXPECT_EQ(std::count(warnings.lines.begin(), warnings.lines.end(), "a stream frame is over 1 MiB"), 1);
}

TEST_F(SyncTask, RedirectToAnotherOriginNeverGetsTheToken) {
    FakeService other;
    other.handler = [](const FakeRequest&, QTcpSocket* socket) { FakeService::respond(socket, 200, "{}"); };
    service.handler = [&](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent)
            return FakeService::respond(socket, 302, "", "Location: " + other.base_url().toUtf8() + r.path.toUtf8() + "\r\n");
        if (r.path == "/moved") return FakeService::respond(socket, 200, "{}");
        FakeService::respond(socket, 307, "", "Location: /moved\r\n");  // same origin: followed
    };
    start();
    ASSERT_TRUE(wait_until([&] { return service.count("/moved") >= 1; }));
    EXPECT_EQ(service.requests.back().headers.at("authorization"), "Bearer tok");
    wait_until([] { return false; }, 100);
    EXPECT_TRUE(other.requests.empty());
    EXPECT_EQ(f.tray_image_size(), 0);
}

TEST_F(SyncTask, TaskEndsWhenTheGenerationMovesOn) {
    service.handler = [](const FakeRequest& r, QTcpSocket* socket) {
        if (r.path == kCurrent) return FakeService::respond(socket, 200, "null");
        FakeService::respond(socket, 404, "{}");
    };
    start();
    ASSERT_TRUE(wait_until([&] { return service.count(kStream) >= 1; }));
    configure(*f.app, std::nullopt);
    const size_t seen = service.requests.size();
    wait_until([] { return false; }, 300);
    EXPECT_LE(service.requests.size(), seen + 1);  // at most the poll already under way
}

}  // namespace
