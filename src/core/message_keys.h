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

// Scheduler: the page's status line and the activity log (rows of our own but "label15").
inline constexpr std::string_view kSchedulerStatusDisabled = "label15";
inline constexpr std::string_view kSchedulerStatusRunning = "schstatusrunning";
inline constexpr std::string_view kSchedulerStarting = "schstarting";
inline constexpr std::string_view kSchedulerShutdownDetected = "schshutdown";
inline constexpr std::string_view kSchedulerRestarting = "schrestarting";
inline constexpr std::string_view kSchedulerIsRunning = "schisrunning";
inline constexpr std::string_view kSchedulerHint = "schhint";
inline constexpr std::string_view kSchedulerTrayHint = "schtrayhint";
inline constexpr std::string_view kSchedulerDisabled = "schdisabled";
inline constexpr std::string_view kSchedulerProjectDetected = "schdetected";
inline constexpr std::string_view kSchedulerAddingProject = "schadding";
inline constexpr std::string_view kSchedulerAlreadySubmitted = "schalready";
inline constexpr std::string_view kSchedulerProjectGone = "schgone";
// "$entry" and "$text" are replaced.
inline constexpr std::string_view kScheduleUnreadable = "schunreadable";
inline constexpr std::string_view kTrayOpen = "schtrayopen";
// The Scheduled Submissions page and the editor's schedule fields.
inline constexpr std::string_view kStartScheduler = "66";
inline constexpr std::string_view kStopScheduler = "67";
inline constexpr std::string_view kSchedulerLogCaption = "70";
inline constexpr std::string_view kClearSchedulerLog = "71";
inline constexpr std::string_view kScheduledListCaption = "72";
inline constexpr std::string_view kActivateSchedule = "81";
inline constexpr std::string_view kSchedulerOptions = "86";

// Projects and domains.
inline constexpr std::string_view kNeedDomainForProject = "174";
inline constexpr std::string_view kAskFirstDomain = "175";

} // namespace halvora::msg
