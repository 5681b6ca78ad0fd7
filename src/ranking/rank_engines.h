// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// The ranking engine definitions, "\data\ranking.czc": an INI file whose section "List" names the
// engines, one a line, and one section per engine with the five keys below. The program only reads
// it, and reads it afresh for every results page, so an edit takes effect on the next page.
namespace rankkeys {
inline constexpr std::string_view kListSection = "List";
inline constexpr std::string_view kUrl = "url";
inline constexpr std::string_view kPage = "page";
inline constexpr std::string_view kRemove = "remove";
inline constexpr std::string_view kReplace = "replace";
inline constexpr std::string_view kSearch = "search";
// The marker of an engine without `search`: no results page contains it.
inline constexpr std::string_view kNoMarker = "searcherror";
// Placeholders of `url` and `page`.
inline constexpr std::string_view kKeyword = "$keyword";
inline constexpr std::string_view kPageValue = "$page";
inline constexpr std::string_view kCurPage = "$curpage";
inline constexpr std::string_view kKey = "$key";
} // namespace rankkeys

// One engine's section. Missing keys read as empty, and `search` as "searcherror".
struct RankEngineRecord {
    std::string url;                         // address template: "$keyword", "$page", "$key"
    std::string page;                        // expression for "$page", with "$curpage" the page number from 1
    std::string remove;                      // texts deleted from the results page, each ended by a comma
    std::string replace;                     // what every `remove` item becomes
    std::string search{rankkeys::kNoMarker}; // the text right before each result's address
};

// The lines of section "List" as they stand (empty lines are not kept), sorted alphabetically
// without regard to case. A missing file or section gives none.
std::vector<std::string> ReadRankEngineNames(const std::string& appDir);

// The section of one engine, read from the file now.
RankEngineRecord ReadRankEngine(const std::string& appDir, std::string_view name);

// Text as a query can carry it: a space becomes "+", letters, digits and "-", ".", "_", "~" stay,
// every other byte becomes "%" and two upper-case hexadecimal digits (so UTF-8 text is encoded as
// UTF-8 and "c++ tips" stays what was typed).
std::string EncodeQueryText(std::string_view text);

// The address of results page `pageNumber` (from 1): `url` with "$keyword" filled with the keyword
// phrase, then "$page" with the value of the `page` expression (its "$curpage" filled with the page
// number; an expression that cannot be evaluated gives its error text), then "$key" with `key`.
// Every filled-in value is query-encoded, so none of them can add a placeholder or a parameter.
std::string FormRankAddress(const RankEngineRecord& engine, std::string_view keywordPhrase, int pageNumber,
                            std::string_view key, std::string_view decimalSeparator);

// Whether the address template uses "$key" (and so needs the engine's key from the settings).
bool UsesRankKey(std::string_view url);

// A results page cleaned for scanning: each item of `remove` (the text before each comma, left to
// right; text after the last comma is not an item) is replaced by `replace` everywhere, each on
// the result of the one before. Empty items change nothing.
std::string CleanRankPage(std::string page, std::string_view remove, std::string_view replace);

// The results of one page that are the user's: the first ten occurrences of `marker` from the start
// of the page, numbered 1 to 10, and those among them that `url` follows immediately (exactly, with
// case; the result's address may go on after it). An empty marker finds nothing.
std::vector<int> ScanRankPage(std::string_view page, std::string_view marker, std::string_view url);

// The number of results on a page.
inline constexpr int kResultsPerPage = 10;

} // namespace halvora
