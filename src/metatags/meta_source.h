// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace halvora {

// The operations of the meta tag editor on a page's source, as functions of its bytes. The bytes
// are never re-encoded: a Latin-1 page stays Latin-1.

// Every line break (CR LF, a lone CR, a lone LF) as CR LF: the form of a source that the editor
// takes from a file, a download or the source box.
std::string NormalizeLineBreaks(std::string_view text);

// The text as "Save As" writes it: every line followed by CR LF, where lines end at CR LF, a lone
// CR or a lone LF; a line break at the very end starts no further line; an empty text stays empty.
std::string SaveAsText(std::string_view text);

// Delete MetaTags. Every element whose name starts with "meta" (any letter case) goes, from its
// "<" to the first ">" after it (or to the end when there is none), with a CR and then an LF right
// after it. Then the first "<title>" up to the first "</title>" after it (any letter case) goes,
// the line break after it staying; a "<title>" without such an end stays.
std::string DeleteMetaTags(std::string_view text);

// Inject MetaTags: after the ">" that ends the first head tag ("<head" followed by ">", a blank or
// "/", any letter case), a CR and the block. Nothing when the page has no head tag or the tag is
// not closed.
std::optional<std::string> InjectMetaTags(std::string_view text, std::string_view block);

// Paste MetaTags: the block inserted at byte `offset` (the end when it is past the end).
std::string PasteMetaTags(std::string_view text, std::size_t offset, std::string_view block);

// The byte offset of a caret given as a line (counted from 0; lines end at CR LF, a lone CR or a
// lone LF) and a byte offset within that line, both clamped to the text.
std::size_t SourceOffset(std::string_view text, std::size_t line, std::size_t columnBytes);

// The file types of "Load File" and "Save As" (and of the doorway page's "Save As"): HTML, server
// side includes, ASP, PHP, ColdFusion pages and all files, in the file dialog's
// "Description (patterns);;..." form.
std::string HtmlFileTypes();

// A path chosen in a save dialog with `extension` appended when its file name has none.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);

} // namespace halvora
