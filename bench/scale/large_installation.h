// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace halvora::bench {

// The size of a generated installation.
struct InstallationSize {
    int domains = 500;
    int projectsPerDomain = 200;
    int engineRecords = 100000;
};

// The name of domain `index` and of project `index` of a domain, as the generator writes them.
std::string DomainName(int index);
std::string ProjectName(int index);

// Copies the shipped installation data into `folder` (made when missing).
void CopyShippedInstallation(const std::string& folder);

// Writes a large installation into `folder` over a copy of the shipped data: `size.domains`
// domains of `size.projectsPerDomain` projects each (domain list, project lists and one project
// file per project), and a main target database of `size.engineRecords` records. Every record
// posts to 127.0.0.1 port 9, where nothing listens, so that a run never leaves the machine; one
// record in ten thousand is "Daily", the others "Monthly", so that a project submitted yesterday
// is skipped by long runs of records.
void WriteLargeInstallation(const std::string& folder, const InstallationSize& size);

// Sets one project's last submission ("lastsub") to the short date text `date`; with `report`
// the project asks for a report of its submissions.
void SetLastSubmission(const std::string& folder, int domain, int project, const std::string& date,
                       bool report = false);

} // namespace halvora::bench
