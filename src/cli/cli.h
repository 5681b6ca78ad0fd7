// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace halvora::cli {

// What every subcommand gets: the installation folder, its own arguments and the two streams.
struct Context {
    std::string appDir;
    std::vector<std::string> args;
    std::ostream& out;
    std::ostream& err;
    // The command's usage with its options.
    std::string_view usage;
    // The program was installed by the package manager, which also brings its updates.
    bool softwareFromPackageManager = false;

    // Answers a wrong command line: the usage on the error stream, and the exit status 2.
    int WrongUsage() const
    {
        err << usage;
        return 2;
    }
    // The same after telling what was wrong.
    int WrongUsage(std::string_view problem) const
    {
        err << "duzuzidur-cli: " << problem << "\n";
        return WrongUsage();
    }
};

// Each subcommand returns the process's exit status.
int RunList(Context& context);
int RunAdd(Context& context);
int RunEngines(Context& context);
int RunImport(Context& context);
int RunSubmit(Context& context);
int RunEval(Context& context);
int RunRank(Context& context);
int RunUpdate(Context& context);
int RunMetaTags(Context& context);
int RunInject(Context& context);
int RunStrip(Context& context);
int RunDoorway(Context& context);
int RunSchedule(Context& context);
int RunIndexNow(Context& context);

// Takes the value of `--name VALUE` out of args; false when absent. Throws std::invalid_argument
// when the option has no value.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value);

} // namespace halvora::cli
