// The Content-Security-Policy of the pages the shell serves: the web build's own (content-policy.json, which
// hashes the page's inline scripts), with the origin of the service the pages talk to.
#pragma once

#include <QByteArray>
#include <QString>

#include "../../config/assets/asset_table.h"

namespace larkwheel::shell {

/// scheme://host[:port] of an http(s) address; empty for anything else.
QString service_origin(const QString& address);

/// The policy in `policy_file` (the build's content-policy.json) for pages that talk to `api_base`, or to the
/// build's own service when it is empty. A missing or unreadable file gives a policy that lets nothing load.
QString page_content_policy(const QByteArray& policy_file, const QString& api_base);

/// The policy of the web build in `assets` for the service that LARKWHEEL_API_BASE names, if any.
QString page_content_policy(const assets::AssetRecord& assets);

/// `html` with `policy` as a <meta> element at the start of its head (after its charset, which must stay
/// near the start): it governs every element after it, and the head holds the page's first script.
QByteArray with_content_policy(const QByteArray& html, const QString& policy);

}  // namespace larkwheel::shell
