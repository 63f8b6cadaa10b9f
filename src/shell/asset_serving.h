// How a request under our scheme maps to an embedded file and its content type.
#pragma once

#include <QByteArray>
#include <QString>

#include "../../config/assets/asset_table.h"

namespace larkwheel::shell {

struct ServedAsset {
    QString key;           // the table key that answered
    QByteArray content_type;
    QByteArray body;
};

/// The key that serves `url` (an absolute URL of our origin); every path yields one.
QString resolve_asset_key(const assets::AssetRecord& record, const QString& url);

/// The content type by signature of `body`, unless `path` ends with ".svg", else by extension.
QByteArray content_type_for(const QString& path, const QByteArray& body);

/// The file for `url`; a page (HTML) carries `content_policy` (see content_policy.h).
ServedAsset serve_asset(const assets::AssetRecord& record, const QString& url, const QString& content_policy);

}  // namespace larkwheel::shell
