// Serves the embedded web application under larkwheel://localhost to every web view, each page with the
// content policy of the build and the service the pages talk to.
#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "../../config/assets/asset_table.h"

namespace larkwheel::shell {

class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    SchemeHandler(const assets::AssetRecord& assets, QObject* parent);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    /// Registers the scheme; must run before the QApplication exists.
    static void register_scheme();

private:
    const assets::AssetRecord& assets_;
    const QString content_policy_;
};

}  // namespace larkwheel::shell
