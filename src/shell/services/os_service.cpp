/*
 * Answers the page's questions about the system, one command per fact, each computed when asked;
 * an unknown command returns false without a reply.
 */
#include "os_service.h"

#include <QLocale>
#include <QSysInfo>

namespace larkwheel::shell {
namespace {

QString platform() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    // Every system other than macOS and Windows lands here, a BSD included.
    return QStringLiteral("linux");
#endif
}

QString arch() {
    // This is the processor's architecture, not the build's: a 32-bit build on a 64-bit machine
    // reports the 64-bit name. Two of Qt's names are translated, the rest pass unchanged.
    const QString cpu = QSysInfo::currentCpuArchitecture();
    if (cpu == QLatin1String("arm64")) return QStringLiteral("aarch64");
    if (cpu == QLatin1String("i386")) return QStringLiteral("x86");
    return cpu;
}

}  // namespace

bool OsService::invoke(App&, const QString& command, const Invocation&, const Reply& reply) {
    if (command == "platform") return answer(reply, InvokeResult::success(platform()));
    if (command == "arch") return answer(reply, InvokeResult::success(arch()));
#if defined(Q_OS_WIN)
    if (command == "family") return answer(reply, InvokeResult::success(QStringLiteral("windows")));
#else
    if (command == "family") return answer(reply, InvokeResult::success(QStringLiteral("unix")));
#endif
    // The tag is hyphenated, as in en-US, not en_US.
    if (command == "locale") return answer(reply, InvokeResult::success(QLocale::system().bcp47Name()));
    if (command == "version") return answer(reply, InvokeResult::success(QSysInfo::productVersion()));
    return false;
}

}  // namespace larkwheel::shell
