// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace halvora {

// The recommended length of a tag's value, in characters, and what separates its words.
struct LengthRule {
    int minimum = 0;
    int maximum = 250;
    char separator = ' ';
};

// "Title" 30..60, "Description" 60..150, "Keywords" 100..250 with words between commas, any other
// tag 0..250. Names match exactly, case-sensitively.
LengthRule RuleFor(std::string_view name);

// The number of characters of a value: code points of valid UTF-8, bytes of any other text (a
// Latin-1 value has one byte per character).
int CountCharacters(std::string_view value);

// What the counters and the two message lines show for a value of a tag.
struct TagValueState {
    int characters = 0;
    bool charactersRed = false;
    int words = 0;
    bool wordsRed = false;
    std::string warnings;
    std::string hints;
};

// Characters (red above the maximum), words (separators plus one, 0 for an empty value, red above
// the same maximum), and the warning and hint of a value that is too long or too short ("None" for
// both within the limits).
TagValueState EvaluateTagValue(std::string_view name, std::string_view value);

// The element of one tag: "<TITLE>value</TITLE>" for the tag named exactly "Title", otherwise
// <META type="name" CONTENT="value">. A double quote in the value is written as &quot; so that it
// cannot end the attribute; everything else is written as typed.
std::string BuildMetaTag(std::string_view name, std::string_view value, std::string_view type);

// The longest value (in bytes) that the project file's line "name=value" can hold.
std::size_t MaxValueBytes(std::string_view name);

} // namespace halvora
