// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora {

// Maps a stored path such as "\data\domains\domains.zro" under the installation folder `appDir`
// (which has no trailing separator) to the platform's path.
std::string AppPath(std::string_view appDir, std::string_view storedPath);

// Well-known installation paths, in their stored form.
namespace paths {
inline constexpr std::string_view kSettings = "\\zaz.ini";
inline constexpr std::string_view kDomainList = "\\data\\domains\\domains.zro";
inline constexpr std::string_view kDomainsFolder = "\\data\\domains";
inline constexpr std::string_view kProjectsFolder = "\\data\\domains\\projects";
inline constexpr std::string_view kDefaultHistory = "\\data\\default.hst";
inline constexpr std::string_view kReportTemplate = "\\data\\domains\\report-template.htm";
inline constexpr std::string_view kMainDatabase = "\\data\\data.czc";
inline constexpr std::string_view kCustomDatabase = "\\data\\datac.czc";
inline constexpr std::string_view kManualDatabase = "\\data\\datam.czc";
inline constexpr std::string_view kCategories = "\\data\\category.zro";
inline constexpr std::string_view kRanking = "\\data\\ranking.czc";
inline constexpr std::string_view kMetaTags = "\\data\\metatags.czc";
inline constexpr std::string_view kSchedule = "\\data\\schedule.sch";
inline constexpr std::string_view kSoftwareCab = "\\software.cab";
} // namespace paths

} // namespace halvora
