// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace halvora::test {

// Every file under a folder with its bytes and its inode: a file rewritten (atomically, so under a
// new inode) differs even when its bytes are the same.
struct FileState {
    std::string bytes;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};
using FileSnapshot = std::map<std::string, FileState>;

inline ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

inline FileSnapshot SnapshotFiles(const std::string& folder)
{
    FileSnapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[std::filesystem::relative(entry.path(), folder).string()] = {bytes.str(), InodeOf(entry.path().string())};
    }
    return files;
}

} // namespace halvora::test
