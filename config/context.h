// The static application context: package, windows, update feed, icon, permissions, assets.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_table.h"
#include "permissions.h"

namespace larkwheel::config {

// generate_context fills these by position, and all are strings, so reordering the fields would
// mix up values without a compile error.
struct PackageInfo {
    QString product_name;
    QString name;
    QString version;
    QString description;
    QString identifier;
};

struct Point {
    int x;
    int y;
};

struct WindowConfig {
    QString label;
    QString url;
    int width = 800;
    int height = 600;
    // Unset means that no minimum was given, which differs from a minimum of 0.
    std::optional<int> min_width;
    std::optional<int> min_height;
    std::optional<Point> position;
    bool resizable = true;
    bool visible = true;
    bool decorations = true;
    bool transparent = false;
    bool shadow = true;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool accept_first_mouse = false;
    QString title;
    QString title_bar_style;
    bool hidden_title = false;
    std::optional<Point> traffic_light_position;
};

struct UpdaterConfig {
    // Stays empty when the build names no update host.
    std::vector<QString> endpoints;
    QString public_key;  // Base64 of a minisign public-key file
};

struct Context {
    PackageInfo package;
    std::vector<WindowConfig> windows;
    QByteArray default_icon_png;
    UpdaterConfig updater;
    PermissionTable permissions;
    // Sole ownership makes a Context movable but not copyable.
    std::unique_ptr<const assets::AssetRecord> assets;

    // The pointer leads into `windows`: it dangles once the Context is destroyed or the vector
    // reallocates.
    const WindowConfig* window(const QString& label) const;
};

/// Builds the context; runs once, on the context thread.
Context generate_context(const assets::AssetRecord& assets);

}  // namespace larkwheel::config
