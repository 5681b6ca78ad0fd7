// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/updater.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/date_texts.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/text.h"
#include "update/cabinet.h"
#include "update/signature.h"
#include "update/update_values.h"

#include <exception>
#include <utility>

namespace halvora {

namespace {

// Runs an update as a chain of requests on one HTTP client and shows its progress in a status
// tree. When a request ends, HttpUpdateRequestDone picks the handler from m_stage and
// m_fetchingSignature, and the handler starts the next request or calls End. The check comes
// first, then the database cabinet and its signature, then the software cabinet and its signature,
// each pair only when due. A cabinet waits in m_cabinet until its signature has arrived, and
// m_softwareDue remembers that a newer software version was recorded but not yet fetched.
constexpr std::string_view kQuote = "\"";
constexpr std::string_view kCheckName = "softup.php";

std::string Message(std::string_view key)
{
    return MessageText(key);
}

// The red line of a failed request: key 144 + "# 0<stage>-" + the status code.
std::string ErrorCodeText(int stage, int status)
{
    return Message(msg::kUpdateErrorCode) + "# 0" + std::to_string(stage) + "-" + std::to_string(status);
}

// Why a cabinet was refused, as the line under its stage says it.
std::string RefusalText(const Cabinet& cabinet)
{
    switch (cabinet.problem) {
    case CabinetProblem::NotACabinet: return Message(msg::kUpdateNotACabinet);
    case CabinetProblem::Damaged: return Message(msg::kUpdateDamagedCabinet);
    case CabinetProblem::TooLarge: return Message(msg::kUpdateCabinetTooLarge);
    case CabinetProblem::UnsafeName:
        // The name comes out of the cabinet and goes into an HTML line, so it is escaped. Cutting
        // comes first, because a cut after escaping could split an entity such as "&amp;".
        return Message(msg::kUpdateUnsafeName) + " " + EscapeHtml(CutBytes(cabinet.unsafeName, 255));
    case CabinetProblem::None: break;
    }
    return {};
}

// The components of a database update in the order of their lines, with the line of each.
struct Component {
    const TextKey& key;
    std::string_view line;
};
// WriteComponentVersions looks up each entry's `key.key` as a name in update-info.txt and
// dereferences the result. A new entry therefore needs its name in the list that
// DatabaseSignatureDone gives to ValuesPresent.
const Component kComponents[] = {
    {keys::kDb, msg::kMainDatabaseUpdated},
    {keys::kManDb, msg::kManualDatabaseUpdated},
    {keys::kCats, msg::kCategoriesUpdated},
    {keys::kRank, msg::kRankingDatabaseUpdated},
};

} // namespace

Updater::Updater(Services services)
    : m_appDir(std::move(services.appDir)), m_settings(services.settings), m_client(services.client),
      m_clock(services.clock), m_dates(services.dates),
      m_softwareFromPackageManager(services.softwareFromPackageManager)
{
    m_client.Request().SetAgent(std::string(HttpRequest::kUpdaterAgent));
    // Both callbacks capture `this`, so they must be taken off the client before the object goes;
    // the destructor does that.
    m_client.SetOnDocData([this](std::string_view) { HttpUpdateDocData(); });
    m_client.SetOnRequestDone([this] { HttpUpdateRequestDone(); });
}

Updater::~Updater()
{
    // The callbacks are removed before the abort, so that it cannot call into an object that is
    // being destroyed.
    m_client.SetOnDocData(nullptr);
    m_client.SetOnRequestDone(nullptr);
    m_client.Abort();
}

std::string Updater::GreenLine(std::string_view text)
{
    return "<font color=" + std::string(kQuote) + "#008800" + std::string(kQuote) + ">" + std::string(text) + "</font>";
}

std::string Updater::RedLine(std::string_view text)
{
    return "<font color=" + std::string(kQuote) + "#FF0000" + std::string(kQuote) + ">" + std::string(text) + "</font>";
}

void Updater::LoadDates()
{
    m_databasesDate = m_settings.DbUpText();
    m_softwareDate = m_settings.SoftUpText();
    m_changed.Emit();
}

std::string Updater::Today() const
{
    return m_dates.FormatDate(m_clock.Today());
}

// --- The status tree.

HtmlTree::NodeId Updater::Node(Status line) const
{
    switch (line) {
    case Status::Root: return m_root;
    case Status::StatusLine: return m_statusLine;
    case Status::Databases: return m_databasesLine;
    case Status::Software: return m_softwareLine;
    }
    return HtmlTree::kNone;
}

void Updater::SetLine(Status line, std::string text)
{
    const HtmlTree::NodeId node = Node(line);
    // Without such a node, for instance before dbupdateClick has built the tree, the text is
    // dropped.
    if (m_tree.Contains(node))
        m_tree.SetText(node, std::move(text));
}

void Updater::AddRed(Status line, std::string_view text, bool error)
{
    // Counted before the node is looked up, so an error counts even if its line is not in the
    // tree. Callers pass false for notes that are red but report no failure.
    if (error)
        ++m_errorLines;
    const HtmlTree::NodeId node = Node(line);
    if (!m_tree.Contains(node))
        return;
    m_tree.AddChild(node, RedLine(text));
    m_tree.SetExpanded(node, true);
}

void Updater::AddGreen(Status line, std::string_view text)
{
    const HtmlTree::NodeId node = Node(line);
    if (!m_tree.Contains(node))
        return;
    m_tree.AddChild(node, GreenLine(text));
    m_tree.SetExpanded(node, true);
}

// --- Requests.

std::string Updater::Base(bool files) const
{
    // With `files` false this is the server asked for versions; with true it is the cabinets'
    // server, which falls back to the first when its own setting is blank.
    std::string check = TrimBlanks(m_settings.Get(keys::kUpdateCheck));
    if (!files)
        return check;
    const std::string cabinets = TrimBlanks(m_settings.Get(keys::kUpdateFiles));
    return cabinets.empty() ? check : cabinets;
}

void Updater::dbupdateClick()
{
    // The old node ids lose their meaning with the tree, so the root and the three lines are all
    // assigned again before UpdateCheck writes to them.
    m_tree.Clear();
    m_errorLines = 0;
    m_root = m_tree.AddRoot(Message(msg::kUpdateRoot));
    m_statusLine = m_tree.AddChild(m_root, Message(msg::kUpdateStartConnecting));
    m_databasesLine = m_tree.AddChild(m_root, Message(msg::kSoftwareDatabasesLine) + " ");
    m_softwareLine = m_tree.AddChild(m_root, Message(msg::kSoftwareUpdatesLine) + " ");
    m_tree.SetExpanded(m_root, true);
    UpdateCheck();
}

void Updater::UpdateCheck()
{
    const std::string base = Base(false);
    if (base.empty()) {
        // Nothing is sent without an update server.
        AddRed(Status::StatusLine, Message(msg::kUpdateNoServer));
        // While an earlier update is still running, the end signal is left to that one.
        if (!m_running)
            m_ended.Emit();
        return;
    }
    // Passing through VersionOf turns the setting into a plain number: " 12 " is sent as 12,
    // unreadable text as 0.
    const std::string rg = std::to_string(VersionOf(m_settings.Get(keys::kSoftware)));
    m_client.Request()
        .SetUrl(UpdateCheckAddress(base, m_settings.Get(keys::kLang), rg))
        .SetMaxBodyBytes(kMaxCheckBytes);
    if (!m_client.Get()) {
        // A refused start is dropped; an update in progress goes on into the new tree.
        if (!m_running)
            m_ended.Emit();
        return;
    }
    // The state changes only once the client has accepted the request; a refused one must not
    // disturb the stage of an update in progress.
    m_stage = Stage::Check;
    m_fetchingSignature = false;
    m_softwareDue = false;
    m_running = true;
    m_changed.Emit();
}

void Updater::UpdateDownload(const std::string& address, std::size_t maxBytes)
{
    // The callers set m_stage and m_fetchingSignature beforehand, since the completion is routed
    // by these two alone. The limit differs by kind: kMaxCabinetBytes for cabinets,
    // kMaxSignatureBytes for signatures.
    m_client.Request().SetUrl(address).SetMaxBodyBytes(maxBytes);
    if (!m_client.Get()) {
        m_running = false;
        m_changed.Emit();
        m_ended.Emit();
    }
}

void Updater::HttpUpdateDocData()
{
    const std::string count = std::to_string(m_client.RcvdCount());
    if (m_stage == Stage::Check) {
        // The check's own text is a whole status line.
        SetLine(Status::StatusLine, Message(msg::kUpdateChecking) + " " + count);
        return;
    }
    // The signature request belongs to the stage of its cabinet and shows the same text.
    const std::string_view stageText =
        m_stage == Stage::Database ? msg::kUpdateDownloadingDatabases : msg::kUpdateDownloadingSoftware;
    SetLine(Status::StatusLine, Message(msg::kUpdateStatus) + " <b>" + Message(stageText) + "</b> " + count);
}

void Updater::HttpUpdateRequestDone()
{
    // Status and body are taken out first, because a handler may start the next request on the
    // same client.
    const int status = m_client.StatusCode();
    std::string body = m_client.TakeBody();
    try {
        switch (m_stage) {
        case Stage::Check: CheckDone(status, body); break;
        case Stage::Database:
            if (m_fetchingSignature)
                DatabaseSignatureDone(status, body);
            else
                DatabaseCabinetDone(status, std::move(body));
            break;
        case Stage::Software:
            if (m_fetchingSignature)
                SoftwareSignatureDone(status, body);
            else
                SoftwareCabinetDone(status, std::move(body));
            break;
        }
    } catch (const std::exception& error) {
        // A settings or data file that cannot be written ends the update with its text.
        AddRed(Status::StatusLine, Message(msg::kUpdateNotInstalled) + " " + EscapeHtml(SingleLine(error.what())));
        End();
    }
}

void Updater::End()
{
    m_cabinet.clear();
    m_fetchingSignature = false;
    if (m_softwareDue) {
        // Stage 0 recorded the server's software version; it was not fetched, so the next check
        // offers it again.
        m_softwareDue = false;
        // End also runs from the exception handler of HttpUpdateRequestDone, so a settings error
        // is reported here and not thrown on.
        try {
            m_settings.Set(keys::kSoftware, "1");
        } catch (const PlatformError& error) {
            AddRed(Status::StatusLine, Message(msg::kUpdateNotInstalled) + " " + EscapeHtml(SingleLine(error.what())));
        }
    }
    m_running = false;
    m_changed.Emit();
    m_ended.Emit();
}

// --- Stage 0: the check.

bool Updater::ValuesPresent(std::string_view text, std::initializer_list<std::string_view> names,
                            std::string_view source, Status line)
{
    bool present = true;
    // The loop goes on after a bad value, so that each one gets its own red line.
    for (const std::string_view name : names) {
        if (!ReadIntegerValue(text, name)) {
            AddRed(line, Message(msg::kUpdateBadValue) + " " + std::string(name) + " (" + std::string(source) + ")");
            present = false;
        }
    }
    return present;
}

void Updater::CheckDone(int status, const std::string& body)
{
    SetLine(Status::StatusLine, Message(msg::kUpdateCheckCompleted));
    if (status != 200) {
        AddRed(Status::StatusLine, ErrorCodeText(0, status));
        End();
        return;
    }
    // The check makes the dereferences below valid: both values are known to be integers from here
    // on.
    if (!ValuesPresent(body, {"update", "software"}, kCheckName, Status::StatusLine)) {
        End();
        return;
    }
    const std::int64_t serverUpdate = *ReadIntegerValue(body, "update");
    const std::int64_t serverSoftware = *ReadIntegerValue(body, "software");

    // With "41" stored and 42 on the server the databases are due; with 42 stored they are not. A
    // blank setting counts as 0.
    const bool databaseDue = VersionOf(m_settings.Get(keys::kUpdate)) < serverUpdate;
    if (databaseDue) {
        SetLine(Status::Databases, Message(msg::kDatabasesAvailable));
    } else {
        SetLine(Status::Databases, Message(msg::kDatabasesCurrent));
        // Stands only if nothing more is fetched; StartSoftwareDownload replaces it when the
        // software is due.
        SetLine(Status::StatusLine, Message(msg::kUpdateCompleted));
    }
    if (VersionOf(m_settings.Get(keys::kSoftware)) >= serverSoftware) {
        SetLine(Status::Software, Message(msg::kSoftwareCurrent));
    } else if (m_softwareFromPackageManager) {
        // Not recorded: the next check tells of it again until the package brings it.
        SetLine(Status::Software, Message(msg::kSoftwareAvailable));
        AddRed(Status::Software, Message(msg::kSoftwareByPackageManager), false);
    } else {
        SetLine(Status::Software, Message(msg::kSoftwareAvailable));
        // The version is recorded before the download. m_softwareDue marks it as unproven, and End
        // sets it back to "1" unless SoftwareSignatureDone has cleared the mark.
        m_settings.Set(keys::kSoftware, std::to_string(serverSoftware));
        m_softwareDue = true;
    }

    // The databases go first; if the software is due as well, DatabaseSignatureDone starts its
    // download afterwards.
    if (databaseDue) {
        SetLine(Status::StatusLine, Message(msg::kUpdateConnecting));
        m_stage = Stage::Database;
        m_fetchingSignature = false;
        UpdateDownload(CabinetAddress(Base(true), m_settings.Get(keys::kLang), "data"), kMaxCabinetBytes);
    } else if (m_softwareDue) {
        StartSoftwareDownload();
    } else {
        End();
    }
}

void Updater::StartSoftwareDownload()
{
    SetLine(Status::StatusLine, Message(msg::kUpdateConnecting));
    m_stage = Stage::Software;
    m_fetchingSignature = false;
    UpdateDownload(CabinetAddress(Base(true), m_settings.Get(keys::kLang), "software"), kMaxCabinetBytes);
}

// --- Signatures.

bool Updater::Verified(const std::string& signature, int status, Status line, Cabinet& cabinet)
{
    // The digit appears in the error code: a signature answered with 404 gives "# 01-404" for the
    // databases and "# 02-404" for the software.
    const int stage = line == Status::Databases ? 1 : 2;
    if (status != 200) {
        AddRed(line, Message(msg::kUpdateNoSignature) + "# 0" + std::to_string(stage) + "-" + std::to_string(status));
        return false;
    }
    // The signature is checked over the raw bytes before ReadCabinet parses them, so unsigned data
    // never reaches the decompressor.
    switch (VerifyCabinetSignature(m_cabinet, signature, m_settings.Get(keys::kUpdateKey))) {
    case SignatureCheck::Valid: break;
    case SignatureCheck::NoKey: AddRed(line, Message(msg::kUpdateNoKey)); return false;
    case SignatureCheck::Malformed: AddRed(line, Message(msg::kUpdateBadSignature)); return false;
    case SignatureCheck::Wrong: AddRed(line, Message(msg::kUpdateWrongSignature)); return false;
    }
    cabinet = ReadCabinet(m_cabinet);
    if (!cabinet.Ok()) {
        AddRed(line, RefusalText(cabinet));
        return false;
    }
    return true;
}

// --- Stage 1: the database cabinet.

void Updater::DatabaseCabinetDone(int status, std::string body)
{
    SetLine(Status::StatusLine, Message(msg::kUpdateCompleted));
    if (status != 200) {
        AddRed(Status::Databases, ErrorCodeText(1, status));
        End();
        return;
    }
    // Nothing is unpacked yet: the bytes wait here while the signature is fetched by a second
    // request.
    m_cabinet = std::move(body);
    m_fetchingSignature = true;
    UpdateDownload(SignatureAddress(CabinetAddress(Base(true), m_settings.Get(keys::kLang), "data")),
                   kMaxSignatureBytes);
}

void Updater::DatabaseSignatureDone(int status, const std::string& body)
{
    SetLine(Status::StatusLine, Message(msg::kUpdateCompleted));
    m_fetchingSignature = false;
    Cabinet cabinet;
    if (!Verified(body, status, Status::Databases, cabinet)) {
        End();
        return;
    }
    const CabinetFile* info = cabinet.Find(kUpdateInfo);
    // A cabinet without the info file yields an empty text, and ValuesPresent then reports all six
    // names as bad. This happens before any file is written.
    const std::string infoText = info ? info->bytes : std::string();
    if (!ValuesPresent(infoText, {"db", "mandb", "cats", "rank", "software", "update"}, kUpdateInfo,
                       Status::Databases)) {
        End();
        return;
    }
    // InstallDatabase has already shown the error and called End, so a second End here would
    // signal the end twice.
    if (!InstallDatabase(cabinet))
        return;
    try {
        WriteComponentVersions(infoText);
        const std::int64_t software = *ReadIntegerValue(infoText, "software");
        // The info file can name newer software than the check did. With 5 recorded and 6 in the
        // file, 6 is recorded and fetched in this same run.
        if (!m_softwareFromPackageManager && VersionOf(m_settings.Get(keys::kSoftware)) < software) {
            m_settings.Set(keys::kSoftware, std::to_string(software));
            m_softwareDue = true;
        }
    } catch (const std::exception&) {
        // The new files are in place: they are read whatever else failed.
        if (m_reloadData)
            m_reloadData();
        // HttpUpdateRequestDone catches it, shows the text and ends the update.
        throw;
    }
    if (m_reloadData)
        m_reloadData();
    m_databasesDate = Today();
    m_settings.SetDbUp(m_clock.Today());
    m_changed.Emit();
    if (m_softwareDue)
        StartSoftwareDownload();
    else
        End();
}

bool Updater::InstallDatabase(const Cabinet& cabinet)
{
    // The cabinet is saved while the data are still open; if this write throws, no data file has
    // been closed or replaced. The memory is released right after, as the unpacked files are held
    // separately.
    WriteFileAtomic(AppPath(m_appDir, kDataCabinet), m_cabinet);
    m_cabinet.clear();
    // The data are closed before their files are replaced. Both ways out lead to m_reloadData: the
    // handler below on failure, DatabaseSignatureDone on success.
    if (m_closeData)
        m_closeData();
    try {
        WriteCabinetFiles(m_appDir, cabinet.files);
    } catch (const std::exception& error) {
        // What was written stays; the data are read again whatever happened.
        AddRed(Status::Databases, Message(msg::kUpdateNotInstalled) + " " + EscapeHtml(SingleLine(error.what())));
        if (m_reloadData)
            m_reloadData();
        End();
        return false;
    }
    return true;
}

void Updater::WriteComponentVersions(const std::string& info)
{
    const std::string update = std::to_string(*ReadIntegerValue(info, "update"));
    for (const Component& component : kComponents) {
        const std::int64_t version = *ReadIntegerValue(info, component.key.key);
        // Each component is compared on its own. With 7 stored and 8 in the file, a green line
        // appears and "8" is stored; with 7 in both, neither happens.
        if (VersionOf(m_settings.Get(component.key)) < version) {
            AddGreen(Status::Databases, Message(component.line));
            m_settings.Set(component.key, std::to_string(version));
            m_settings.Set(keys::kUpdate, update);
        }
    }
}

// --- Stage 2: the software cabinet.

void Updater::SoftwareCabinetDone(int status, std::string body)
{
    SetLine(Status::StatusLine, Message(msg::kUpdateCompleted));
    if (status != 200) {
        AddRed(Status::Software, ErrorCodeText(2, status));
        End(); // `software` becomes "1": the next check offers the software again
        return;
    }
    // Held in memory only until the signature is checked; SoftwareSignatureDone writes it to disk
    // after that.
    m_cabinet = std::move(body);
    m_fetchingSignature = true;
    UpdateDownload(SignatureAddress(CabinetAddress(Base(true), m_settings.Get(keys::kLang), "software")),
                   kMaxSignatureBytes);
}

void Updater::SoftwareSignatureDone(int status, const std::string& body)
{
    SetLine(Status::StatusLine, Message(msg::kUpdateCompleted));
    m_fetchingSignature = false;
    Cabinet cabinet;
    if (!Verified(body, status, Status::Software, cabinet)) {
        End();
        return;
    }
    // The signature goes with the cabinet: the restart program checks it again before installing.
    WriteFileAtomic(AppPath(m_appDir, kSoftwareSignature), body);
    // Written after the signature, because the presence of the cabinet is what marks an update as
    // pending; by then its signature is already there.
    WriteFileAtomic(AppPath(m_appDir, kSoftwareCabinet), m_cabinet);
    // Cleared only after both writes succeeded, so End keeps the recorded version. Had a write
    // thrown, End would have set it back to "1".
    m_softwareDue = false;
    AddRed(Status::Software, Message(msg::kUpdateRestartNote), false);
    m_softwareDate = Today();
    m_settings.SetSoftUp(m_clock.Today());
    End();
}

} // namespace halvora
