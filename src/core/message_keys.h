// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The keys of the message table rows that the program looks up by name in code. Caption tables
// (control name and row, side by side) keep their row numbers.
namespace halvora::msg {

// Wizards and import monitor.
inline constexpr std::string_view kWizardStep1 = "17";
// The value is a row key, not the text shown. MessageText compares it with the key column and
// returns an empty string when no row fits, so a mistyped key still compiles and shows up only as
// blank text. Keys are compared as text, not as numbers: "030" would not find the row "30".
inline constexpr std::string_view kSpiderOptions = "19";
inline constexpr std::string_view kMaxPagesToImport = "25";
inline constexpr std::string_view kLevelsDeep = "26";
inline constexpr std::string_view kClose = "30";
inline constexpr std::string_view kAddNewDomainTitle = "31";
inline constexpr std::string_view kImportStatus = "33";
inline constexpr std::string_view kUrlsFound = "34";
inline constexpr std::string_view kUrlsSpidered = "35";
inline constexpr std::string_view kImportMonitorTitle = "36";
// A title, like kAddNewDomainTitle; the button-like text "Add Project" has the row "104" of its
// own.
inline constexpr std::string_view kAddNewProjectTitle = "97";

// Submission page and run.
inline constexpr std::string_view kEngineActivity = "64";
inline constexpr std::string_view kAddCheckedProjects = "65";
inline constexpr std::string_view kProjectOptionTips = "94";
// This row, like the other kStatus rows of this group, holds the whole line with its "Status:"
// prefix and bold tags, so the control that shows it has to understand rich text.
inline constexpr std::string_view kStatusComplete = "106";
inline constexpr std::string_view kOk = "119";
inline constexpr std::string_view kRequestTimeout = "128";
inline constexpr std::string_view kStatusPaused = "129";
inline constexpr std::string_view kSubmissionStopped = "130";
inline constexpr std::string_view kStatusStopped = "131";
inline constexpr std::string_view kCouldNotResolve = "132";
// The text ends at the colon; the number, and the space before it, have to be added after it.
// kTimeoutTally is built the same way.
inline constexpr std::string_view kFailedTally = "133";
inline constexpr std::string_view kTimeoutTally = "134";
inline constexpr std::string_view kSkipped = "135";
inline constexpr std::string_view kStatusUnderPromotion = "136";
inline constexpr std::string_view kStatusUnderPromotionScheduled = "137";
inline constexpr std::string_view kWaitingToSubmit = "138";
// Only the bracketed word. kStatusUnderPromotionScheduled already contains it, so the mark must
// not be added to that line as well.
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
// The sample rows skip "119", because that row is the plain "OK" of kOk.
inline constexpr std::string_view kPreviewEngineType = "120";
inline constexpr std::string_view kTemplateFileType = "121";
inline constexpr std::string_view kAllFilesType = "122";
inline constexpr std::string_view kHistoryCompleted = "123";
inline constexpr std::string_view kViewReport = "124";
inline constexpr std::string_view kNo = "125";
// The complete phrase "Generate Report: Yes", not a label to be joined with kYes. Rewording kYes
// leaves this row as it was.
inline constexpr std::string_view kGenerateReportYes = "126";
inline constexpr std::string_view kYes = "127";

// Ranking check.
inline constexpr std::string_view kRankBadTop = "rankbadtop";
// kRankBadTop states its lower limit of 10 inside the message text, so a different limit in the
// check also needs a new text in the table.
inline constexpr std::string_view kRankBadUrl = "rankbadurl";
// Database and software updates.
inline constexpr std::string_view kUpdateChecking = "140";
inline constexpr std::string_view kUpdateDownloadingDatabases = "141";
inline constexpr std::string_view kUpdateDownloadingSoftware = "142";
// Just the word "Status:", whereas kUpdateChecking, kUpdateCompleted and kUpdateConnecting bring
// that prefix with them. Joining it to one of those would show the prefix twice.
inline constexpr std::string_view kUpdateStatus = "143";
// The text breaks off after the word "Code", so the error number has to follow it.
// kUpdateNoSignature ends the same way.
inline constexpr std::string_view kUpdateErrorCode = "144";
inline constexpr std::string_view kUpdateRestartNote = "145";
inline constexpr std::string_view kUpdateCompleted = "146";
inline constexpr std::string_view kUpdateConnecting = "147";
inline constexpr std::string_view kRankingDatabaseUpdated = "148";
inline constexpr std::string_view kCategoriesUpdated = "149";
inline constexpr std::string_view kManualDatabaseUpdated = "150";
inline constexpr std::string_view kMainDatabaseUpdated = "151";
// The four Current and Available rows are complete lines with the subject in front, so one
// replaces the other as a whole. kSoftwareDatabasesLine and kSoftwareUpdatesLine give a subject
// without a state.
inline constexpr std::string_view kSoftwareCurrent = "154";
inline constexpr std::string_view kSoftwareAvailable = "155";
inline constexpr std::string_view kDatabasesCurrent = "156";
inline constexpr std::string_view kDatabasesAvailable = "157";
inline constexpr std::string_view kUpdateCheckCompleted = "158";
inline constexpr std::string_view kUpdateRoot = "159";
// Holds the same words as kUpdateConnecting but is a separate row, so a change of wording has to
// be made in both.
inline constexpr std::string_view kUpdateStartConnecting = "160";
inline constexpr std::string_view kSoftwareDatabasesLine = "161";
inline constexpr std::string_view kSoftwareUpdatesLine = "162";
// Texts of our own: the update server, signatures and cabinets, the restart program.
inline constexpr std::string_view kUpdateNoServer = "updatenoserver";
// The text tells the user which setting to fill in (updatekey in zaz.ini), and kUpdateNoServer
// names updatecheck in the same way. If a setting is renamed, these rows must change with it.
inline constexpr std::string_view kUpdateNoKey = "updatenokey";
inline constexpr std::string_view kUpdateNoSignature = "updatenosignature";
inline constexpr std::string_view kUpdateBadSignature = "updatebadsignature";
inline constexpr std::string_view kUpdateWrongSignature = "updatewrongsignature";
inline constexpr std::string_view kUpdateNotACabinet = "updatenotacabinet";
inline constexpr std::string_view kUpdateDamagedCabinet = "updatedamagedcabinet";
inline constexpr std::string_view kUpdateCabinetTooLarge = "updatecabinettoolarge";
// Ends with a colon, so the file name concerned has to follow. kUpdateBadValue,
// kUpdateNotInstalled and kRestartNotInstalled also expect their detail after the colon.
inline constexpr std::string_view kUpdateUnsafeName = "updateunsafename";
inline constexpr std::string_view kUpdateBadValue = "updatebadvalue";
inline constexpr std::string_view kUpdateNotInstalled = "updatenotinstalled";
// The constant and its key are spelled differently here; search the table for "updatebardbitem".
inline constexpr std::string_view kDatabasesUpdatesItem = "updatebardbitem";
inline constexpr std::string_view kSoftwareUpdatesItem = "updatebarsoftitem";
inline constexpr std::string_view kUpdateStatusGroup = "updatestatuscaption";
inline constexpr std::string_view kUpdateButton = "dbupdate";
inline constexpr std::string_view kRestartCaption = "restartcaption";
inline constexpr std::string_view kRestartInstalled = "restartinstalled";
inline constexpr std::string_view kRestartNotInstalled = "restartnotinstalled";
inline constexpr std::string_view kSoftwareByPackageManager = "softwarebypackagemanager";
inline constexpr std::string_view kUpdatesByPackageManager = "updatesbypackagemanager";
inline constexpr std::string_view kNotThereYet = "notthereyet";
inline constexpr std::string_view kQuitMenu = "quitmenu";
// Meta tags and doorway pages.
inline constexpr std::string_view kUrlLabel = "label2";
inline constexpr std::string_view kHtmlDocument = "163";
inline constexpr std::string_view kMetaTitle = "164";
inline constexpr std::string_view kMetaDescription = "165";
inline constexpr std::string_view kMetaKeywords = "166";
inline constexpr std::string_view kDownloading = "167";
inline constexpr std::string_view kConnecting = "168";
inline constexpr std::string_view kInjectHtmlDocument = "169";
inline constexpr std::string_view kDoorwayIncomplete = "176";
inline constexpr std::string_view kMetaNone = "metanone";
// Uses the marker $name. MessageWith fills only "%1" to "%9" and would leave it in the text, so it
// has to be replaced separately. The two kMetaKeep rows take $count as well.
inline constexpr std::string_view kMetaTooLong = "metatoolong";
inline constexpr std::string_view kMetaTooShort = "metatooshort";
inline constexpr std::string_view kMetaKeepBelow = "metakeepbelow";
inline constexpr std::string_view kMetaKeepAbove = "metakeepabove";
// $count stands before "MB", so a limit held in bytes must be converted first. kPageNotLoaded
// takes $url and $reason.
inline constexpr std::string_view kPageTooLarge = "pagetoolarge";
inline constexpr std::string_view kPageNotLoaded = "pagenotloaded";
inline constexpr std::string_view kNoHeadTag = "noheadtag";
// Scheduler: the page's status line and the activity log (rows of our own but "label15").
inline constexpr std::string_view kSchedulerStatusDisabled = "label15";
// The counterpart, kSchedulerStatusDisabled, is also the caption row "label15", so a new wording
// there changes both uses.
inline constexpr std::string_view kSchedulerStatusRunning = "schstatusrunning";
inline constexpr std::string_view kSchedulerStarting = "schstarting";
inline constexpr std::string_view kSchedulerShutdownDetected = "schshutdown";
inline constexpr std::string_view kSchedulerRestarting = "schrestarting";
inline constexpr std::string_view kSchedulerIsRunning = "schisrunning";
inline constexpr std::string_view kSchedulerHint = "schhint";
// Second half of the sentence that kSchedulerHint begins ("... will remain running" / "in your
// task bar ..."). It makes no sense when shown alone.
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
// Worded as a question to be answered with yes or no, unlike kNeedDomainForProject, which only
// states the condition.
inline constexpr std::string_view kAskFirstDomain = "175";

// Refusals and failures that keep the user's data safe ("%1", "%2": the names and values told).
inline constexpr std::string_view kReservedDomain = "reserveddomain";
// The text spells out the rule for names in lists: no "[", ";" or "#" at the start and no "="
// anywhere. It has to stay in step with the check that refuses them.
inline constexpr std::string_view kListLineName = "listlinename";
// "%1" is the project refused and "%2" the one already there. For example, "a/b" and "a_b"
// collide, since "/" and "_" give the same file name.
inline constexpr std::string_view kSameProjectFile = "sameprojectfile";
inline constexpr std::string_view kBadUrl = "badurl";
// "%1" is the name of the field and "%2" the limit. The limit is in bytes, so in UTF-8 a text with
// accented letters reaches it with fewer characters.
inline constexpr std::string_view kValueTooLong = "valuetoolong";
// Here the limit is "%1", as the field is already named in the text; the arguments of
// kValueTooLong do not fit this row.
inline constexpr std::string_view kPasswordTooLong = "passwordtoolong";
inline constexpr std::string_view kKeyUnusable = "keyunusable";
inline constexpr std::string_view kSealedTextDamaged = "sealeddamaged";
// "%1" stands between two sentences, so what goes in must be a full sentence with its own full
// stop, as kSealedTextDamaged is.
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
// Takes five values in the order of the sentence: two that describe the answer, the number of
// URLs, whose they are, and where they were sent. With "200", "OK" and "12" it begins "IndexNow:
// 200 OK for 12 URL(s)".
inline constexpr std::string_view kIndexNowResult = "indexnowresult";
inline constexpr std::string_view kIndexNowUnsent = "indexnowunsent";
inline constexpr std::string_view kIndexNowLeftOut = "indexnowleftout";
// The digits in these names are the HTTP status that the text explains. Any other status belongs
// to kIndexNowOtherStatus, and a request without an answer to kIndexNowNoReply, which takes the
// reason as "%1".
inline constexpr std::string_view kIndexNow200 = "indexnow200";
inline constexpr std::string_view kIndexNow202 = "indexnow202";
inline constexpr std::string_view kIndexNow400 = "indexnow400";
inline constexpr std::string_view kIndexNow403 = "indexnow403";
inline constexpr std::string_view kIndexNow422 = "indexnow422";
inline constexpr std::string_view kIndexNow429 = "indexnow429";
inline constexpr std::string_view kIndexNowOtherStatus = "indexnowotherstatus";
inline constexpr std::string_view kIndexNowNoReply = "indexnownoreply";
// In the five rows that report on a key file check, "%1" is the key file. What follows differs:
// status and its text for kKeyFileStatus, the reason for kKeyFileNoReply, the content found for
// kKeyFileOther.
inline constexpr std::string_view kKeyFileOk = "keyfileok";
inline constexpr std::string_view kKeyFileStatus = "keyfilestatus";
inline constexpr std::string_view kKeyFileNoReply = "keyfilenoreply";
inline constexpr std::string_view kKeyFileEmpty = "keyfileempty";
inline constexpr std::string_view kKeyFileOther = "keyfileother";
// Two different places: "%1" is where the file was saved, "%2" the address at which the site must
// serve it.
inline constexpr std::string_view kKeyFileSaved = "keyfilesaved";
inline constexpr std::string_view kIndexNowNoProject = "indexnownoproject";
// A fragment without capital or full stop, meant to be read after a label such as
// kIndexNowKeyLabel.
inline constexpr std::string_view kIndexNowNoKeyYet = "indexnownokeyyet";
inline constexpr std::string_view kHelpPageMissing = "helppagemissing";

} // namespace halvora::msg
