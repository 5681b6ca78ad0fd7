// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/temp_dir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace halvora::test {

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
