// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora {

// Where the program keeps its data (its `AppDir`), and where that data came from.
struct DataFolder {
    std::string appDir;
    // The read-only installation data the folder is filled from; empty for a portable installation,
    // whose data is the folder of the executable itself.
    std::string shippedDir;

    bool Installed() const { return !shippedDir.empty(); }
};

// What the decision reads of the environment.
struct DataFolderEnvironment {
    std::string xdgDataHome; // $XDG_DATA_HOME; used only when it is an absolute path
    std::string home;        // $HOME

    // The values of this process's environment.
    static DataFolderEnvironment OfThisProcess();
};

// The folder under share/ (beside bin/) that holds the installation data of an installed program,
// and the folder under the user's data home that the program then works in.
inline constexpr std::string_view kDataFolderName = "halvora-enterprise";

// Whether `folder` holds an installation (its settings file).
bool HoldsInstallation(const std::string& folder);
// Whether a file can be made in `folder` (tried, then removed).
bool FolderWritable(const std::string& folder);

// The data folder of a program whose executable is in `exeDir`:
// - a writable folder that holds an installation is used as it is (the portable installation);
// - otherwise the installation data (in `exeDir` itself, or in ../share/halvora-enterprise beside
//   it) is read-only, and the program works in $XDG_DATA_HOME/halvora-enterprise
//   (~/.local/share/halvora-enterprise by default);
// - with no installation data anywhere, or no home folder, `exeDir` is used as it is.
DataFolder ChooseDataFolder(const std::string& exeDir, const DataFolderEnvironment& environment);

// Fills `folder.appDir` from `folder.shippedDir`: every file the user does not have yet is copied,
// and nothing the user has is replaced, except the help pages and their pictures (data/help/),
// which are the program's own documentation and follow the installed version. Does nothing for a
// portable installation. Throws PlatformError when a folder or file cannot be made.
void SeedDataFolder(const DataFolder& folder);

} // namespace halvora
