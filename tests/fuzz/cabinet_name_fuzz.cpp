// SPDX-License-Identifier: GPL-3.0-or-later
// The names stored in a downloaded cabinet: a name that the check lets through is written at a
// path strictly inside the folder the cabinet is unpacked into, and names a file, not a folder.
#include "fuzz_support.h"

#include "update/cabinet.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

using namespace halvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The cabinet reader gives names as C strings: a name ends at its first NUL.
    std::string_view name(reinterpret_cast<const char*>(data), size);
    name = name.substr(0, name.find('\0'));
    if (!IsSafeStoredName(name))
        return 0;

    namespace fs = std::filesystem;
    const std::string relative = DiskPathOf(name);
    fuzz::Require(!relative.empty() && relative.front() != '/', "a safe name is a relative path");
    fuzz::Require(relative.find('\\') == std::string::npos, "a disk path has no backslash");
    for (const fs::path& part : fs::path(relative))
        fuzz::Require(!part.empty() && part != "." && part != "..", "a disk path has no empty, . or .. part");
    // Where WriteCabinetFiles puts it: folder + "/" + relative.
    const fs::path folder = "/unpack/here";
    const fs::path target = fs::path(folder.string() + "/" + relative).lexically_normal();
    const fs::path inside = target.lexically_relative(folder);
    fuzz::Require(!inside.empty() && *inside.begin() != ".." && inside != ".", "a safe name stays inside the folder");
    fuzz::Require(target.has_filename(), "a safe name names a file");
    return 0;
}
