// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_table.h"

#include <algorithm>
#include <array>

namespace halvora::cli {

namespace {

// Holds the subcommands as compile-time data and looks one up by name. A row pairs a name with the
// function that runs it, a one-line summary and a usage text. main prints the summaries in table
// order, finds the row by the first argument left after --appdir, prints its usage for --help, and
// otherwise passes that usage on in the Context and calls run. The usages of add and import share
// this option list, so their texts are joined from two parts during compilation. The views handed
// out point to static storage and stay valid for the whole run.
constexpr std::string_view kContactOptions =
    "contact options (each followed by its text; they fill the project's form data):\n"
    "  --category --first --last --email --alt-email --company --address1 --address2 --city\n"
    "  --state --zip --country --phone --fax --password\n"
    "  --password -   reads the password from the first line of standard input, which keeps it out of\n"
    "                 the list of running processes\n";

// Concatenated at compile time: the usages that share the contact options.
template <std::string_view const&... Parts>
struct Joined {
    // The lambda is evaluated by the compiler, and its result lives in a static member because
    // kText is only a view: it needs characters that outlast the initialisation. Each distinct
    // list of parts gets its own array.
    static constexpr auto kChars = [] {
        // The size is the sum of the parts with no room for a terminating zero: parts of 3 and 5
        // characters give 8. The trailing 0 gives the fold a value for an empty list of parts.
        std::array<char, (Parts.size() + ... + 0)> chars{};
        // The write position. std::copy returns the place after the last character written and the
        // comma fold runs from left to right, so a part starts where the one before it ended:
        // parts of 3 and 5 characters fill places 0 to 2 and 3 to 7.
        auto out = chars.begin();
        ((out = std::copy(Parts.begin(), Parts.end(), out)), ...);
        return chars;
    }();
    // The length has to be passed along, since the array has no terminating zero for the view to
    // stop at. It must stay below kChars, which it is initialised from.
    static constexpr std::string_view kText{kChars.data(), kChars.size()};
};

// Joined puts nothing between its parts, so this text must end in a newline for the contact
// options to start on a line of their own. It is a named constant with static storage because
// Joined takes its parts by reference as template arguments.
constexpr std::string_view kAddHead =
    "usage: duzuzidur-cli [--appdir DIR] add URL [CONTACT OPTIONS]\n"
    "Adds URL as a project (and its domain when it is new), with the checks of the New Domain and New\n"
    "Project windows.\n";
// Plain text, like the other usages: nothing here reads the options or sets the default mode it
// names, so a change to what RunImport accepts must be carried over by hand. The closing newline
// is needed here too.
constexpr std::string_view kImportHead =
    "usage: duzuzidur-cli [--appdir DIR] import URL [--max-pages N] [--levels N] [--extensions TEXT]\n"
    "                     [--mode addspidered|justspider] [CONTACT OPTIONS]\n"
    "Follows the links of the site at URL and adds its pages as projects, as \"Add Project and Import\n"
    "all pages\" does.\n"
    "  --max-pages N       stop after N pages\n"
    "  --levels N          follow links N levels deep\n"
    "  --extensions TEXT   the file endings that count as pages, separated by commas\n"
    "  --mode addspidered  add every page found as a project (the default)\n"
    "  --mode justspider   list the pages found without adding them\n";

// The array takes its size from the rows, so a new command needs just one more row. Its name must
// be unique, because the search stops at the first match. The summary has no newline, as the
// command list adds one, while the usage ends in one because main prints it unchanged. The list
// pads names to the longest plus two: with 8 characters as the longest, "add" is followed by 7
// blanks.
constexpr std::array kCommands = {
    CommandInfo{"list", RunList, "print every domain and its projects",
                "usage: duzuzidur-cli [--appdir DIR] list\n"
                "Prints every domain and, indented by two spaces, its projects.\n"},
    CommandInfo{"add", RunAdd, "add a web page as a project", Joined<kAddHead, kContactOptions>::kText},
    CommandInfo{"import", RunImport, "import a site's pages as projects by following its links",
                Joined<kImportHead, kContactOptions>::kText},
    CommandInfo{"engines", RunEngines, "count the records of both target databases",
                "usage: duzuzidur-cli [--appdir DIR] engines\n"
                "Prints one line for each target database: its records by kind.\n"},
    CommandInfo{"submit", RunSubmit, "submit projects to the target databases",
                "usage: duzuzidur-cli [--appdir DIR] submit DOMAIN PROJECT...\n"
                "Queues the named projects of DOMAIN and submits them as the Start button does; prints a line\n"
                "per target and each project's tallies. Exits 1 when a project could not be submitted.\n"},
    CommandInfo{"rank", RunRank, "check where a page stands in the search engines",
                "usage: duzuzidur-cli [--appdir DIR] rank URL KEYWORDS [--engine NAME]... [--top N]\n"
                "Checks where URL stands for the keyword phrase on the ranking engines and prints a line for\n"
                "each engine as it finishes: its name, its status and the positions found.\n"
                "  --engine NAME   check this engine (repeat for more); all engines when none is named\n"
                "  --top N         look through the first N results (10 by default)\n"},
    CommandInfo{"eval", RunEval, "print the value of page-value expressions",
                "usage: duzuzidur-cli eval EXPRESSION...\n"
                "       duzuzidur-cli eval -\n"
                "Prints the value of each expression as the ranking check computes page values; with -\n"
                "the expressions are read from standard input, one a line.\n"},
    CommandInfo{"update", RunUpdate, "update the data and the program from the update server",
                "usage: duzuzidur-cli [--appdir DIR] update\n"
                "Runs a database and software update as \"Update\" on the Database Updates page does and\n"
                "prints the status tree.\n"},
    CommandInfo{"metatags", RunMetaTags, "print a project's meta tag block",
                "usage: duzuzidur-cli [--appdir DIR] metatags DOMAIN PROJECT\n"
                "Prints the meta tag block made from the project's title, description and keywords.\n"},
    CommandInfo{"inject", RunInject, "put a project's meta tags into a page",
                "usage: duzuzidur-cli [--appdir DIR] inject DOMAIN PROJECT FILE [-o OUT] [--keep]\n"
                "Puts the project's meta tags into the page FILE, after deleting the page's own.\n"
                "  -o OUT   write the page to OUT (standard output when absent)\n"
                "  --keep   keep the page's own meta tags\n"},
    CommandInfo{"strip", RunStrip, "delete the meta tags and the title of a page",
                "usage: duzuzidur-cli strip FILE [-o OUT]\n"
                "Deletes the meta tags and the title of the page FILE.\n"
                "  -o OUT   write the page to OUT (standard output when absent)\n"},
    CommandInfo{"doorway", RunDoorway, "build a project's doorway page",
                "usage: duzuzidur-cli [--appdir DIR] doorway DOMAIN PROJECT [--template N] [-o OUT]\n"
                "Builds the project's doorway page.\n"
                "  --template N   the page template, 1 to 8 (1 by default)\n"
                "  -o OUT         write the page to OUT (standard output when absent)\n"},
    CommandInfo{"schedule", RunSchedule, "list the scheduled projects, or submit those that are due",
                "usage: duzuzidur-cli [--appdir DIR] schedule list|run-due\n"
                "  list      prints the scheduler's list: domain, project, next date, time and sort key\n"
                "  run-due   submits every scheduled project that is due, once (for cron on a machine\n"
                "            without a desktop)\n"},
    CommandInfo{"indexnow", RunIndexNow, "make and check IndexNow keys, and tell search engines about pages",
                "usage: duzuzidur-cli [--appdir DIR] indexnow key DOMAIN\n"
                "       duzuzidur-cli [--appdir DIR] indexnow check DOMAIN\n"
                "       duzuzidur-cli [--appdir DIR] indexnow submit DOMAIN [PROJECT...] [--endpoint URL]\n"
                "  key      prints the domain's key, making it when there is none\n"
                "  check    checks that the key file can be fetched from the domain's site\n"
                "  submit   tells the search engines that take part in IndexNow about the domain's pages\n"
                "           (the named projects, or all)\n"
                "  --endpoint URL   the address the pages are sent to\n"},
};

} // namespace

// Gives a read-only view of the static array without copying it; the caller owns nothing and may
// keep the span.
std::span<const CommandInfo> CommandTable()
{
    return kCommands;
}

// Compares whole names with upper and lower case distinct, so neither "Rank" nor "sub" finds a
// row. main answers a nullptr with the command list on the error stream and exit status 2.
const CommandInfo* FindCommand(std::string_view name)
{
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(), [name](const CommandInfo& c) { return c.name == name; });
    // The end check comes first because the end iterator must not be dereferenced. Taking the
    // address of the element turns the iterator into a plain pointer into the static table, which
    // the caller must not delete.
    return found == kCommands.end() ? nullptr : &*found;
}

} // namespace halvora::cli
