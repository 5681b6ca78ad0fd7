// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_text.h"

#include <cstdio>

namespace halvora::cli {

namespace {

// Makes text printable in one pass: printable ASCII is copied, a valid longer UTF-8 sequence is
// copied whole, and other bytes, newline and tab included, become escapes such as "\x0a".
void Escape(std::string& out, unsigned char byte)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
}

// The length of the valid UTF-8 sequence at `at` that is no C1 control character, or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t at)
{
    // char may be signed, so bytes from 0x80 up would compare as negative numbers without the
    // cast.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 lie beyond U+10FFFF;
    // they keep length 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = at + 1; i < at + length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // U+0080 to U+009F, the C1 controls; overlong and surrogate forms.
    if (lead == 0xC2 && byte(at + 1) < 0xA0)
        return 0;
    if ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xED && byte(at + 1) >= 0xA0) ||
        (lead == 0xF0 && byte(at + 1) < 0x90) || (lead == 0xF4 && byte(at + 1) >= 0x90))
        return 0;
    return length;
}

} // namespace

std::string TerminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const std::size_t length = byte >= 0x80 ? PrintableSequence(text, at) : 0;
        if (length == 0) {
            Escape(out, byte);
            // Only one byte is skipped, so that valid text right after a bad byte survives: C3 41
            // becomes "\xc3A".
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

} // namespace halvora::cli
