// Ties a package's signature to one release. minisign signs a "trusted comment" together with the
// package's signature, so the comment cannot be changed or moved to another release; ours names
// the package's file and version:
//
//     timestamp:1767225600	file:larkwheel-9.9.9.tar.gz	version:9.9.9
//
// Fields are "key:value", separated by tabs or spaces, each key at most once; "file" and
// "version" are required and must be the feed's, other fields (the timestamp) are not read.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace larkwheel::shell::updater {

/// Nothing when `comment` names exactly `file_name` and `version`; else why not, fit to show.
std::optional<QString> check_release_comment(const QByteArray& comment, const QString& file_name, const QString& version);

}  // namespace larkwheel::shell::updater
