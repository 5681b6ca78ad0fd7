// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text.h"

#include <algorithm>
#include <charconv>

namespace halvora {

// Byte-level string helpers: replacing, cutting, trimming, ASCII case folding, number parsing,
// splitting and UTF-8 checks. They keep no state, so calls need no order, and results come back as
// new strings or plain values. The case-insensitive tests build on one another: the prefix and
// substring tests slice the text and hand the slice to the equality test, which folds both sides
// byte by byte. Both whole-text UTF-8 queries step through one strict sequence decoder and stop at
// the first place where it returns 0.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    // An empty pattern is found at every position and would never move the search forward, so the
    // loop would not end.
    if (pattern.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(pattern, from);
        if (at == std::string_view::npos)
            break;
        result.append(text.substr(from, at - from));
        result.append(replacement);
        // The search goes on in the source text, behind the match, so inserted text is not
        // searched again: "a" by "aa" turns "aba" into "aabaa".
        from = at + pattern.size();
    }
    result.append(text.substr(from));
    return result;
}

std::string CutBytes(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // The text is longer than the limit here, so the byte at the cut, the first one to be dropped,
    // exists and can be read.
    std::size_t cut = maxBytes;
    // Only a continuation byte at the cut can mean a split sequence; look back for its lead byte.
    auto isContinuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    if (isContinuation(cut)) {
        std::size_t lead = cut;
        // Three steps back are enough, because a UTF-8 sequence has at most four bytes.
        while (lead > 0 && cut - lead < 3 && isContinuation(lead))
            --lead;
        const auto c = static_cast<unsigned char>(text[lead]);
        std::size_t length = 0;
        if ((c & 0xE0) == 0xC0)
            length = 2;
        else if ((c & 0xF0) == 0xE0)
            length = 3;
        else if ((c & 0xF8) == 0xF0)
            length = 4;
        // The sequence must reach past the cut and fit in the text. For bytes 61 E2 82 AC and a
        // limit of 2, the lead is at 1 with length 3, so the cut moves to 1 and only "a" is left.
        // If a check fails, the cut stays at the limit.
        bool valid = length > 0 && lead + length > cut && lead + length <= text.size();
        for (std::size_t i = lead + 1; valid && i < lead + length; ++i)
            valid = isContinuation(i);
        if (valid)
            cut = lead;
    }
    return std::string(text.substr(0, cut));
}

char AsciiLower(char c)
{
    // A plain range test does not depend on the locale and leaves bytes from 0x80 up unchanged, so
    // UTF-8 sequences survive.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AsciiLower(c);
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    if (part.empty())
        return true;
    // The sum on the left keeps a part longer than the text from wrapping an unsigned subtraction;
    // the loop then does not run.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

namespace {
bool IsBlank(char c)
{
    // Where char is signed, bytes from 0x80 up would be negative without the cast and would count
    // as blanks.
    const auto u = static_cast<unsigned char>(c);
    return u <= 32;
}
} // namespace

std::string TrimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    // For an all-blank text the first loop has already brought begin up to end, so this one does
    // nothing and the result is empty.
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string TrimRightBlanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

// Takes the sign off by hand, since from_chars accepts no "+", and reads the rest as an unsigned
// magnitude. The output is written only on success, so a caller's value survives a failure.
bool ParseDecimal(std::string_view text, long long& value)
{
    if (text.empty())
        return false;
    std::string_view digits = text;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return false;
    // With an unsigned type from_chars refuses a second sign, so "--5" fails.
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // Parsing stops at the first non-digit, so "12a" leaves the end short and is refused, as is a
    // number too large for the type.
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    // This bound keeps the cast and the negation below from overflowing. It also leaves out the
    // smallest long long, whose magnitude is one higher.
    if (magnitude > 9223372036854775807ULL)
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

// A text with n separators gives n + 1 pieces: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

namespace {

bool IsControlCharacter(char c)
{
    return static_cast<unsigned char>(c) < 32 || c == 127;
}

} // namespace

bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

std::string SingleLine(std::string_view text)
{
    std::string result(text);
    // The exchange is one for one, so the length stays the same and a CR LF becomes two blanks.
    std::replace_if(result.begin(), result.end(), IsControlCharacter, ' ');
    return result;
}

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t code = 0;
    // C0 and C1 could only begin overlong forms, so starting at C2 spares two-byte sequences the
    // overlong check below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // Tested before the following bytes are read, so a sequence broken off at the end of the text
    // is not read past it.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        const std::size_t length = Utf8SequenceAt(text, at);
        // One bad sequence discards the count so far: C3 A9 FF gives 3, not 1 plus something.
        if (length == 0)
            return text.size();
        at += length;
    }
    return count;
}

} // namespace halvora
