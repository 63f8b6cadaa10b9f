#include "sync_task.h"

#include <QLoggingCategory>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "../lib/timer_image.h"
#include "../shell/app.h"
#include "../shell/freed_memory.h"
#include "drain_frames.h"
#include "frame_reader.h"

Q_LOGGING_CATEGORY(lcSync, "larkwheel.sync")

namespace larkwheel_lib::timer_sync {

using larkwheel::shell::App;

namespace {

/// Most of the stream's body Qt holds unread: each read stays small, and a service that sends
/// faster than it is read waits for us.
constexpr qint64 kStreamReadBuffer = 256 * 1024;
/// The same for the poll's body, which is taken in as it arrives so that its cap holds at once.
constexpr qint64 kPollReadBuffer = 64 * 1024;
/// Quiet after a burst of events for this long, the heap's free pages go back to the system.
constexpr std::chrono::seconds kBurstOver{2};

bool same_origin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

/// The HTTP status of an answer, or nothing when none came whole (no connection, a broken or
/// cancelled exchange).
std::optional<int> answer_status(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int error = reply->error();
    if (!status.isValid() || (error > 0 && error < 200)) return std::nullopt;
    return status.toInt();
}

/// A status that Qt follows by itself (to the same origin) before the answer counts.
bool being_redirected(QNetworkReply* reply, int status) {
    return status >= 300 && status < 400 && !reply->isFinished();
}

/// The verdict on an answer's status alone: nothing while the body decides (2xx).
std::optional<SyncOutcome> refusal(int status) {
    if (status == 401) return SyncOutcome::Unauthorized;
    if (status < 200 || status > 299) return SyncOutcome::Failed;
    return std::nullopt;
}

/// Ends an exchange the task is done with: aborted from the event loop (never inside one of the
/// reply's own signals), then freed. The connection is closed, never left to drain.
void drop(QNetworkReply* reply, QObject* listener) {
    if (!reply) return;
    reply->disconnect(listener);
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            if (!reply->isFinished()) reply->abort();
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}

/// One task: cycles of poll, stream connection (with a poll after its answer and after every
/// chunk that completes an event), and a wait, until its generation moves on.
///
/// The phase says what the task waits for; every input (an answer, a chunk, an ended body, a
/// time-out) is handled by the phase it arrives in:
///   Idle       nothing yet, or ended;
///   Polling    a poll's answer; the stream connection, once answered, is held meanwhile;
///   Streaming  the stream's answer, then its next chunk, each within the chunk wait, and the
///              spacing before a poll that events asked for;
///   Waiting    the pause before the next cycle.
class SyncTask : public QObject {
public:
    SyncTask(App& app, SyncConfig config, std::uint64_t generation, SyncTimings timings)
        : QObject(&app), app_(app), config_(std::move(config)), generation_(generation), timings_(timings),
          net_(new QNetworkAccessManager(this)) {
        for (QTimer* timer : {&poll_deadline_, &chunk_wait_, &event_poll_, &pause_}) {
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
        }
        connect(&poll_deadline_, &QTimer::timeout, this, [this] { poll_done(SyncOutcome::Failed, "the poll timed out"); });
        connect(&chunk_wait_, &QTimer::timeout, this, [this] { stream_done(ended_outcome(), "the stream fell silent"); });
        connect(&event_poll_, &QTimer::timeout, this, [this] { poll_for_events(); });
        burst_over_.setSingleShot(true);
        // The pages' reloads of a burst leave large blocks freed in this process's heap.
        connect(&burst_over_, &QTimer::timeout, this, [] { larkwheel::shell::return_freed_memory(); });
        connect(&pause_, &QTimer::timeout, this, [this] { begin_cycle(); });
    }

    void begin_cycle() {
        if (!current()) return end();
        poll();
    }

private:
    enum class Phase { Idle, Polling, Streaming, Waiting };

    /// The stream connection of the cycle, from its request until it is dropped.
    struct Stream {
        explicit Stream(FrameReader* reader) : reader(reader) {}
        ~Stream() { reader->abandon(); }
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        QNetworkReply* reply = nullptr;
        FrameReader* reader;  // cuts the body into frames off the UI thread
        bool answered = false;
        bool received = false;  // a whole frame came: part of one does not make a connection that went well
        bool body_ended = false;
        bool event_seen = false;  // a frame that asks for a poll came, and that poll has not begun
        /// Set once the connection is dropped while a poll is under way: the poll's answer decides.
        std::optional<SyncOutcome> dropped;
    };

    bool current() const { return current_generation(app_) == generation_; }

    QNetworkReply* get(const QString& path, bool stream) {
        QNetworkRequest request(QUrl(config_.base_url + path));
        request.setRawHeader("Authorization", "Bearer " + config_.token.toUtf8());
        if (stream) request.setRawHeader("Accept", "text/event-stream");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply* reply = net_->get(request);
        // The token goes only to the origin it was given for.
        const QUrl origin = request.url();
        connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl& target) {
            if (same_origin(origin, origin.resolved(target))) emit reply->redirectAllowed();
            else reply->abort();
        });
        return reply;
    }

    // --- Polling ---------------------------------------------------------------------------

    void poll() {
        phase_ = Phase::Polling;
        chunk_wait_.stop();
        event_poll_.stop();
        last_poll_.start();
        poll_body_.clear();
        poll_ = get(QStringLiteral("/api/time-entries/current"), false);
        // Qt would otherwise take in the whole body, however long, before the cap is looked at.
        poll_->setReadBufferSize(kPollReadBuffer);
        poll_deadline_.start(timings_.poll_timeout);
        connect(poll_, &QNetworkReply::metaDataChanged, this, [this] {
            const std::optional<int> status = answer_status(poll_);
            if (!status || being_redirected(poll_, *status)) return;
            if (const auto refused = refusal(*status)) return poll_done(*refused);
            if (poll_->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kBodyCap)
                poll_done(SyncOutcome::Failed, "the poll's body is over 1 MiB");
        });
        connect(poll_, &QNetworkReply::readyRead, this, [this] { take_poll_body(); });
        connect(poll_, &QNetworkReply::finished, this, [this] {
            const std::optional<int> status = answer_status(poll_);
            if (status && !take_poll_body()) return;
            const PollVerdict verdict = judge_poll(status, status ? poll_body_ : QByteArray());
            if (verdict.outcome == SyncOutcome::Ok) {
                apply_timer_active(app_, *verdict.running);
                app_.emit_all(QStringLiteral("timer:remote-change"), *verdict.running);
            }
            poll_done(verdict.outcome);
        });
    }

    /// Adds what has arrived of the poll's body; false, with the poll ended, once it passes the cap.
    bool take_poll_body() {
        poll_body_ += poll_->readAll();
        if (poll_body_.size() <= kBodyCap) return true;
        poll_done(SyncOutcome::Failed, "the poll's body is over 1 MiB");
        return false;
    }

    void poll_done(SyncOutcome outcome, const char* reason = nullptr) {
        if (phase_ != Phase::Polling) return;
        warn(reason);
        poll_deadline_.stop();
        drop(std::exchange(poll_, nullptr), this);
        poll_body_ = QByteArray();
        if (!stream_) {  // the poll that begins the cycle
            if (outcome == SyncOutcome::Unauthorized) return stop_unauthorized();
            if (outcome == SyncOutcome::Ok) failures_ = 0;
            return open_stream();
        }
        phase_ = Phase::Streaming;
        if (outcome == SyncOutcome::Unauthorized) return stream_done(SyncOutcome::Unauthorized);
        read_stream();
    }

    // --- Streaming -------------------------------------------------------------------------

    void open_stream() {
        phase_ = Phase::Streaming;
        stream_ = std::make_unique<Stream>(new FrameReader([this](ParsedChunk parsed) { chunk_parsed(parsed); }, this));
        stream_->reply = get(QStringLiteral("/api/time-entries/stream"), true);
        chunk_wait_.start(timings_.chunk_timeout);  // the answer is waited for like a chunk
        connect(stream_->reply, &QNetworkReply::metaDataChanged, this, [this] { stream_answered(); });
        // Qt would otherwise take in all the service sends, whether or not it is read.
        stream_->reply->setReadBufferSize(kStreamReadBuffer);
        connect(stream_->reply, &QNetworkReply::readyRead, this, [this] { read_stream(); });
        connect(stream_->reply, &QNetworkReply::finished, this, [this] {
            stream_answered();
            if (!stream_) return;
            if (!stream_->answered) return stream_done(SyncOutcome::Failed);
            stream_->body_ended = true;
            read_stream();
        });
    }

    void stream_answered() {
        if (!stream_ || stream_->answered) return;
        const std::optional<int> status = answer_status(stream_->reply);
        if (!status || being_redirected(stream_->reply, *status)) return;
        if (const auto refused = refusal(*status)) return stream_done(*refused);
        stream_->answered = true;
        poll();
    }

    /// Takes in what has arrived, also while a poll is under way, so that the frame cap holds at
    /// every moment; what it calls for (a poll, the end) waits until that poll is done. One chunk
    /// is cut at a time; the next stays in the reply's bounded buffer meanwhile.
    void read_stream() {
        if (stream_->dropped) {
            if (phase_ == Phase::Streaming) stream_done(*stream_->dropped);
            return;
        }
        if (!stream_->answered || stream_->reader->busy()) return;
        if (stream_->reply->bytesAvailable() > 0) {
            const QByteArray chunk = stream_->reply->readAll();
            if (!current()) return stream_done(SyncOutcome::Failed);
            chunk_wait_.stop();  // the chunk came; the wait starts again once it has been cut
            return stream_->reader->take(chunk);
        }
        if (phase_ != Phase::Streaming) return;
        if (stream_->event_seen && !event_poll_.isActive()) {
            // Polls follow events at most once per spacing: a burst of events makes a few polls,
            // each of which sees the state the burst has left so far.
            const qint64 wait = timings_.event_poll_spacing.count() - last_poll_.elapsed();
            if (wait <= 0) return poll_for_events();
            if (!stream_->body_ended) event_poll_.start(int(wait));
        }
        if (stream_->body_ended) return stream_done(ended_outcome());  // the next cycle's poll comes soon
        chunk_wait_.start(timings_.chunk_timeout);
    }

    void chunk_parsed(ParsedChunk parsed) {
        stream_->event_seen |= parsed.event;
        stream_->received |= parsed.complete;
        if (parsed.oversized) return stream_done(SyncOutcome::Failed, "a stream frame is over 1 MiB");
        read_stream();
    }

    void poll_for_events() {
        if (phase_ != Phase::Streaming || !stream_ || !std::exchange(stream_->event_seen, false)) return;
        burst_over_.start(kBurstOver);
        poll();
    }

    SyncOutcome ended_outcome() const {
        return stream_ && stream_->received ? SyncOutcome::Ok : SyncOutcome::Failed;
    }

    void stream_done(SyncOutcome outcome, const char* reason = nullptr) {
        if (!stream_) return;
        warn(reason);
        chunk_wait_.stop();
        event_poll_.stop();
        if (!stream_->dropped) drop(stream_->reply, this);
        if (phase_ == Phase::Polling) {  // the poll under way completes first
            stream_->dropped = outcome;
            return;
        }
        stream_.reset();
        // A busy connection may have left large blocks freed behind it.
        larkwheel::shell::return_freed_memory();
        after_stream(outcome);
    }

    /// A fault that lasts would repeat its warning every cycle: each cause is told once, until a
    /// stream connection goes well again.
    void warn(const char* reason) {
        if (!reason || !warned_.insert(reason).second) return;
        qCWarning(lcSync, "%s", reason);
    }

    // --- Waiting ---------------------------------------------------------------------------

    void after_stream(SyncOutcome outcome) {
        if (!current()) return end();
        switch (outcome) {
        case SyncOutcome::Ok:
            failures_ = 0;
            warned_.clear();
            return pause(1);
        case SyncOutcome::Failed:
            if (failures_ < std::numeric_limits<std::uint32_t>::max()) ++failures_;
            return pause(backoff_seconds(failures_));
        case SyncOutcome::Unauthorized:
            return stop_unauthorized();
        }
    }

    void pause(std::uint32_t seconds) {
        phase_ = Phase::Waiting;
        pause_.start(timings_.second * seconds);
    }

    void stop_unauthorized() {
        invalidate(app_, generation_);
        end();
    }

    void end() {
        phase_ = Phase::Idle;
        for (QTimer* timer : {&poll_deadline_, &chunk_wait_, &event_poll_, &pause_, &burst_over_}) timer->stop();
        drop(std::exchange(poll_, nullptr), this);
        if (stream_ && !stream_->dropped) drop(stream_->reply, this);
        stream_.reset();
        deleteLater();
    }

    App& app_;
    const SyncConfig config_;
    const std::uint64_t generation_;
    const SyncTimings timings_;
    QNetworkAccessManager* net_;
    std::uint32_t failures_ = 0;
    std::set<std::string_view> warned_;  // causes already told since the last good connection

    Phase phase_ = Phase::Idle;
    QNetworkReply* poll_ = nullptr;   // while Polling
    QByteArray poll_body_;            // what has come of its body
    QElapsedTimer last_poll_;         // since the last poll began
    QTimer event_poll_;               // the poll events asked for, once the spacing allows
    QTimer burst_over_;               // since the last poll events asked for
    std::unique_ptr<Stream> stream_;  // from the stream request until it is dropped
    QTimer poll_deadline_;
    QTimer chunk_wait_;
    QTimer pause_;
};

}  // namespace

void run(App& app, SyncConfig config, std::uint64_t generation) {
    const auto timings = app.state<SyncTimings>();
    auto* task = new SyncTask(app, std::move(config), generation, timings ? *timings : SyncTimings{});
    QTimer::singleShot(0, task, [task] { task->begin_cycle(); });
}

}  // namespace larkwheel_lib::timer_sync
