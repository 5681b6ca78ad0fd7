// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_file.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/text.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <exception>

namespace halvora {

namespace {

// Keeps an INI file in memory as an ordered list of sections, each with its raw lines, and finds
// sections and keys by scanning from the front. The constructor parses the file; reads split the
// stored line at its first "=", and writes replace or append a whole line. Writers set m_changed
// when the stored lines differ afterwards, and UpdateFile(), or the destructor as a fallback,
// writes the text only if that flag is set. Section names pass through the same shortening on
// lookup and on creation, so both arrive at the same header.
std::string_view KeyOf(std::string_view line)
{
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(0, eq);
}

bool IsSectionHeader(std::string_view line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// The text with each CR and LF replaced by a blank, so that it stays one line of the file.
std::string OneLine(std::string_view text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

// A section lives in its header line "[name]", which must stay one line within the line limit. A name
// that could not is cut and loses its line breaks the same way when it is written and when it is looked
// up; a longer header was cut on reading and lost its "]", and its lines went to the section before.
constexpr std::size_t kMaxSectionName = IniFile::kMaxLine - 2;

bool IsHeaderName(std::string_view name)
{
    return name.size() <= kMaxSectionName && name.find_first_of("\r\n") == std::string_view::npos;
}

// A name of 300 bytes is cut to at most 253, which with the two brackets fits the 255 bytes of a
// line.
std::string HeaderName(std::string_view name)
{
    return CutBytes(OneLine(name), kMaxSectionName);
}

bool ParseHex(std::string_view text, std::uint32_t& value)
{
    if (text.empty())
        return false;
    // The end check refuses trailing text: "12G" stops at the "G" and returns false, although
    // value has then been set to 0x12. More than 32 bits is an error too, and so is a "0x" prefix,
    // which callers must strip.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

bool ParseIniInteger(std::string_view text, int& value)
{
    if (StartsWithNoCase(text, "0x")) {
        std::uint32_t hex = 0;
        if (!ParseHex(text.substr(2), hex))
            return false;
        // Hexadecimal covers all 32 bits, so "0xFFFFFFFF" gives -1, while the decimal 4294967295
        // is out of range.
        value = static_cast<int>(hex);
        return true;
    }
    long long decimal = 0;
    if (!ParseDecimal(text, decimal) || decimal < INT_MIN || decimal > INT_MAX)
        return false;
    value = static_cast<int>(decimal);
    return true;
}

IniFile::IniFile(std::string path) : m_path(std::move(path))
{
    try {
        if (const auto bytes = ReadExistingFile(m_path))
            Parse(*bytes);
    } catch (const PlatformError& error) {
        // The error is kept instead of thrown, so that reads fall back to their defaults;
        // UpdateFile() later refuses to write because of it.
        m_readError = error.what();
    }
}

std::string IniFile::TakeText()
{
    m_changed = false;
    return Serialize();
}

IniFile::~IniFile()
{
    // While an exception unwinds the stack nothing is written, so a half-finished set of changes
    // does not reach the file.
    if (m_changed && std::uncaught_exceptions() == 0) {
        try {
            UpdateFile();
        } catch (const PlatformError&) {
        }
    }
}

void IniFile::Parse(std::string_view bytes)
{
    // Null before the first header and after a repeated one; lines met then are dropped. Adding a
    // section can move the others in memory, so the pointer is taken anew after each push_back.
    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string line = CutBytes(bytes.substr(pos, end - pos), kMaxLine);
        pos = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            pos = end + 2;

        // Blank lines are not stored; Serialize() puts one after each section it writes.
        if (line.empty() || line == "\x1a")
            continue;
        if (IsSectionHeader(line)) {
            const std::string name = line.substr(1, line.size() - 2);
            if (FindSection(name)) {
                // The first of two equal sections stays; the later one is dropped.
                m_changed = true;
                current = nullptr;
            } else {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        if (current)
            current->lines.push_back(std::move(line));
    }
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    // This recurses once at most, because HeaderName() returns a name that passes the test. The
    // pointer returned below goes stale when a section is added or erased.
    if (!IsHeaderName(name))
        return FindSection(HeaderName(name));
    for (const Section& section : m_sections)
        if (EqualsNoCase(section.name, name))
            return &section;
    return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(name));
}

// A section added here does not set m_changed by itself, since one without lines is not written.
// The caller that adds a line sets it.
IniFile::Section& IniFile::SectionForWrite(std::string_view name)
{
    if (Section* section = FindSection(name))
        return *section;
    m_sections.push_back({HeaderName(name), {}});
    return m_sections.back();
}

// Bare lines without "=" do not count as keys. Of two equal keys the first is found, and blanks
// around a key are part of it: "a =1" does not match "a".
std::ptrdiff_t IniFile::FindKey(const Section& section, std::string_view key)
{
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
        const std::string& line = section.lines[i];
        if (line.find('=') != std::string::npos && EqualsNoCase(KeyOf(line), key))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    const Section* s = FindSection(section);
    if (!s)
        return std::string(def);
    const std::ptrdiff_t at = FindKey(*s, key);
    if (at < 0)
        return std::string(def);
    const std::string& line = s->lines[static_cast<std::size_t>(at)];
    // The value is everything after the first "=", so "a=b=c" gives "b=c" for "a". A key with
    // nothing after its "=" gives an empty text, not the default.
    return CutBytes(std::string_view(line).substr(line.find('=') + 1), kMaxLine);
}

// The limit applies to the whole line: a key of 10 bytes leaves 244 for the value. The comparison
// covers the key's spelling too, so writing "Key" over "KEY=1" counts as a change even with an
// equal value.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break in a value would end its line and start another, perhaps a section of its own.
    std::string line = CutBytes(std::string(key) + "=" + OneLine(value), kMaxLine);
    Section& s = SectionForWrite(section);
    const std::ptrdiff_t at = FindKey(s, key);
    if (at < 0) {
        s.lines.push_back(std::move(line));
        m_changed = true;
    } else if (s.lines[static_cast<std::size_t>(at)] != line) {
        s.lines[static_cast<std::size_t>(at)] = std::move(line);
        m_changed = true;
    }
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    const std::string text = ReadString(section, key, "");
    int value = 0;
    // Text that is no integer gives the default, just as a missing key does.
    return ParseIniInteger(text, value) ? value : def;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any integer but 0 is true; a word such as "yes" is no integer and gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::uint32_t IniFile::ReadHexInteger(std::string_view section, std::string_view key, std::uint32_t def) const
{
    char formatted[16];
    // The default takes the same way as stored text, printed as eight digits and parsed back, so a
    // missing key never throws. A stored "0x1F" does, because ParseHex() takes no prefix.
    std::snprintf(formatted, sizeof formatted, "%08X", def);
    const std::string text = ReadString(section, key, formatted);
    std::uint32_t value = 0;
    if (!ParseHex(text, value))
        throw PlatformError("'" + text + "' is not a valid hexadecimal value (" + std::string(section) + "/" +
                            std::string(key) + " in \"" + m_path + "\")");
    return value;
}

void IniFile::WriteHexInteger(std::string_view section, std::string_view key, std::uint32_t value)
{
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "%08X", value);
    WriteString(section, key, formatted);
}

bool IniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

void IniFile::ReadSection(std::string_view section, std::vector<std::string>& keys) const
{
    if (const Section* s = FindSection(section))
        for (const std::string& line : s->lines)
            keys.emplace_back(KeyOf(line));
}

void IniFile::ReadSections(std::vector<std::string>& sections) const
{
    for (const Section& s : m_sections)
        sections.push_back(s.name);
}

void IniFile::ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const
{
    if (const Section* s = FindSection(section))
        lines.insert(lines.end(), s->lines.begin(), s->lines.end());
}

void IniFile::EraseSection(std::string_view section)
{
    const Section* found = FindSection(section);
    if (!found)
        return;
    // The pointer is turned back into an index because erase() needs an iterator.
    m_sections.erase(m_sections.begin() + (found - m_sections.data()));
    m_changed = true;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Section* s = FindSection(section);
    if (!s)
        return;
    const std::ptrdiff_t at = FindKey(*s, key);
    if (at < 0)
        return;
    s->lines.erase(s->lines.begin() + at);
    m_changed = true;
}

void IniFile::WriteSectionValues(std::string_view section, const std::vector<std::string>& lines)
{
    std::vector<std::string> cut;
    cut.reserve(lines.size());
    for (const std::string& line : lines)
        cut.push_back(CutBytes(OneLine(line), kMaxLine));

    Section* s = FindSection(section);
    if (!s) {
        m_sections.push_back({HeaderName(section), std::move(cut)});
        // A new section without lines would not be written, so it is no change; a change already
        // pending stays pending.
        m_changed = m_changed || !m_sections.back().lines.empty();
        return;
    }
    // With equal counts the lines are compared one by one, so storing the same list again leaves
    // the file alone. A different count is a change in itself.
    if (s->lines.size() == cut.size()) {
        for (std::size_t i = 0; i < cut.size(); ++i) {
            if (s->lines[i] != cut[i]) {
                s->lines[i] = std::move(cut[i]);
                m_changed = true;
            }
        }
        return;
    }
    s->lines = std::move(cut);
    m_changed = true;
}

std::string IniFile::Serialize() const
{
    std::string text;
    for (const Section& s : m_sections) {
        // A section without lines is left out, so it exists in memory but is gone when the written
        // file is read again.
        if (s.lines.empty())
            continue;
        text += '[';
        text += s.name;
        text += "]\r\n";
        for (const std::string& line : s.lines) {
            text += line;
            text += "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

void IniFile::UpdateFile()
{
    if (!m_changed)
        return;
    // Tested after m_changed, so an unreadable file that was merely read from causes no error
    // here.
    if (!m_readError.empty())
        throw PlatformError(m_readError + " It was left as it is.");
    WriteFileAtomic(m_path, Serialize());
    // Reached when the write succeeded; after a failure the changes stay pending and the
    // destructor tries once more.
    m_changed = false;
}

} // namespace halvora
