// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files.h"

#include "core/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvora {

namespace {
std::string ErrorText(const std::string& what, const std::string& path, int error)
{
    return what + " \"" + path + "\": " + std::strerror(error);
}
} // namespace

std::optional<std::string> ReadFileBytes(const std::string& path)
{
    if (!FileExists(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

std::optional<std::string> ReadExistingFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw PlatformError(ErrorText("Cannot read file", path, errno));
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw PlatformError(ErrorText("Cannot read file", path, error));
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string TemporaryPath(const std::string& path)
{
    return path + std::string(kTemporaryMark) + std::to_string(::getpid());
}

namespace {

// Writes `bytes` to the temporary file of `path` and returns its name; `sync` flushes it to disk.
// On failure nothing is left behind and PlatformError names `path`.
std::string WriteTemporary(const std::string& path, const std::string& bytes, bool sync)
{
    // The rename needs only the folder: a file the user made read-only is refused here, as a plain
    // write would refuse it.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        throw PlatformError(ErrorText("Cannot write file", path, errno));
    std::string temp = TemporaryPath(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw PlatformError(ErrorText("Cannot create file", path, errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw PlatformError(ErrorText("Cannot write file", path, error));
        }
        written += static_cast<std::size_t>(n);
    }
    // Keep the mode of the file being replaced.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // The descriptor is closed whatever the flush says.
    const int syncError = !sync || ::fsync(fd) == 0 ? 0 : errno;
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    if (syncError != 0 || closeError != 0) {
        ::unlink(temp.c_str());
        throw PlatformError(ErrorText("Cannot write file", path, syncError != 0 ? syncError : closeError));
    }
    return temp;
}

void RenameOver(const std::string& temp, const std::string& path)
{
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw PlatformError(ErrorText("Cannot replace file", path, error));
    }
}

} // namespace

void WriteFileAtomic(const std::string& path, const std::string& bytes)
{
    RenameOver(WriteTemporary(path, bytes, true), path);
}

void WriteFilesAtomic(const std::vector<FileContents>& files)
{
    if (files.size() == 1) {
        WriteFileAtomic(files.front().path, files.front().bytes);
        return;
    }
    std::vector<std::string> temps;
    temps.reserve(files.size());
    auto removeTemps = [&temps] {
        for (const std::string& temp : temps)
            ::unlink(temp.c_str());
    };
    try {
        for (const FileContents& file : files)
            temps.push_back(WriteTemporary(file.path, file.bytes, false));
    } catch (const PlatformError&) {
        removeTemps();
        throw;
    }
    // One flush of the file system that holds the files (they share a folder or a disk, and
    // syncfs flushes the whole file system of the descriptor) instead of one per file.
    const std::string folder = std::filesystem::path(files.front().path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int syncError = dir < 0 ? errno : 0;
    if (dir >= 0) {
        if (::syncfs(dir) != 0)
            syncError = errno;
        ::close(dir);
    }
    // Files on another file system than the first are flushed one by one.
    struct stat first {};
    const bool firstKnown = syncError == 0 && ::stat(temps.front().c_str(), &first) == 0;
    for (std::size_t i = 1; i < temps.size() && syncError == 0; ++i) {
        struct stat each {};
        if (firstKnown && ::stat(temps[i].c_str(), &each) == 0 && each.st_dev == first.st_dev)
            continue;
        const int fd = ::open(temps[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            syncError = errno;
        if (fd >= 0)
            ::close(fd);
    }
    if (syncError != 0) {
        removeTemps();
        throw PlatformError(ErrorText("Cannot write file", files.front().path, syncError));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            RenameOver(temps[i], files[i].path);
        } catch (const PlatformError&) {
            for (std::size_t rest = i + 1; rest < temps.size(); ++rest)
                ::unlink(temps[rest].c_str());
            throw;
        }
    }
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool DirectoryExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool CreateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    return errno == EEXIST && DirectoryExists(path);
}

void DeleteFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw PlatformError(ErrorText("Cannot delete file", path, errno));
}

namespace {

// The process that wrote a temporary file, from its name; 0 when the name is not one.
pid_t WriterOf(const std::string& name)
{
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string digits = name.substr(mark + kTemporaryMark.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

} // namespace

std::size_t RemoveLeftoverTemporaries(const std::string& folder)
{
    std::size_t removed = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        const pid_t writer = WriterOf(it->path().filename().string());
        // A writer that still runs (the command line beside the window) is still writing.
        if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

} // namespace halvora
