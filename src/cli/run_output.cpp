// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run_output.h"

#include "cli/terminal_text.h"

#include "submit/submission.h"

#include <QEventLoop>

#include <ostream>

namespace halvora::cli {

// Prints a submission run while it goes on and blocks until it is over, both driven by the signals
// of the service. PrintRun connects the printing handlers; WaitForRun runs a Qt event loop in
// which they can fire. Call PrintRun first and keep its subscriptions, the service and the stream
// alive during the wait.
std::vector<Subscription> PrintRun(SubmissionService& submission, std::ostream& out)
{
    std::vector<Subscription> printing;
    SubmissionRun& run = submission.Run();
    printing.push_back(run.Activity().Changes().Connect([&run, &out](ActivityList::Change change, std::size_t index) {
        if (change != ActivityList::Change::Changed)
            return;
        const ActivityRow& row = run.Activity().Row(index);
        // Rows whose icon is Sending or None are passed over; a row that changes again later is
        // printed again.
        if (row.icon != ActivityIcon::Sending && row.icon != ActivityIcon::None)
            out << TerminalText(row.engineName) << "\t" << TerminalText(row.type) << "\t" << TerminalText(row.result)
                << "\n";
    }));
    // Each entry's tallies once its report, history line and last-submission date are written.
    printing.push_back(submission.EntryRecorded().Connect(
        [&out](const QueueEntryLines& entry, const SubmissionRun::Tallies& counted, bool) {
            out << TerminalText(entry.domain) << " [" << TerminalText(entry.project) << "]\tOK " << counted.ok
                << "\tFailed " << counted.failed << "\tTimeout " << counted.timeout << "\n";
            out.flush();
        }));
    return printing;
}

void WaitForRun(SubmissionService& submission)
{
    SubmissionRun& run = submission.Run();
    QEventLoop loop;
    // Both parts count: a run that is no longer active may still have requests in flight.
    const auto finished = [&] { return !run.Active() && run.RequestsInFlight() == 0; };
    const auto quitWhenFinished = [&] {
        if (finished())
            loop.quit();
    };
    const Subscription queueWatch = submission.Queue().Changed().Connect(quitWhenFinished);
    const Subscription runWatch = run.Changed().Connect(quitWhenFinished);
    // quit() does nothing to a loop that has not started, so a finished run must not enter exec().
    if (!finished())
        loop.exec();
}

} // namespace halvora::cli
