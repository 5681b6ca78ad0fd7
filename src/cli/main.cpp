// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur-cli: the program's work from a script, on the same files as the window.
#include "cli/cli.h"
#include "cli/terminal_text.h"
#include "core/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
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

using Command = int (*)(halvora::cli::Context&);

const std::map<std::string, Command>& Commands()
{
    static const std::map<std::string, Command> commands = {
        {"list", halvora::cli::RunList},         {"add", halvora::cli::RunAdd},
        {"engines", halvora::cli::RunEngines},   {"import", halvora::cli::RunImport},
        {"submit", halvora::cli::RunSubmit},     {"eval", halvora::cli::RunEval},
        {"rank", halvora::cli::RunRank},         {"update", halvora::cli::RunUpdate},
        {"metatags", halvora::cli::RunMetaTags}, {"inject", halvora::cli::RunInject},
        {"strip", halvora::cli::RunStrip},       {"doorway", halvora::cli::RunDoorway},
        {"schedule", halvora::cli::RunSchedule}, {"indexnow", halvora::cli::RunIndexNow},
    };
    return commands;
}

int Usage(std::ostream& out)
{
    out << "usage: duzuzidur-cli [--appdir DIR] COMMAND [ARGS]\n\ncommands:\n";
    for (const auto& [name, command] : Commands())
        out << "  " << name << "\n";
    return 2;
}

std::string ExecutableFolder(const char* argv0)
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        exe = std::filesystem::absolute(argv0);
    return exe.parent_path().string();
}

// The data folder the program would use: the decision is the same, and so is the first-start
// filling of the user's folder.
std::string DataFolderOf(const std::string& exeDir)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const halvora::DataFolder folder = halvora::ChooseDataFolder(exeDir, {xdg ? xdg : "", home ? home : ""});
    halvora::SeedDataFolder(folder);
    return folder.appDir;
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
        const auto command = Commands().find(args.front());
        if (command == Commands().end()) {
            std::cerr << "duzuzidur-cli: unknown command '" << halvora::cli::TerminalText(args.front()) << "'\n";
            return Usage(std::cerr);
        }
        args.erase(args.begin());
        if (!appDirGiven)
            appDir = DataFolderOf(ExecutableFolder(argv[0]));
        // Every command works on an installation: a folder that is not there is no empty one.
        std::error_code error;
        if (!std::filesystem::is_directory(appDir, error)) {
            std::cerr << "duzuzidur-cli: the installation folder '" << halvora::cli::TerminalText(appDir)
                      << "' does not exist\n";
            return 1;
        }
        halvora::cli::Context context{appDir, args, std::cout, std::cerr};
        return command->second(context);
    } catch (const std::exception& error) {
        std::cerr << "duzuzidur-cli: " << halvora::cli::TerminalText(error.what()) << "\n";
        return 1;
    }
}
