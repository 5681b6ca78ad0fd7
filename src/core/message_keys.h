// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The keys of the message table rows that the program looks up by name in code. Caption tables
// (control name and row, side by side) keep their row numbers.
namespace halvora::msg {

// Wizards and import monitor.
inline constexpr std::string_view kWizardStep1 = "17";
inline constexpr std::string_view kSpiderOptions = "19";
inline constexpr std::string_view kMaxPagesToImport = "25";
inline constexpr std::string_view kLevelsDeep = "26";
inline constexpr std::string_view kClose = "30";
inline constexpr std::string_view kAddNewDomainTitle = "31";
inline constexpr std::string_view kImportStatus = "33";
inline constexpr std::string_view kUrlsFound = "34";
inline constexpr std::string_view kUrlsSpidered = "35";
inline constexpr std::string_view kImportMonitorTitle = "36";
inline constexpr std::string_view kAddNewProjectTitle = "97";

// Submission page and run.
inline constexpr std::string_view kEngineActivity = "64";
inline constexpr std::string_view kAddCheckedProjects = "65";
inline constexpr std::string_view kProjectOptionTips = "94";
inline constexpr std::string_view kStatusComplete = "106";
inline constexpr std::string_view kOk = "119";
inline constexpr std::string_view kRequestTimeout = "128";
inline constexpr std::string_view kStatusPaused = "129";
inline constexpr std::string_view kSubmissionStopped = "130";
inline constexpr std::string_view kStatusStopped = "131";
inline constexpr std::string_view kCouldNotResolve = "132";
inline constexpr std::string_view kFailedTally = "133";
inline constexpr std::string_view kTimeoutTally = "134";
inline constexpr std::string_view kSkipped = "135";
inline constexpr std::string_view kStatusUnderPromotion = "136";
inline constexpr std::string_view kStatusUnderPromotionScheduled = "137";
inline constexpr std::string_view kWaitingToSubmit = "138";
inline constexpr std::string_view kScheduledMark = "139";
inline constexpr std::string_view kAskUpdateDatabase = "170";

// History and reports.
inline constexpr std::string_view kPreviewDatabases = "107";
inline constexpr std::string_view kPreviewTotal = "108";
inline constexpr std::string_view kPreviewOk = "109";
inline constexpr std::string_view kPreviewFailed = "110";
inline constexpr std::string_view kPreviewTimeout = "111";
inline constexpr std::string_view kPreviewDomain = "112";
inline constexpr std::string_view kPreviewUrl = "113";
inline constexpr std::string_view kPreviewTitle = "114";
inline constexpr std::string_view kPreviewDescription = "115";
inline constexpr std::string_view kPreviewKeywords = "116";
inline constexpr std::string_view kPreviewCategory = "117";
inline constexpr std::string_view kPreviewEngine = "118";
inline constexpr std::string_view kPreviewEngineType = "120";
inline constexpr std::string_view kTemplateFileType = "121";
inline constexpr std::string_view kAllFilesType = "122";
inline constexpr std::string_view kHistoryCompleted = "123";
inline constexpr std::string_view kViewReport = "124";
inline constexpr std::string_view kNo = "125";
inline constexpr std::string_view kGenerateReportYes = "126";
inline constexpr std::string_view kYes = "127";

// Projects and domains.
inline constexpr std::string_view kNeedDomainForProject = "174";
inline constexpr std::string_view kAskFirstDomain = "175";

// Refusals and failures that keep the user's data safe ("%1", "%2": the names and values told).
inline constexpr std::string_view kReservedDomain = "reserveddomain";
inline constexpr std::string_view kListLineName = "listlinename";
inline constexpr std::string_view kSameProjectFile = "sameprojectfile";
inline constexpr std::string_view kBadUrl = "badurl";
inline constexpr std::string_view kValueTooLong = "valuetoolong";
inline constexpr std::string_view kPasswordTooLong = "passwordtoolong";
inline constexpr std::string_view kKeyUnusable = "keyunusable";
inline constexpr std::string_view kSealedTextDamaged = "sealeddamaged";
inline constexpr std::string_view kPasswordUnopened = "passwordunopened";
inline constexpr std::string_view kEngineFileClosed = "enginefileclosed";
inline constexpr std::string_view kCannotOpenFile = "cannotopenfile";

// IndexNow: the domain's key, its key file, and the batch submission ("%1"...: the values told).
inline constexpr std::string_view kIndexNowMenu = "indexnowmenu";
inline constexpr std::string_view kIndexNowGroup = "indexnowgroup";
inline constexpr std::string_view kIndexNowKeyLabel = "indexnowkeylabel";
inline constexpr std::string_view kIndexNowSaveKeyFile = "indexnowsavekeyfile";
inline constexpr std::string_view kIndexNowCheckKeyFile = "indexnowcheckkeyfile";
inline constexpr std::string_view kIndexNowKeyFileType = "indexnowkeyfiletype";
inline constexpr std::string_view kIndexNowHint = "indexnowhint";
inline constexpr std::string_view kIndexNowNoDomain = "indexnownodomain";
inline constexpr std::string_view kIndexNowStoredKeyBad = "indexnowkeybad";
inline constexpr std::string_view kIndexNowBusy = "indexnowbusy";
inline constexpr std::string_view kIndexNowNoAddress = "indexnownoaddress";
inline constexpr std::string_view kIndexNowBadEndpoint = "indexnowbadendpoint";
inline constexpr std::string_view kIndexNowResult = "indexnowresult";
inline constexpr std::string_view kIndexNowUnsent = "indexnowunsent";
inline constexpr std::string_view kIndexNowLeftOut = "indexnowleftout";
inline constexpr std::string_view kIndexNow200 = "indexnow200";
inline constexpr std::string_view kIndexNow202 = "indexnow202";
inline constexpr std::string_view kIndexNow400 = "indexnow400";
inline constexpr std::string_view kIndexNow403 = "indexnow403";
inline constexpr std::string_view kIndexNow422 = "indexnow422";
inline constexpr std::string_view kIndexNow429 = "indexnow429";
inline constexpr std::string_view kIndexNowOtherStatus = "indexnowotherstatus";
inline constexpr std::string_view kIndexNowNoReply = "indexnownoreply";
inline constexpr std::string_view kKeyFileOk = "keyfileok";
inline constexpr std::string_view kKeyFileStatus = "keyfilestatus";
inline constexpr std::string_view kKeyFileNoReply = "keyfilenoreply";
inline constexpr std::string_view kKeyFileEmpty = "keyfileempty";
inline constexpr std::string_view kKeyFileOther = "keyfileother";
inline constexpr std::string_view kKeyFileSaved = "keyfilesaved";
inline constexpr std::string_view kIndexNowNoProject = "indexnownoproject";
inline constexpr std::string_view kIndexNowNoKeyYet = "indexnownokeyyet";

} // namespace halvora::msg
