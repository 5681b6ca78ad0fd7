// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// The whole file as bytes; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// The whole file as bytes; nullopt when it does not exist. A file that exists but cannot be read
// throws PlatformError naming it: what was in it must not be taken for nothing.
std::optional<std::string> ReadExistingFile(const std::string& path);

// What a temporary file of an atomic write is named: the file's name, this mark and the writer's
// process id.
inline constexpr std::string_view kTemporaryMark = ".tmp-";
std::string TemporaryPath(const std::string& path);

// Replaces the file atomically: a temporary file in the same folder, flushed to disk, then renamed
// over the old one. Throws PlatformError naming the file when any step fails; the old file then
// stays as it was. An existing file that the user may not write is refused as a plain write would
// refuse it, although the rename could replace it.
void WriteFileAtomic(const std::string& path, const std::string& bytes);

// One file's path and its new contents.
struct FileContents {
    std::string path;
    std::string bytes;
};
// Replaces several files, each atomically as WriteFileAtomic does, with one flush to disk for the
// group: every temporary file is written, the file system is flushed once, then each is renamed
// over its file. When writing or flushing fails, no file is replaced and PlatformError names the
// file; a failed rename leaves the files renamed before it replaced.
void WriteFilesAtomic(const std::vector<FileContents>& files);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Creates one folder level; an existing folder is kept. Returns false when it could not be made.
bool CreateFolder(const std::string& path);

// Removes the temporary files that interrupted atomic writes left below `folder` (those of a
// process that no longer runs); returns how many.
std::size_t RemoveLeftoverTemporaries(const std::string& folder);

// Deletes a file; a missing file is not an error. Throws PlatformError when it cannot be removed.
void DeleteFile(const std::string& path);

} // namespace halvora
