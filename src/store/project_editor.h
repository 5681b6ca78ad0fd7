// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class ProjectStore;
struct ProjectRecord;

// The text fields of the project editor, each written through to one key of the project's own
// section.
enum class EditorField {
    Url,
    Title,
    Description,
    Keywords,
    Category,
    FirstName,
    LastName,
    Email,
    AltEmail,
    Company,
    Address1,
    Address2,
    City,
    State,
    Zip,
    Country,
    Phone,
    Fax,
    Password,
};

// The option check boxes of the editor.
enum class EditorOption { SubmitEngines, SubmitFfa, SubmitNetworks, SubmitCustom, GenReport, EmailReport };

struct EditorFieldInfo {
    EditorField field;
    std::string_view control; // object name of the edit
    std::string_view key;     // key in the project file
    std::size_t maxBytes;     // longest text the edit accepts; 0 for no limit of its own
};

struct EditorOptionInfo {
    EditorOption option;
    std::string_view control; // object name of the check box, also its key
};

// Every text field in the order of the editor's table, and every option.
const std::vector<EditorFieldInfo>& EditorFields();
// The longest text a field takes, in bytes of UTF-8: its own limit, and never more than its line
// of the project file holds (the key and "=" counted; for the password, what its sealed form
// leaves), so that what the field shows is what is kept.
std::size_t FieldRoom(EditorField field);
// The room of a value on a line of an INI file after "key=".
std::size_t LineRoom(std::string_view key);
const std::vector<EditorOptionInfo>& EditorOptions();
const EditorFieldInfo& InfoOf(EditorField field);
std::string_view KeyOf(EditorOption option);

// A field's value in a loaded record, and the record updated with a new value.
std::string FieldValue(const ProjectRecord& record, EditorField field);
void SetFieldValue(ProjectRecord& record, EditorField field, std::string value);
bool OptionValue(const ProjectRecord& record, EditorOption option);
void SetOptionValue(ProjectRecord& record, EditorOption option, bool value);

// The editor's category list (each name once).
const std::vector<std::string>& EditorCategories();

// A counter beside a field: the number it shows and whether its border is red (else green).
struct CounterState {
    int value = 0;
    bool red = false;
};

// Title and description: the text's length in characters (CharacterCount), red above 60 and 250.
CounterState TitleCounter(std::string_view title);
CounterState DescriptionCounter(std::string_view description);
// Keywords: the number of "," plus one (0 for an empty text), red above 250.
CounterState KeywordCounter(std::string_view keywords);
// The keyword list of the ranking check: every piece between commas, trimmed, in order; an empty
// text gives one empty piece.
std::vector<std::string> RankingKeywords(std::string_view keywords);

// The geometry rule of the fields panel: a main window at most 490 pixels high shows the panel at
// the top of its scroll box with a height of 325 pixels; a taller one lets it fill the box. The
// counters keep their left edge 65 pixels left of the panel's right edge.
struct FieldsPanelLayout {
    bool fillsScrollBox = true;
    int height = 0; // when it does not fill the box
};
FieldsPanelLayout FieldsPanelLayoutFor(int windowHeight);
inline constexpr int kCounterOffset = 65;

// Writes one field of a project through to its file: the value as the field holds it (made single
// line), the password in its protected form. Returns whether the file changed; throws
// PlatformError when the write fails.
bool WriteEditorField(ProjectStore& store, std::string_view domain, std::string_view projectFile, EditorField field,
                      std::string_view text);
// Writes an option as "-1" (checked) or "0".
bool WriteEditorOption(ProjectStore& store, std::string_view domain, std::string_view projectFile, EditorOption option,
                       bool checked);

} // namespace halvora
