// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace halvora {

class Clock;
class DateTexts;
class Dialogs;
class Settings;

// The options that shape a report, as the Reports page holds them (saved or not).
struct ReportOptions {
    static constexpr int kMinValue = 0;
    static constexpr int kMaxValue = 10;

    int border = 10;
    bool bands = true;
    int cellpadding = 5;
    int cellspacing = 5;
    std::string templateFile;

    bool operator==(const ReportOptions&) const = default;
};

// The stored options ([Report] of the settings file). Numbers outside 0..10 are brought into that
// range, as the page's spin fields show them; an empty template path gives the shipped template.
ReportOptions LoadReportOptions(const Settings& settings);
// Writes all five keys. Throws PlatformError when the settings file cannot be written.
void SaveReportOptions(Settings& settings, const ReportOptions& options);

// The open-file choice of a report template.
struct TemplateChoice {
    std::string title;
    std::string filter; // in the file dialog's "Description (patterns);;..." form
    std::string startFolder;
};
TemplateChoice TemplateFileChoice(const std::string& appDir);

// The Reports page without its widgets: the live option values, the enabled state of
// "Save  Properties", saving, the template choice and the preview.
class ReportOptionsEditor final {
public:
    ReportOptionsEditor(Settings& settings, std::string appDir, Dialogs& dialogs, const Clock& clock,
                        const DateTexts& dates);

    // Fills the options from the settings file (start-up); "Save  Properties" is disabled.
    void Load();

    const ReportOptions& Options() const { return m_options; }
    bool SaveEnabled() const { return m_saveEnabled; }

    // Any edit of an item takes the new values and enables "Save  Properties".
    void Edit(const ReportOptions& options);
    // The browse button of "Template File": a confirmed file becomes the template and enables
    // "Save  Properties"; a cancelled choice changes nothing. Returns whether a file was chosen.
    bool ChooseTemplate();
    // Writes the options and disables "Save  Properties". Throws PlatformError when the settings
    // cannot be written; the button stays enabled then.
    void Save();
    // Writes the preview file with 50 sample rows and opens it with the desktop. Throws
    // PlatformError when the template cannot be read or the preview cannot be written.
    void Preview();

    std::string PreviewPath() const;

private:
    Settings& m_settings;
    std::string m_appDir;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    const DateTexts& m_dates;
    ReportOptions m_options;
    bool m_saveEnabled = false;
};

} // namespace halvora
