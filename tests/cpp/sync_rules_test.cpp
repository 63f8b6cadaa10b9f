// The pure rules of the sync task: frames, poll answers, back-off.
#include <gtest/gtest.h>

#include "timer_sync/drain_frames.h"
#include "timer_sync/sync_outcome.h"

using namespace larkwheel_lib::timer_sync;

namespace {

// One buffer and what a drain must make of it: event is true when at least one complete frame is
// not a ping, and rest is the unfinished text that has to stay for the next chunk.
struct FrameCase {
    const char* name;
    QString buffer;
    bool event;
    QString rest;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class DrainFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(DrainFrames, CutsCompleteFramesAndTellsEventsFromKeepAlives) {
    FrameBuffer buffer{GetParam().buffer};
    EXPECT_EQ(drain_frames(buffer), GetParam().event);
    EXPECT_EQ(buffer.text, GetParam().rest);
}

// The same frames arriving one character at a time: a separator split over chunks still counts.
TEST_P(DrainFrames, GivesTheSameFramesWhenTheTextArrivesCharacterByCharacter) {
    FrameBuffer buffer;
    bool event = false;
    for (QChar c : GetParam().buffer) {
        buffer.text += c;
        // The call stands left of || so that it runs for each character. The other way round, it
        // would be skipped after the first event, and later frames would stay in the buffer.
        event = drain_frames(buffer) || event;
    }
    EXPECT_EQ(event, GetParam().event);
    EXPECT_EQ(buffer.text, GetParam().rest);
}

// A frame ends at an empty line, written with LF or CRLF. Only an event field whose value is
// exactly ping makes a keep-alive: blanks around the value are ignored, but PING or a blank before
// the field name makes the frame count as an event, and so do frames that are empty or hold only
// comments. In ping_then_event the ping is cut silently and "data: 1" gives the true.
INSTANTIATE_TEST_SUITE_P(
    Frames, DrainFrames,
    testing::Values(
        FrameCase{"data_frame", "data: {\"type\":\"started\"}\n\n", true, ""},
        FrameCase{"ping", "event: ping\ndata: {}\n\n", false, ""},
        FrameCase{"ping_without_blank", "event:ping\ndata: {}\n\n", false, ""},
        FrameCase{"ping_with_blanks_around", "event:   ping  \n\n", false, ""},
        FrameCase{"ping_crlf", "event: ping\r\ndata: x\r\n\r\n", false, ""},
        FrameCase{"ping_upper_case", "event: PING\n\n", true, ""},
        FrameCase{"blank_before_event", " event: ping\n\n", true, ""},
        FrameCase{"empty_frame", "\n\n", true, ""},
        FrameCase{"comments_only", ": keep\n: alive\n\n", true, ""},
        FrameCase{"incomplete", "data: x\n", false, "data: x\n"},
        FrameCase{"nothing", "", false, ""},
        FrameCase{"three_events", "data: 1\n\ndata: 2\n\ndata: 3\n\n", true, ""},
        FrameCase{"ping_then_partial", "event: ping\n\ndata: par", false, "data: par"},
        FrameCase{"ping_then_event", "event: ping\n\ndata: 1\n\n", true, ""},
        // "\r\n\r\n" before "\n\n": the first frame ends there, the rest waits.
        FrameCase{"crlf_first", "event: ping\r\n\r\ndata: x\n", false, "data: x\n"},
        FrameCase{"lf_first", "data: 1\n\nevent: ping\r\n\r\n", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrainFrames, FrameSplitOverChunksCountsWhenItsEndArrives) {
    FrameBuffer buffer{"data: {\"type\":\"stop"};
    EXPECT_FALSE(drain_frames(buffer));
    // The text now ends in a single line feed, which closes the line but not the frame; the next
    // chunk's line feed completes the separator.
    buffer.text += "ped\"}\n";
    EXPECT_FALSE(drain_frames(buffer));
    buffer.text += "\n";
    EXPECT_TRUE(drain_frames(buffer));
    EXPECT_TRUE(buffer.text.isEmpty());
}

struct CapCase {
    const char* name;
    QString text;
    bool oversized;
};
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class FrameCap : public testing::TestWithParam<CapCase> {};

TEST_P(FrameCap, MarksAFrameOverOneMebibyteFinishedOrNot) {
    FrameBuffer buffer{GetParam().text};
    drain_frames(buffer);
    EXPECT_EQ(buffer.oversized, GetParam().oversized);
}

// The cap applies to one frame, not to the buffer. Exactly kBodyCap characters still pass while
// unfinished, but are over once "\n\n" follows them. The last row repeats a frame of 9 characters
// kBodyCap / 8 times, which is 9/8 of the cap in total, and must not be marked.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameCap,
    testing::Values(CapCase{"unfinished_at_cap", QString(kBodyCap, 'x'), false},
                    CapCase{"unfinished_over_cap", QString(kBodyCap + 1, 'x'), true},
                    CapCase{"finished_over_cap", QString(kBodyCap, 'x') + "\n\n", true},
                    CapCase{"many_small_frames_over_cap", QString("data: 1\n\n").repeated(kBodyCap / 8), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PollCase {
    const char* name;
    // Unset when the exchange brought no HTTP status at all, as in the no_answer row.
    std::optional<int> status;
    QByteArray body;
    PollVerdict verdict;
};
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class JudgePoll : public testing::TestWithParam<PollCase> {};

TEST_P(JudgePoll, GivesTheOutcomeAndTheTimerState) {
    EXPECT_EQ(judge_poll(GetParam().status, GetParam().body), GetParam().verdict);
}

const PollVerdict kRunning{SyncOutcome::Ok, true};
const PollVerdict kIdle{SyncOutcome::Ok, false};
// The timer state is unset, which differs from false: a failed poll says nothing about whether a
// timer runs.
const PollVerdict kFailed{SyncOutcome::Failed, std::nullopt};

// Only a JSON null means idle; other single values, even false and 0, mean running. The status is
// judged before the body, so a 404 with "null" fails, and 401 has an outcome of its own. The rows
// "1,2" and "1],[2" would catch a parser that wraps the body in brackets to read bare values: they
// would become [1,2], an array of two, and [1],[2], which is not one document.
INSTANTIATE_TEST_SUITE_P(
    Poll, JudgePoll,
    testing::Values(PollCase{"null", 200, "null", kIdle},
                    PollCase{"null_with_blanks", 200, " null\n", kIdle},
                    PollCase{"false", 200, "false", kRunning},
                    PollCase{"zero", 200, "0", kRunning},
                    PollCase{"empty_object", 200, "{}", kRunning},
                    PollCase{"entry", 200, "{\"id\":\"1\",\"startTime\":\"2026-01-01T00:00:00Z\"}", kRunning},
                    PollCase{"string", 201, "\"x\"", kRunning},
                    PollCase{"empty_body", 200, "", kFailed},
                    PollCase{"blank_body", 200, "  ", kFailed},
                    PollCase{"no_content", 204, "", kFailed},
                    PollCase{"not_json", 200, "<html>", kFailed},
                    PollCase{"two_values", 200, "1,2", kFailed},
                    PollCase{"broken_out", 200, "1],[2", kFailed},
                    PollCase{"server_error", 500, "{\"statusMessage\":\"x\"}", kFailed},
                    PollCase{"not_found", 404, "null", kFailed},
                    PollCase{"redirect", 302, "", kFailed},
                    PollCase{"unauthorized", 401, "{}", PollVerdict{SyncOutcome::Unauthorized, std::nullopt}},
                    PollCase{"no_answer", std::nullopt, "", kFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Backoff, DoublesFromTwoUpToFifteen) {
    // Doubling gives 2, 4 and 8, and the next step, 16, is cut to 15. UINT32_MAX checks that a
    // huge count also ends at the cap, where a plain shift by that many bits would be undefined.
    const std::vector<std::uint32_t> waits{backoff_seconds(1), backoff_seconds(2), backoff_seconds(3),
                                           backoff_seconds(4), backoff_seconds(5), backoff_seconds(6),
                                           backoff_seconds(UINT32_MAX)};
    EXPECT_EQ(waits, (std::vector<std::uint32_t>{2, 4, 8, 15, 15, 15, 15}));
}

}  // namespace
