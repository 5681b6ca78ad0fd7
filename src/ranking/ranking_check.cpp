// SPDX-License-Identifier: GPL-3.0-or-later
#include "ranking/ranking_check.h"

#include "core/dialogs.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/text.h"
#include "ranking/rank_engines.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace halvora {

namespace {

// Only web addresses with a host and without blanks or control characters are requested.
bool IsWebAddress(std::string_view address)
{
    std::size_t rest = 0;
    if (StartsWithNoCase(address, "http://"))
        rest = 7;
    else if (StartsWithNoCase(address, "https://"))
        rest = 8;
    else
        return false;
    if (address.size() == rest || address[rest] == '/' || address[rest] == '?' || address[rest] == '#')
        return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        // As unsigned values, UTF-8 bytes from 0x80 up pass the test instead of looking like
        // negative control codes.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

// Why the request of a page failed, or empty: no usable reply, or an HTTP error page.
std::string FailureOf(const HttpClient& client)
{
    // A failure of the request itself outranks the status code, which is looked at only when a
    // reply came through.
    if (client.Failure() != HttpFailure::None)
        return client.ReasonPhrase().empty() ? std::string("Request failed") : SingleLine(client.ReasonPhrase());
    const int status = client.StatusCode();
    if (status >= 200 && status < 300)
        return {};
    // A 404 reads "404 Not Found" when the server sent that phrase, and just "404" when it sent
    // none.
    const std::string phrase = SingleLine(client.ReasonPhrase());
    return std::to_string(status) + (phrase.empty() ? "" : " " + phrase);
}

} // namespace

RankingCheck::RankingCheck(std::string appDir, Settings& settings, HttpClient& client, Dialogs& dialogs,
                           std::string decimalSeparator)
    : m_appDir(std::move(appDir)), m_settings(settings), m_client(client), m_dialogs(dialogs),
      m_decimalSeparator(std::move(decimalSeparator))
{
    m_client.SetOnDocData([this](std::string_view) { HttpRankDocData(); });
    m_client.SetOnRequestDone([this] { HttpRankRequestDone(); });
}

RankingCheck::~RankingCheck()
{
    // The handlers capture `this`, so they are detached before Abort; an event raised by the abort
    // then cannot reach a half-destroyed object.
    m_client.SetOnDocData(nullptr);
    m_client.SetOnRequestDone(nullptr);
    m_client.Abort();
}

void RankingCheck::ReloadEngines()
{
    m_engines.clear();
    for (std::string& name : ReadRankEngineNames(m_appDir))
        m_engines.push_back({std::move(name), false});
    NotifyChanged();
}

void RankingCheck::SetEngineChecked(std::size_t index, bool checked)
{
    if (index < m_engines.size() && m_engines[index].checked != checked) {
        m_engines[index].checked = checked;
        NotifyChanged();
    }
}

bool RankingCheck::CheckEngine(std::string_view name)
{
    bool found = false;
    // The name must match exactly, with case, and the loop does not stop at the first hit, so
    // entries with equal names are all checked.
    for (Engine& engine : m_engines) {
        if (engine.name == name) {
            engine.checked = true;
            found = true;
        }
    }
    if (found)
        NotifyChanged();
    return found;
}

void RankingCheck::SelectAll1Click()
{
    for (Engine& engine : m_engines)
        engine.checked = true;
    NotifyChanged();
}

void RankingCheck::DeselectAll1Click()
{
    for (Engine& engine : m_engines)
        engine.checked = false;
    NotifyChanged();
}

void RankingCheck::SetRankUrl(std::string url)
{
    // The signal goes out only on a real change, so a listener that writes the same value back
    // sets off no further round. The other field setters do the same.
    if (m_url != url) {
        m_url = std::move(url);
        NotifyChanged();
    }
}

void RankingCheck::SetRankKey(std::string keyword)
{
    if (m_keyword != keyword) {
        m_keyword = std::move(keyword);
        NotifyChanged();
    }
}

void RankingCheck::SetRankKeyList(std::vector<std::string> keywords)
{
    if (m_keywordList != keywords) {
        m_keywordList = std::move(keywords);
        NotifyChanged();
    }
}

void RankingCheck::SetRankPage(std::string top)
{
    if (m_top != top) {
        m_top = std::move(top);
        NotifyChanged();
    }
}

bool RankingCheck::ParseTop(std::string_view text, int& top)
{
    long long value = 0;
    // The range is tested on the wide value before the cast to int, and `top` keeps its old value
    // on failure.
    if (!ParseDecimal(TrimBlanks(text), value) || value < kResultsPerPage || value > INT_MAX)
        return false;
    top = static_cast<int>(value);
    return true;
}

// Whole pages only: a depth of 25 gives 2 pages. ParseTop accepts nothing below 10, so the count
// is at least 1.
int RankingCheck::PageCount()
{
    // Read again for every page: a change during a run applies to the running engine. A text that
    // is no valid depth keeps the last valid one.
    if (int top = 0; ParseTop(m_top, top))
        m_lastPageCount = top / kResultsPerPage;
    return m_lastPageCount;
}

std::string RankingCheck::ErrorLine(std::string_view reason)
{
    return "Status: <b>Error " + EscapeHtml(reason) + "</b>";
}

std::string RankingCheck::FinalStatus(const Branch& branch)
{
    return branch.error.empty() ? std::string("Finished") : "Error " + branch.error;
}

bool RankingCheck::StartRankClick()
{
    if (m_stopEnabled)
        return false;
    int top = 0;
    if (!ParseTop(m_top, top)) {
        m_dialogs.Execute(MessageText(msg::kRankBadTop), DialogType::Error, ButtonOk);
        return false;
    }
    // The run before this one may still wait for the end of its stopped request.
    EndRun();
    // These are set after EndRun, which clears the run flags. The page count stored here is what
    // PageCount falls back on if the field becomes invalid during the run.
    m_lastPageCount = top / kResultsPerPage;
    m_stopEnabled = true;
    m_runActive = true;
    m_tree.Clear();
    m_branches.clear();
    m_engineIndex = 0;
    NotifyChanged();
    // The client still carries the stopped run's request, so this run waits and
    // HttpRankRequestDone starts its first engine. The flag is set before Abort so that an event
    // raised within the call already finds it.
    if (m_client.Busy()) {
        m_startPending = true;
        m_client.Abort();
        return true;
    }
    try {
        RankNextEngine();
    } catch (const std::exception& error) {
        Abandon(error.what());
    }
    return true;
}

void RankingCheck::StopRankClick()
{
    if (!m_stopEnabled)
        return;
    // Cleared before Abort, so the request-done handler sees a stopped run and ends it after
    // scanning what arrived. With no request in flight there is no event to wait for, and the run
    // ends here.
    m_stopEnabled = false;
    NotifyChanged();
    if (m_client.Busy())
        m_client.Abort();
    else
        EndRun();
}

void RankingCheck::RankNextEngine()
{
    // Loops over engines whose first page cannot be requested, and returns once a request is under
    // way or the run has ended. m_engineIndex stays on the engine being checked; whoever leaves
    // that engine steps it.
    for (;;) {
        m_pageNumber = 1;
        if (!m_stopEnabled) {
            EndRun();
            return;
        }
        // The check marks are read when the run gets here, so changing one during a run still
        // counts for engines not yet reached.
        while (m_engineIndex < m_engines.size() && !m_engines[m_engineIndex].checked)
            ++m_engineIndex;
        if (m_engineIndex >= m_engines.size()) {
            EndRun();
            return;
        }
        Branch branch;
        branch.name = m_engines[m_engineIndex].name;
        branch.node = m_tree.AddRoot(EscapeHtml(branch.name));
        branch.status = m_tree.AddChild(branch.node, std::string(kWaiting));
        branch.depth = m_tree.AddChild(branch.node, std::string(kFirstDepth));
        branch.results = m_tree.AddChild(branch.node, std::string(kResults));
        m_tree.SetExpanded(branch.node, true);
        m_branches.push_back(std::move(branch));
        m_current = m_branches.size() - 1;
        if (RankNextPage())
            return;
        // The engine could not be checked: on to the next one.
        ++m_engineIndex;
    }
}

// True means a request is under way and the run goes on in its done event. False means the branch
// is already finished, with or without an error, and the caller has to move on to the next engine.
bool RankingCheck::RankNextPage()
{
    if (PageCount() < m_pageNumber) {
        FinishEngine();
        return false;
    }
    Branch& branch = Current();
    const RankEngineRecord record = ReadRankEngine(m_appDir, branch.name);
    std::string key;
    // Emptied for each page, so the list matches the address about to be formed and holds nothing
    // from an engine before.
    m_secrets.clear();
    if (UsesRankKey(record.url)) {
        key = TrimBlanks(m_settings.Get(TextKey{keys::kRankingKeysSection, branch.name, ""}));
        // Both spellings are kept because a failure text may quote either: the key "a+b" stands in
        // the address as "a%2Bb".
        if (!key.empty())
            m_secrets = {key, EncodeQueryText(key)};
    }
    m_address = FormRankAddress(record, m_keyword, m_pageNumber, key, m_decimalSeparator);
    m_tree.SetText(branch.depth, "Searching Top: <b>" + std::to_string(m_pageNumber * kResultsPerPage) + "</b>");
    return RankStartRequest(m_address);
}

bool RankingCheck::RankStartRequest(const std::string& address)
{
    m_tree.SetText(Current().status, std::string(kConnecting));
    if (!IsWebAddress(address)) {
        FailEngine(MessageText(msg::kRankBadUrl));
        return false;
    }
    m_client.Request().SetUrl(address);
    // When the request does not start, FailEngine settles the branch at once and the caller
    // carries on without waiting for an event.
    if (const HttpStartResult started = m_client.Get(); !started) {
        FailEngine(started.reason);
        return false;
    }
    return true;
}

void RankingCheck::HttpRankDocData()
{
    // While a new run waits, data still arriving belongs to the stopped run, and the tree has no
    // line for it.
    if (m_runActive && !m_startPending && m_current < m_branches.size())
        m_tree.SetText(Current().status, std::string(kDownloading) + std::to_string(m_client.RcvdCount()));
}

void RankingCheck::HttpRankRequestDone()
{
    try {
        if (m_startPending) {
            // The stopped run's request has ended; its page belongs to no branch of this run.
            m_startPending = false;
            // Takes the old run's page out of the client and drops it.
            m_client.TakeBody();
            RankNextEngine();
            return;
        }
        if (!m_runActive || m_current >= m_branches.size())
            return;
        HandlePage();
        // HandlePage has already advanced m_pageNumber. With a depth of 20 there are 2 pages:
        // after the first the number is 2 and the engine goes on, after the second it is 3 and the
        // engine is done.
        if (PageCount() < m_pageNumber) {
            ++m_engineIndex;
            FinishEngine();
            RankNextEngine();
        } else if (!m_stopEnabled) {
            // Stopped with pages still to go: the branch is not marked finished and no
            // EngineFinished signal is sent for it.
            EndRun();
        } else if (!RankNextPage()) {
            ++m_engineIndex;
            RankNextEngine();
        }
    } catch (const std::exception& error) {
        Abandon(error.what());
    }
}

void RankingCheck::HandlePage()
{
    // The counter moves on first, so from here it names the next page, while `handled` is the one
    // just received.
    ++m_pageNumber;
    const int handled = m_pageNumber - 1;
    Branch& branch = Current();
    const RankEngineRecord record = ReadRankEngine(m_appDir, branch.name);
    const std::string page = CleanRankPage(m_client.TakeBody(), record.remove, record.replace);
    std::string links;
    for (const int k : ScanRankPage(page, record.search, m_url)) {
        // Marker 4 on page 3 gives 10 * 2 + 4 = position 24.
        const int position = kResultsPerPage * (handled - 1) + k;
        branch.positions.push_back(position);
        links += "<a href=\"" + EscapeHtml(m_address) + "\">Position " + std::to_string(position) + "</a> ";
    }
    // Added to the existing text, so links from earlier pages stay in the line.
    if (!links.empty())
        m_tree.SetText(branch.results, m_tree.Text(branch.results) + links);
    // A request that Stop ended is no failure of the engine.
    const bool stopped = !m_stopEnabled && m_client.Failure() == HttpFailure::Aborted;
    // A failed page does not end the engine: later pages are still requested and overwrite the
    // status line. The reason is kept in the branch so that FinishEngine can show it at the end; a
    // later failure replaces it.
    if (std::string reason = Shown(FailureOf(m_client)); !stopped && !reason.empty()) {
        m_tree.SetText(branch.status, ErrorLine(reason));
        branch.error = std::move(reason);
    }
}

void RankingCheck::FinishEngine()
{
    Branch& branch = Current();
    // Keeps EngineFinished to one signal per branch, even if more than one path arrives here.
    if (branch.finished)
        return;
    branch.finished = true;
    m_tree.SetText(branch.status, branch.error.empty() ? std::string(kFinished) : ErrorLine(branch.error));
    // Listeners get a reference into m_branches, which holds only until that list grows or is
    // cleared.
    m_engineFinished.Emit(branch);
}

void RankingCheck::FailEngine(const std::string& reason)
{
    // Masked before it is stored, because FinalStatus hands out the same text as the tree line.
    Current().error = Shown(reason);
    FinishEngine();
}

std::string RankingCheck::Shown(std::string reason) const
{
    // A failure text may quote the address, and with it the engine's key.
    for (const std::string& secret : m_secrets)
        reason = ReplaceAll(reason, secret, "***");
    return SingleLine(reason);
}

void RankingCheck::EndRun()
{
    // Several paths may try to end the same run; only the first gets past this, so Ended is sent
    // once. The flags are cleared before the signals, and listeners already see Start enabled.
    if (!m_runActive)
        return;
    m_runActive = false;
    m_startPending = false;
    m_stopEnabled = false;
    NotifyChanged();
    m_ended.Emit();
}

void RankingCheck::Abandon(const std::string& message)
{
    // An unexpected failure (a file that cannot be read): the engine shows it, the run ends.
    if (m_current < m_branches.size() && !Current().finished)
        FailEngine(message);
    // Same order as in StopRankClick: should Abort raise the done event at once, the handler finds
    // a stopped run and requests nothing more. EndRun below then does nothing if the run has
    // already ended.
    m_stopEnabled = false;
    if (m_client.Busy())
        m_client.Abort();
    EndRun();
    // Shown last, when the run state is settled and Start is available again.
    m_dialogs.ShowError(message);
}

void RankingCheck::RankViewParamClick(HtmlTree::NodeId, std::string_view target)
{
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://"))
        m_dialogs.OpenWithDesktop(std::string(target));
}

} // namespace halvora
