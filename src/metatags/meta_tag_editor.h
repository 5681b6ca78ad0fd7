// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace halvora {

class Dialogs;
class HttpClient;
class MetaTagCreator;

// A page from a file as the editor takes it: its bytes with CR LF line breaks. Throws
// PlatformError when the file cannot be read or is larger than MetaTagEditor::kMaxSourceBytes.
std::string ReadSourceFile(const std::string& path);

// The "MetaTag Editor" panel without its widgets: the source of one page, loaded from a file or a
// URL, with its meta tags deleted, the current project's block pasted at the caret or injected
// after the head tag, and saved as a new file. The source is kept as bytes: a Latin-1 page stays
// Latin-1. Line breaks are CR LF, as the source box holds them.
class MetaTagEditor final {
public:
    // The largest page the editor takes, from a file or a download.
    static constexpr std::size_t kMaxSourceBytes = 8u * 1024u * 1024u;

    // `client` is the editor's own long-lived client for "Load URL" (it must outlive the editor);
    // without one "Load URL" is not available.
    MetaTagEditor(MetaTagCreator& creator, Dialogs& dialogs, HttpClient* client);
    ~MetaTagEditor();
    MetaTagEditor(const MetaTagEditor&) = delete;
    MetaTagEditor& operator=(const MetaTagEditor&) = delete;

    // The source box's text, and a number that changes with it (views redraw when it moved).
    const std::string& Source() const { return m_source; }
    std::uint64_t SourceRevision() const { return m_revision; }
    // The user edited the source box.
    void SetSource(std::string_view text);

    // The URL bar above the source box: whether it shows, whether its field and "Go" show, and its
    // label ("URL:", "Connecting...", "Downloading... N").
    bool UrlBarVisible() const { return m_urlBar; }
    bool UrlFieldVisible() const { return m_urlField; }
    const std::string& UrlLabel() const { return m_urlLabel; }
    bool LoadUrlAvailable() const { return m_client != nullptr; }
    bool Downloading() const;

    // --- The buttons. Every one but "Load URL" and "Go" first hides the URL bar.
    // "Load File": the open-file dialog, then LoadFile. Throws PlatformError as LoadFile does.
    void MetaLFClick();
    // The file's bytes replace the source. Throws PlatformError (the source keeps its text) when
    // the file cannot be read or is larger than kMaxSourceBytes.
    void LoadFile(const std::string& path);
    // "Load URL": shows the URL bar with its field and "Go".
    void MetaLURLClick();
    // "Go": downloads the page at `url`; it replaces the source when the download ends with a reply.
    // A download that fails keeps the source and tells why.
    void MetaGoClick(const std::string& url);
    // "Paste MetaTags": the block at byte `caret` of the source.
    void MetaPasteClick(std::size_t caret);
    // "Delete MetaTags".
    void MetaDeleteClick();
    // "Inject MetaTags": false (and nothing changes) when the page has no head tag.
    bool MetaInjectClick();
    // "Save As": the save-file dialog, then SaveFile. Throws PlatformError as SaveFile does.
    void MetaSaveClick();
    // Writes the source's lines, each followed by CR LF. Throws PlatformError when it cannot.
    void SaveFile(const std::string& path) const;

    // The source, the URL bar or its label changed.
    Signal<>& Changed() { return m_changed; }

private:
    void HideUrlBar();
    void HttpMetaDocData();
    void HttpMetaRequestDone();
    void Replace(std::string text);

    MetaTagCreator& m_creator;
    Dialogs& m_dialogs;
    HttpClient* m_client;
    std::string m_source;
    std::uint64_t m_revision = 0;
    bool m_urlBar = false;
    bool m_urlField = true;
    std::string m_urlLabel;
    Signal<> m_changed;
};

} // namespace halvora
