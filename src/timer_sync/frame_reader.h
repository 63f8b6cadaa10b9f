// Cuts a stream's text into frames on a worker thread, one chunk at a time, so that a stream that
// pours text as fast as the network allows never keeps the UI thread busy.
#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <memory>

namespace larkwheel_lib::timer_sync {

/// What one chunk completed: whether an event frame (not a keep-alive) ended in it, and whether a
/// frame, finished or not, has grown past the cap.
struct ParsedChunk {
    bool event = false;
    bool oversized = false;
    bool complete = false;  // at least one frame has been cut by now (a keep-alive too)
};

class FrameReader : public QObject {
public:
    /// `parsed` is called on the creating thread once each chunk has been cut, never after `abandon`.
    FrameReader(std::function<void(ParsedChunk)> parsed, QObject* parent);

    /// Whether a chunk is still being cut; the next one waits (in the reply's bounded buffer) until then.
    bool busy() const { return busy_; }
    /// Hands over the next chunk of the body; only while not busy.
    void take(const QByteArray& chunk);
    /// Forgets the caller: a chunk still being cut is finished and dropped. Then freed from the event loop.
    void abandon();

private:
    struct Text;
    std::shared_ptr<Text> text_;  // touched by the one job in flight only
    QFutureWatcher<ParsedChunk> watcher_;
    std::function<void(ParsedChunk)> parsed_;
    bool busy_ = false;
};

}  // namespace larkwheel_lib::timer_sync
