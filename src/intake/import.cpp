// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/import.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/text.h"
#include "intake/normalize_link.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "store/url.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace halvora {

namespace {

constexpr std::string_view kQuote = "\"";
constexpr std::string_view kOk = "OK";

// The value after `attribute` (which ends in a quote) in `tag`, up to the next quote; `lowerTag`
// is the tag in lower case. Nothing when the attribute is missing or its value is not closed.
std::optional<std::string> QuotedValue(std::string_view tag, std::string_view lowerTag, std::string_view attribute)
{
    // Lower-casing ASCII keeps the length, so a position found in the lower-case tag also fits the
    // original. The search thus ignores case while the value keeps its own.
    const std::size_t at = lowerTag.find(attribute);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t begin = at + attribute.size();
    const std::size_t end = tag.find(kQuote, begin);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(tag.substr(begin, end - begin));
}

// Calls `each(tag, lowerTag)` for every tag that begins with `opening` (in lower case): the tag
// runs to the first ">" after it; the next search starts at that ">". A tag without ">" ends the
// walk.
template <typename Each>
void ForEachTag(std::string_view page, std::string_view lower, std::string_view opening, Each each)
{
    std::size_t from = 0;
    while (true) {
        const std::size_t begin = lower.find(opening, from);
        if (begin == std::string_view::npos)
            return;
        const std::size_t end = lower.find('>', begin);
        if (end == std::string_view::npos)
            return;
        each(page.substr(begin, end - begin + 1), lower.substr(begin, end - begin + 1));
        from = end;
    }
}

// An option typed as a whole number; empty or other text gives the default, with a log line.
int ReadNumberOption(const std::string& typed, int fallback, std::string_view name, std::string& note)
{
    const std::string text = TrimBlanks(typed);
    long long value = 0;
    // The value is clamped before it is narrowed: 9999999999 becomes 2147483647 instead of
    // wrapping to some other number. Negative numbers pass as typed.
    if (!text.empty() && ParseDecimal(text, value))
        return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    // The note is written only when the default is used, so the caller takes an untouched, empty
    // note to mean that the number was accepted.
    note = "\"" + std::string(name) + "\" is " + (text.empty() ? std::string("empty") : "not a number") + ": using " +
           std::to_string(fallback);
    return fallback;
}

} // namespace

// A field stays unset when the page lacks the tag and is empty when the tag is there without text;
// ImportPage leaves the tree line alone in the first case. If a meta tag is repeated, the last one
// with a content value wins.
PageInfo ReadPageInfo(std::string_view page)
{
    PageInfo info;
    const std::string lower = AsciiLower(page);
    const std::size_t open = lower.find("<title>");
    const std::size_t close = lower.find("</title>");
    if (open != std::string::npos && close != std::string::npos) {
        // Seven is the length of "<title>". For "<title>Home</title>" at the start of a page,
        // begin is 7 and close is 11, which gives the four characters "Home". A closing tag that
        // stands before the opening one gives an empty title.
        const std::size_t begin = open + 7;
        info.title = close > begin ? std::string(page.substr(begin, close - begin)) : std::string();
    }
    ForEachTag(page, lower, "<meta", [&](std::string_view tag, std::string_view lowerTag) {
        const bool description = lowerTag.find("name=\"description\"") != std::string_view::npos;
        const bool keywords = lowerTag.find("name=\"keywords\"") != std::string_view::npos;
        if (!description && !keywords)
            return;
        const std::optional<std::string> content = QuotedValue(tag, lowerTag, "content=\"");
        if (!content)
            return;
        if (description)
            info.description = *content;
        if (keywords)
            info.keywords = *content;
    });
    return info;
}

// The links are returned as written, relative ones and repeats included; ImportPage resolves them
// and drops the duplicates. Only href values in double quotes are found.
std::vector<std::string> ExtractLinks(std::string_view page)
{
    std::vector<std::string> links;
    const std::string lower = AsciiLower(page);
    ForEachTag(page, lower, "<a", [&](std::string_view tag, std::string_view lowerTag) {
        if (std::optional<std::string> link = QuotedValue(tag, lowerTag, "href=\""))
            links.push_back(std::move(*link));
    });
    return links;
}

int UrlLevel(std::string_view url)
{
    // After "http://" or "https://"; from the eighth character for anything else.
    const std::optional<WebAddress> address = SplitWebAddress(url);
    const std::size_t from = address ? url.find("://") + 3 : 7;
    if (url.size() <= from)
        return 1;
    const auto slashes = std::count(url.begin() + static_cast<std::ptrdiff_t>(from), url.end(), '/');
    return slashes == 0 ? 1 : static_cast<int>(slashes);
}

bool HasImportExtension(std::string_view url, std::string_view extensions)
{
    static constexpr std::string_view kAll[] = {".htm", ".html", ".asp", ".php", ".cfm", ".shtml", ".shtm"};
    auto endsWithOnly = [url](std::string_view extension) {
        // The match must reach the end of the address. In "page.html", ".htm" is found at 4 but
        // would have to stand at 5, so it fails; ".html" at 4 fits. That is why the list holds
        // both forms.
        const std::size_t at = url.find(extension);
        return at != std::string_view::npos && url.size() >= extension.size() && at == url.size() - extension.size();
    };
    if (extensions == "All")
        return std::any_of(std::begin(kAll), std::end(kAll), endsWithOnly);
    return endsWithOnly(extensions);
}

// The client's events drive the whole import: DocBegin empties the page buffer, DocData fills it,
// and RequestDone reads the page and asks for the next one. There is one request at a time and no
// loop that waits.
SiteImport::SiteImport(ProjectLists& lists, HttpClient& client, Dialogs& dialogs, const Clock& clock)
    : m_lists(lists), m_client(client), m_dialogs(dialogs), m_clock(clock)
{
    m_client.SetOnDocBegin([this] { HttpCli1DocBegin(); });
    m_client.SetOnDocData([this](std::string_view chunk) { HttpCli1DocData(chunk); });
    m_client.SetOnRequestDone([this] { HttpCli1RequestDone(); });
}

SiteImport::~SiteImport()
{
    // The handlers are removed before Abort, so that the end of the cancelled request cannot start
    // another page in an object that is going away.
    m_client.SetOnDocBegin(nullptr);
    m_client.SetOnDocData(nullptr);
    m_client.SetOnRequestDone(nullptr);
    m_client.Abort();
    // The program closes during an import: the projects waiting in the group are still written.
    // Nobody is left to tell of a failure; those projects are then not added.
    if (!m_grouped.empty()) {
        try {
            m_lists.WriteLaterProjects();
        } catch (const std::exception&) {
        }
    }
}

void SiteImport::Start(const ImportRequest& request)
{
    m_mode = request.mode;
    m_startUrl = request.startUrl;
    m_extensions = request.extensions;
    m_contact = request.contact;
    std::string note;
    m_maxPages = ReadNumberOption(request.maxPages, kDefaultMaxPages, "Max pages to Import", note);
    // The exchange leaves the note empty again, so the second test below sees only what the second
    // option wrote.
    if (!note.empty())
        AddLog(std::exchange(note, {}));
    m_levelsDeep = ReadNumberOption(request.levelsDeep, kDefaultLevelsDeep, "Levels deep", note);
    if (!note.empty())
        AddLog(std::move(note));
    // Besides its use for the button this is the run flag: ImportNext ends the import as soon as
    // it finds it false.
    m_stopEnabled = true;
    m_started.Emit();
    StartImport();
}

void SiteImport::StartImport()
{
    m_tree.Clear();
    m_entries.clear();
    m_byUrl.clear();
    m_byNode.clear();
    m_nextWaiting = 0;
    m_page.clear();
    // The start page enters the list directly, so the level, page count and extension rules for
    // links do not apply to it.
    AddEntry(m_startUrl, "Level:");
    if (m_client.Busy()) {
        // The request of the import before this one: its page is not this import's.
        m_startPending = true;
        // The pending flag is set before Abort, so that the old request's done event, even one
        // raised inside this call, begins the new import and does not read the old page.
        m_client.Abort();
        NotifyChanged();
        return;
    }
    ImportNext();
}

// Clearing the flag here lets the running request finish; the import ends at the next ImportNext.
// Button1Click also aborts the request.
void SiteImport::SetStopEnabled(bool enabled)
{
    if (m_stopEnabled != enabled) {
        m_stopEnabled = enabled;
        NotifyChanged();
    }
}

void SiteImport::Button1Click()
{
    // The flag is cleared before Abort because the done event leads to ImportNext, which must
    // already see it to end with Stopped and not fetch another page.
    m_stopEnabled = false;
    m_client.Abort();
    NotifyChanged();
}

// m_entries is both the result list and the queue: entries before m_nextWaiting have been taken
// and the rest wait. New links are appended at the end, so pages are fetched in the order they
// were found.
void SiteImport::ImportNext()
{
    if (!m_stopEnabled) {
        AddLog("Import Stopped");
        End(Outcome::Stopped);
        return;
    }
    m_found = static_cast<int>(m_entries.size());
    if (m_nextWaiting >= m_entries.size()) {
        m_spidered = static_cast<int>(m_entries.size());
        m_stopEnabled = false;
        AddLog("Import Finished");
        End(Outcome::Finished);
        return;
    }
    m_current = m_nextWaiting++;
    const ImportEntry& entry = m_entries[m_current];
    m_tree.SetText(entry.status, std::string(kConnecting));
    AddLog("Connecting....");
    m_currentUrl = entry.url;
    // The index equals the number of pages taken before this one: for the third entry it is 2.
    m_spidered = static_cast<int>(m_current);
    m_tree.SetExpanded(entry.node, true);
    // A request that fails before any reply must not be read with the page before it.
    m_page.clear();
    m_client.Request().SetUrl(m_currentUrl);
    if (const HttpStartResult started = m_client.Get(); !started) {
        m_tree.SetText(entry.status, "Status: <b>Error " + EscapeHtml(started.reason) + "</b>");
        // A request that cannot even start ends the import as Halted and leaves the remaining
        // entries waiting. No done event is counted on here, so End is called directly.
        m_stopEnabled = false;
        End(Outcome::Halted);
        return;
    }
    NotifyChanged();
}

void SiteImport::ImportPage()
{
    // This reference is used only above the link loop: AddEntry appends to m_entries, and a
    // reference into a container that grows should not be relied on. The loop works with
    // m_currentUrl, which is a separate copy.
    ImportEntry& entry = m_entries[m_current];
    m_tree.SetText(entry.node, EscapeHtml(m_currentUrl));

    const PageInfo info = ReadPageInfo(m_page);
    if (info.title) {
        entry.pageTitle = *info.title;
        m_tree.SetText(entry.title, "Title: " + EscapeHtml(entry.pageTitle));
    }
    if (info.description) {
        entry.pageDescription = *info.description;
        m_tree.SetText(entry.description, "Description: " + EscapeHtml(entry.pageDescription));
    }
    if (info.keywords) {
        entry.pageKeywords = *info.keywords;
        m_tree.SetText(entry.keywords, "Keywords: " + EscapeHtml(entry.pageKeywords));
    }
    m_tree.SetText(entry.level, "Level: " + std::to_string(UrlLevel(m_currentUrl)));

    const std::string reason = m_client.ReasonPhrase();
    entry.reason = reason;
    entry.fetched = true;
    const std::string shown = EscapeHtml(reason);
    // Success is judged by the reason phrase and not by the status number. Any other phrase keeps
    // the page from being added as a project, but its text and links are still read.
    const bool ok = reason == kOk;
    const bool addAll = m_mode == importmode::kAddSpidered;
    // The order of the branches matters: a failed page is never offered, a listed project is
    // offered for update before any add is tried, and only the mode that adds all spidered pages
    // goes on to the group.
    if (!ok) {
        m_tree.SetText(entry.status, "Status: <b>" + shown + (addAll ? " Failed to add project</b>" : "</b>"));
    } else if (m_lists.ProjectListed(DomainFromUrl(m_currentUrl), ProjectFromUrl(m_currentUrl))) {
        m_tree.SetText(entry.status, ExistsLine(reason, m_currentUrl));
    } else if (!addAll) {
        m_tree.SetText(entry.status, "Status: <b>" + shown + "</b> <a href=\"add\" value=\"" +
                                         EscapeHtml(m_currentUrl) + "\">Add to projects</a>");
    } else if (const std::string problem =
                   m_lists.AddProjectLater(DomainFromUrl(m_currentUrl), ProjectValues(m_currentUrl, entry));
               !problem.empty()) {
        // A refused project costs only its own line and a log entry; the import goes on with the
        // page's links.
        m_tree.SetText(entry.status, "Status: <b>" + shown + " Failed to add project</b>");
        AddLog(SingleLine(problem));
    } else {
        // Marked added when its group is written.
        m_tree.SetText(entry.status, "Status: <b>" + shown + "</b>");
        // The group's age counts from its first project. Size and age are tested only when a
        // project joins, so a group that stays small waits for End or the destructor to write it.
        if (m_grouped.empty())
            m_groupStartMs = m_clock.MonotonicMs();
        m_grouped.push_back(m_current);
        if (m_grouped.size() >= kProjectGroup || m_clock.MonotonicMs() - m_groupStartMs >= kProjectGroupMs)
            WriteProjectGroup();
    }

    AddLog("Extracting Urls");
    const std::vector<std::string> links = ExtractLinks(m_page);
    AddLog("Checking Duplicates");
    for (const std::string& link : links) {
        const std::optional<std::string> url = NormalizeLink(m_currentUrl, link);
        // Only the start page's host, over http or https.
        if (!url || !SameSite(*url, m_startUrl))
            continue;
        // The map holds waiting addresses as well as fetched ones, so a link found on two pages is
        // queued once.
        const bool duplicate = m_byUrl.count(*url) != 0;
        // The page limit counts every entry, waiting ones and the start page included: with a
        // limit of 3 and three entries nothing more is added. The cast keeps the comparison
        // signed, so a negative limit admits no links; as an unsigned number it would be huge.
        if (UrlLevel(*url) <= m_levelsDeep && static_cast<long long>(m_entries.size()) < m_maxPages && !duplicate &&
            url->find('#') == std::string::npos && HasImportExtension(*url, m_extensions))
            AddEntry(*url, "Level: ");
    }
    AddLog("Complete");
}

void SiteImport::HttpCli1DocBegin()
{
    m_page.clear();
}

void SiteImport::HttpCli1DocData(std::string_view chunk)
{
    // Never more than the client keeps: a larger page is handled from its first part.
    const std::size_t cap = m_client.Request().MaxBodyBytes();
    // The size test comes first because the subtraction is unsigned and would wrap if the buffer
    // were over the limit. With a limit of 10, 8 characters held and a chunk of 5, two are
    // appended.
    if (m_page.size() < cap)
        m_page.append(chunk.substr(0, cap - m_page.size()));
}

void SiteImport::HttpCli1RequestDone()
{
    // Exceptions are caught here so that none passes into the client, which makes this call. The
    // error dialog comes last, after End has written the waiting group and told the listeners.
    try {
        if (m_startPending) {
            m_startPending = false;
            ImportNext();
            return;
        }
        ImportPage();
        ImportNext();
    } catch (const std::exception& error) {
        // A project file that cannot be written: the import stops and the error is shown.
        m_stopEnabled = false;
        AddLog(SingleLine(error.what()));
        AddLog("Import Stopped");
        End(Outcome::Stopped);
        m_dialogs.ShowError(error.what());
    }
}

void SiteImport::ParamTreeview1ParamClick(HtmlTree::NodeId node, std::string_view target)
{
    // The map is keyed by an entry's root node, while the links sit on its status child, so the
    // lookup goes through the parent. Clicks on the other child lines are dropped just below.
    const auto found = m_byNode.find(m_tree.Parent(node));
    if (found == m_byNode.end())
        return;
    ImportEntry& entry = m_entries[found->second];
    if (node != entry.status)
        return;
    const std::string domain = DomainFromUrl(entry.url);
    const std::string project = ProjectFromUrl(entry.url);
    // The target is the href of the link that ImportPage or ExistsLine put in the status line. The
    // address comes from the entry, not from the link's value.
    if (target == "add") {
        // The project may have been added since the line was drawn, so the list is asked again.
        if (m_lists.ProjectListed(domain, project))
            return;
        // The reason for a refusal is fetched before AddProject is called, so it ends up in the
        // log and the link stays for another try.
        if (const std::string problem = ProjectProblem(entry.url); !problem.empty()) {
            AddLog(SingleLine(problem));
            NotifyChanged();
            return;
        }
        m_lists.AddProject(domain, ProjectValues(entry.url, entry));
        m_tree.SetText(entry.status, std::string(kProjectAdded));
    } else if (target == "update") {
        // Only a listed project: a file is never made for a project the list does not hold.
        if (!m_lists.ProjectListed(domain, project))
            return;
        const std::string file = ProjectFileName(project);
        ProjectStore& store = m_lists.Store();
        store.WriteProjectField(domain, file, file, SingleLine(entry.pageTitle), projectkeys::kTitle);
        store.WriteProjectField(domain, file, file, SingleLine(entry.pageDescription), projectkeys::kDescription);
        store.WriteProjectField(domain, file, file, SingleLine(entry.pageKeywords), projectkeys::kKeywords);
        // Selecting loads the project, so the editor shows the values just written and its
        // write-through goes to this project's file.
        m_lists.SelectProjectByName(domain, project);
        m_tree.SetText(entry.status, std::string(kProjectUpdated));
    }
}

void SiteImport::AddEntry(const std::string& url, std::string levelLine)
{
    ImportEntry entry;
    entry.url = url;
    entry.node = m_tree.AddRoot(EscapeHtml(url));
    entry.status = m_tree.AddChild(entry.node, std::string(kWaiting));
    entry.level = m_tree.AddChild(entry.node, std::move(levelLine));
    entry.title = m_tree.AddChild(entry.node, "Title:");
    entry.description = m_tree.AddChild(entry.node, "Description:");
    entry.keywords = m_tree.AddChild(entry.node, "Keywords");
    m_tree.SetExpanded(entry.node, false);
    // Both maps take the size before the push, which is the index the new entry is about to get: 2
    // for the third. Pushing first would make them point one too far.
    m_byUrl.emplace(url, m_entries.size());
    m_byNode.emplace(entry.node, m_entries.size());
    m_entries.push_back(std::move(entry));
}

std::string SiteImport::ExistsLine(const std::string& reason, const std::string& url)
{
    return "Status: <b>" + EscapeHtml(reason) + " Project already exists.</b> <a href=\"update\" value=\"" +
           EscapeHtml(url) + "\">Update it?</a>";
}

IntakeRecord SiteImport::ProjectValues(const std::string& url, const ImportEntry& entry) const
{
    // The contact data of the request is the base for every project, and the page's own values are
    // laid over it. Both ways of adding, the link and the group, use this record.
    IntakeRecord values = m_contact;
    values.url = SingleLine(url);
    values.projectName = ProjectFromUrl(url);
    values.title = SingleLine(entry.pageTitle);
    values.description = SingleLine(entry.pageDescription);
    values.keywords = SingleLine(entry.pageKeywords);
    return values;
}

std::string SiteImport::ProjectProblem(const std::string& url) const
{
    return m_lists.NewProjectProblem(DomainFromUrl(url), ProjectFromUrl(url));
}

void SiteImport::AddLog(std::string line)
{
    // The oldest lines go until one place is free, so the log never holds more than kLogLines
    // after the push.
    while (m_log.size() >= kLogLines)
        m_log.pop_front();
    m_log.push_back(std::move(line));
}

void SiteImport::WriteProjectGroup()
{
    // The group is taken out of m_grouped before the write. If the write throws, End finds the
    // list empty and does not try the same group again.
    std::vector<std::size_t> group = std::move(m_grouped);
    m_grouped.clear();
    m_lists.WriteLaterProjects();
    // The lines change only after the write has returned, so no project is shown as added when its
    // group failed.
    for (const std::size_t index : group) {
        const ImportEntry& entry = m_entries[index];
        m_tree.SetText(entry.status, "Status: <b>" + EscapeHtml(entry.reason) + " Succesfully added new project</b>");
    }
}

void SiteImport::End(Outcome outcome)
{
    // The projects waiting in the group are written before the import ends.
    if (!m_grouped.empty()) {
        try {
            WriteProjectGroup();
        } catch (const std::exception& error) {
            AddLog(SingleLine(error.what()));
            // A caller that ends with Stopped has logged this line already; for the other outcomes
            // the failed write turns the result into Stopped, and the line is added here.
            if (outcome != Outcome::Stopped)
                AddLog("Import Stopped");
            outcome = Outcome::Stopped;
            m_dialogs.ShowError(error.what());
        }
    }
    NotifyChanged();
    m_ended.Emit(outcome);
}

void SiteImport::NotifyChanged()
{
    m_changed.Emit();
}

} // namespace halvora
