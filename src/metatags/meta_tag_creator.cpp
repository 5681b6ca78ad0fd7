// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_tag_creator.h"

#include "core/app_paths.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"
#include "store/project_lists.h"
#include "store/project_store.h"

namespace halvora {

// Holds the state of a tag panel over the project selected in the project lists, and writes edits
// through to that project's file. LoadMetaTagList has to run first, then ProjectSelected for each
// new project, which reads the check marks and selects the first tag. Selecting a tag reads its
// value from the file, while typing, choosing or copying goes through TagValueChange, which
// cleans, shows and stores it. Both ways meet in ShowValue, which works out the counters, messages
// and element. The block of included tags is built from the file, not from the members.
MetaTagCreator::MetaTagCreator(ProjectLists& lists, std::string appDir)
    : m_lists(lists), m_appDir(std::move(appDir)), m_tagName(MessageText(msg::kMetaNone))
{
    m_state.warnings = m_tagName;
    m_state.hints = m_tagName;
}

void MetaTagCreator::LoadMetaTagList()
{
    m_tags = halvora::LoadMetaTagList(AppPath(m_appDir, paths::kMetaTags));
    // The check marks run parallel to the names, one for each, so HasTag is a sufficient range
    // check for both vectors.
    m_checkMarks.assign(m_tags.names.size(), false);
    m_selected = -1;
    m_changed.Emit();
}

std::string MetaTagCreator::ProjectPath() const
{
    return m_lists.Store().ProjectFilePath(m_lists.CurrentDomain(), m_lists.CurrentProjectFile());
}

void MetaTagCreator::ProjectSelected()
{
    // The marks are read before the selection because TagListClick takes m_include from them.
    LoadProjectMetaFlags();
    if (!m_tags.names.empty())
        TagListClick(0);
    m_changed.Emit();
}

void MetaTagCreator::LoadProjectMetaFlags()
{
    // Clearing first leaves no marks of the previous project when none is selected now. A flag
    // missing from the file reads as false.
    m_checkMarks.assign(m_tags.names.size(), false);
    if (m_lists.HasCurrentProject()) {
        const IniFile file(ProjectPath());
        for (std::size_t i = 0; i < m_tags.names.size(); ++i)
            m_checkMarks[i] = file.ReadBool(kMetaTagsSection, m_tags.names[i] + std::string(kIncludeSuffix), false);
    }
    if (HasTag(m_selected))
        m_include = m_checkMarks[static_cast<std::size_t>(m_selected)];
    m_changed.Emit();
}

std::size_t MetaTagCreator::ValueLimit() const
{
    // Here 0 stands for no selected tag, so TagValueChange tests HasTag before it cuts; otherwise
    // the whole text would be cut to nothing.
    return HasTag(m_selected) ? MaxValueBytes(m_tags.names[static_cast<std::size_t>(m_selected)]) : 0;
}

void MetaTagCreator::TagListClick(int index)
{
    // An index out of range keeps the old selection, whose value is then read again from the file.
    if (HasTag(index))
        m_selected = index;
    if (m_lists.HasCurrentProject() && HasTag(m_selected)) {
        const std::string& name = m_tags.names[static_cast<std::size_t>(m_selected)];
        m_tagName = name;
        const MetaTagDefinition& definition = m_tags.Definition(name);
        if (definition.content == "list") {
            m_editor = ValueEditor::List;
            m_choices = MetaTagChoices(definition.list);
        } else if (definition.content == "text") {
            m_editor = ValueEditor::Text;
        }
        // Name and type must be set before ShowValue, which reads both to build the state and the
        // element.
        m_type = definition.type;
        // The value is shown (counters, messages, element) even when it equals the one before:
        // the rules and the element belong to the newly selected tag.
        ShowValue(IniFile(ProjectPath()).ReadString(kMetaTagsSection, name, ""));
        m_include = m_checkMarks[static_cast<std::size_t>(m_selected)];
        // This has to follow ShowValue, which replaces m_state. The tag's own hint only fills in
        // when the rules gave none, so a hint about the value wins.
        if (!definition.hint.empty() && m_state.hints == MessageText(msg::kMetaNone))
            m_state.hints = definition.hint;
    }
    m_copyVisible = m_tagName == "Title" || m_tagName == "Description" || m_tagName == "Keywords";
    m_changed.Emit();
}

void MetaTagCreator::ShowValue(std::string value)
{
    m_value = std::move(value);
    m_state = EvaluateTagValue(m_tagName, m_value);
    if (!HasTag(m_selected) && !m_tags.names.empty())
        m_selected = 0;
    // The list's name is used when a tag is selected; with an empty list the name line stands in.
    m_tagView = HasTag(m_selected) ? BuildMetaTag(m_tags.names[static_cast<std::size_t>(m_selected)], m_value, m_type)
                                   : BuildMetaTag(m_tagName, m_value, m_type);
}

void MetaTagCreator::TagValueChange(const std::string& value)
{
    if (!HasTag(m_selected) && !m_tags.names.empty())
        m_selected = 0;
    // The edit holds what the project file's line can hold.
    ShowValue(HasTag(m_selected) ? CutBytes(SingleLine(value), ValueLimit()) : SingleLine(value));
    // Listeners are told before the writes, so the panel already shows the new value if a write
    // throws.
    m_changed.Emit();
    if (!m_lists.HasCurrentProject() || !HasTag(m_selected))
        return;
    const std::string& name = m_tags.names[static_cast<std::size_t>(m_selected)];
    m_lists.Store().WriteProjectField(m_lists.CurrentDomain(), m_lists.CurrentProjectFile(), kMetaTagsSection, m_value,
                                      name);
    // The flag is stored with the value, so the file also gets an include entry for a tag whose
    // check box was never clicked.
    WriteFlag(name, m_include);
}

void MetaTagCreator::TagValue2Change(const std::string& text)
{
    // Text equal to the current value is dropped, so a combo that merely repeats the edit causes
    // no second write.
    if (text != m_value)
        TagValueChange(text);
}

void MetaTagCreator::WriteFlag(const std::string& name, bool included)
{
    if (!m_lists.HasCurrentProject())
        return;
    m_lists.Store().WriteProjectField(m_lists.CurrentDomain(), m_lists.CurrentProjectFile(), kMetaTagsSection,
                                      included ? kProjectTrue : kProjectFalse, name + std::string(kIncludeSuffix));
}

void MetaTagCreator::TagCheckClick(bool checked)
{
    m_include = checked;
    if (!HasTag(m_selected)) {
        m_changed.Emit();
        return;
    }
    // The list's mark and the check box show the same flag, so both change before listeners are
    // told.
    m_checkMarks[static_cast<std::size_t>(m_selected)] = checked;
    m_changed.Emit();
    WriteFlag(m_tags.names[static_cast<std::size_t>(m_selected)], checked);
}

void MetaTagCreator::TagListClickCheck(int index, bool checked)
{
    if (!HasTag(index))
        return;
    m_checkMarks[static_cast<std::size_t>(index)] = checked;
    // Clicking the mark of another entry must leave the check box alone, since that belongs to the
    // selected tag.
    if (index == m_selected)
        m_include = checked;
    m_changed.Emit();
    WriteFlag(m_tags.names[static_cast<std::size_t>(index)], checked);
}

void MetaTagCreator::MetaCopyClick()
{
    const ProjectRecord& project = m_lists.CurrentProject();
    if (m_tagName == MessageText(msg::kMetaTitle))
        TagValueChange(project.title);
    else if (m_tagName == MessageText(msg::kMetaDescription))
        TagValueChange(project.description);
    else if (m_tagName == MessageText(msg::kMetaKeywords))
        TagValueChange(project.keywords);
}

std::vector<std::string> MetaTagCreator::MetaTagElements() const
{
    if (!m_lists.HasCurrentProject())
        return {};
    // The file is opened anew on each call, so the elements reflect what the edits have stored so
    // far.
    return halvora::MetaTagElements(m_tags, IniFile(ProjectPath()));
}

std::string MetaTagCreator::BuildMetaTagBlock() const
{
    return JoinMetaTagElements(MetaTagElements(), "\r");
}

} // namespace halvora
