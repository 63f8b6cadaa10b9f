#include "frame_reader.h"

#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include "drain_frames.h"

namespace larkwheel_lib::timer_sync {

struct FrameReader::Text {
    QStringDecoder decoder{QStringDecoder::Utf8};
    FrameBuffer frames;
};

FrameReader::FrameReader(std::function<void(ParsedChunk)> parsed, QObject* parent)
    : QObject(parent), text_(std::make_shared<Text>()), parsed_(std::move(parsed)) {
    connect(&watcher_, &QFutureWatcher<ParsedChunk>::finished, this, [this] {
        busy_ = false;
        // A copy: the call may abandon this reader, which lets go of `parsed_`.
        if (const auto parsed = parsed_) parsed(watcher_.result());
    });
}

void FrameReader::take(const QByteArray& chunk) {
    Q_ASSERT(!busy_);
    busy_ = true;
    watcher_.setFuture(QtConcurrent::run([text = text_, chunk] {
        text->frames.text += text->decoder.decode(chunk);
        const bool event = drain_frames(text->frames);
        return ParsedChunk{event, text->frames.oversized, text->frames.complete};
    }));
}

void FrameReader::abandon() {
    parsed_ = nullptr;
    // Possibly called from within `parsed`, that is inside the watcher's own signal.
    deleteLater();
}

}  // namespace larkwheel_lib::timer_sync
