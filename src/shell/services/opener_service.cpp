/*
 * Runs the page's open_url command through the desktop's default handler, and supplies the script
 * that turns outward link clicks into that same command. A click goes from the script through the
 * shell's invoke to the service, and the reply comes back as a promise whose failure the script
 * ignores.
 */
#include "opener_service.h"

#include <QDesktopServices>
#include <QUrl>

namespace larkwheel::shell {

bool OpenerService::invoke(App&, const QString& command, const Invocation& call, const Reply& reply) {
    if (command != "open_url") return false;
    // The permission check has already held the address to the opener's scope.
    const QUrl url(call.json().value("url").toString());
    if (!QDesktopServices::openUrl(url)) return answer(reply, InvokeResult::failure("Failed to open " + url.toString()));
    return answer(reply, InvokeResult::success());
}

QString OpenerService::page_script() const {
    // The click is cancelled only after the scheme check, so a blob: link keeps its normal
    // behaviour, as does a click the page has already handled.
    return QStringLiteral(R"JS((function () {
  'use strict'
  var shell = window.__LARKWHEEL__
  if (!shell) return
  var schemes = ['http:', 'https:', 'mailto:', 'tel:']
  document.addEventListener('click', function (event) {
    if (event.button !== 0 || event.defaultPrevented || event.metaKey || event.altKey) return
    var link = event.target && event.target.closest ? event.target.closest('a') : null
    if (!link || !link.href) return
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return
    var url
    try { url = new URL(link.href) } catch (e) { return }
    if (schemes.indexOf(url.protocol) < 0) return
    event.preventDefault()
    shell.invoke('plugin:opener|open_url', { url: link.href }).catch(function () {})
  })
})();)JS");
}

}  // namespace larkwheel::shell
