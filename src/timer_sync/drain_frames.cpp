#include "drain_frames.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace larkwheel_lib::timer_sync {
namespace {

bool is_keep_alive(QStringView frame) {
    for (QStringView line : frame.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u"event:") && line.mid(6).trimmed() == u"ping") return true;
    }
    return false;
}

/// The end of the first frame that starts at `from`, searching from `at`; -1 when none ends yet.
qsizetype frame_end(QStringView text, qsizetype at) {
    const qsizetype size = text.size();
    for (qsizetype i = at; i + 1 < size; ++i) {
        if (text[i] == u'\n' && text[i + 1] == u'\n') return i + 2;
        if (text[i] == u'\r' && i + 3 < size && text[i + 1] == u'\n' && text[i + 2] == u'\r' && text[i + 3] == u'\n')
            return i + 4;
    }
    return -1;
}

}  // namespace

bool drain_frames(FrameBuffer& buffer) {
    const QStringView text(buffer.text);
    bool event = false;
    qsizetype start = 0;
    qsizetype end;
    while ((end = frame_end(text, std::max(start, buffer.scanned))) >= 0) {
        const QStringView frame = text.mid(start, end - start);
        if (frame.size() > kBodyCap) buffer.oversized = true;
        if (!is_keep_alive(frame)) event = true;
        buffer.complete = true;
        start = end;
        buffer.scanned = end;
    }
    // The tail may hold the first characters of a separator: search it again with what follows.
    buffer.scanned = std::max(start, text.size() - 3) - start;
    buffer.text.remove(0, start);
    if (buffer.text.size() > kBodyCap) buffer.oversized = true;
    return event;
}

}  // namespace larkwheel_lib::timer_sync
