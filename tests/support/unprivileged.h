// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace halvora::test {

// Runs `work` in a child process as a user without the right to override file permissions ("nobody"
// when the tests run as root, the same user otherwise), so that a file made unreadable or
// read-only with chmod is one for the code under test. Returns what `work` returned, or a text
// starting with "child failed" when the child did not get that far.
inline std::string RunUnprivileged(const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "child failed: no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            result = "child failed: cannot become nobody";
        else
            result = work();
        const char* at = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(channel[1], at, left);
            if (n <= 0)
                break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status))
        return "child failed: " + result;
    return result;
}

// Lets every user into the folders below and including `folder` and write there, as a shared
// folder would; files keep their own modes.
inline void OpenFoldersToEveryone(const std::string& folder)
{
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms::all);
}

} // namespace halvora::test
