// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <iosfwd>
#include <vector>

namespace halvora {
class SubmissionService;
}

namespace halvora::cli {

// Prints a submission run as the commands show it: a line per target as it ends (name, type and
// result, separated by tabs) and each entry's tallies once it is recorded. The printing lasts as
// long as the returned subscriptions.
std::vector<Subscription> PrintRun(SubmissionService& submission, std::ostream& out);

// Runs the event loop until the run has ended and no request is in flight.
void WaitForRun(SubmissionService& submission);

} // namespace halvora::cli
