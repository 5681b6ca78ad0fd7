// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/files.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using namespace halvora;

namespace {

// Checks the file helpers on real files: atomic replacement of one file or a group, reading that
// tells a missing file from an unreadable one, and the removal of temporaries left by ended
// writers. File modes, symbolic links and child processes provoke the failures, and the tests then
// look at both the old content and what is left in the folder. The descriptor count includes the
// one the listing itself holds open, so it is meaningful just as a difference between two calls.
std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // An ended child keeps its process id until it is waited for, and would still look like an
    // existing process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(WriteFileAtomic, ReplacesTheFileAndKeepsItsMode)
{
    test::TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteFileAtomic(path, "one");
    ::chmod(path.c_str(), 0600);
    // The second write goes over a file whose mode was set to 0600 by hand, so a replacement that
    // took default permissions would show.
    WriteFileAtomic(path, "two\r\n");
    EXPECT_EQ(dir.Read("a.ini"), "two\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_FALSE(dir.Exists("a.ini" + std::string(kTemporaryMark) + std::to_string(::getpid())));
}

TEST(WriteFileAtomic, AFailedWriteKeepsTheOldFileAndLeavesNothingOpen)
{
    test::TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteFileAtomic(path, "old");
    // The temporary name leads to a device that takes no flush: every write fails at fsync.
    std::filesystem::create_symlink("/dev/null", TemporaryPath(path));
    // Taken before the failing writes. Twenty rounds make even one descriptor leaked per failure
    // plain in the comparison below.
    const std::size_t before = OpenDescriptors();
    for (int i = 0; i < 20; ++i) {
        // A failed write may remove its temporary name, so the link is put back in each round. It
        // is made under another name and renamed, because create_symlink fails on an existing name
        // while rename replaces it.
        std::filesystem::create_symlink("/dev/null", TemporaryPath(path) + "x");
        std::filesystem::rename(TemporaryPath(path) + "x", TemporaryPath(path));
        EXPECT_THROW(WriteFileAtomic(path, ""), PlatformError);
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(dir.Read("a.ini"), "old");

    // A folder that cannot be written to.
    EXPECT_THROW(WriteFileAtomic(dir.File("missing/a.ini"), "x"), PlatformError);
}

TEST(WriteFilesAtomic, ReplacesEveryFileOfTheGroup)
{
    test::TempDir dir;
    dir.Write("b.zro", "old b");
    // The group covers a new file, an existing one and an empty one, which must still be created.
    WriteFilesAtomic({{dir.File("a.zro"), "new a"}, {dir.File("b.zro"), "new b"}, {dir.File("c.zro"), ""}});
    EXPECT_EQ(dir.Read("a.zro"), "new a");
    EXPECT_EQ(dir.Read("b.zro"), "new b");
    EXPECT_TRUE(dir.Exists("c.zro"));
    // Three entries are the three targets, so no temporary file is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// A file of the group that cannot be written: no file is replaced and no temporary file stays.
TEST(WriteFilesAtomic, AFailedWriteReplacesNothing)
{
    test::TempDir dir;
    dir.Write("a.zro", "old a");
    // The file that can be written comes first, so replacing files one by one would already have
    // changed `a.zro` when `b.zro` fails.
    EXPECT_THROW(WriteFilesAtomic({{dir.File("a.zro"), "new a"}, {dir.File("missing/b.zro"), "new b"}}), PlatformError);
    EXPECT_EQ(dir.Read("a.zro"), "old a");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A file the user made read-only (or that another user owns) in a folder where the user may write
// is refused as a plain write would refuse it: the rename must not replace it behind the user's
// back.
TEST(WriteFileAtomic, AFileTheUserMayNotWriteIsRefused)
{
    test::TempDir dir;
    const std::string path = dir.File("list.zro");
    WriteFileAtomic(path, "kept");
    ::chmod(path.c_str(), 0444);
    test::OpenFoldersToEveryone(dir.Path());
    // Root is not held back by mode 0444, so the write runs without privileges, and either result
    // is turned into text for the checks below.
    const std::string outcome = test::RunUnprivileged([&] {
        try {
            WriteFileAtomic(path, "replaced");
            return std::string("written");
        } catch (const PlatformError& error) {
            return std::string(error.what());
        }
    });
    EXPECT_NE(outcome.find("Permission denied"), std::string::npos) << outcome;
    // The message has to name the file as well as the cause.
    EXPECT_NE(outcome.find(path), std::string::npos) << outcome;
    EXPECT_EQ(dir.Read("list.zro"), "kept");
    EXPECT_FALSE(dir.Exists("list.zro" + std::string(kTemporaryMark) + std::to_string(::getpid())));
}

TEST(ReadExistingFile, MissingIsNothingAndUnreadableThrows)
{
    test::TempDir dir;
    // A missing file is an ordinary result, an empty optional, while a file that is there but
    // cannot be read throws.
    EXPECT_FALSE(ReadExistingFile(dir.File("missing")).has_value());
    dir.Write("a.txt", "bytes");
    EXPECT_EQ(ReadExistingFile(dir.File("a.txt")), std::optional<std::string>("bytes"));
    EXPECT_THROW(ReadExistingFile(dir.Path()), PlatformError) << "a folder is no readable file";

    ::chmod(dir.File("a.txt").c_str(), 0200);
    test::OpenFoldersToEveryone(dir.Path());
    // The file is now write-only (0200). Root could read it all the same, hence the unprivileged
    // run, where "missing" would be the wrong answer.
    const std::string outcome = test::RunUnprivileged([&] {
        try {
            return ReadExistingFile(dir.File("a.txt")) ? std::string("read") : std::string("missing");
        } catch (const PlatformError& error) {
            return std::string(error.what());
        }
    });
    EXPECT_NE(outcome.find("Permission denied"), std::string::npos) << outcome;
}

TEST(RemoveLeftoverTemporaries, RemovesOnlyWhatEndedWritersLeft)
{
    test::TempDir dir;
    const std::string ended = std::to_string(EndedProcess());
    // The parent process is still there while the test runs, so its id serves as that of a live
    // writer.
    const std::string running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    // A name is a leftover when something stands before the mark and just the digits of an ended
    // process follow it. No digits, "12ab" or nothing before the mark all leave the file alone.
    const Case cases[] = {
        {"zaz.ini.tmp-" + ended, true},
        {"data/domains/projects/a.com/Index.zro.tmp-" + ended, true},
        {"data/domains/domains.zro.tmp-" + running, false}, // its writer still runs
        {"data/domains/domains.zro", false},
        {"notes.tmp-", false},
        {"notes.tmp-12ab", false},
        {".tmp-" + ended, false},
    };
    for (const Case& c : cases)
        dir.Write(c.name, "x");
    // The two are the rows marked true; one lies several folders down, so the search has to go
    // into subfolders.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.Path()), 2u);
    for (const Case& c : cases)
        EXPECT_EQ(dir.Exists(c.name), !c.removed) << c.name;
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("no such folder")), 0u);
}

} // namespace
