// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur-cli: the program's work from a script, on the same files as the window.
#include "cli/cli.h"
#include "cli/command_table.h"
#include "cli/terminal_text.h"
#include "core/data_folder.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace halvora::cli {

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value)
{
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != name)
            continue;
        if (std::next(it) == args.end())
            throw std::invalid_argument("option " + name + " needs a value");
        value = *std::next(it);
        args.erase(it, std::next(it, 2));
        return true;
    }
    return false;
}

} // namespace halvora::cli

namespace {

// The list of commands, one line each.
int Usage(std::ostream& out)
{
    out << "usage: duzuzidur-cli [--appdir DIR] COMMAND [ARGS]\n"
           "       duzuzidur-cli COMMAND --help\n\ncommands:\n";
    std::size_t width = 0;
    for (const halvora::cli::CommandInfo& command : halvora::cli::CommandTable())
        width = std::max(width, command.name.size());
    for (const halvora::cli::CommandInfo& command : halvora::cli::CommandTable())
        out << "  " << command.name << std::string(width + 2 - command.name.size(), ' ') << command.summary << "\n";
    out << "\n--appdir DIR works on the installation in DIR instead of the program's data folder.\n";
    return 2;
}

// Whether the command's own arguments ask for its usage.
bool AsksForHelp(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

std::string ExecutableFolder(const char* argv0)
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        exe = std::filesystem::absolute(argv0);
    return exe.parent_path().string();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        std::string appDir;
        bool appDirGiven = false;
        try {
            appDirGiven = halvora::cli::TakeOption(args, "--appdir", appDir);
        } catch (const std::invalid_argument& error) {
            std::cerr << "duzuzidur-cli: " << error.what() << "\n";
            return Usage(std::cerr);
        }
        while (appDir.size() > 1 && appDir.back() == '/')
            appDir.pop_back();
        if (args.empty())
            return Usage(std::cerr);
        if (args.front() == "--help" || args.front() == "-h") {
            Usage(std::cout);
            return 0;
        }
        const halvora::cli::CommandInfo* command = halvora::cli::FindCommand(args.front());
        if (command == nullptr) {
            std::cerr << "duzuzidur-cli: unknown command '" << halvora::cli::TerminalText(args.front()) << "'\n";
            return Usage(std::cerr);
        }
        args.erase(args.begin());
        if (AsksForHelp(args)) {
            std::cout << command->usage;
            return 0;
        }
        // The data folder the window would use: the decision is the same.
        const halvora::DataFolder folder =
            halvora::ChooseDataFolder(ExecutableFolder(argv[0]), halvora::DataFolderEnvironment::OfThisProcess());
        if (!appDirGiven) {
            // The first use fills the user's folder, as the window's first start does.
            halvora::SeedDataFolder(folder);
            appDir = folder.appDir;
        }
        // Every command works on an installation: a folder that is not there is no empty one.
        std::error_code error;
        if (!std::filesystem::is_directory(appDir, error)) {
            std::cerr << "duzuzidur-cli: the installation folder '" << halvora::cli::TerminalText(appDir)
                      << "' does not exist\n";
            return 1;
        }
        halvora::cli::Context context{appDir, args, std::cout, std::cerr, command->usage, folder.Installed()};
        return command->run(context);
    } catch (const std::exception& error) {
        std::cerr << "duzuzidur-cli: " << halvora::cli::TerminalText(error.what()) << "\n";
        return 1;
    }
}
