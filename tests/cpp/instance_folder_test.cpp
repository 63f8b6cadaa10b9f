// The single-instance guard's trust in its folder, socket and lock, on a made-up filesystem.
#include <gtest/gtest.h>

#include <map>

#include "shell/services/instance_folder.h"

using larkwheel::shell::choose_instance_folder;
using larkwheel::shell::FolderProbe;
using larkwheel::shell::GuardPath;
using larkwheel::shell::trusted_guard_path;

namespace {

constexpr uid_t kMe = 1000;
constexpr uid_t kOther = 1001;

struct stat made(mode_t mode, uid_t owner) {
    struct stat found {};
    found.st_mode = mode;
    found.st_uid = owner;
    return found;
}

struct TrustCase {
    const char* what;
    GuardPath kind;
    struct stat found;
    bool trusted;
};

class TrustedGuardPath : public testing::TestWithParam<TrustCase> {};

TEST_P(TrustedGuardPath, TakesOnlyTheUsersOwnOfTheRightKind) {
    EXPECT_EQ(trusted_guard_path(GetParam().kind, GetParam().found, kMe), GetParam().trusted) << GetParam().what;
}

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
                    TrustCase{"a pipe where the lock goes", GuardPath::Lock, made(S_IFIFO | 0600, kMe), false}));

/// A filesystem of a few paths, in which a new folder is this user's and private.
struct FakeFilesystem {
    std::map<QString, struct stat> paths;
    std::vector<QString> made_folders;

    FolderProbe probe() {
        return {[this](const QString& path) -> std::optional<struct stat> {
                    const auto found = paths.find(path);
                    return found == paths.end() ? std::nullopt : std::optional(found->second);
                },
                [this](const QString& path) {
                    made_folders.push_back(path);
                    paths.emplace(path, made(S_IFDIR | 0700, kMe));
                }};
    }
};

struct FolderCase {
    const char* what;
    std::map<QString, struct stat> before;
    const char* chosen;
    std::vector<QString> made;
};

class ChooseInstanceFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(ChooseInstanceFolder, SkipsWhatAnotherUserHoldsOrCanReach) {
    FakeFilesystem filesystem{GetParam().before, {}};
    const QStringList candidates{"", "/tmp/app-1000", "/home/me/.cache/app-1000"};
    EXPECT_EQ(choose_instance_folder(candidates, filesystem.probe(), kMe), QString::fromUtf8(GetParam().chosen)) << GetParam().what;
    EXPECT_EQ(filesystem.made_folders, GetParam().made) << GetParam().what;
}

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
                               {}}));

}  // namespace
