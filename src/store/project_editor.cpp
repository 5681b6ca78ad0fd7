// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/project_editor.h"

#include "core/ini_file.h"
#include "core/text.h"
#include "store/project_record.h"
#include "store/project_store.h"

#include <algorithm>
#include <stdexcept>

namespace halvora {

namespace {

// Connects the editor's fields and check boxes with the project record in memory and the project
// file on disk. Two tables give each field or option its control name and file key, and two
// switches give its member in the record. Setting a value changes the record alone; the write
// functions at the end go to the store and leave the record untouched, so a caller that wants both
// in step has to call both. The counters, the keyword split and the panel layout are plain
// calculations without shared state.
constexpr int kTitleLimit = 60;
constexpr int kDescriptionLimit = 250;
constexpr int kKeywordLimit = 250;

// Limits in bytes, which cap what an edit accepts; the three limits above only turn a counter red.
constexpr std::size_t kUrlBytes = 100;
constexpr std::size_t kContactBytes = 60;

} // namespace

const std::vector<EditorFieldInfo>& EditorFields()
{
    using namespace projectkeys;
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. A 0 in the last column means no limit of the field's own, not a field that takes
    // nothing; FieldRoom then falls back on the room of the line.
    static const std::vector<EditorFieldInfo> fields = {
        {EditorField::Url, "urllist", kUrl, kUrlBytes},
        {EditorField::Title, "title", kTitle, 0},
        {EditorField::Description, "Description", kDescription, 0},
        {EditorField::Keywords, "Key1", kKeywords, 0},
        {EditorField::Category, "catagory", kCategory, 0},
        {EditorField::FirstName, "name", kFirstName, kContactBytes},
        {EditorField::LastName, "LastN", kLastName, kContactBytes},
        {EditorField::Email, "email", kEmail, kContactBytes},
        {EditorField::AltEmail, "alt_email", kAltEmail, kContactBytes},
        {EditorField::Company, "Company", kCompany, kContactBytes},
        {EditorField::Address1, "Address1", kAddress1, kContactBytes},
        {EditorField::Address2, "Address2", kAddress2, kContactBytes},
        {EditorField::City, "City", kCity, kContactBytes},
        {EditorField::State, "State", kState, kContactBytes},
        {EditorField::Zip, "Zip", kZip, kContactBytes},
        {EditorField::Country, "Country", kCountry, kContactBytes},
        {EditorField::Phone, "Phone", kPhone, kContactBytes},
        {EditorField::Fax, "Fax", kFax, kContactBytes},
        {EditorField::Password, "Password", kPassword, kContactBytes},
    };
    return fields;
}

std::size_t LineRoom(std::string_view key)
{
    // The 1 is the "=": a key of 5 bytes leaves kMaxLine - 6 for the value. The arithmetic is
    // unsigned, so the key must be shorter than kMaxLine.
    return IniFile::kMaxLine - key.size() - 1;
}

std::size_t FieldRoom(EditorField field)
{
    const EditorFieldInfo& info = InfoOf(field);
    // The password is stored in a sealed form, so its room comes from the store's own figure and
    // not from the plain length of the line. The smaller of this and the table's limit wins.
    const std::size_t line = field == EditorField::Password ? MaxProjectPasswordBytes() : LineRoom(info.key);
    return info.maxBytes == 0 ? line : std::min(info.maxBytes, line);
}

const std::vector<EditorOptionInfo>& EditorOptions()
{
    static const std::vector<EditorOptionInfo> options = {
        {EditorOption::SubmitEngines, projectkeys::kSubmitEngines},
        {EditorOption::SubmitFfa, projectkeys::kSubmitFfa},
        {EditorOption::SubmitNetworks, projectkeys::kSubmitNetworks},
        {EditorOption::SubmitCustom, projectkeys::kSubmitCustom},
        {EditorOption::GenReport, projectkeys::kGenReport},
        {EditorOption::EmailReport, projectkeys::kEmailReport},
    };
    return options;
}

const EditorFieldInfo& InfoOf(EditorField field)
{
    const auto& fields = EditorFields();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [field](const EditorFieldInfo& info) { return info.field == field; });
    if (found == fields.end())
        throw std::logic_error("unknown editor field");
    return *found;
}

std::string_view KeyOf(EditorOption option)
{
    for (const EditorOptionInfo& info : EditorOptions())
        if (info.option == option)
            return info.control;
    throw std::logic_error("unknown editor option");
}

namespace {

// One switch serves reading and writing: for a const record the result points to a const member,
// for a mutable one it can be assigned through. The deduced return type also requires the members
// named here to share one type. A new EditorField needs a case here and a row in EditorFields,
// otherwise the lookups throw logic_error.
template <class Record>
auto* FieldOf(Record& r, EditorField field)
{
    switch (field) {
    case EditorField::Url: return &r.url;
    case EditorField::Title: return &r.title;
    case EditorField::Description: return &r.description;
    case EditorField::Keywords: return &r.keywords;
    case EditorField::Category: return &r.category;
    case EditorField::FirstName: return &r.firstName;
    case EditorField::LastName: return &r.lastName;
    case EditorField::Email: return &r.email;
    case EditorField::AltEmail: return &r.altEmail;
    case EditorField::Company: return &r.company;
    case EditorField::Address1: return &r.address1;
    case EditorField::Address2: return &r.address2;
    case EditorField::City: return &r.city;
    case EditorField::State: return &r.state;
    case EditorField::Zip: return &r.zip;
    case EditorField::Country: return &r.country;
    case EditorField::Phone: return &r.phone;
    case EditorField::Fax: return &r.fax;
    case EditorField::Password: return &r.password;
    }
    throw std::logic_error("unknown editor field");
}

// Works like FieldOf for the check boxes: the constness of the record carries over to the pointer,
// and a new option needs a case here as well as a row in EditorOptions.
template <class Record>
auto* OptionOf(Record& r, EditorOption option)
{
    switch (option) {
    case EditorOption::SubmitEngines: return &r.submitEngines;
    case EditorOption::SubmitFfa: return &r.submitFfa;
    case EditorOption::SubmitNetworks: return &r.submitNetworks;
    case EditorOption::SubmitCustom: return &r.submitCustom;
    case EditorOption::GenReport: return &r.genReport;
    case EditorOption::EmailReport: return &r.emailReport;
    }
    throw std::logic_error("unknown editor option");
}

} // namespace

std::string FieldValue(const ProjectRecord& record, EditorField field)
{
    return *FieldOf(record, field);
}

void SetFieldValue(ProjectRecord& record, EditorField field, std::string value)
{
    *FieldOf(record, field) = std::move(value);
}

bool OptionValue(const ProjectRecord& record, EditorOption option)
{
    return *OptionOf(record, option);
}

void SetOptionValue(ProjectRecord& record, EditorOption option, bool value)
{
    *OptionOf(record, option) = value;
}

const std::vector<std::string>& EditorCategories()
{
    static const std::vector<std::string> categories = {
        "Automotive",    "Business",      "Communications", "Community",      "Computers",     "Consumer",
        "Education",     "Employment",    "Entertainment",  "Finance",        "Government",    "Health",
        "Internet",      "Manufacturing", "Media",          "Medical",        "Miscellaneous", "News",
        "Opportunities", "Personal",      "Politics",       "Publishing",     "Recreation",    "Reference",
        "Religion",      "Sci-Tech",      "Services",       "Transportation", "Travel",        "Web_Stuff",
    };
    return categories;
}

CounterState TitleCounter(std::string_view title)
{
    const int length = static_cast<int>(CharacterCount(title));
    // The limit itself is still allowed: 60 characters stay green, 61 turn red. The count is in
    // characters, while FieldRoom measures bytes, so the two can differ for text outside ASCII.
    return {length, length > kTitleLimit};
}

CounterState DescriptionCounter(std::string_view description)
{
    const int length = static_cast<int>(CharacterCount(description));
    return {length, length > kDescriptionLimit};
}

CounterState KeywordCounter(std::string_view keywords)
{
    if (keywords.empty())
        return {0, false};
    // Commas are counted, not words, so empty pieces count too: "a,b" gives 2 and "a,b," gives 3.
    // Red begins at 251, that is, with 250 commas.
    const int count = static_cast<int>(std::count(keywords.begin(), keywords.end(), ',')) + 1;
    return {count, count > kKeywordLimit};
}

std::vector<std::string> RankingKeywords(std::string_view keywords)
{
    std::vector<std::string> pieces;
    if (keywords.empty())
        return pieces;
    // Trimming happens after the split, so blanks around a comma vanish while those inside a
    // phrase stay: "red car , bus" gives "red car" and "bus".
    for (const std::string& piece : Split(keywords, ','))
        pieces.push_back(TrimBlanks(piece));
    return pieces;
}

FieldsPanelLayout FieldsPanelLayoutFor(int windowHeight)
{
    // The boundary belongs to the fixed layout: 490 gives a panel 325 pixels high, 491 fills the
    // box, and the height of 0 then carries no meaning.
    if (windowHeight <= 490)
        return {false, 325};
    return {true, 0};
}

bool WriteEditorField(ProjectStore& store, std::string_view domain, std::string_view projectFile, EditorField field,
                      std::string_view text)
{
    // A project file line holds one value: a line break pasted into a field must not start a key.
    const std::string value = SingleLine(text);
    // The password must branch off before the general call, which would pass it on as ordinary
    // text and not in its protected form. It is made a single line first, like the other fields.
    if (field == EditorField::Password)
        return store.WriteProjectPassword(domain, projectFile, value);
    return store.WriteProjectField(domain, projectFile, projectFile, value, InfoOf(field).key);
}

bool WriteEditorOption(ProjectStore& store, std::string_view domain, std::string_view projectFile, EditorOption option,
                       bool checked)
{
    // The key comes from the option's control name, so renaming a check box in EditorOptions would
    // also change the key under which its state is written.
    return store.WriteProjectField(domain, projectFile, projectFile, checked ? kProjectTrue : kProjectFalse,
                                   KeyOf(option));
}

} // namespace halvora
