// SPDX-License-Identifier: GPL-3.0-or-later
#include "submit/queue.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "engines/engine_database.h"
#include "store/project_record.h"
#include "store/project_store.h"
#include "store/url.h"

namespace halvora {

namespace {

// The lines under the top line as an entry starts.
constexpr std::string_view kOkLine = "OK:";
constexpr std::string_view kFailedLine = "Failed:";
constexpr std::string_view kTimeoutLine = "Timeout:";
// WantsReport compares an entry's whole report line with a message text, so these words have to
// stay equal to that message.
constexpr std::string_view kReportYes = "Generate Report: Yes";
constexpr std::string_view kReportNo = "Generate Report: No";

} // namespace

// The keys are read from the section that bears the file's own name, the same one SubmittedToday
// reads. Since the test is against "0" alone, a text such as "no" switches an option on.
QueueOptions ReadQueueOptions(const ProjectStore& store, std::string_view domain, std::string_view projectFile)
{
    const IniFile file(store.ProjectFilePath(domain, projectFile));
    auto on = [&](std::string_view key) { return file.ReadString(projectFile, key, "0") != "0"; };
    QueueOptions options;
    options.engines = on(projectkeys::kSubmitEngines);
    options.ffa = on(projectkeys::kSubmitFfa);
    options.networks = on(projectkeys::kSubmitNetworks);
    options.custom = on(projectkeys::kSubmitCustom);
    options.report = on(projectkeys::kGenReport);
    return options;
}

std::string TargetsLine(const QueueOptions& options)
{
    std::string line(queuetexts::kSubmitsTo);
    if (options.engines)
        line += "Engines,";
    if (options.ffa)
        line += "FFAs,";
    if (options.networks)
        line += "Networks,";
    if (options.custom)
        line += "Custom Database,";
    return line;
}

long long PageTotal(const QueueOptions& options, const EngineCounts& main, const EngineCounts& custom)
{
    // The three kinds filter both databases alike, and `custom` merely adds the second one. With
    // engines and custom on, 100 main engines and 5 custom engines make 105; with custom alone on,
    // both sums are 0.
    auto figures = [&](const EngineCounts& counts) {
        return (options.engines ? counts.engines : 0) + (options.ffa ? counts.ffa : 0) +
               (options.networks ? counts.networkTotal : 0);
    };
    return figures(main) + (options.custom ? figures(custom) : 0);
}

SubmissionQueue::SubmissionQueue(Services services) : m_services(services)
{
}

std::string SubmissionQueue::TopLine(std::string_view domain, std::string_view project)
{
    // The names come from addresses: escaped, so that the line's markup stays the queue's own.
    return EscapeHtml(domain) + " [" + EscapeHtml(project) + "]";
}

void SubmissionQueue::AddCheckedProjects(std::string_view domain, const std::vector<std::string>& checkedProjects)
{
    for (const std::string& project : checkedProjects) {
        // The tree holds escaped names, so the search uses TopLine and not the raw names. It comes
        // before the same-day test, so a project already queued brings up no dialog.
        if (AnyLineContains(TopLine(domain, project)))
            continue;
        if (SubmittedToday(domain, ProjectFileName(project))) {
            m_services.dialogs.Execute(MessageText("skippro"), DialogType::Error, ButtonOk);
            continue;
        }
        AppendEntry(domain, project, false);
    }
    // AppendEntry leaves the total alone, so one refresh here covers the whole batch.
    ShowTotal();
}

// The options and engine counts are read now and turned into text; later changes to the project
// file or the databases do not reach the entry's lines.
HtmlTree::NodeId SubmissionQueue::AppendEntry(std::string_view domain, std::string_view project, bool scheduled)
{
    const QueueOptions options = ReadQueueOptions(m_services.store, domain, ProjectFileName(project));
    const long long total = PageTotal(options, m_services.engines.Counts(EngineTableKind::Main),
                                      m_services.engines.Counts(EngineTableKind::Custom));

    const HtmlTree::NodeId top = m_tree.AddRoot(TopLine(domain, project));
    // The names are kept raw here because the tree's text is escaped and cannot serve to form file
    // names.
    m_entries[top] = EntryInfo{m_nextSerial++, std::string(domain), std::string(project)};
    m_tree.SetExpanded(top, false);
    const std::string_view waiting = scheduled ? queuetexts::kWaitingScheduled : queuetexts::kWaiting;
    // The children go in the order of QueueLine, since LineNode uses the enum value as the child's
    // index. There must be seven of them, or EntryCount's division by eight goes wrong.
    m_tree.AddChild(top, std::string(waiting) + std::string(queuetexts::kCancelLink));
    m_tree.AddChild(top, TargetsLine(options));
    m_tree.AddChild(top, "Total: " + std::to_string(total));
    m_tree.AddChild(top, std::string(kOkLine));
    m_tree.AddChild(top, std::string(kFailedLine));
    m_tree.AddChild(top, std::string(kTimeoutLine));
    m_tree.AddChild(top, std::string(options.report ? kReportYes : kReportNo));

    // While a run is under way (running or paused: Stop is on) the buttons belong to the run; an
    // entry added then is taken when the run reaches it.
    if (!m_buttons.stop) {
        SubmitButtons buttons = m_buttons;
        buttons.start = true;
        buttons.reset = true;
        SetButtons(buttons);
    }
    return top;
}

// The link sits in the status line, a child of the top line, so the clicked node's parent is the
// entry. A click with another target removes nothing but still refreshes the total and the
// buttons.
void SubmissionQueue::submitlistParamClick(HtmlTree::NodeId node, std::string_view target)
{
    if (target == queuetexts::kCancelTarget) {
        const HtmlTree::NodeId entry = m_tree.Parent(node);
        // Only a waiting entry carries the link; never remove the one being submitted.
        if (entry != HtmlTree::kNone && IsWaiting(entry)) {
            // The map record has to go with the node: tree ids are reused, and a leftover record
            // would make Contains accept an unrelated node that got the same id.
            Forget(entry);
            m_tree.Remove(entry);
        }
    }
    ShowTotal();
    // This relies on ShowTotal having just updated m_total. If three entries with two completed
    // lose the third, both figures are 2, nothing is left to start, and Start and Reset go off.
    if (m_total == m_completed) {
        SubmitButtons buttons = m_buttons;
        buttons.start = false;
        buttons.reset = false;
        SetButtons(buttons);
    }
}

// m_nextSerial runs on, so a serial kept from before the reset does not match an entry added
// later. The signal goes out even when the queue was already empty.
void SubmissionQueue::Reset()
{
    m_tree.Clear();
    m_entries.clear();
    m_buttons = SubmitButtons{};
    m_completed = 0;
    NotifyChanged();
}

// Three full entries are 3 * (1 + 7) = 24 lines, and 24 / 8 = 3. The result is right only while
// each top line keeps its seven children.
int SubmissionQueue::EntryCount() const
{
    std::size_t lines = 0;
    for (const HtmlTree::NodeId root : m_tree.Roots())
        lines += 1 + m_tree.Children(root).size();
    return static_cast<int>(lines / kQueueLinesPerEntry);
}

HtmlTree::NodeId SubmissionQueue::FindWaiting() const
{
    for (const HtmlTree::NodeId entry : m_tree.Roots())
        if (IsWaiting(entry))
            return entry;
    return HtmlTree::kNone;
}

// The status text is itself the state: an entry stops waiting once SetLine replaces that text. A
// substring search is needed because markup and the cancel link surround the words.
bool SubmissionQueue::IsWaiting(HtmlTree::NodeId entry) const
{
    return Line(entry, QueueLine::Status).find(MessageText(msg::kWaitingToSubmit)) != std::string::npos;
}

bool SubmissionQueue::IsScheduled(HtmlTree::NodeId entry) const
{
    return Line(entry, QueueLine::Status).find(MessageText(msg::kScheduledMark)) != std::string::npos;
}

// A child line passed in place of an entry gives kNone, as does an id the tree no longer holds;
// Line then returns empty text and SetLine does nothing.
HtmlTree::NodeId SubmissionQueue::LineNode(HtmlTree::NodeId entry, QueueLine line) const
{
    if (!m_tree.Contains(entry) || m_tree.Parent(entry) != HtmlTree::kNone)
        return HtmlTree::kNone;
    const auto& children = m_tree.Children(entry);
    const auto index = static_cast<std::size_t>(line);
    return index < children.size() ? children[index] : HtmlTree::kNone;
}

std::string SubmissionQueue::Line(HtmlTree::NodeId entry, QueueLine line) const
{
    const HtmlTree::NodeId node = LineNode(entry, line);
    return node == HtmlTree::kNone ? std::string() : m_tree.Text(node);
}

void SubmissionQueue::SetLine(HtmlTree::NodeId entry, QueueLine line, std::string text)
{
    const HtmlTree::NodeId node = LineNode(entry, line);
    if (node != HtmlTree::kNone)
        m_tree.SetText(node, std::move(text));
}

void SubmissionQueue::Expand(HtmlTree::NodeId entry)
{
    m_tree.SetExpanded(entry, true);
}

QueueEntryLines SubmissionQueue::Lines(HtmlTree::NodeId entry) const
{
    QueueEntryLines lines;
    if (!Contains(entry))
        return lines;
    lines.top = m_tree.Text(entry);
    lines.status = Line(entry, QueueLine::Status);
    lines.targets = Line(entry, QueueLine::Targets);
    lines.total = Line(entry, QueueLine::Total);
    lines.ok = Line(entry, QueueLine::Ok);
    lines.failed = Line(entry, QueueLine::Failed);
    lines.timeout = Line(entry, QueueLine::Timeout);
    lines.report = Line(entry, QueueLine::Report);
    // Contains has checked the map as well as the tree, so at() finds the record.
    const EntryInfo& info = m_entries.at(entry);
    lines.domain = info.domain;
    lines.project = info.project;
    lines.projectFile = ProjectFileName(info.project);
    return lines;
}

bool SubmissionQueue::Contains(HtmlTree::NodeId entry) const
{
    return m_tree.Contains(entry) && m_entries.contains(entry);
}

// Serials start at 1, which leaves 0 free to mean "no entry".
std::uint64_t SubmissionQueue::Serial(HtmlTree::NodeId entry) const
{
    const auto it = m_entries.find(entry);
    return it == m_entries.end() || !m_tree.Contains(entry) ? 0 : it->second.serial;
}

HtmlTree::NodeId SubmissionQueue::EntryOfSerial(std::uint64_t serial) const
{
    for (const auto& [node, info] : m_entries)
        if (info.serial == serial && m_tree.Contains(node))
            return node;
    return HtmlTree::kNone;
}

void SubmissionQueue::ShowTotal()
{
    const int total = EntryCount();
    if (total != m_total) {
        m_total = total;
        NotifyChanged();
    }
}

void SubmissionQueue::SetCompleted(int completed)
{
    if (completed != m_completed) {
        m_completed = completed;
        NotifyChanged();
    }
}

void SubmissionQueue::SetButtons(const SubmitButtons& buttons)
{
    if (!(buttons == m_buttons)) {
        m_buttons = buttons;
        NotifyChanged();
    }
}

bool SubmissionQueue::AnyLineContains(std::string_view text) const
{
    for (const HtmlTree::NodeId root : m_tree.Roots()) {
        if (m_tree.Text(root).find(text) != std::string::npos)
            return true;
        for (const HtmlTree::NodeId child : m_tree.Children(root))
            if (m_tree.Text(child).find(text) != std::string::npos)
                return true;
    }
    return false;
}

// A `lastsub` text that yields no date counts as not submitted today, so the project can be
// queued.
bool SubmissionQueue::SubmittedToday(std::string_view domain, std::string_view projectFile) const
{
    const IniFile file(m_services.store.ProjectFilePath(domain, projectFile));
    const std::string lastSub = file.ReadString(projectFile, projectkeys::kLastSub, "");
    const auto date = m_services.dates.ParseDate(lastSub);
    return date && *date == m_services.clock.Today();
}

void SubmissionQueue::Forget(HtmlTree::NodeId entry)
{
    m_entries.erase(entry);
}

void SubmissionQueue::NotifyChanged()
{
    m_changed.Emit();
}

} // namespace halvora
