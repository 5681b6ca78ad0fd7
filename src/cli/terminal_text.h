// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora::cli {

// Text as the command line prints it: control characters (C0, DEL and the C1 range, which
// terminals read as commands) and bytes that are no valid UTF-8 are written as "\xNN" escapes, so
// that text from servers and files cannot move the cursor, clear the screen or fake a line.
std::string TerminalText(std::string_view text);

} // namespace halvora::cli
