// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace halvora {
class Workspace;
}

namespace halvora::ui {

class TForm1;

// Puts the Reports page and the submission history grid into the main window and registers the
// report preview (Reports > Preview) and Clear History commands.
void WireReports(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
