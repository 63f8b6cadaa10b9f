/*
 * Assembles the application's fixed settings into one Context: package data and the update feed
 * from build-time macros, two window definitions, an icon from the Qt resources, and the
 * permission table. The caller hands in the asset table, and the finished Context is returned by
 * value.
 */
#include "context.h"

#include <QFile>

#include "build_settings.h"

namespace larkwheel::config {
namespace {

QByteArray read_resource(const QString& path) {
    QFile file(path);
    // A missing icon throws out of generate_context, so no half-filled Context is returned.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing resource " + path.toStdString());
    return file.readAll();
}

std::vector<WindowConfig> window_definitions() {
    WindowConfig main;
    main.label = "main";
    main.url = "index.html";
    main.width = 1366;
    main.height = 768;
    main.min_width = 375;
    // Larger than the height of 768 above, so enforcing the minimum makes the window 812 high.
    main.min_height = 812;
    main.title_bar_style = "Overlay";
    main.hidden_title = true;
    main.traffic_light_position = Point{13, 27};

    WindowConfig widget;
    widget.label = "widget";
    widget.url = "/widget";
    widget.width = 140;
    widget.height = 30;
    widget.position = Point{20, 20};
    widget.resizable = false;
    widget.visible = false;
    widget.decorations = false;
    widget.transparent = true;
    widget.shadow = false;
    widget.always_on_top = true;
    widget.skip_taskbar = true;
    widget.accept_first_mouse = true;
    widget.title_bar_style = "Visible";

    return {main, widget};
}

}  // namespace

// Labels are unique here, so the first match is the only one; an unknown label gives null.
const WindowConfig* Context::window(const QString& label) const {
    for (const auto& w : windows)
        if (w.label == label) return &w;
    return nullptr;
}

Context generate_context(const assets::AssetRecord& assets) {
    Context context;
    context.package = {"Larkwheel", "larkwheel", LARKWHEEL_VERSION,
                       "Time tracker app with projects, tags, and reports", LARKWHEEL_IDENTIFIER};
    context.windows = window_definitions();
    context.default_icon_png = read_resource(":/icons/idle-32.png");
    // A build without an update host has no feed: it never checks.
    const QString update_host = QStringLiteral(LARKWHEEL_UPDATE_HOST);
    if (!update_host.isEmpty()) context.updater.endpoints = {update_host + "/api/updates/latest.json"};
    context.updater.public_key = QStringLiteral(LARKWHEEL_UPDATE_PUBKEY);
    context.permissions = permission_table();
    // Copies only the seeds, spans and views; the compressed bytes stay where the given record
    // points.
    context.assets = std::make_unique<assets::AssetRecord>(assets);
    return context;
}

}  // namespace larkwheel::config
