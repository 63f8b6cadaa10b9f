#include "sync_task.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <functional>
#include <limits>

#include "../lib/timer_image.h"
#include "../shell/app.h"
#include "drain_frames.h"

namespace larkwheel_lib::timer_sync {

using larkwheel::shell::App;

namespace {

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

class SyncTask : public QObject {
public:
    SyncTask(App& app, SyncConfig config, std::uint64_t generation, SyncTimings timings)
        : QObject(&app), app_(app), config_(std::move(config)), generation_(generation), timings_(timings),
          net_(new QNetworkAccessManager(this)) {}

    void cycle() {
        if (current_generation(app_) != generation_) return end();
        refresh([this](SyncOutcome outcome) {
            if (outcome == SyncOutcome::Unauthorized) return stop_unauthorized();
            if (outcome == SyncOutcome::Ok) failures_ = 0;
            stream_events([this](SyncOutcome streamed) { after_stream(streamed); });
        });
    }

private:
    using Done = std::function<void(SyncOutcome)>;

    struct Connection {
        QNetworkReply* reply = nullptr;
        QTimer* chunk_timer = nullptr;
        QStringDecoder decoder{QStringDecoder::Utf8};
        QString buffer;
        bool answered = false;
        bool received = false;
        bool polling = false;
        bool body_ended = false;
        bool done = false;
        Done finish;
    };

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

    void refresh(Done done) {
        QNetworkReply* reply = get(QStringLiteral("/api/time-entries/current"), false);
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        deadline->start(timings_.poll_timeout);
        connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
            reply->deleteLater();
            const std::optional<int> status = answer_status(reply);
            const PollVerdict verdict = judge_poll(status, status ? reply->readAll() : QByteArray());
            if (verdict.outcome == SyncOutcome::Ok) {
                apply_timer_active(app_, *verdict.running);
                app_.emit_all(QStringLiteral("timer:remote-change"), *verdict.running);
            }
            done(verdict.outcome);
        });
    }

    void stream_events(Done done) {
        auto c = std::make_shared<Connection>();
        c->finish = std::move(done);
        c->reply = get(QStringLiteral("/api/time-entries/stream"), true);
        c->chunk_timer = new QTimer(c->reply);
        c->chunk_timer->setSingleShot(true);
        c->chunk_timer->setInterval(timings_.chunk_timeout);
        connect(c->chunk_timer, &QTimer::timeout, this, [this, c] { close(c, ended_outcome(*c)); });
        connect(c->reply, &QNetworkReply::metaDataChanged, this, [this, c] { on_answer(c); });
        connect(c->reply, &QNetworkReply::readyRead, this, [this, c] { read_chunks(c); });
        connect(c->reply, &QNetworkReply::finished, this, [this, c] {
            if (!c->answered) on_answer(c);
            if (c->done) return;
            if (!c->answered) return close(c, SyncOutcome::Failed);
            c->body_ended = true;
            if (!c->polling) read_chunks(c);
        });
    }

    static SyncOutcome ended_outcome(const Connection& c) {
        return c.received ? SyncOutcome::Ok : SyncOutcome::Failed;
    }

    void on_answer(const std::shared_ptr<Connection>& c) {
        if (c->answered || c->done) return;
        const std::optional<int> status = answer_status(c->reply);
        if (!status || (*status >= 300 && *status < 400 && !c->reply->isFinished())) return;  // not yet, or redirected
        c->answered = true;
        // A refusal's short body is left to finish: aborting it races Qt's own error handling.
        if (*status == 401) return close(c, SyncOutcome::Unauthorized, false);
        if (*status < 200 || *status > 299) return close(c, SyncOutcome::Failed, false);
        poll_during(c);
    }

    /// A poll while the connection is held; the chunk wait pauses and chunks wait in the reply.
    void poll_during(const std::shared_ptr<Connection>& c) {
        c->polling = true;
        c->chunk_timer->stop();
        refresh([this, c](SyncOutcome outcome) {
            c->polling = false;
            if (c->done) return;
            if (outcome == SyncOutcome::Unauthorized) return close(c, SyncOutcome::Unauthorized);
            read_chunks(c);
        });
    }

    void read_chunks(const std::shared_ptr<Connection>& c) {
        if (c->done || !c->answered || c->polling) return;
        if (c->reply->bytesAvailable() > 0) {
            const QByteArray chunk = c->reply->readAll();
            if (current_generation(app_) != generation_) return close(c, SyncOutcome::Failed);
            c->received = true;
            c->buffer += c->decoder.decode(chunk);
            if (drain_frames(c->buffer)) return poll_during(c);
        }
        if (c->body_ended) return close(c, ended_outcome(*c));
        c->chunk_timer->start();
    }

    void close(const std::shared_ptr<Connection>& c, SyncOutcome outcome, bool abort = true) {
        if (c->done) return;
        c->done = true;
        c->chunk_timer->stop();
        c->reply->disconnect(this);
        QNetworkReply* reply = c->reply;
        if (abort && !reply->isFinished()) reply->abort();
        if (reply->isFinished()) reply->deleteLater();
        else connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        // Acted on from the event loop, after the reply's own signal has returned.
        QTimer::singleShot(0, this, [c, outcome] { c->finish(outcome); });
    }

    void after_stream(SyncOutcome outcome) {
        if (current_generation(app_) != generation_) return end();
        switch (outcome) {
        case SyncOutcome::Ok:
            failures_ = 0;
            return wait(1);
        case SyncOutcome::Failed:
            if (failures_ < std::numeric_limits<std::uint32_t>::max()) ++failures_;
            return wait(backoff_seconds(failures_));
        case SyncOutcome::Unauthorized:
            return stop_unauthorized();
        }
    }

    void wait(std::uint32_t seconds) { QTimer::singleShot(timings_.second * seconds, this, [this] { cycle(); }); }

    void stop_unauthorized() {
        invalidate(app_, generation_);
        end();
    }

    void end() { deleteLater(); }

    App& app_;
    const SyncConfig config_;
    const std::uint64_t generation_;
    const SyncTimings timings_;
    QNetworkAccessManager* net_;
    std::uint32_t failures_ = 0;
};

}  // namespace

void run(App& app, SyncConfig config, std::uint64_t generation) {
    const auto timings = app.state<SyncTimings>();
    auto* task = new SyncTask(app, std::move(config), generation, timings ? *timings : SyncTimings{});
    QTimer::singleShot(0, task, [task] { task->cycle(); });
}

}  // namespace larkwheel_lib::timer_sync
