// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/rank_engines.h"

#include "core/app_paths.h"
#include "core/ini_file.h"
#include "core/text.h"
#include "ranking/z_parser.h"

#include <algorithm>

namespace halvora {

// Turns the ranking definitions file and a fetched results page into what a ranking check needs,
// through free functions that share no state. A caller takes a name from the sorted list, reads
// that engine's record and forms the address of one page. The page that comes back goes through
// CleanRankPage before ScanRankPage, so marker and URL are compared with the cleaned text. Both
// readers open the INI file anew, so two calls may see different contents.
std::vector<std::string> ReadRankEngineNames(const std::string& appDir)
{
    std::vector<std::string> names;
    IniFile(AppPath(appDir, paths::kRanking)).ReadSectionValues(rankkeys::kListSection, names);
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    // Names that differ only in ASCII case are ordered by their bytes, so "Abc" comes before "abc"
    // whatever their order in the file.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = AsciiLower(a);
        const std::string lb = AsciiLower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

RankEngineRecord ReadRankEngine(const std::string& appDir, std::string_view name)
{
    const IniFile file(AppPath(appDir, paths::kRanking));
    RankEngineRecord record;
    record.url = file.ReadString(name, rankkeys::kUrl, "");
    record.page = file.ReadString(name, rankkeys::kPage, "");
    record.remove = file.ReadString(name, rankkeys::kRemove, "");
    record.replace = file.ReadString(name, rankkeys::kReplace, "");
    record.search = file.ReadString(name, rankkeys::kSearch, rankkeys::kNoMarker);
    return record;
}

std::string EncodeQueryText(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Bytes from 0x80 up would be negative where char is signed, and the shift below would
        // then index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

bool UsesRankKey(std::string_view url)
{
    // "$keyword" itself begins with "$key", so it is taken out first; otherwise a template with
    // only "$keyword" would count as needing a key.
    return ReplaceAll(url, rankkeys::kKeyword, "").find(rankkeys::kKey) != std::string::npos;
}

std::string FormRankAddress(const RankEngineRecord& engine, std::string_view keywordPhrase, int pageNumber,
                            std::string_view key, std::string_view decimalSeparator)
{
    // "$keyword" must go before "$key", whose replacement would leave "word" behind.
    std::string address = ReplaceAll(engine.url, rankkeys::kKeyword, EncodeQueryText(keywordPhrase));
    if (address.find(rankkeys::kPageValue) != std::string::npos) {
        // On page 3 the expression "$curpage-1" becomes "3-1" before it is evaluated.
        const std::string expression = ReplaceAll(engine.page, rankkeys::kCurPage, std::to_string(pageNumber));
        address =
            ReplaceAll(address, rankkeys::kPageValue, EncodeQueryText(EvaluateText(expression, decimalSeparator)));
    }
    return ReplaceAll(address, rankkeys::kKey, EncodeQueryText(key));
}

std::string CleanRankPage(std::string page, std::string_view remove, std::string_view replace)
{
    for (std::size_t comma = remove.find(','); comma != std::string_view::npos; comma = remove.find(',')) {
        const std::string_view item = remove.substr(0, comma);
        remove.remove_prefix(comma + 1);
        if (!item.empty() && page.find(item) != std::string::npos)
            page = ReplaceAll(page, item, replace);
    }
    return page;
}

std::vector<int> ScanRankPage(std::string_view page, std::string_view marker, std::string_view url)
{
    std::vector<int> found;
    if (marker.empty())
        return found;
    std::size_t from = 0;
    for (int k = 1; k <= kResultsPerPage; ++k) {
        const std::size_t at = page.find(marker, from);
        if (at == std::string_view::npos)
            break;
        // Searching goes on behind the marker, so overlapping markers are not counted twice. `k`
        // counts markers whose address does not match as well.
        from = at + marker.size();
        if (page.substr(from, url.size()) == url)
            found.push_back(k);
    }
    return found;
}

} // namespace halvora
