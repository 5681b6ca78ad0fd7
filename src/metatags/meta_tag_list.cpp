// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_tag_list.h"

#include "core/ini_file.h"
#include "core/text.h"
#include "metatags/meta_tag_rules.h"

namespace halvora {

// Reads the known tags from a definition file and turns a project file's values into finished
// elements. LoadMetaTagList fills the ordered names and the map of definitions, MetaTagElements
// walks the names and asks Definition for each included tag's type, and JoinMetaTagElements puts
// the results into one block. A name without a definition gets one shared empty object, so callers
// need no null check.
const MetaTagDefinition& MetaTagList::Definition(const std::string& name) const
{
    static const MetaTagDefinition none;
    const auto found = definitions.find(name);
    return found == definitions.end() ? none : found->second;
}

MetaTagList LoadMetaTagList(const std::string& path)
{
    const IniFile file(path);
    MetaTagList list;
    file.ReadSection("Tags", list.names);
    for (const std::string& name : list.names) {
        MetaTagDefinition definition;
        definition.hint = file.ReadString(name, "hint", "");
        definition.content = file.ReadString(name, "content", "");
        definition.list = file.ReadString(name, "list", "");
        definition.type = file.ReadString(name, "type", "");
        // Should a name be listed twice, emplace keeps the definition that came first.
        list.definitions.emplace(name, std::move(definition));
    }
    return list;
}

std::vector<std::string> MetaTagChoices(std::string_view list)
{
    if (list.empty())
        return {};
    return Split(list, ',');
}

std::vector<std::string> MetaTagElements(const MetaTagList& tags, const IniFile& projectFile)
{
    std::vector<std::string> elements;
    for (const std::string& name : tags.names) {
        // The flag's key is the tag's name plus the suffix: "Title" is switched on by "Titleck"
        // and its text is read from "Title". Without the flag the tag is left out.
        if (!projectFile.ReadBool(kMetaTagsSection, name + std::string(kIncludeSuffix), false))
            continue;
        const std::string value = projectFile.ReadString(kMetaTagsSection, name, "");
        elements.push_back(BuildMetaTag(name, value, tags.Definition(name).type));
    }
    return elements;
}

std::string JoinMetaTagElements(const std::vector<std::string>& elements, std::string_view lineEnd)
{
    std::string block;
    for (const std::string& element : elements) {
        block += element;
        block += lineEnd;
    }
    return block;
}

} // namespace halvora
