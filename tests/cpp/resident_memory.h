// How much memory this process holds in RAM, for tests that bound what a flood of input may cost.
#pragma once

#include <QFile>
#include <QList>

#include <unistd.h>

namespace larkwheel_test {

/// The resident set of this process in bytes; 0 where /proc cannot be read.
inline qint64 resident_bytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

constexpr qint64 kMiB = 1024 * 1024;

}  // namespace larkwheel_test
