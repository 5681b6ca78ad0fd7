// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// One file of a cabinet: its stored name (with "\" as separator), its bytes, and whether the
// cabinet marks it as a program.
struct CabinetFile {
    std::string name;
    std::string bytes;
    bool executable = false;
};

// Why a cabinet was refused.
enum class CabinetProblem {
    None,
    NotACabinet, // not a Microsoft Cabinet, or one part of a cabinet set
    Damaged,     // a file cannot be unpacked (bad data, bad checksum)
    TooLarge,    // more than kMaxFiles files or kMaxContentBytes bytes unpacked
    UnsafeName,  // a stored name would leave the folder it is unpacked into
};

// The files of a cabinet, all unpacked in memory, or the problem that refused it whole.
struct Cabinet {
    static constexpr std::size_t kMaxFiles = 10000;
    static constexpr std::size_t kMaxContentBytes = 512u * 1024u * 1024u;

    CabinetProblem problem = CabinetProblem::None;
    std::string unsafeName; // the first offending name with UnsafeName
    std::vector<CabinetFile> files;

    bool Ok() const { return problem == CabinetProblem::None; }
    // The file stored under `name` (compared without regard to case), or null.
    const CabinetFile* Find(std::string_view name) const;
};

// Whether a stored name stays inside the folder it is unpacked into: not empty, not absolute (a
// leading "\" or "/"), no drive letter, and no empty, "." or ".." part, with "\" and "/" both taken
// as separators.
bool IsSafeStoredName(std::string_view name);

// The relative path on disk of a safe stored name: "\" becomes "/".
std::string DiskPathOf(std::string_view storedName);

// Unpacks a Microsoft Cabinet held in memory (libmspack). Every stored name is checked before any
// file is unpacked; the cabinet is refused whole at the first problem.
Cabinet ReadCabinet(std::string_view bytes);

// Writes every file under `folder` at its stored path, creating folders as needed, each file
// atomically; a file replaces one of the same name and keeps its mode, a new program file is made
// executable. The names must have passed IsSafeStoredName. Throws PlatformError at the first
// failure (files written before it stay).
void WriteCabinetFiles(const std::string& folder, const std::vector<CabinetFile>& files);

} // namespace halvora
