// The hand-over of a second launch to the running instance, both sides of it: the launch sends its
// arguments and folder as one line of JSON, and the instance answers "ok" once it has taken them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace larkwheel::shell {

/// What a launch hands over.
struct HandOverMessage {
    QStringList args;
    QString cwd;
};

class HandOver {
public:
    /// The most a hand-over may take, its line end included: a few hundred bytes are usual, and a
    /// peer that sends more is no launch of ours.
    static constexpr qint64 kMaxBytes = 64 * 1024;
    /// How long a launch has, once connected, to send its whole hand-over: the instance drops it after.
    static constexpr int kSendWithinMs = 2000;

    /// The line a launch sends.
    static QByteArray frame(const HandOverMessage& message);
    /// Whether the instance takes `line` (from frame) at all: the launch sends none that it would not.
    static bool fits(const QByteArray& line) { return line.size() <= kMaxBytes; }
    /// Whether bytes that hold no line end yet already show more than a hand-over may take.
    static bool too_long(qint64 bytes_without_line_end) { return bytes_without_line_end >= kMaxBytes; }
    /// The message in a line the instance read.
    static HandOverMessage parse(const QByteArray& line);

    /// What the instance answers once it has taken a hand-over.
    static QByteArray taken() { return QByteArrayLiteral("ok\n"); }
    /// Whether the answer the launch read, up to its line end, confirms the hand-over.
    static bool confirms(const QByteArray& answer) { return answer == taken(); }
};

}  // namespace larkwheel::shell
