// Hands a second launch over to the running instance over a per-user local socket.
#pragma once

#include <QStringList>

#include <functional>

#include "../service.h"

class QLocalServer;

namespace larkwheel::shell {

class SingleInstance : public Service {
public:
    using Callback = std::function<void(App&, const QStringList& args, const QString& cwd)>;

    explicit SingleInstance(Callback callback);
    ~SingleInstance() override;

    QString name() const override { return QStringLiteral("single-instance"); }
    bool invoke(App&, const QString&, const Invocation&, const Reply&) override { return false; }
    bool on_build(App& app) override;
    void on_exit(App& app) override;

private:
    Callback callback_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace larkwheel::shell
