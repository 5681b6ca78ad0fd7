// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/data_folder.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace halvora {

namespace fs = std::filesystem;

namespace {

// Decides which folder holds the user's data and fills it from the shipped files. ChooseDataFolder
// keeps the program's own folder when that is a writable installation; otherwise it looks for
// shipped data and pairs it with a folder under the user's data home. SeedDataFolder takes that
// result and copies over what is absent, leaving the user's own files alone.
std::string Trimmed(std::string path)
{
    // The size check keeps the root folder: "///" ends as "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Files under this folder of the installation data are replaced when the installed version changes.
constexpr std::string_view kFollowsInstalledVersion = "data/help/";

bool IsTemporary(const fs::path& path)
{
    return path.filename().string().find(kTemporaryMark) != std::string::npos;
}

void MakeFolders(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories also returns false for a folder that already exists, so success is judged
    // by the error and by looking at the folder.
    if (error || !fs::is_directory(folder))
        throw PlatformError("Cannot create the folder \"" + folder.string() + "\". " + error.message());
}

// Copies one file of the installation data unless the user has it (or, for the documentation, has
// it as shipped).
void SeedFile(const fs::path& source, const fs::path& target, const fs::path& relative)
{
    // The prefix ends in a slash, so "data/help/a.htm" matches and "data/helper.txt" does not.
    const bool followsVersion = relative.generic_string().starts_with(kFollowsInstalledVersion);
    if (!followsVersion && FileExists(target.string()))
        return;
    const std::optional<std::string> bytes = ReadExistingFile(source.string());
    // A documentation file with the same bytes is not written again.
    if (!bytes || (followsVersion && ReadFileBytes(target.string()) == bytes))
        return;
    MakeFolders(target.parent_path());
    WriteFileAtomic(target.string(), *bytes);
}

} // namespace

bool HoldsInstallation(const std::string& folder)
{
    // The settings file is what marks a folder as an installation.
    return FileExists(AppPath(folder, paths::kSettings));
}

bool FolderWritable(const std::string& folder)
{
    std::random_device random;
    // Creating a file is the test, since permission bits alone do not reveal a read-only file
    // system. The random number keeps the probe from hitting an existing file.
    const fs::path probe = fs::path(folder) / (".write-test-" + std::to_string(random()));
    {
        std::ofstream out(probe, std::ios::binary);
        if (!out)
            return false;
    }
    std::error_code error;
    fs::remove(probe, error);
    return true;
}

DataFolderEnvironment DataFolderEnvironment::OfThisProcess()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An unset variable becomes an empty string, because a std::string must not be built from a
    // null pointer.
    return {xdg ? xdg : "", home ? home : ""};
}

DataFolder ChooseDataFolder(const std::string& exeDir, const DataFolderEnvironment& environment)
{
    const std::string exe = Trimmed(exeDir);
    if (HoldsInstallation(exe) && FolderWritable(exe))
        return {exe, {}};
    std::string shipped = exe;
    if (!HoldsInstallation(shipped)) {
        std::error_code error;
        // With the program in "/usr/bin" this looks in "/usr/share" for kDataFolderName.
        const fs::path share = fs::weakly_canonical(fs::path(exe) / ".." / "share" / kDataFolderName, error);
        shipped = error ? std::string() : share.string();
        if (shipped.empty() || !HoldsInstallation(shipped))
            return {exe, {}};
    }
    std::string dataHome = environment.xdgDataHome;
    // A relative XDG_DATA_HOME is ignored like an empty one. The empty test must come first, as
    // front() needs a character.
    if (dataHome.empty() || dataHome.front() != '/') {
        // Without a home folder there is nowhere to keep data: the installation is used as it is.
        if (environment.home.empty() || environment.home.front() != '/')
            return {exe, {}};
        dataHome = Trimmed(environment.home) + "/.local/share";
    }
    // With HOME "/home/a" and no XDG_DATA_HOME, the data goes to kDataFolderName under
    // "/home/a/.local/share".
    return {Trimmed(dataHome) + "/" + std::string(kDataFolderName), shipped};
}

void SeedDataFolder(const DataFolder& folder)
{
    if (!folder.Installed())
        return;
    const fs::path from(folder.shippedDir);
    const fs::path to(folder.appDir);
    MakeFolders(to);
    try {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
            if (!entry.is_regular_file() || IsTemporary(entry.path()))
                continue;
            // The path below the shipped folder is kept, so the copy has the same layout.
            const fs::path relative = entry.path().lexically_relative(from);
            SeedFile(entry.path(), to / relative, relative);
        }
    } catch (const fs::filesystem_error& failure) {
        throw PlatformError("Cannot read the installation data \"" + from.string() + "\". " + failure.what());
    }
    // The loop creates folders only for files it copies, so this one is made even when nothing is
    // shipped in it.
    MakeFolders(to / "data" / "domains" / "projects");
}

} // namespace halvora
