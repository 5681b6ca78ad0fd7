// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_tag_editor.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/http_client.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"
#include "metatags/meta_source.h"
#include "metatags/meta_tag_creator.h"

#include <filesystem>

namespace halvora {

// Keeps the source of one page and changes it by loading, downloading, pasting, deleting or
// injecting, until it is saved. New text goes through Replace, which raises the revision and tells
// the listeners, so views can rely on that number. A download runs through the client's callbacks:
// MetaGoClick starts it, HttpMetaDocData updates the label, and HttpMetaRequestDone ends it with
// either the new page or an error message. The URL bar's flags follow these steps.
std::string ReadSourceFile(const std::string& path)
{
    std::error_code error;
    // With the error code, a missing path gives false instead of a filesystem exception, so the
    // caller gets the same kind of error for each case.
    if (!std::filesystem::is_regular_file(path, error))
        throw CannotOpenFile(path, "It is not a file that can be read.");
    const auto tooLarge = [&] {
        return CannotOpenFile(path, ReplaceAll(MessageText(msg::kPageTooLarge), "$count",
                                               std::to_string(MetaTagEditor::kMaxSourceBytes / (1024 * 1024))));
    };
    // This spares reading a huge file into memory. A failed file_size returns the largest possible
    // number, so without the test of error it would be reported as too large.
    if (std::filesystem::file_size(path, error) > MetaTagEditor::kMaxSourceBytes && !error)
        throw tooLarge();
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        throw CannotOpenFile(path, "The file cannot be read.");
    // The file may have grown since its size was asked, or the size was not known, so the bytes
    // really read are counted again.
    if (bytes->size() > MetaTagEditor::kMaxSourceBytes)
        throw tooLarge();
    return NormalizeLineBreaks(*bytes);
}

MetaTagEditor::MetaTagEditor(MetaTagCreator& creator, Dialogs& dialogs, HttpClient* client)
    : m_creator(creator), m_dialogs(dialogs), m_client(client), m_urlLabel(MessageText(msg::kUrlLabel))
{
    if (!m_client)
        return;
    m_client->Request().SetMaxBodyBytes(kMaxSourceBytes);
    m_client->SetOnDocData([this](std::string_view) { HttpMetaDocData(); });
    m_client->SetOnRequestDone([this] { HttpMetaRequestDone(); });
}

MetaTagEditor::~MetaTagEditor()
{
    if (!m_client)
        return;
    // The client outlives the editor and its callbacks hold this, so they are removed before
    // Abort, which could otherwise call into an object being destroyed.
    m_client->SetOnDocData(nullptr);
    m_client->SetOnRequestDone(nullptr);
    m_client->Abort();
}

bool MetaTagEditor::Downloading() const
{
    return m_client && m_client->Busy();
}

void MetaTagEditor::Replace(std::string text)
{
    m_source = std::move(text);
    ++m_revision;
    m_changed.Emit();
}

void MetaTagEditor::SetSource(std::string_view text)
{
    std::string normalized = NormalizeLineBreaks(text);
    // The comparison uses the normalized text, so a box that returns the same lines with other
    // line breaks does not raise the revision.
    if (normalized != m_source)
        Replace(std::move(normalized));
}

void MetaTagEditor::HideUrlBar()
{
    if (!m_urlBar)
        return;
    m_urlBar = false;
    m_changed.Emit();
}

void MetaTagEditor::MetaLFClick()
{
    HideUrlBar();
    const auto path = m_dialogs.ChooseOpenFile(MessageText(msg::kInjectHtmlDocument), HtmlFileTypes(), "");
    if (path)
        LoadFile(*path);
}

void MetaTagEditor::LoadFile(const std::string& path)
{
    // The file is read completely before Replace runs, so an exception leaves the old source in
    // place.
    Replace(ReadSourceFile(path));
}

void MetaTagEditor::MetaLURLClick()
{
    if (!m_client)
        return;
    m_urlBar = true;
    m_urlField = true;
    m_urlLabel = MessageText(msg::kUrlLabel);
    m_changed.Emit();
}

void MetaTagEditor::MetaGoClick(const std::string& url)
{
    if (!m_client)
        return;
    m_urlField = false;
    // The label is set before Get, so that a callback arriving during the call is not overwritten
    // by "Connecting...".
    m_urlLabel = MessageText(msg::kConnecting);
    m_changed.Emit();
    m_client->Request().SetUrl(TrimBlanks(url));
    // A start that is refused (a download still runs) is passed over: that download's end
    // restores the bar.
    (void)m_client->Get();
}

void MetaTagEditor::HttpMetaDocData()
{
    m_urlLabel = MessageText(msg::kDownloading) + " " + std::to_string(m_client->RcvdCount());
    m_changed.Emit();
}

void MetaTagEditor::HttpMetaRequestDone()
{
    // The bar is reset before Replace, whose signal then announces the new page and the hidden bar
    // together.
    m_urlField = true;
    m_urlBar = false;
    m_urlLabel = MessageText(msg::kUrlLabel);
    if (m_client->Failure() == HttpFailure::None) {
        Replace(NormalizeLineBreaks(m_client->TakeBody()));
        return;
    }
    // Nothing usable arrived: the page in the box stays, and the user learns why.
    const std::string reason = m_client->ReasonPhrase();
    (void)m_client->TakeBody();
    // Listeners are told before the dialog opens, so the bar is already gone while the user reads
    // the message.
    m_changed.Emit();
    m_dialogs.Execute(
        ReplaceAll(ReplaceAll(MessageText(msg::kPageNotLoaded), "$url", m_client->Request().Url()), "$reason", reason),
        DialogType::Error, ButtonOk);
}

void MetaTagEditor::MetaPasteClick(std::size_t caret)
{
    HideUrlBar();
    const std::string block = m_creator.BuildMetaTagBlock();
    // Without a block nothing is replaced and the revision stays.
    if (!block.empty())
        Replace(PasteMetaTags(m_source, caret, block));
}

void MetaTagEditor::MetaDeleteClick()
{
    HideUrlBar();
    std::string stripped = DeleteMetaTags(m_source);
    if (stripped != m_source)
        Replace(std::move(stripped));
}

bool MetaTagEditor::MetaInjectClick()
{
    HideUrlBar();
    std::optional<std::string> injected = InjectMetaTags(m_source, m_creator.BuildMetaTagBlock());
    if (!injected)
        return false;
    Replace(std::move(*injected));
    return true;
}

void MetaTagEditor::MetaSaveClick()
{
    HideUrlBar();
    const auto path = m_dialogs.ChooseSaveFile(MessageText(msg::kHtmlDocument), HtmlFileTypes(), "");
    if (path)
        SaveFile(WithDefaultExtension(*path, "html"));
}

void MetaTagEditor::SaveFile(const std::string& path) const
{
    if (DirectoryExists(path))
        throw CannotOpenFile(path, "It is a folder.");
    const std::string bytes = SaveAsText(m_source);
    // A file that cannot be read gives an empty optional, which differs from any text, so it is
    // written even for an empty source. A file that already holds these bytes is left untouched.
    if (ReadFileBytes(path) != bytes)
        WriteFileAtomic(path, bytes);
}

} // namespace halvora
