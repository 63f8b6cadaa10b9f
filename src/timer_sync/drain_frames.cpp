#include "drain_frames.h"

#include <QList>
#include <QStringView>

namespace larkwheel_lib::timer_sync {
namespace {

bool is_keep_alive(QStringView frame) {
    for (QStringView line : frame.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u"event:") && line.mid(6).trimmed() == u"ping") return true;
    }
    return false;
}

}  // namespace

bool drain_frames(QString& buffer) {
    bool event = false;
    for (;;) {
        const qsizetype lf = buffer.indexOf(QLatin1String("\n\n"));
        const qsizetype crlf = buffer.indexOf(QLatin1String("\r\n\r\n"));
        if (lf < 0 && crlf < 0) break;
        const qsizetype end = (crlf >= 0 && (lf < 0 || crlf < lf)) ? crlf + 4 : lf + 2;
        if (!is_keep_alive(QStringView(buffer).left(end))) event = true;
        buffer.remove(0, end);
    }
    return event;
}

}  // namespace larkwheel_lib::timer_sync
