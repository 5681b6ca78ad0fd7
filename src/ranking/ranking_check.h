// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/http_client.h"
#include "core/signal.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Dialogs;
class Settings;

// The ranking check behind the Ranking page: for every checked engine of "\data\ranking.czc", in the
// order of the engine list, it fetches the engine's results pages one after the other up to the
// depth of "Check in Top" (ten results a page) and lists every position at which the URL stands, as
// a link to its results page. One request at a time, through the check's own client; the run
// advances in the client's request-done event. The enabled state of Stop tells it to go on.
//
// The page's fields (URL, keyword, its list, "Check in Top") live here, so that the window, the
// command line and the project editor's hand-over all work on the same values.
class RankingCheck final {
public:
    // An entry of the engine check list.
    struct Engine {
        std::string name;
        bool checked = false;
    };

    // One engine's branch of the results tree and what the run found for it.
    struct Branch {
        std::string name;
        HtmlTree::NodeId node = HtmlTree::kNone;
        HtmlTree::NodeId status = HtmlTree::kNone;
        HtmlTree::NodeId depth = HtmlTree::kNone;
        HtmlTree::NodeId results = HtmlTree::kNone;
        std::vector<int> positions;
        std::string error; // why a page of the engine failed; empty when none did
        bool finished = false;
    };

    // `client` is the check's own and must outlive it; `settings` gives the engines' keys
    // ([RankingKeys]); `dialogs` tells a refused start and unexpected failures.
    RankingCheck(std::string appDir, Settings& settings, HttpClient& client, Dialogs& dialogs,
                 std::string decimalSeparator = ".");
    ~RankingCheck();
    RankingCheck(const RankingCheck&) = delete;
    RankingCheck& operator=(const RankingCheck&) = delete;

    // --- The engine check list (`RankEngList`).
    const std::vector<Engine>& Engines() const { return m_engines; }
    // Empties the list and fills it again from the file, every engine unchecked (at start-up and
    // after the updater replaced the file).
    void ReloadEngines();
    void SetEngineChecked(std::size_t index, bool checked);
    // Checks the engine of that name; false when the list has none.
    bool CheckEngine(std::string_view name);
    void SelectAll1Click();
    void DeselectAll1Click();

    // --- The fields of the page.
    static constexpr std::string_view kInitialUrl = "http://";
    static constexpr std::string_view kInitialTop = "10";
    static constexpr std::string_view kTopItems[] = {"10", "20", "50", "100", "150", "200"};
    const std::string& RankUrl() const { return m_url; }
    void SetRankUrl(std::string url);
    const std::string& RankKey() const { return m_keyword; }
    void SetRankKey(std::string keyword);
    // The keyword field's list: the current project's keywords.
    const std::vector<std::string>& RankKeyList() const { return m_keywordList; }
    void SetRankKeyList(std::vector<std::string> keywords);
    // "Check in Top": how many top results of each engine are scanned.
    const std::string& RankPage() const { return m_top; }
    void SetRankPage(std::string top);
    // The value of "Check in Top" when it is a whole number of at least 10.
    static bool ParseTop(std::string_view text, int& top);

    // --- The run.
    // Start: refused with a message (false) when "Check in Top" is not a whole number of at least
    // 10, or while a run is active. Otherwise empties the tree and checks the engines.
    bool StartRankClick();
    // Stop: the buttons are idle at once; the request in flight ends, its page is still scanned,
    // and nothing more is requested.
    void StopRankClick();
    bool StartEnabled() const { return !m_stopEnabled; }
    bool StopEnabled() const { return m_stopEnabled; }
    // A click on a link of the results tree: a results page opens in the user's browser (web
    // addresses only).
    void RankViewParamClick(HtmlTree::NodeId node, std::string_view target);

    HtmlTree& Tree() { return m_tree; }
    const HtmlTree& Tree() const { return m_tree; }
    const std::vector<Branch>& Branches() const { return m_branches; }
    // An engine's final status without markup: "Finished" or "Error " and the reason.
    static std::string FinalStatus(const Branch& branch);

    // The fields, the engine list or the buttons changed (the tree tells its own changes).
    Signal<>& Changed() { return m_changed; }
    // An engine has been checked to its last page (or could not be checked).
    Signal<const Branch&>& EngineFinished() { return m_engineFinished; }
    // A run has come to its end (all engines done, or stopped); once per run.
    Signal<>& Ended() { return m_ended; }

    // Line texts of the tree.
    static constexpr std::string_view kWaiting = "Status: <b>Waiting</b>";
    static constexpr std::string_view kConnecting = "Status: <b>Connecting...</b>";
    static constexpr std::string_view kDownloading = "Status: <b>Downloading...</b>";
    static constexpr std::string_view kFinished = "Status: <b>Finished</b>";
    static constexpr std::string_view kFirstDepth = "Searching Top: 10";
    static constexpr std::string_view kResults = "Results:";
    static std::string ErrorLine(std::string_view reason);

private:
    int PageCount();
    void RankNextEngine();
    bool RankNextPage();
    bool RankStartRequest(const std::string& address);
    void HttpRankDocData();
    void HttpRankRequestDone();
    void HandlePage();
    void FinishEngine();
    void FailEngine(const std::string& reason);
    std::string Shown(std::string reason) const;
    void EndRun();
    void Abandon(const std::string& message);
    Branch& Current() { return m_branches[m_current]; }
    void NotifyChanged() { m_changed.Emit(); }

    std::string m_appDir;
    Settings& m_settings;
    HttpClient& m_client;
    Dialogs& m_dialogs;
    std::string m_decimalSeparator;

    std::vector<Engine> m_engines;
    std::string m_url{kInitialUrl};
    std::string m_keyword;
    std::vector<std::string> m_keywordList;
    std::string m_top{kInitialTop};
    int m_lastPageCount = 1;

    HtmlTree m_tree;
    std::vector<Branch> m_branches;
    std::size_t m_current = 0;
    std::size_t m_engineIndex = 0;
    int m_pageNumber = 1;
    std::string m_address;
    // The engine key in the current address (raw and as encoded): never shown in a status line.
    std::vector<std::string> m_secrets;
    bool m_stopEnabled = false;
    // Between Start and the end of the run (which comes after Stop, when the last request ended).
    bool m_runActive = false;
    // A new run waits for the request of the stopped one before it to end.
    bool m_startPending = false;

    Signal<> m_changed;
    Signal<const Branch&> m_engineFinished;
    Signal<> m_ended;
};

} // namespace halvora
