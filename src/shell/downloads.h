// Saves the pages' downloads into the user's download folder, never over an existing file and never
// outside that folder, and tells the page's window how each one ended ("download:finished").
#pragma once

#include <QString>

#include <functional>

class QWebEngineProfile;

namespace larkwheel::shell {

class App;

/// The event a window receives when one of its downloads has ended: { ok, fileName, error? }.
inline constexpr auto kDownloadFinishedEvent = "download:finished";

/// The user's download folder (XDG_DOWNLOAD_DIR, else ~/Downloads).
QString download_folder();

/// A plain file name made from the name a page suggests: its last path part only, without control
/// or format characters (among them marks and overrides of text direction), never hidden (no leading
/// dot, nor a blank before one), never "." or "..", and at
/// most 246 bytes of UTF-8 (so that the part the download is written to first, the name and
/// ".download", stays within the file system's 255), cut at a character's end with the extension
/// kept; "download" when nothing is left.
QString safe_download_name(const QString& suggested);

/// `name` when it is free, else "stem (n).ext" for the first n from 1 for which `taken` is false,
/// the stem cut so that the name stays within 246 bytes.
QString unused_download_name(const QString& name, const std::function<bool(const QString&)>& taken);

/// Sends every download of `profile` into `folder` (created when missing).
void install_download_saver(App& app, QWebEngineProfile* profile, const QString& folder);

}  // namespace larkwheel::shell
