// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_options.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "reports/report_preview.h"

#include <algorithm>

namespace halvora {

namespace {
// Values outside the limits move to the nearest one: -3 becomes 0 and 25 becomes 10.
int InRange(int value)
{
    return std::clamp(value, ReportOptions::kMinValue, ReportOptions::kMaxValue);
}
} // namespace

// Only the three numbers are clamped, and only in the returned copy; the stored settings are not
// changed.
ReportOptions LoadReportOptions(const Settings& settings)
{
    ReportOptions options;
    options.border = InRange(settings.Get(keys::kReportBorder));
    options.bands = settings.Get(keys::kBands);
    options.cellpadding = InRange(settings.Get(keys::kReportCellpadding));
    options.cellspacing = InRange(settings.Get(keys::kReportCellspacing));
    options.templateFile = settings.TemplateFile();
    return options;
}

// The numbers are stored as they are given. The limits apply on loading, so a stored border of 12
// comes back as 10.
void SaveReportOptions(Settings& settings, const ReportOptions& options)
{
    settings.Set(keys::kReportBorder, options.border);
    settings.Set(keys::kReportCellpadding, options.cellpadding);
    settings.Set(keys::kReportCellspacing, options.cellspacing);
    settings.SetTemplateFile(options.templateFile);
    settings.Set(keys::kBands, options.bands);
}

// The patterns stand twice in each filter entry, as the visible description and in the parentheses
// the dialog reads.
TemplateChoice TemplateFileChoice(const std::string& appDir)
{
    TemplateChoice choice;
    choice.title = MessageText(msg::kTemplateFileType);
    choice.filter = "*.htm *.html (*.htm *.html);;*.shtm *.shtml (*.shtm *.shtml);;*.asp (*.asp);;"
                    "*.php *.php3 (*.php *.php3);;*.cfm (*.cfm);;" +
                    MessageText(msg::kAllFilesType) + " (*)";
    choice.startFolder = AppPath(appDir, paths::kDomainsFolder);
    return choice;
}

// Settings, dialogs, clock and date texts are held by reference and must outlive the editor. Until
// Load is called the options are the struct's defaults with the default template.
ReportOptionsEditor::ReportOptionsEditor(Settings& settings, std::string appDir, Dialogs& dialogs, const Clock& clock,
                                         const DateTexts& dates)
    : m_settings(settings), m_appDir(std::move(appDir)), m_dialogs(dialogs), m_clock(clock), m_dates(dates)
{
    m_options.templateFile = m_settings.DefaultTemplateFile();
}

// Replaces edits that were not saved.
void ReportOptionsEditor::Load()
{
    m_options = LoadReportOptions(m_settings);
    m_saveEnabled = false;
}

// The new values are neither clamped nor compared with the old ones, so passing equal options
// enables saving too.
void ReportOptionsEditor::Edit(const ReportOptions& options)
{
    m_options = options;
    m_saveEnabled = true;
}

bool ReportOptionsEditor::ChooseTemplate()
{
    const TemplateChoice choice = TemplateFileChoice(m_appDir);
    const std::optional<std::string> chosen = m_dialogs.ChooseOpenFile(choice.title, choice.filter, choice.startFolder);
    // An empty path counts as a cancelled choice, which keeps the current template.
    if (!chosen || chosen->empty())
        return false;
    m_options.templateFile = *chosen;
    m_saveEnabled = true;
    return true;
}

// The flag is cleared after the write, so an exception skips that step and the edits can still be
// saved.
void ReportOptionsEditor::Save()
{
    SaveReportOptions(m_settings, m_options);
    m_saveEnabled = false;
}

std::string ReportOptionsEditor::PreviewPath() const
{
    return AppPath(m_appDir, kPreviewFile);
}

// Uses the live options, including unsaved edits. The clock is read once, so date and time belong
// to the same moment even around midnight.
void ReportOptionsEditor::Preview()
{
    const LocalDateTime now = m_clock.Now();
    BuildPreview(m_appDir, m_options, m_dates.FormatDate(now.date) + " " + m_dates.FormatTime(now.time), m_dialogs);
}

} // namespace halvora
