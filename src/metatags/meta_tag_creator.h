// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "metatags/meta_tag_list.h"
#include "metatags/meta_tag_rules.h"

#include <cstddef>
#include <string>
#include <vector>

namespace halvora {

class ProjectLists;

// The "MetaTag Creator" panel without its widgets: the tag list with the current project's check
// marks, the selected tag with its value editor, counters, warnings and hints, the element of the
// selected tag, and the block of all included tags. It always works on the project selected in
// the project lists; every edit is written to that project's file at once.
class MetaTagCreator final {
public:
    // Which of the two value editors shows: the edit (`TagValue`) or the combo (`TagValue2`).
    enum class ValueEditor { Text, List };

    MetaTagCreator(ProjectLists& lists, std::string appDir);
    MetaTagCreator(const MetaTagCreator&) = delete;
    MetaTagCreator& operator=(const MetaTagCreator&) = delete;

    // Start-up: the tag list and definitions from "\data\metatags.czc" (a missing file gives none).
    void LoadMetaTagList();
    // A project was selected: its check marks, then the first tag is selected.
    void ProjectSelected();
    // The check marks from the project's "MetaTags" section; cleared without a project.
    void LoadProjectMetaFlags();

    const MetaTagList& Tags() const { return m_tags; }
    const std::vector<bool>& CheckMarks() const { return m_checkMarks; }
    int SelectedTag() const { return m_selected; }
    // The name line: the selected tag's name, "None" before any selection.
    const std::string& TagName() const { return m_tagName; }
    const std::string& CurrentType() const { return m_type; }
    ValueEditor Editor() const { return m_editor; }
    const std::vector<std::string>& Choices() const { return m_choices; }
    // The value shown in the edit (and the combo).
    const std::string& Value() const { return m_value; }
    // The longest value the selected tag can store, in bytes.
    std::size_t ValueLimit() const;
    bool IncludeChecked() const { return m_include; }
    // Counters, "Warnings:" and "Hints:".
    const TagValueState& State() const { return m_state; }
    // "Meta Tag Viewer": the element of the selected tag.
    const std::string& TagView() const { return m_tagView; }
    // "Copy from project" shows for Title, Description and Keywords.
    bool MetaCopyVisible() const { return m_copyVisible; }

    // --- The panel's handlers. Those that write throw PlatformError when the project file cannot
    // be written; the panel shows the new state all the same.
    // A tag was selected in the list: shows its value, editor, check mark and hint. Writes nothing.
    void TagListClick(int index);
    // The user changed the edit's text: shows and stores the value and the include flag.
    void TagValueChange(const std::string& value);
    // The user chose or typed in the combo: its text goes into the edit and is stored.
    void TagValue2Change(const std::string& text);
    // The include check box: the selected entry's check mark and its stored flag follow it.
    void TagCheckClick(bool checked);
    // A check mark clicked in the list: that entry's stored flag follows it.
    void TagListClickCheck(int index, bool checked);
    // The project's title, description or keywords into the edit, stored like a typed value.
    void MetaCopyClick();

    // The elements of the current project's included tags, in list order (none without a project).
    std::vector<std::string> MetaTagElements() const;
    // The block that the meta tag editor pastes and injects: each element followed by a CR.
    std::string BuildMetaTagBlock() const;

    // The panel's state changed.
    Signal<>& Changed() { return m_changed; }

private:
    bool HasTag(int index) const { return index >= 0 && index < static_cast<int>(m_tags.names.size()); }
    std::string ProjectPath() const;
    // Steps of an edit change that show the value: counters, messages, the element.
    void ShowValue(std::string value);
    void WriteFlag(const std::string& name, bool included);

    ProjectLists& m_lists;
    std::string m_appDir;
    MetaTagList m_tags;
    std::vector<bool> m_checkMarks;
    int m_selected = -1;
    std::string m_tagName;
    std::string m_type;
    ValueEditor m_editor = ValueEditor::Text;
    std::vector<std::string> m_choices;
    std::string m_value;
    bool m_include = false;
    TagValueState m_state;
    std::string m_tagView;
    bool m_copyVisible = false;
    Signal<> m_changed;
};

} // namespace halvora
