// The yardstick for the shell's start-up: a bare Qt WebEngine program with two views on a custom
// scheme, both shown at the app's own window sizes, serving one small page. bench/startup.ts runs
// it beside the app.
#include <QApplication>
#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

class PageHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        auto* body = new QBuffer(job);
        body->setData("<!doctype html><html><body><h1>Bare</h1><p>Two views on a custom scheme.</p></body></html>");
        job->reply("text/html", body);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QWebEngineUrlScheme scheme("bare");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    QApplication app(argc, argv);
    QWebEngineProfile::defaultProfile()->installUrlSchemeHandler("bare", new PageHandler(&app));
    QWebEngineView main;
    QWebEngineView widget;
    // The app's main window: 1366 × 768 asked, made 812 high by its minimum height.
    main.setMinimumSize(375, 812);
    main.resize(1366, 768);
    widget.resize(140, 30);
    main.load(QUrl("bare://localhost/main"));
    widget.load(QUrl("bare://localhost/widget"));
    main.show();
    widget.show();
    return app.exec();
}
