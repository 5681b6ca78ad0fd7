// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class IniFile;

// Where the definitions of the known tags are, and the project file section of their values.
inline constexpr std::string_view kMetaTagsSection = "MetaTags";
inline constexpr std::string_view kIncludeSuffix = "ck";

// How a tag is entered and written, from its section of "metatags.czc". Absent keys are empty.
struct MetaTagDefinition {
    std::string hint;
    std::string content; // "text": typed freely; "list": chosen from `list`
    std::string list;    // the choices, separated by ","
    std::string type;    // the attribute written before the tag's name ("name", "http-equiv")
};

// The tag list and the definitions, as read from "metatags.czc" (a missing file gives none).
struct MetaTagList {
    std::vector<std::string> names; // the bare lines of section "Tags", in file order
    std::map<std::string, MetaTagDefinition> definitions;

    const MetaTagDefinition& Definition(const std::string& name) const;
};

MetaTagList LoadMetaTagList(const std::string& path);

// The choices of a list tag: one per piece between commas.
std::vector<std::string> MetaTagChoices(std::string_view list);

// The elements of the included tags of a project file, in the order of the tag list: a tag is
// included when its "ck" key reads true; its value is its key in section "MetaTags" (empty when
// absent).
std::vector<std::string> MetaTagElements(const MetaTagList& tags, const IniFile& projectFile);

// The elements, each followed by `lineEnd`.
std::string JoinMetaTagElements(const std::vector<std::string>& elements, std::string_view lineEnd);

} // namespace halvora
