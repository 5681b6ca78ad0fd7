// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "doorway/doorway_options.h"
#include "doorway/doorway_page.h"

#include <string>
#include <string_view>

namespace halvora {

class Dialogs;
class MetaTagCreator;
class ProjectLists;
class Settings;

// Where the doorway files are, in their stored form.
namespace paths {
inline constexpr std::string_view kDoorwayTemplates = "\\data\\doorways\\templates";
inline constexpr std::string_view kDoorwayPreview = "\\data\\doorways\\templates\\temp.html";
inline constexpr std::string_view kDoorHeader = "\\data\\doorheader.htm";
inline constexpr std::string_view kDoorContent = "\\data\\doorcontent.htm";
inline constexpr std::string_view kDoorFooter = "\\data\\doorfooter.htm";
} // namespace paths

// The Doorways tab without its widgets: the page options and the three texts as edited, the
// selected template, the build of the current project's page into the preview file, saving a copy
// of it, and storing the options and texts.
class DoorwayBuilder final {
public:
    static constexpr int kTemplateCount = 8;

    DoorwayBuilder(Settings& settings, ProjectLists& lists, const MetaTagCreator& metaTags, Dialogs& dialogs,
                   std::string appDir);
    DoorwayBuilder(const DoorwayBuilder&) = delete;
    DoorwayBuilder& operator=(const DoorwayBuilder&) = delete;

    // Start-up: the options from [Doorway] of the settings file (throws PlatformError when a
    // colour is not hexadecimal), and each text from its file when the file exists.
    void LoadAtStart();

    const DoorwayOptions& Options() const { return m_options; }
    // An edit of the options; kept in memory until "Save Properties".
    void EditOptions(const DoorwayOptions& options);
    const DoorwayTexts& Texts() const { return m_texts; }
    void EditTexts(const DoorwayTexts& texts);

    // "Select Table Style": entry i (from 0) uses template i + 1; -1 when none is selected.
    int SelectedTemplate() const { return m_template; }
    void SelectTemplate(int index);
    std::string TemplatePath(int index) const;
    std::string ThumbnailPath(int index) const;
    std::string PreviewPath() const;

    // The current project's page from template `index`, with message 176 when its Title meta tag
    // is empty. Throws PlatformError when the template cannot be read.
    std::string BuildPage(int index);

    // "Preview": builds the page from the selected template (the first when none is), writes the
    // preview file and enables "Save As". Throws PlatformError when the template cannot be read
    // (nothing is written then) or the preview cannot be written.
    void DoorPreClick();
    // The page last previewed, as written to the preview file.
    const std::string& PreviewPage() const { return m_preview; }
    bool SaveEnabled() const { return m_saveEnabled; }
    // "Save As": the save-file dialog, then SaveAs.
    void DoorSaveClick();
    // A copy of the preview file, line by line. Throws PlatformError when it cannot be read or
    // the copy cannot be written.
    void SaveAs(const std::string& path) const;
    // "Save Properties": writes the options and the three texts. Throws PlatformError.
    void SaveDoorPropClick();

    // The preview's navigation filter: only the preview file itself may be shown.
    static bool MayNavigate(std::string_view address);

    // The options, the texts, the template or the preview changed.
    Signal<>& Changed() { return m_changed; }

private:
    DoorwayProject ProjectValues() const;

    Settings& m_settings;
    ProjectLists& m_lists;
    const MetaTagCreator& m_metaTags;
    Dialogs& m_dialogs;
    std::string m_appDir;
    DoorwayOptions m_options;
    DoorwayTexts m_texts = DefaultDoorwayTexts();
    int m_template = -1;
    std::string m_preview;
    bool m_saveEnabled = false;
    Signal<> m_changed;
};

} // namespace halvora
