// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/signal.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Clock;
class DateTexts;
class Dialogs;
class EngineDatabase;
class ProjectStore;
struct EngineCounts;

// The seven lines under an entry's top line, in their fixed order.
enum class QueueLine : int { Status = 0, Targets, Total, Ok, Failed, Timeout, Report };
inline constexpr int kQueueLinesPerEntry = 8; // the top line and the seven below it

// The texts of a queue entry's eight lines, and the names they were made from, as the end of an
// entry hands them on (history and report).
struct QueueEntryLines {
    std::string top;     // domain + " [" + project + "]" (names escaped for the markup)
    std::string status;  // "Status: ..."
    std::string targets; // "Submits to: ..."
    std::string total;   // "Total: ..."
    std::string ok;      // "OK:" or "OK <tally>"
    std::string failed;  // "Failed:" or "Failed: <tally>"
    std::string timeout; // "Timeout:" or "Timeout: <tally>"
    std::string report;  // "Generate Report: Yes" or "Generate Report: No"

    std::string domain;      // the domain as stored
    std::string project;     // the project name as the project list shows it ("Index", "/a/b.htm")
    std::string projectFile; // ProjectFileName of the project name
};

// The options of a project that its entry is made from: `submitengines`, `submitffa`,
// `submitnetworks`, `submitcustom` and `genreport`, each read with default "0" and on when its text
// is not "0"; a missing project file gives all off.
struct QueueOptions {
    bool engines = false;
    bool ffa = false;
    bool networks = false;
    bool custom = false;
    bool report = false;
};
QueueOptions ReadQueueOptions(const ProjectStore& store, std::string_view domain, std::string_view projectFile);
// "Submits to: " and "Engines," "FFAs," "Networks," "Custom Database," for the kinds that are on.
std::string TargetsLine(const QueueOptions& options);
// The project's page total: the main database's engine count, FFA count and network total for the
// kinds that are on, and with the custom database on the custom database's figures of those kinds.
long long PageTotal(const QueueOptions& options, const EngineCounts& main, const EngineCounts& custom);

// The enabled states of the four run buttons of the "Auto Submission" page.
struct SubmitButtons {
    bool start = false;
    bool pause = false;
    bool stop = false;
    bool reset = false;
    bool operator==(const SubmitButtons&) const = default;
};

// Texts of the queue.
namespace queuetexts {
inline constexpr std::string_view kCancelLink =
    "  <a href=\"cancel\" value=\"cancel\"><FONT color=\"#FF0000\"><b>Cancel/Remove</b></FONT></a>";
inline constexpr std::string_view kWaiting = "Status: <b>Waiting to submit</b>";
inline constexpr std::string_view kWaitingScheduled = "Status: <b>Waiting to submit (Scheduled)</b>";
inline constexpr std::string_view kSubmitsTo = "Submits to: ";
inline constexpr std::string_view kCancelTarget = "cancel";
} // namespace queuetexts

// The projects waiting for, or under, automatic submission: a tree of entries of eight lines each
// (shown as "Projects to submit"), the "Total:" and "Completed:" displays and the run buttons. The
// queue lives in memory only.
class SubmissionQueue final {
public:
    struct Services {
        const Clock& clock;
        const DateTexts& dates;
        Dialogs& dialogs;
        const ProjectStore& store;
        const EngineDatabase& engines;
    };

    explicit SubmissionQueue(Services services);
    SubmissionQueue(const SubmissionQueue&) = delete;
    SubmissionQueue& operator=(const SubmissionQueue&) = delete;

    HtmlTree& Tree() { return m_tree; }
    const HtmlTree& Tree() const { return m_tree; }

    // "Add Checked Projects": the checked projects of `domain`, in project-list order. A project
    // already in the tree is passed over without a word; one submitted today is refused with
    // "skippro", once per such project; the others become waiting entries.
    void AddCheckedProjects(std::string_view domain, const std::vector<std::string>& checkedProjects);
    // Appends a waiting entry for a project of `domain` (the scheduler's entries are `scheduled`)
    // from the project's options and the engine counts, and enables Start and Reset unless a run is
    // under way. "Total:" is not changed here. Returns the entry's top line.
    HtmlTree::NodeId AppendEntry(std::string_view domain, std::string_view project, bool scheduled);

    // A link of the tree was clicked: "cancel" removes the clicked line's entry.
    void submitlistParamClick(HtmlTree::NodeId node, std::string_view target);
    // Empties the tree, disables the four buttons and sets "Completed:" to 0 ("Total:" stays).
    void Reset();

    // --- The entries.
    // Top lines in queue order.
    const std::vector<HtmlTree::NodeId>& Entries() const { return m_tree.Roots(); }
    // The number of entries as "Total:" counts them: the tree's lines divided by eight.
    int EntryCount() const;
    // The first entry whose status line says "Waiting to submit", or kNone.
    HtmlTree::NodeId FindWaiting() const;
    bool IsWaiting(HtmlTree::NodeId entry) const;
    bool IsScheduled(HtmlTree::NodeId entry) const;
    // The line under an entry's top line; empty when the entry is gone.
    std::string Line(HtmlTree::NodeId entry, QueueLine line) const;
    // Replaces a line; does nothing when the entry is gone.
    void SetLine(HtmlTree::NodeId entry, QueueLine line, std::string text);
    void Expand(HtmlTree::NodeId entry);
    QueueEntryLines Lines(HtmlTree::NodeId entry) const;
    // A number that stays with an entry for its life and is never given to another one (tree
    // node ids are reused); 0 when the node is no entry.
    std::uint64_t Serial(HtmlTree::NodeId entry) const;
    // The entry of a serial, or kNone when it is gone.
    HtmlTree::NodeId EntryOfSerial(std::uint64_t serial) const;
    bool Contains(HtmlTree::NodeId entry) const;

    // --- The displays and buttons.
    int Total() const { return m_total; }
    int Completed() const { return m_completed; }
    // "Total:" := the number of entries.
    void ShowTotal();
    void SetCompleted(int completed);
    const SubmitButtons& Buttons() const { return m_buttons; }
    void SetButtons(const SubmitButtons& buttons);

    // A change of the displays or the buttons (the tree tells its own changes).
    Signal<>& Changed() { return m_changed; }

    // The top line of a project's entry.
    static std::string TopLine(std::string_view domain, std::string_view project);

private:
    struct EntryInfo {
        std::uint64_t serial = 0;
        std::string domain;
        std::string project;
    };

    bool AnyLineContains(std::string_view text) const;
    bool SubmittedToday(std::string_view domain, std::string_view projectFile) const;
    HtmlTree::NodeId LineNode(HtmlTree::NodeId entry, QueueLine line) const;
    void Forget(HtmlTree::NodeId entry);
    void NotifyChanged();

    Services m_services;
    HtmlTree m_tree;
    std::map<HtmlTree::NodeId, EntryInfo> m_entries;
    std::uint64_t m_nextSerial = 1;
    int m_total = 0;
    int m_completed = 0;
    SubmitButtons m_buttons;
    Signal<> m_changed;
};

} // namespace halvora
