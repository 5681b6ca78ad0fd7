// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halvora::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halvora-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string, and that string
    // is then the real path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temp folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Failures land in `error` instead of being thrown out of the destructor.
    std::error_code error;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    // A test may have taken permissions away. Each folder gets the owner's rights back before the
    // iterator steps into it, because listing and emptying it need them.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
    std::filesystem::remove_all(m_path, error);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path = File(relative);
    std::filesystem::create_directories(path.parent_path());
    // An existing file is replaced, and binary mode keeps the bytes as given.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string TempDir::Read(const std::string& relative) const
{
    // A missing file reads as an empty string; Exists tells the two apart.
    std::ifstream in(File(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempDir::Exists(const std::string& relative) const
{
    return std::filesystem::exists(File(relative));
}

void TempDir::MakeInstallation() const
{
    std::filesystem::create_directories(File("data/domains/projects"));
}

} // namespace halvora::test
