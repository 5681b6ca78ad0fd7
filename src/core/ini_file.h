// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// An INI-style file held in memory for one event: open, read or write, then UpdateFile() (or let
// the object go out of scope). Sections keep their lines verbatim; section and key names match
// without regard to case; every line holds at most 255 bytes, and a CR or LF in written text
// becomes a blank. The file is rewritten, atomically,
// only when something really changed. A file that exists but cannot be read reads as empty and is
// never written: UpdateFile() throws instead, so that what it holds is not lost.
class IniFile final {
public:
    static constexpr std::size_t kMaxLine = 255;

    explicit IniFile(std::string path);
    // Writes pending changes when the owner forgot UpdateFile(); errors are swallowed here, so
    // every writer calls UpdateFile() to learn about them.
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& Path() const { return m_path; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Throws PlatformError when the stored text is not hexadecimal (an empty text too).
    std::uint32_t ReadHexInteger(std::string_view section, std::string_view key, std::uint32_t def) const;
    void WriteHexInteger(std::string_view section, std::string_view key, std::uint32_t value);

    bool SectionExists(std::string_view section) const;
    // Appends the key names of a section (a bare line is its own name).
    void ReadSection(std::string_view section, std::vector<std::string>& keys) const;
    void ReadSections(std::vector<std::string>& sections) const;
    // Appends every line of the section, as stored, without clearing the list.
    void ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);
    void WriteSectionValues(std::string_view section, const std::vector<std::string>& lines);

    bool Changed() const { return m_changed; }
    // Why the existing file could not be read; empty when it was read (or does not exist).
    const std::string& ReadError() const { return m_readError; }
    // Writes the file when it changed. Throws PlatformError when it cannot be written.
    void UpdateFile();

    // The file's text as it would be written.
    std::string Serialize() const;
    // The file's text for a caller that writes it itself (several files in one group): the
    // changes count as written, and the destructor writes nothing.
    std::string TakeText();

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;
    };

    void Parse(std::string_view bytes);
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    Section& SectionForWrite(std::string_view name);
    static std::ptrdiff_t FindKey(const Section& section, std::string_view key);

    std::string m_path;
    std::vector<Section> m_sections;
    bool m_changed = false;
    std::string m_readError;
};

// Integer text as ReadInteger reads it: decimal with an optional sign, or "0x" hexadecimal in any
// letter case. False when it is no integer or out of range.
bool ParseIniInteger(std::string_view text, int& value);

} // namespace halvora
