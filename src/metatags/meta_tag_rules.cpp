// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_tag_rules.h"

#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"

#include <algorithm>

namespace halvora {

namespace {

// The length of the UTF-8 sequence that starts with `lead`, or 0 when it starts none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 match the mask but could only start overlong forms of ASCII characters, so
    // they start no sequence.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    // 0xF4 is the last lead byte that can reach U+10FFFF; 0xF5 to 0xF7 fit the mask but lie beyond
    // Unicode.
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
        return 4;
    // Continuation bytes (0x80 to 0xBF) end up here as well, since they cannot begin a character.
    return 0;
}

std::string Message(std::string_view key, std::string_view name, int count)
{
    return ReplaceAll(ReplaceAll(MessageText(key), "$name", name), "$count", std::to_string(count));
}

} // namespace

LengthRule RuleFor(std::string_view name)
{
    if (name == "Title")
        return {30, 60, ' '};
    if (name == "Description")
        return {60, 150, ' '};
    if (name == "Keywords")
        return {100, 250, ','};
    return {0, 250, ' '};
}

// Steps from sequence to sequence, and the first malformed one makes the whole value count as
// bytes. The bytes C3 A9 are one valid sequence and give 1; "caf" followed by a lone E9 breaks at
// the fourth byte and gives 4.
int CountCharacters(std::string_view value)
{
    int count = 0;
    for (std::size_t i = 0; i < value.size(); ++count) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(value[i]));
        // The second test catches a sequence cut off by the end of the value and keeps the loop
        // below from reading past it.
        if (length == 0 || i + length > value.size())
            return static_cast<int>(value.size());
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(value[i + k]) & 0xC0) != 0x80)
                return static_cast<int>(value.size());
        i += length;
    }
    return count;
}

TagValueState EvaluateTagValue(std::string_view name, std::string_view value)
{
    const LengthRule rule = RuleFor(name);
    TagValueState state;
    state.characters = CountCharacters(value);
    state.charactersRed = state.characters > rule.maximum;
    if (!value.empty()) {
        // Separators are counted, not words: "a,b,c" as Keywords has two commas and gives 3, and
        // two spaces in a row add a word elsewhere.
        state.words = static_cast<int>(std::count(value.begin(), value.end(), rule.separator)) + 1;
        state.wordsRed = state.words > rule.maximum;
    }
    // Both limits are inclusive: a Title of 30 or 60 characters passes, 29 is too short and 61 too
    // long. An empty Title is too short as well, while a tag whose minimum is 0 never is.
    if (state.characters > rule.maximum) {
        state.warnings = Message(msg::kMetaTooLong, name, rule.maximum);
        state.hints = Message(msg::kMetaKeepBelow, name, rule.maximum);
    } else if (state.characters < rule.minimum) {
        state.warnings = Message(msg::kMetaTooShort, name, rule.minimum);
        state.hints = Message(msg::kMetaKeepAbove, name, rule.minimum);
    } else {
        state.warnings = MessageText(msg::kMetaNone);
        state.hints = state.warnings;
    }
    return state;
}

std::string BuildMetaTag(std::string_view name, std::string_view value, std::string_view type)
{
    if (name == "Title")
        return "<TITLE>" + std::string(value) + "</TITLE>";
    std::string element = "<META ";
    element += type;
    element += "=\"";
    element += name;
    element += "\" CONTENT=\"";
    element += ReplaceAll(value, "\"", "&quot;");
    element += "\">";
    return element;
}

std::size_t MaxValueBytes(std::string_view name)
{
    // The name and the "=" take their share of the line, so a five-byte name leaves kMaxLine - 6
    // bytes. The comparison comes first because the unsigned subtraction would wrap around for a
    // name that fills the line.
    return name.size() + 1 >= IniFile::kMaxLine ? 0 : IniFile::kMaxLine - name.size() - 1;
}

} // namespace halvora
