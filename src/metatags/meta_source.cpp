// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_source.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"

#include <algorithm>

namespace halvora {

namespace {

// Edits a page's source as bytes: evens out its line breaks, cuts meta and title elements, inserts
// a block of tags and turns a caret into a byte offset. The functions keep no state and return new
// text, so a caller can compare it with what it had. Tags are searched in a lower-case copy while
// the original is cut, which works because both have the same length and so share positions.
// BreakLength measures a line break for both the rewriting and the caret count.
bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The length of the line break at `at` (0 when there is none).
std::size_t BreakLength(std::string_view text, std::size_t at)
{
    // CR LF is one break of 2 bytes, while LF CR is two breaks of 1 byte each.
    if (at >= text.size() || !IsLineBreak(text[at]))
        return 0;
    return (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
}

// The position after the ">" of the first head tag of a lower-case text.
std::optional<std::size_t> HeadTagEnd(std::string_view lower)
{
    for (std::size_t at = lower.find("<head"); at != std::string_view::npos; at = lower.find("<head", at + 1)) {
        const std::size_t next = at + 5;
        // Without the unsigned cast, a byte from 0x80 up could be negative, count as a blank and
        // end the tag name too early.
        if (next < lower.size() && lower[next] != '>' && lower[next] != '/' &&
            static_cast<unsigned char>(lower[next]) > ' ')
            continue; // <header> and the like
        const std::size_t close = lower.find('>', at + 4);
        if (close == std::string_view::npos)
            return std::nullopt;
        return close + 1;
    }
    return std::nullopt;
}

} // namespace

std::string NormalizeLineBreaks(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = BreakLength(text, i)) {
            result += "\r\n";
            i += length;
        } else {
            result += text[i++];
        }
    }
    return result;
}

std::string SaveAsText(std::string_view text)
{
    std::string result = NormalizeLineBreaks(text);
    // The length is tested first: for a single byte, size() - 2 would wrap around and compare
    // would throw.
    if (!result.empty() && (result.size() < 2 || result.compare(result.size() - 2, 2, "\r\n") != 0))
        result += "\r\n";
    return result;
}

std::string DeleteMetaTags(std::string_view text)
{
    std::string result(text);
    std::string lower = AsciiLower(text);
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = lower.find("<meta", from);
        if (at == std::string::npos)
            break;
        const std::size_t close = lower.find('>', at + 5);
        std::size_t end = close == std::string::npos ? lower.size() : close + 1;
        // In "<meta a>\r\nX" the ">" is at 7, so end moves from 8 to 10 and only "X" is left. A
        // lone LF is not taken.
        if (end < result.size() && result[end] == '\r') {
            ++end;
            if (end < result.size() && result[end] == '\n')
                ++end;
        }
        // "<me<meta a>ta b>" becomes "<meta b>" here, which the next round finds because the
        // search steps back.
        result.erase(at, end - at);
        // Both strings must lose the same bytes, or later positions found in lower would point to
        // the wrong place in result.
        lower.erase(at, end - at);
        // What is left may join into a new "<meta" that starts just before the cut.
        from = at >= 4 ? at - 4 : 0;
    }
    const std::size_t title = lower.find("<title>");
    if (title != std::string::npos) {
        const std::size_t end = lower.find("</title>", title + 7);
        if (end != std::string::npos)
            result.erase(title, end + 8 - title);
    }
    return result;
}

std::optional<std::string> InjectMetaTags(std::string_view text, std::string_view block)
{
    const std::optional<std::size_t> end = HeadTagEnd(AsciiLower(text));
    if (!end)
        return std::nullopt;
    std::string result;
    result.reserve(text.size() + block.size() + 1);
    result.append(text.substr(0, *end));
    result += '\r';
    result.append(block);
    result.append(text.substr(*end));
    return result;
}

std::string PasteMetaTags(std::string_view text, std::size_t offset, std::string_view block)
{
    offset = std::min(offset, text.size());
    std::string result;
    result.reserve(text.size() + block.size());
    result.append(text.substr(0, offset));
    result.append(block);
    result.append(text.substr(offset));
    return result;
}

std::size_t SourceOffset(std::string_view text, std::size_t line, std::size_t columnBytes)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < line; ++i) {
        std::size_t at = start;
        while (at < text.size() && !IsLineBreak(text[at]))
            ++at;
        if (at == text.size())
            return text.size();
        start = at + BreakLength(text, at);
    }
    std::size_t end = start;
    while (end < text.size() && !IsLineBreak(text[end]))
        ++end;
    return std::min(start + columnBytes, end);
}

std::string HtmlFileTypes()
{
    return "*.htm *.html (*.htm *.html);;*.shtm *.shtml (*.shtm *.shtml);;*.asp (*.asp);;"
           "*.php *.php3 (*.php *.php3);;*.cfm (*.cfm);;" +
           MessageText(msg::kAllFilesType) + " (*)";
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The search skips the name's first character, so a leading dot is no extension: ".page"
    // becomes ".page.html" for "html". Dots in folder names do not count either, and a path
    // without a file name comes back unchanged.
    if (path.size() == nameStart || path.find('.', nameStart + 1) != std::string::npos)
        return path;
    return path + "." + std::string(extension);
}

} // namespace halvora
