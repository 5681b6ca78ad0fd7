// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/http_client.h"
#include "core/signal.h"
#include "store/project_record.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halvora {

class Clock;

class Dialogs;
class ProjectLists;

// The two ways an import treats the pages it fetches.
namespace importmode {
// Every page that answers "OK" is added as a project at once.
inline constexpr std::string_view kAddSpidered = "addspidered";
// The pages are listed with a link by which the user adds each one.
inline constexpr std::string_view kJustSpider = "justspider";
} // namespace importmode

// What the wizards hand to the site import: the start URL, the import mode ("addspidered" or
// "justspider"), the spider options as the user typed them, and the contact fields for the projects
// it adds.
struct ImportRequest {
    std::string startUrl;
    std::string mode;
    std::string maxPages = "1";
    std::string levelsDeep = "2";
    std::string extensions = "All";
    IntakeRecord contact;
};

// What a page says about itself: its title and the contents of its description and keywords meta
// tags, as written. Unset where the page has none.
struct PageInfo {
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> keywords;
};

// Reads the title (between the first "<title>" and the first "</title>") and the description and
// keywords meta tags (name="..." and content="..." in double quotes; a later tag overrides an
// earlier one). Tag names are matched without regard to case, values are kept as written.
PageInfo ReadPageInfo(std::string_view page);

// The href="..." values of the page's "<a" tags, in page order, as written.
std::vector<std::string> ExtractLinks(std::string_view page);

// The directory level of an address: the number of "/" after "http://" or "https://" (from the
// eighth character of anything else), and 1 when there is none. The site root and its pages are
// level 1.
int UrlLevel(std::string_view url);

// Whether an address ends with one of the extensions the option names ("All": .htm, .html, .asp,
// .php, .cfm, .shtml, .shtm; anything else: that text alone), where the extension must not occur
// earlier in the address. Case-sensitive: a query, a directory or ".HTM" does not count.
bool HasImportExtension(std::string_view url, std::string_view extensions);

// One address of the site: a top-level line of the tree whose text is the address, with five
// child lines (status, level, title, description, keywords), and what its page yielded.
struct ImportEntry {
    std::string url;
    HtmlTree::NodeId node = HtmlTree::kNone;
    HtmlTree::NodeId status = HtmlTree::kNone;
    HtmlTree::NodeId level = HtmlTree::kNone;
    HtmlTree::NodeId title = HtmlTree::kNone;
    HtmlTree::NodeId description = HtmlTree::kNone;
    HtmlTree::NodeId keywords = HtmlTree::kNone;
    std::string pageTitle;
    std::string pageDescription;
    std::string pageKeywords;
    // The reason phrase of the page's reply ("OK"), or the failure; empty until it was fetched.
    std::string reason;
    bool fetched = false;
};

// The site import spider behind the import monitor: fetches the pages of one site breadth-first,
// one request at a time, from a start address, within the three spider options (pages, levels,
// extensions), and adds the pages as projects of their domain at once ("addspidered") or lists
// them with an "add" link ("justspider"). It advances in the client's request-done event.
//
// The entries are the crawl queue; an index beside the tree finds duplicates and the next waiting
// entry without walking the tree. Text taken from pages is escaped before it goes into the tree's
// markup and written to project files on one line.
//
// The enabled state of the monitor's Stop button is the flag that tells the import to go on.
class SiteImport final {
public:
    static constexpr std::size_t kLogLines = 30;
    static constexpr int kDefaultMaxPages = 1;
    static constexpr int kDefaultLevelsDeep = 2;
    static constexpr std::size_t kProjectGroup = 100;
    static constexpr std::int64_t kProjectGroupMs = 1000;

    // How an import came to its end.
    enum class Outcome {
        Finished, // no entry waits
        Stopped,  // Stop was pressed, or an error stopped it
        Halted,   // the client refused to start a request
    };

    // `client` is the import's own client; it must outlive the import. Unexpected failures (a
    // project file that cannot be written) stop the import and are shown through `dialogs`.
    // Projects added from spidered pages are written in groups: when kProjectGroup wait, when the
    // first of them waited kProjectGroupMs on `clock`, and when the import ends.
    SiteImport(ProjectLists& lists, HttpClient& client, Dialogs& dialogs, const Clock& clock);
    ~SiteImport();
    SiteImport(const SiteImport&) = delete;
    SiteImport& operator=(const SiteImport&) = delete;

    // The wizards' hand-over: takes the mode, start address, spider options and contact fields,
    // enables Stop and starts. A request of an earlier import still in flight is aborted first;
    // the new import starts when it has ended.
    void Start(const ImportRequest& request);
    // Empties the tree, adds the start entry and fetches the first waiting entry.
    void StartImport();

    // Stop: disables Stop and aborts the request in flight; that page is still handled, then the
    // import ends with "Import Stopped".
    void Button1Click();
    bool StopEnabled() const { return m_stopEnabled; }
    void SetStopEnabled(bool enabled);

    // A click on the "add" or "update" link of an entry's status line.
    void ParamTreeview1ParamClick(HtmlTree::NodeId node, std::string_view target);

    HtmlTree& Tree() { return m_tree; }
    const HtmlTree& Tree() const { return m_tree; }
    const std::vector<ImportEntry>& Entries() const { return m_entries; }
    // The import log, at most kLogLines lines, oldest first.
    const std::deque<std::string>& Log() const { return m_log; }
    // "Url's Found": the number of entries when the last fetch began.
    int FoundCount() const { return m_found; }
    // "Url's Spidered": the number of entries before the one being fetched.
    int SpideredCount() const { return m_spidered; }

    const std::string& ImportMode() const { return m_mode; }
    const std::string& ImportStartUrl() const { return m_startUrl; }
    int MaxPages() const { return m_maxPages; }
    int LevelsDeep() const { return m_levelsDeep; }
    const std::string& Extensions() const { return m_extensions; }
    // The contact fields of the projects the import adds.
    const IntakeRecord& Contact() const { return m_contact; }

    // The log, the counters or the state of Stop changed (the tree tells its own changes to its
    // listener).
    Signal<>& Changed() { return m_changed; }
    // An import was handed over and starts (the monitor shows itself).
    Signal<>& Started() { return m_started; }
    // An import has come to its end; once per import.
    Signal<Outcome>& Ended() { return m_ended; }

    // Status line texts.
    static constexpr std::string_view kWaiting = "Status: Waiting";
    static constexpr std::string_view kConnecting = "Status: <b>Connecting</b>";
    static constexpr std::string_view kProjectAdded = "Status: <b>Project Added</b>";
    static constexpr std::string_view kProjectUpdated = "Status: <b>Project Updated</b>";

private:
    void ImportNext();
    void ImportPage();
    void HttpCli1DocBegin();
    void HttpCli1DocData(std::string_view chunk);
    void HttpCli1RequestDone();

    void AddEntry(const std::string& url, std::string levelLine);
    // The status line of a page whose project is already listed.
    static std::string ExistsLine(const std::string& reason, const std::string& url);
    // The values of a project for `url` from the contact fields and the page's texts.
    IntakeRecord ProjectValues(const std::string& url, const ImportEntry& entry) const;
    // Why the project of `url` cannot be stored, or empty.
    std::string ProjectProblem(const std::string& url) const;
    void AddLog(std::string line);
    // Writes the projects waiting in the group and marks their entries added.
    void WriteProjectGroup();
    void End(Outcome outcome);
    void NotifyChanged();

    ProjectLists& m_lists;
    HttpClient& m_client;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    // The entries whose projects wait in the lists' group, and when the first was added.
    std::vector<std::size_t> m_grouped;
    std::int64_t m_groupStartMs = 0;

    std::string m_mode{importmode::kAddSpidered};
    std::string m_startUrl;
    int m_maxPages = kDefaultMaxPages;
    int m_levelsDeep = kDefaultLevelsDeep;
    std::string m_extensions = "All";
    IntakeRecord m_contact;

    HtmlTree m_tree;
    std::vector<ImportEntry> m_entries;
    std::unordered_map<std::string, std::size_t> m_byUrl;
    std::unordered_map<HtmlTree::NodeId, std::size_t> m_byNode;
    // Entries are fetched in order and never wait again: every entry from here on waits.
    std::size_t m_nextWaiting = 0;
    std::size_t m_current = 0;
    std::string m_currentUrl;
    std::string m_page;

    std::deque<std::string> m_log;
    int m_found = 0;
    int m_spidered = 0;
    bool m_stopEnabled = false;
    // A new import waits for the request of the one before it to end.
    bool m_startPending = false;

    Signal<> m_changed;
    Signal<> m_started;
    Signal<Outcome> m_ended;
};

} // namespace halvora
