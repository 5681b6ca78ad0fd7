// SPDX-License-Identifier: GPL-3.0-or-later
#include "indexnow/indexnow_service.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/http_client.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/text.h"
#include "reports/report_options.h"
#include "store/indexnow_key.h"
#include "store/project_store.h"
#include "store/url.h"
#include "submit/history.h"
#include "submit/record_submission.h"

#include <algorithm>

namespace halvora {

namespace indexnow {
namespace {

// The largest key file that is read: a key file holds at most 128 characters.
constexpr std::size_t kMaxKeyFileBytes = 1024 * 1024;
// The addresses named in the note on left-out ones; the rest are counted.
constexpr std::size_t kNamedLeftOut = 5;

// The count passed first covers all left-out addresses, while the list names at most five. With
// seven left out, five names are joined by ", ", then ", ..." follows, and the count still says 7.
std::string LeftOutNote(const IndexNowOutcome& outcome)
{
    std::string named;
    for (std::size_t i = 0; i < outcome.leftOut.size() && i < kNamedLeftOut; ++i)
        named += (i > 0 ? ", " : "") + SingleLine(outcome.leftOut[i]);
    if (outcome.leftOut.size() > kNamedLeftOut)
        named += ", ...";
    return FillMessage(msg::kIndexNowLeftOut, {std::to_string(outcome.leftOut.size()), outcome.host, named});
}

} // namespace
} // namespace indexnow

std::string IndexNowOutcome::Summary() const
{
    // One line for the reply, one for its meaning, one for each note.
    std::string text = indexnow::FillMessage(
        msg::kIndexNowResult, {std::to_string(statusCode), reason, std::to_string(urlsSent), host, endpoint});
    text += "\n" + meaning;
    if (urlsUnsent > 0)
        text += "\n" + indexnow::FillMessage(msg::kIndexNowUnsent, {std::to_string(urlsUnsent)});
    if (!leftOut.empty())
        text += "\n" + indexnow::LeftOutNote(*this);
    return text;
}

// Both callbacks capture this object, so the client must outlive the service. From here on every
// reply comes back through OnHeaderEnd and OnDone, and m_mode decides whether it belongs to a key
// file check or to a batch.
IndexNowService::IndexNowService(Services services, HttpClient& client) : m_services(services), m_client(client)
{
    m_client.SetOnHeaderEnd([this] { OnHeaderEnd(); });
    m_client.SetOnRequestDone([this] { OnDone(); });
}

IndexNowService::~IndexNowService()
{
    // The callbacks go before Abort, so that an event raised by the abort cannot reach an object
    // that is being destroyed.
    m_client.SetOnHeaderEnd({});
    m_client.SetOnRequestDone({});
    m_client.Abort();
}

std::string IndexNowService::Key(std::string_view domain)
{
    return EnsureIndexNowKey(m_services.store, domain);
}

std::optional<std::string> IndexNowService::SaveKeyFile(std::string_view domain, std::string_view siteUrl)
{
    Dialogs& dialogs = m_services.dialogs;
    try {
        // Key may throw PlatformError as the file write may, so both stand inside the try and end
        // in the same error dialog.
        const std::string key = Key(domain);
        std::optional<std::string> path = dialogs.ChooseSaveFile(MessageText(msg::kIndexNowSaveKeyFile),
                                                                 MessageText(msg::kIndexNowKeyFileType), key + ".txt");
        if (!path)
            return std::nullopt;
        WriteFileAtomic(*path, key);
        const std::optional<indexnow::Site> site = indexnow::SiteOf(siteUrl);
        // Without a usable site address the message can still give the path on the site, as
        // "/KEY.txt".
        const std::string where = site ? indexnow::KeyFileUrl(*site, key) : "/" + key + ".txt";
        dialogs.Execute(indexnow::FillMessage(msg::kKeyFileSaved, {*path, where}), DialogType::Information, ButtonOk);
        return path;
    } catch (const PlatformError& error) {
        dialogs.ShowError(error.what());
        return std::nullopt;
    }
}

std::string IndexNowService::Endpoint() const
{
    std::string endpoint = TrimBlanks(m_services.settings.Get(keys::kIndexNowEndpoint));
    return endpoint.empty() ? std::string(indexnow::kGlobalEndpoint) : endpoint;
}

std::string IndexNowService::CheckKeyFile(std::string_view domain, std::string_view url)
{
    if (Busy())
        return MessageText(msg::kIndexNowBusy);
    std::string address(url);
    // Projects are read only until one has an http or https address; the rest of the list is not
    // opened.
    if (address.empty()) {
        for (const std::string& name : m_services.store.ReadProjectList(domain)) {
            std::string candidate = m_services.store.ReadProject(domain, ProjectFileName(name)).url;
            if (indexnow::SiteOf(candidate)) {
                address = std::move(candidate);
                break;
            }
        }
    }
    const std::optional<indexnow::Site> site = indexnow::SiteOf(address);
    if (!site)
        return indexnow::FillMessage(msg::kIndexNowNoAddress, {domain});
    try {
        // The key and the address are kept in members because the reply arrives after this method
        // has returned; CheckDone judges the body against exactly these two.
        m_checkKey = Key(domain);
    } catch (const PlatformError& error) {
        return error.what();
    }
    m_checkUrl = indexnow::KeyFileUrl(*site, m_checkKey);
    // Checks and submissions share one request object, so each sets the fields it depends on. The
    // body is emptied here because an earlier batch may have left its JSON in it.
    m_client.Request()
        .SetUrl(m_checkUrl)
        .SetReference({})
        .SetBody({})
        .SetFollowRedirects(true)
        .SetMaxBodyBytes(indexnow::kMaxKeyFileBytes);
    // The mode is set before the request starts, so that OnDone can tell whose reply it gets. If
    // the start fails no event is awaited, and the mode must return to Idle or Busy() would stay
    // true.
    m_mode = Mode::Check;
    m_headerSeen = false;
    if (const HttpStartResult started = m_client.Get(); !started) {
        m_mode = Mode::Idle;
        return started.reason;
    }
    return {};
}

// Everything that can refuse the submission is tested before the mode changes, so a returned text
// means that nothing was sent and the service is still idle.
std::string IndexNowService::Submit(std::string_view domain, std::vector<std::string> projects, std::string endpoint)
{
    if (Busy())
        return MessageText(msg::kIndexNowBusy);
    if (endpoint.empty())
        endpoint = Endpoint();
    // The parsed site serves only as a test that the endpoint is a web address; the request uses
    // the text itself.
    if (const std::optional<indexnow::Site> target = indexnow::SiteOf(endpoint); !target)
        return indexnow::FillMessage(msg::kIndexNowBadEndpoint, {endpoint});
    if (projects.empty())
        projects = m_services.store.ReadProjectList(domain);

    IndexNowOutcome outcome;
    outcome.domain = std::string(domain);
    outcome.endpoint = endpoint;
    std::optional<indexnow::Site> site;
    std::vector<std::string> urls;
    m_projectsOfUrl.clear();
    for (const std::string& name : projects) {
        const std::string url = m_services.store.ReadProject(domain, ProjectFileName(name)).url;
        // The first project with a web address fixes the host for the whole submission. Projects
        // before it without one are still put in the list, and FilterHost sorts them out
        // afterwards.
        if (!site)
            site = indexnow::SiteOf(url);
        urls.push_back(url);
        // Projects may share an address. If two have the same one it is sent once, yet both names
        // stand under it here, so RecordProjects writes a history line for each.
        m_projectsOfUrl[url].push_back(name);
    }
    if (!site)
        return indexnow::FillMessage(msg::kIndexNowNoAddress, {domain});
    outcome.host = site->host;
    indexnow::HostFilter filter = indexnow::FilterHost(*site, urls);
    outcome.leftOut = std::move(filter.leftOut);
    for (const std::string& url : outcome.leftOut)
        m_projectsOfUrl.erase(url);
    try {
        m_key = Key(domain);
    } catch (const PlatformError& error) {
        return error.what();
    }
    m_keyLocation = indexnow::KeyFileUrl(*site, m_key);
    if (filter.kept.empty())
        return indexnow::FillMessage(msg::kIndexNowNoAddress, {domain});
    // A configured size of 0 is raised to 1, so a batch always holds something. With a size of
    // 10,000, 25,000 addresses give batches of 10,000, 10,000 and 5,000.
    m_batches = indexnow::SplitBatches(filter.kept, std::max<std::size_t>(1, m_services.batchSize));
    outcome.batches = m_batches.size();
    m_outcome = std::move(outcome);
    m_next = 0;
    // The outcome, position and mode must be in place before SendBatch: when the POST cannot
    // start, BatchDone runs inside that call. Submitted() may therefore be emitted before this
    // method returns its empty text.
    m_mode = Mode::Submit;
    SendBatch();
    return {};
}

void IndexNowService::SendBatch()
{
    const std::vector<std::string>& urls = m_batches[m_next];
    m_client.Request()
        .SetUrl(m_outcome.endpoint)
        .SetReference({})
        .SetContentTypePost(std::string(indexnow::kJsonContentType))
        .SetBody(indexnow::BatchBody(m_outcome.host, m_key, m_keyLocation, urls))
        .SetFollowRedirects(false)
        .SetMaxBodyBytes(HttpRequest::kDefaultMaxBodyBytes);
    m_headerSeen = false;
    // A request that cannot start gets no event from the client, so it is passed on as a reply
    // with the failure status and ends the submission like a refusal.
    if (const HttpStartResult started = m_client.Post(); !started)
        BatchDone(HttpClient::kFailureStatus, started.reason);
}

void IndexNowService::OnHeaderEnd()
{
    // The status and reason are copied as soon as the header is complete, so that OnDone can still
    // use them if the connection fails during the body.
    m_headerSeen = true;
    m_headerStatus = m_client.StatusCode();
    m_headerReason = m_client.ReasonPhrase();
}

void IndexNowService::OnDone()
{
    // The status line decides; a body cut short after it changes nothing for a submission.
    const bool replied = m_headerSeen && (m_mode == Mode::Submit || m_client.Failure() == HttpFailure::None);
    const int status = replied ? m_headerStatus : HttpClient::kFailureStatus;
    const std::string reason = replied ? m_headerReason : m_client.ReasonPhrase();
    // When the mode is Idle neither branch is taken, and the event is ignored.
    if (m_mode == Mode::Check)
        CheckDone(status, reason);
    else if (m_mode == Mode::Submit)
        BatchDone(status, reason);
}

void IndexNowService::CheckDone(int statusCode, const std::string& reason)
{
    // Idle is set before the signal, so a receiver may start the next check or submission from its
    // handler.
    m_mode = Mode::Idle;
    const indexnow::KeyFileCheck check =
        indexnow::JudgeKeyFile(m_checkUrl, m_checkKey, statusCode, reason, m_client.Body());
    m_keyFileChecked.Emit(check);
}

void IndexNowService::BatchDone(int statusCode, const std::string& reason)
{
    // This reference stays valid through RecordProjects: the mode is still Submit, so a handler
    // that calls Submit is turned away as busy and cannot replace m_batches.
    const std::vector<std::string>& urls = m_batches[m_next];
    m_outcome.statusCode = statusCode;
    m_outcome.reason = reason;
    m_outcome.meaning = indexnow::ReplyMeaning(statusCode, reason);
    m_outcome.urlsSent += urls.size();
    ++m_next;
    // Sent is sent: every project of the batch gets its history line, OK or failed.
    RecordProjects(urls);
    const bool accepted = indexnow::Accepted(statusCode);
    if (accepted && m_next < m_batches.size()) {
        SendBatch();
        return;
    }
    // A refused batch ends the submission: the next ones would be refused for the same reason.
    for (std::size_t i = m_next; i < m_batches.size(); ++i)
        m_outcome.urlsUnsent += m_batches[i].size();
    m_outcome.accepted = accepted;
    m_mode = Mode::Idle;
    m_batches.clear();
    // The outcome is moved to a local before the signal, so a handler that starts a new submission
    // does not overwrite what the other receivers are reading.
    const IndexNowOutcome outcome = std::move(m_outcome);
    m_outcome = {};
    m_submitted.Emit(outcome);
}

void IndexNowService::RecordProjects(const std::vector<std::string>& urls)
{
    const RecordContext context{m_services.store,
                                m_services.clock,
                                m_services.dates,
                                m_services.dialogs,
                                m_services.reports.Options(),
                                &m_services.history,
                                {}};
    for (const std::string& url : urls) {
        const auto found = m_projectsOfUrl.find(url);
        if (found == m_projectsOfUrl.end())
            continue;
        for (const std::string& name : found->second) {
            EntryLines entry;
            entry.top = m_outcome.domain + " [" + name + "]";
            // No report line of "Generate Report: Yes": no report.
            const RecordResult recorded = RecordSubmission(entry, {}, false, context);
            // The signal goes out only if the last submission was really written, so a receiver
            // that reloads the project finds the new value.
            if (recorded.lastSubmissionWritten)
                m_projectRecorded.Emit(m_outcome.domain, ProjectFileName(name));
        }
    }
}

} // namespace halvora
