// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/temp_dir.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace halvora::test {

// What a shell command printed on its standard output, and its exit status (-1 when it did not exit).
struct ShellResult {
    int status = -1;
    std::string out;
};

// Runs `command` with /bin/sh and reads its standard output to the end.
inline ShellResult RunShell(const std::string& command)
{
    ShellResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), read);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs the command-line program `cli` on the installation in `dir`, in the C locale and with its
// own configuration folder there; its standard output and error land in `out` and `err`. Returns
// the exit status, -1 when it did not exit.
inline int RunCli(const std::string& cli, TempDir& dir, const std::string& arguments, std::string& out,
                  std::string& err)
{
    const std::string command = "env LC_ALL=C LANG=C XDG_CONFIG_HOME='" + dir.File("config") + "' '" + cli +
                                "' --appdir '" + dir.Path() + "' " + arguments + " >'" + dir.File("out.txt") + "' 2>'" +
                                dir.File("err.txt") + "'";
    const int status = std::system(command.c_str());
    out = dir.Read("out.txt");
    err = dir.Read("err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace halvora::test
