// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// Replaces every occurrence of `pattern` in `text` by `replacement`, case-sensitively, left to right,
// on non-overlapping occurrences. An empty pattern leaves the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// The first `maxBytes` bytes of `text`, moved back so that a valid UTF-8 sequence is never split.
std::string CutBytes(std::string_view text, std::size_t maxBytes);

char AsciiLower(char c);
std::string AsciiLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view part);

// Removes blanks and control characters (codes 0 to 32) from the ends.
std::string TrimBlanks(std::string_view text);
std::string TrimRightBlanks(std::string_view text);

// A decimal integer with an optional sign, nothing else; nullopt-like failure through `ok`.
bool ParseDecimal(std::string_view text, long long& value);

// Splits at `separator`, keeping empty pieces.
std::vector<std::string> Split(std::string_view text, char separator);

// Whether the text holds a control character (codes 0 to 31 and 127).
bool HasControlCharacter(std::string_view text);

// Replaces line breaks and other control characters by a blank, for values that must stay on one line.
std::string SingleLine(std::string_view text);

// Whether the bytes are valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The number of characters the program shows for the bytes: code points of valid UTF-8, else one
// per byte (the text is shown as Latin-1).
std::size_t CharacterCount(std::string_view text);

} // namespace halvora
