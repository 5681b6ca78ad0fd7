// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/cli.h"

#include <span>
#include <string_view>

namespace halvora::cli {

// A command of duzuzidur-cli: its name, what runs it, the one line `--help` shows for it, and its
// usage with its options, which `COMMAND --help` prints and a wrong command line is answered with.
struct CommandInfo {
    std::string_view name;
    int (*run)(Context&);
    std::string_view summary;
    std::string_view usage;
};

// Every command, in the order `--help` lists them.
std::span<const CommandInfo> CommandTable();
// The command of that name; nullptr when there is none.
const CommandInfo* FindCommand(std::string_view name);

} // namespace halvora::cli
