// The single-instance guard's trust in its folder, socket and lock, on a made-up filesystem.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include <unistd.h>

#include "shell/services/instance_folder.h"

using larkwheel::shell::choose_instance_folder;
using larkwheel::shell::FolderProbe;
using larkwheel::shell::GuardPath;
using larkwheel::shell::system_folder_probe;
using larkwheel::shell::trusted_guard_path;

namespace {

// Invented user ids. The functions under test take the user as an argument, so these cases do not
// depend on who runs them.
constexpr uid_t kMe = 1000;
constexpr uid_t kOther = 1001;

// Builds what a stat call would report, with every field but the mode and the owner left at zero.
struct stat made(mode_t mode, uid_t owner) {
    struct stat found {};
    found.st_mode = mode;
    found.st_uid = owner;
    return found;
}

/// A case's description as a test name: letters and digits, "_" for the rest.
std::string test_name(const char* what) {
    // "another user's lock" becomes "another_user_s_lock". Descriptions must differ in more than
    // punctuation, because GoogleTest refuses duplicate names.
    std::string name(what);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct TrustCase {
    const char* what;
    GuardPath kind;
    // As lstat reports it, so a link shows up as a link and not as its target.
    struct stat found;
    bool trusted;
};

void PrintTo(const TrustCase& c, std::ostream* os) { *os << test_name(c.what); }

class TrustedGuardPath : public testing::TestWithParam<TrustCase> {};

TEST_P(TrustedGuardPath, TakesOnlyTheUsersOwnOfTheRightKind) {
    EXPECT_EQ(trusted_guard_path(GetParam().kind, GetParam().found, kMe), GetParam().trusted) << GetParam().what;
}

// A folder must be a real one, owned by the user and closed to everyone else: 0711, 0740 and 01777
// each leave some bit to others and are refused. Sockets and locks are checked for owner and type.
// Links are refused even when the user owns them.
INSTANTIATE_TEST_SUITE_P(
    Paths, TrustedGuardPath,
    testing::Values(TrustCase{"own private folder", GuardPath::Folder, made(S_IFDIR | 0700, kMe), true},
                    TrustCase{"own folder others may enter", GuardPath::Folder, made(S_IFDIR | 0711, kMe), false},
                    TrustCase{"own folder the group may read", GuardPath::Folder, made(S_IFDIR | 0740, kMe), false},
                    TrustCase{"own folder open to all", GuardPath::Folder, made(S_IFDIR | 01777, kMe), false},
                    TrustCase{"another user's private folder", GuardPath::Folder, made(S_IFDIR | 0700, kOther), false},
                    TrustCase{"a link to a folder", GuardPath::Folder, made(S_IFLNK | 0777, kMe), false},
                    TrustCase{"a file where the folder goes", GuardPath::Folder, made(S_IFREG | 0600, kMe), false},
                    TrustCase{"own socket", GuardPath::Socket, made(S_IFSOCK | 0700, kMe), true},
                    TrustCase{"another user's socket", GuardPath::Socket, made(S_IFSOCK | 0700, kOther), false},
                    TrustCase{"a link to a socket", GuardPath::Socket, made(S_IFLNK | 0777, kMe), false},
                    TrustCase{"a file where the socket goes", GuardPath::Socket, made(S_IFREG | 0600, kMe), false},
                    TrustCase{"own lock", GuardPath::Lock, made(S_IFREG | 0600, kMe), true},
                    TrustCase{"another user's lock", GuardPath::Lock, made(S_IFREG | 0666, kOther), false},
                    TrustCase{"a pipe where the lock goes", GuardPath::Lock, made(S_IFIFO | 0600, kMe), false}),
    [](const testing::TestParamInfo<TrustCase>& info) { return test_name(info.param.what); });

/// A filesystem of a few paths, in which a new folder is this user's and private.
struct FakeFilesystem {
    std::map<QString, struct stat> paths;
    // In the order they were made, so a test can also tell that a refused path was never touched.
    std::vector<QString> made_folders;

    // Both functions hold a pointer to this object, so it must stay in place and outlive the
    // probe. The first answers nothing for a path that does not exist.
    FolderProbe probe() {
        return {[this](const QString& path) -> std::optional<struct stat> {
                    const auto found = paths.find(path);
                    return found == paths.end() ? std::nullopt : std::optional(found->second);
                },
                [this](const QString& path) {
                    made_folders.push_back(path);
                    // `emplace` leaves an existing entry alone, so making a folder cannot turn
                    // another user's path into this user's.
                    paths.emplace(path, made(S_IFDIR | 0700, kMe));
                }};
    }
};

struct FolderCase {
    const char* what;
    std::map<QString, struct stat> before;
    // Empty when no candidate will do.
    const char* chosen;
    // Exactly the folders that may be created; empty when an existing one is used or when all are
    // refused.
    std::vector<QString> made;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << test_name(c.what); }

class ChooseInstanceFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(ChooseInstanceFolder, SkipsWhatAnotherUserHoldsOrCanReach) {
    FakeFilesystem filesystem{GetParam().before, {}};
    // The empty first candidate has to be passed over in every case: no case expects a folder to
    // be made for it.
    const QStringList candidates{"", "/tmp/app-1000", "/home/me/.cache/app-1000"};
    EXPECT_EQ(choose_instance_folder(candidates, filesystem.probe(), kMe), QString::fromUtf8(GetParam().chosen)) << GetParam().what;
    EXPECT_EQ(filesystem.made_folders, GetParam().made) << GetParam().what;
}

// In "taken by another user" the first path belongs to 1001 and is refused; the second does not
// exist, so it is made with mode 0700 and chosen. In "own but opened up" mode 0755 leaves 055 to
// others: the folder is skipped, not tightened, and the existing fallback is used without making
// anything.
INSTANTIATE_TEST_SUITE_P(
    Folders, ChooseInstanceFolder,
    testing::Values(FolderCase{"nothing there yet", {}, "/tmp/app-1000", {"/tmp/app-1000"}},
                    FolderCase{"own folder from an earlier run", {{"/tmp/app-1000", made(S_IFDIR | 0700, kMe)}}, "/tmp/app-1000", {}},
                    FolderCase{"taken by another user",
                               {{"/tmp/app-1000", made(S_IFDIR | 0777, kOther)}},
                               "/home/me/.cache/app-1000",
                               {"/home/me/.cache/app-1000"}},
                    FolderCase{"a link planted in its place",
                               {{"/tmp/app-1000", made(S_IFLNK | 0777, kOther)}},
                               "/home/me/.cache/app-1000",
                               {"/home/me/.cache/app-1000"}},
                    FolderCase{"own but opened up",
                               {{"/tmp/app-1000", made(S_IFDIR | 0755, kMe)}, {"/home/me/.cache/app-1000", made(S_IFDIR | 0700, kMe)}},
                               "/home/me/.cache/app-1000",
                               {}},
                    FolderCase{"every one taken",
                               {{"/tmp/app-1000", made(S_IFDIR | 0700, kOther)}, {"/home/me/.cache/app-1000", made(S_IFREG | 0600, kOther)}},
                               "",
                               {}}),
    [](const testing::TestParamInfo<FolderCase>& info) { return test_name(info.param.what); });

// The real filesystem: a link planted where the folder goes is never followed, even to a private
// folder of this user's own.
TEST(SystemFolderProbe, TakesNoLinkForTheFolderItPointsTo) {
    QTemporaryDir root;
    const QString target = root.filePath("private");
    const QString link = root.filePath("app-link");
    // Its parent does not exist either, so the probe has to create both levels.
    const QString fallback = root.filePath("fallback/app");
    ASSERT_TRUE(QDir().mkdir(target));
    // Makes the target acceptable in itself, so that being reached through a link is the only
    // ground for refusal.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(target, link));
    // Uses the real user id, since these paths belong to whoever runs the test.
    EXPECT_EQ(choose_instance_folder({link, fallback}, system_folder_probe(), getuid()), fallback);
    // The refused link is left in place, neither removed nor replaced by a folder.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat made_folder {};
    ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &made_folder), 0);
    // The mask 077 covers all group and other bits, so 0700 passes while 0755 would leave 055.
    EXPECT_EQ(made_folder.st_mode & 077, 0u);  // the folder it makes is private
}

}  // namespace
