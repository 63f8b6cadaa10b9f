// Named JSON store files in the data directory, shared by the shell's own code and the pages.
#pragma once

#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>

#include "../service.h"
#include "store_disk.h"
#include "store_file.h"
#include "store_writer.h"

namespace larkwheel::shell {

class StoreService : public Service {
public:
    explicit StoreService(std::shared_ptr<StoreDisk> disk = posix_store_disk());

    QString name() const override { return QStringLiteral("store"); }
    bool invoke(App& app, const QString& command, const Invocation& call, const Reply& reply) override;
    /// Writes every open store, and waits for every write.
    void on_exit(App& app) override;
    /// Waits for every write asked so far, and answers those who asked.
    void finish_writes() { writer_.finish(); }

    /// The shell's own store file of that name, opened (and read) on first use; `defaults` are its
    /// values while no file exists yet. A store whose file is refused stays open, with its
    /// defaults, and saves nothing.
    StoreFile& open(const App& app, const QString& name, const QJsonObject& defaults = {});

private:
    StoreFile* by_rid(const Invocation& call);
    /// The store a page loads; nothing, with the reason in `refusal`, when it is refused.
    StoreFile* open_for_page(const App& app, const QString& name, const QJsonObject& options, QString& refusal);
    std::unique_ptr<StoreFile> make(const App& app, const QString& name, const QJsonObject& defaults);

    std::shared_ptr<StoreDisk> disk_;
    std::map<QString, std::unique_ptr<StoreFile>> files_;
    std::map<int, QString> rids_;
    int next_rid_ = 1;
    StoreWriter writer_;  // last, so that its writes end before the files they answer go
};

/// The named store file of the app's store service, or null when the app runs without one.
StoreFile* open_store_file(App& app, const QString& name);

}  // namespace larkwheel::shell
