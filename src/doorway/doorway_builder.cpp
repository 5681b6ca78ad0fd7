// SPDX-License-Identifier: GPL-3.0-or-later
#include "doorway/doorway_builder.h"

#include "core/app_paths.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"
#include "metatags/meta_source.h"
#include "metatags/meta_tag_creator.h"
#include "metatags/meta_tag_editor.h"
#include "metatags/meta_tag_list.h"
#include "store/project_lists.h"
#include "store/project_record.h"
#include "store/project_store.h"

namespace halvora {

namespace {

// A stored text: its bytes without the line break that ends its last line.
std::string LoadText(const std::string& path, const std::string& fallback)
{
    std::optional<std::string> bytes = ReadFileBytes(path);
    // Only a file that cannot be read gives the fallback; an existing empty file gives an empty
    // text.
    if (!bytes)
        return fallback;
    std::string text = std::move(*bytes);
    // Takes off a single line end, LF before CR, so blank lines above it stay: a text ending in
    // two CR LF pairs keeps the first.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

// Compares before writing, so a file that already holds these bytes is not touched. A missing file
// reads as no value, which differs from any text, so it is created.
void StoreText(const std::string& path, std::string_view text)
{
    const std::string bytes = SaveAsText(text);
    if (ReadFileBytes(path) != bytes)
        WriteFileAtomic(path, bytes);
}

} // namespace

// The four collaborators are held by reference and must outlive the builder; the folder is kept as
// its own string.
DoorwayBuilder::DoorwayBuilder(Settings& settings, ProjectLists& lists, const MetaTagCreator& metaTags,
                               Dialogs& dialogs, std::string appDir)
    : m_settings(settings), m_lists(lists), m_metaTags(metaTags), m_dialogs(dialogs), m_appDir(std::move(appDir))
{
}

void DoorwayBuilder::LoadAtStart()
{
    // Comes first because it can throw: the old options and texts then stay, and no change is
    // signalled.
    m_options = LoadDoorwayOptions(m_settings);
    const DoorwayTexts defaults = DefaultDoorwayTexts();
    // Each text falls back on its own, so one missing file does not replace the other two texts.
    m_texts.header = LoadText(AppPath(m_appDir, paths::kDoorHeader), defaults.header);
    m_texts.body = LoadText(AppPath(m_appDir, paths::kDoorContent), defaults.body);
    m_texts.footer = LoadText(AppPath(m_appDir, paths::kDoorFooter), defaults.footer);
    m_changed.Emit();
}

void DoorwayBuilder::EditOptions(const DoorwayOptions& options)
{
    m_options = options;
    // Line breaks are taken out here because the face names later go into the settings file as
    // single values.
    m_options.titleFont.face = SingleLine(m_options.titleFont.face);
    m_options.bodyFont.face = SingleLine(m_options.bodyFont.face);
    m_changed.Emit();
}

void DoorwayBuilder::EditTexts(const DoorwayTexts& texts)
{
    m_texts = texts;
    m_changed.Emit();
}

void DoorwayBuilder::SelectTemplate(int index)
{
    // Indexes outside 0 to 7 become -1, "none selected", which DoorPreClick later turns into the
    // first template.
    m_template = index >= 0 && index < kTemplateCount ? index : -1;
    m_changed.Emit();
}

std::string DoorwayBuilder::TemplatePath(int index) const
{
    // Files are numbered from 1, so index 0 gives "template1.html". The index is not checked here;
    // callers must pass one in range.
    return AppPath(m_appDir,
                   std::string(paths::kDoorwayTemplates) + "\\template" + std::to_string(index + 1) + ".html");
}

std::string DoorwayBuilder::ThumbnailPath(int index) const
{
    return AppPath(m_appDir, std::string(paths::kDoorwayTemplates) + "\\template" + std::to_string(index + 1) + ".png");
}

std::string DoorwayBuilder::PreviewPath() const
{
    return AppPath(m_appDir, paths::kDoorwayPreview);
}

DoorwayProject DoorwayBuilder::ProjectValues() const
{
    DoorwayProject project;
    // Without a current project all values stay empty. BuildPage still produces a page then, and
    // shows its message because the title is empty.
    if (!m_lists.HasCurrentProject())
        return project;
    const IniFile file(m_lists.Store().ProjectFilePath(m_lists.CurrentDomain(), m_lists.CurrentProjectFile()));
    project.title = file.ReadString(kMetaTagsSection, "title", "");
    project.description = file.ReadString(kMetaTagsSection, "description", "");
    project.copyright = file.ReadString(kMetaTagsSection, "copyright", "");
    project.keywords = file.ReadString(kMetaTagsSection, "keywords", "");
    // The two addresses have different sources: this one is read from the project file, from the
    // section named after that file, while the editor's comes from the current record in the
    // lists.
    project.storedUrl = file.ReadString(m_lists.CurrentProjectFile(), projectkeys::kUrl, "");
    project.editorUrl = m_lists.CurrentProject().url;
    return project;
}

std::string DoorwayBuilder::BuildPage(int index)
{
    const std::string path = TemplatePath(index);
    // A folder is refused before the read so that the error names the real cause.
    if (DirectoryExists(path))
        throw CannotOpenFile(path, "It is a folder.");
    const std::optional<std::string> templateText = ReadFileBytes(path);
    if (!templateText)
        throw CannotOpenFile(path, "The system cannot find the file specified.");
    // The limit is shared with the meta tag editor. The message gives it in units of 1024 * 1024
    // bytes, rounded down.
    if (templateText->size() > MetaTagEditor::kMaxSourceBytes)
        throw CannotOpenFile(path, ReplaceAll(MessageText(msg::kPageTooLarge), "$count",
                                              std::to_string(MetaTagEditor::kMaxSourceBytes / (1024 * 1024))));
    const DoorwayProject project = ProjectValues();
    // The block straight from the creator: the meta tag editor's page is left alone.
    const std::string metaTags = JoinMetaTagElements(m_metaTags.MetaTagElements(), "\r\n");
    std::string page = BuildDoorwayPage(*templateText, m_texts, m_options, metaTags, project);
    // An empty title only brings up the message; the finished page is returned all the same.
    if (project.title.empty())
        m_dialogs.Execute(MessageText(msg::kDoorwayIncomplete), DialogType::Error, ButtonOk);
    return page;
}

void DoorwayBuilder::DoorPreClick()
{
    // This selection signals a change of its own and remains even if the build below throws.
    if (m_template < 0)
        SelectTemplate(0);
    // The whole page is built before anything is written, so a failed build leaves the preview
    // file, the kept page and the save state as they were.
    const std::string page = SaveAsText(BuildPage(m_template));
    const std::string path = PreviewPath();
    if (ReadFileBytes(path) != page)
        WriteFileAtomic(path, page);
    // Reached only once the file holds this page, so an enabled save means that a preview has been
    // made. Later edits of options or texts do not rebuild it; saving copies the last preview.
    m_preview = page;
    m_saveEnabled = true;
    m_changed.Emit();
}

void DoorwayBuilder::DoorSaveClick()
{
    if (!m_saveEnabled)
        return;
    const auto path = m_dialogs.ChooseSaveFile(MessageText(msg::kHtmlDocument), HtmlFileTypes(), "");
    // No path from the dialog means that nothing is saved.
    if (path)
        SaveAs(WithDefaultExtension(*path, "html"));
}

void DoorwayBuilder::SaveAs(const std::string& path) const
{
    if (DirectoryExists(path))
        throw CannotOpenFile(path, "It is a folder.");
    // The copy comes from the file, not from the page kept in memory, so it needs a preview file
    // on disk.
    const std::optional<std::string> preview = ReadFileBytes(PreviewPath());
    if (!preview)
        throw CannotOpenFile(PreviewPath(), "The system cannot find the file specified.");
    const std::string bytes = SaveAsText(*preview);
    if (ReadFileBytes(path) != bytes)
        WriteFileAtomic(path, bytes);
}

void DoorwayBuilder::SaveDoorPropClick()
{
    // The options go first, then the three texts in turn. If a write throws, the ones before it
    // stay stored and the ones after it are not tried.
    SaveDoorwayOptions(m_settings, m_options);
    StoreText(AppPath(m_appDir, paths::kDoorHeader), m_texts.header);
    StoreText(AppPath(m_appDir, paths::kDoorContent), m_texts.body);
    StoreText(AppPath(m_appDir, paths::kDoorFooter), m_texts.footer);
}

bool DoorwayBuilder::MayNavigate(std::string_view address)
{
    return address.find("temp.html") != std::string_view::npos;
}

} // namespace halvora
