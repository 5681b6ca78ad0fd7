// SPDX-License-Identifier: GPL-3.0-or-later
// INI files as users edit them: any bytes read without fault, what is written reads back the same,
// and a value written through the file's own calls reads back as written.
#include "fuzz_support.h"

#include "core/files.h"
#include "core/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace halvora;

namespace {

std::vector<std::string> SectionsOf(const IniFile& ini)
{
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    return sections;
}

// Every section that holds lines, with its lines, as the file's readers see them (a section
// without lines is not written).
std::vector<std::vector<std::string>> ContentOf(const IniFile& ini)
{
    std::vector<std::vector<std::string>> content;
    for (const std::string& section : SectionsOf(ini)) {
        std::vector<std::string> lines{section};
        ini.ReadSectionValues(section, lines);
        if (lines.size() > 1)
            content.push_back(std::move(lines));
    }
    return content;
}

// The first line of the input names a section, a key and a value ("section|key|value") to write.
void WriteReadsBack(const std::string& path, std::string_view input)
{
    const std::size_t end = input.find('\n');
    const std::string_view spec = input.substr(0, end);
    const std::size_t bar1 = spec.find('|');
    const std::size_t bar2 = bar1 == std::string_view::npos ? bar1 : spec.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos)
        return;
    const std::string_view section = spec.substr(0, bar1);
    const std::string_view key = spec.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string_view value = spec.substr(bar2 + 1);
    // Keys are the program's own: plain words. Section names also come from data files (an engine's
    // name names its section); values come from users and pages.
    if (key.empty())
        return;
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' '))
            return;
    if (key.size() + value.size() + 1 > IniFile::kMaxLine)
        return;
    {
        IniFile ini(path);
        ini.WriteString(section, key, value);
        ini.UpdateFile();
    }
    const IniFile reread(path);
    std::string expected(value);
    std::replace(expected.begin(), expected.end(), '\r', ' ');
    fuzz::Require(reread.ReadString(section, key, "(none)") == expected, "a written value reads back as written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string first = fuzz::ScratchFolder() + "/first.ini";
    const std::string second = fuzz::ScratchFolder() + "/second.ini";
    WriteFileAtomic(first, std::string(input));

    std::string written;
    std::vector<std::vector<std::string>> content;
    {
        const IniFile ini(first);
        written = ini.Serialize();
        content = ContentOf(ini);
        // Readers of every kind must cope with whatever is stored.
        for (const std::string& section : SectionsOf(ini)) {
            std::vector<std::string> keys;
            ini.ReadSection(section, keys);
            for (const std::string& key : keys) {
                (void)ini.ReadInteger(section, key, 0);
                (void)ini.ReadBool(section, key, false);
            }
        }
    }
    WriteFileAtomic(second, written);
    {
        const IniFile again(second);
        fuzz::Require(again.Serialize() == written, "what is written serializes again the same");
        fuzz::Require(ContentOf(again) == content, "what is written reads back the same");
    }
    WriteReadsBack(first, input);
    return 0;
}
