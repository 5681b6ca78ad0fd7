// SPDX-License-Identifier: GPL-3.0-or-later
#include "large_installation.h"

#include "engines/engine_file_format.h"
#include "engines/engine_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace halvora::bench {

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" line ends of the generators below byte for byte on every platform.
void WriteText(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open also sets the stream's fail state, so this one check reports a missing folder
    // too.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Returns only the head of a list file. The caller appends the names, and must append exactly
// `count` of them, since the count is written first.
std::string ListFile(const std::string& section, int count)
{
    return "[" + section + "]\r\nCount=" + std::to_string(count) + "\r\n\r\n[List]\r\n";
}

std::string ProjectFile(int domain, int project, const std::string& lastSubmission, bool report = false)
{
    const std::string name = ProjectName(project);
    std::string text = "[" + name + "]\r\n";
    text += "url=http://" + DomainName(domain) + "/" + name + ".htm\r\n";
    text += "title=Page " + std::to_string(project) + " of " + DomainName(domain) + "\r\n";
    text += "description=A generated page for the scale benchmarks.\r\n";
    text += "key1=scale,bench,page\r\n";
    text += "email=owner@example.com\r\n";
    text += "submitengines=-1\r\nsubmitffa=-1\r\nsubmitnetworks=-1\r\n";
    // Without a date the key is left out altogether, so a freshly generated project has no last
    // submission.
    if (!lastSubmission.empty())
        text += "lastsub=" + lastSubmission + "\r\n";
    if (report)
        text += "genreport=-1\r\n";
    return text;
}

std::string EngineRecords(int count)
{
    // Indexed by i % 5, so of records 1 to 5 the second is FFA, the fourth NETWORKS and the other
    // three ENGINE.
    static const char* const kTypes[] = {"ENGINE", "ENGINE", "FFA", "ENGINE", "NETWORKS"};
    std::string bytes;
    // About 200 bytes per record, to avoid regrowing the string. The cast comes before the
    // multiplication, which in int would overflow above some 10.7 million records.
    bytes.reserve(static_cast<std::size_t>(count) * 200);
    for (int i = 1; i <= count; ++i) {
        EngineRecord record;
        record[EngineColumn::Id] = std::to_string(i);
        record[EngineColumn::EName] = "Target " + std::to_string(i);
        record[EngineColumn::EngineType] = kTypes[i % 5];
        // Only the NETWORKS records count for more than one: record 4 gets 2 + 4 = 6, record 39
        // gets 41, record 44 gets 6 again.
        record[EngineColumn::ECount] = i % 5 == 4 ? std::to_string(2 + i % 40) : "1";
        // 100000 records hold ten "Daily" ones, all of type ENGINE because 10000 is a multiple of
        // 5; fewer than 10000 records hold none.
        record[EngineColumn::EFreq] = i % 10000 == 0 ? "Daily" : "Monthly";
        record[EngineColumn::EIndex] = "All";
        record[EngineColumn::EUrl] = "http://site" + std::to_string(i) + ".example.com/";
        record[EngineColumn::CgiUrl] = "http://127.0.0.1:9/add" + std::to_string(i);
        record[EngineColumn::Method] = i % 2 ? "POST" : "GET";
        record[EngineColumn::Title] = "title";
        record[EngineColumn::Url] = "url";
        bytes += EngineFileFormat::EncodeRecord(record);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

std::string DomainName(int index)
{
    char name[32];
    // Pads to four digits, so 7 gives site0007.example.com; larger indexes simply grow wider.
    std::snprintf(name, sizeof name, "site%04d.example.com", index);
    return name;
}

std::string ProjectName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "page%05d", index);
    return name;
}

void CopyShippedInstallation(const std::string& folder)
{
    fs::create_directories(folder);
    // Overwriting lets a folder be used again, but files that the shipped data lacks stay in it.
    fs::copy(HALVORA_APP_DATA, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WriteLargeInstallation(const std::string& folder, const InstallationSize& size)
{
    // The copy must come first, or it could overwrite the generated lists and database.
    CopyShippedInstallation(folder);
    const fs::path domains = fs::path(folder) / "data" / "domains";
    std::string domainList = ListFile("Domains", size.domains);
    for (int d = 0; d < size.domains; ++d) {
        const std::string domain = DomainName(d);
        domainList += domain + "\r\n";
        const fs::path projects = domains / "projects" / domain;
        // WriteText creates no folders, so this has to precede the project files.
        fs::create_directories(projects);
        std::string projectList = ListFile("Projects", size.projectsPerDomain);
        for (int p = 0; p < size.projectsPerDomain; ++p) {
            projectList += ProjectName(p) + "\r\n";
            WriteText(projects / (ProjectName(p) + ".zro"), ProjectFile(d, p, {}));
        }
        WriteText(domains / (domain + ".zro"), projectList);
    }
    WriteText(domains / "domains.zro", domainList);
    WriteText(fs::path(folder) / "data" / "data.czc", EngineRecords(size.engineRecords));
}

void SetLastSubmission(const std::string& folder, int domain, int project, const std::string& date, bool report)
{
    const fs::path file =
        fs::path(folder) / "data" / "domains" / "projects" / DomainName(domain) / (ProjectName(project) + ".zro");
    // Rewrites the whole file from the template, so other changes made to the project since
    // generation are lost.
    WriteText(file, ProjectFile(domain, project, date, report));
}

} // namespace halvora::bench
