// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_dialogs.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "ui/text_codec.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace halvora::ui {

namespace {
// Carries out the program's dialogs with Qt, over process-wide static state that lets a run go on
// without a user. File choices take scripted answers before they open a real chooser, and errors
// and desktop opens are recorded before they are shown. A desktop open that fails goes through
// ShowError, so it is recorded there as well.
bool g_quiet = false;
// The local static is built on first use, so a caller that runs during static initialization still
// finds a built queue.
std::deque<std::optional<std::string>>& FileNames()
{
    static std::deque<std::optional<std::string>> names;
    return names;
}
} // namespace

void QtDialogs::SetQuiet(bool quiet)
{
    g_quiet = quiet;
}

void QtDialogs::ScriptFileNames(std::deque<std::optional<std::string>> names)
{
    FileNames() = std::move(names);
}

std::vector<std::string>& QtDialogs::ShownErrors()
{
    static std::vector<std::string> errors;
    return errors;
}

std::function<bool(const QUrl&)>& QtDialogs::DesktopOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

std::vector<std::string>& QtDialogs::OpenedWithDesktop()
{
    static std::vector<std::string> opened;
    return opened;
}

int QtDialogs::Execute(const std::string& message, DialogType type, DialogButtons buttons, int helpContext)
{
    return m_dialog.Execute(FromBytes(message), type, buttons, helpContext);
}

void QtDialogs::ShowError(const std::string& message)
{
    ShownErrors().push_back(message);
    // The record above is kept in both modes; quiet drops just the modal box, which would block
    // until someone closes it.
    if (!g_quiet)
        QMessageBox::critical(m_parent, QStringLiteral("Error"), FromBytes(message));
}

std::optional<std::string> QtDialogs::ChooseOpenFile(const std::string& title, const std::string& filter,
                                                     const std::string& startPath)
{
    // Open and save choices share one queue, in call order. An entry of nullopt plays a cancelled
    // dialog: with {"a.txt", nullopt} queued, the first call gives the file, the second a cancel,
    // and the third opens the real chooser.
    if (!FileNames().empty()) {
        auto name = FileNames().front();
        FileNames().pop_front();
        return name;
    }
    const QString chosen =
        QFileDialog::getOpenFileName(m_parent, FromBytes(title), FromBytes(startPath), FromBytes(filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return ToBytes(chosen);
}

std::optional<std::string> QtDialogs::ChooseSaveFile(const std::string& title, const std::string& filter,
                                                     const std::string& startPath)
{
    if (!FileNames().empty()) {
        auto name = FileNames().front();
        FileNames().pop_front();
        return name;
    }
    const QString chosen =
        QFileDialog::getSaveFileName(m_parent, FromBytes(title), FromBytes(startPath), FromBytes(filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return ToBytes(chosen);
}

void QtDialogs::SetDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    DesktopOpener() = std::move(opener);
}

void QtDialogs::OpenWithDesktop(const std::string& pathOrUrl)
{
    OpenedWithDesktop().push_back(pathOrUrl);
    const QString target = FromBytes(pathOrUrl);
    // A relative path does not count as local: it goes to fromUserInput, as a bare host name does,
    // and skips the existence test below.
    const bool local = QFileInfo(target).isAbsolute();
    const QUrl url = local ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    bool opened = false;
    if (!local || QFileInfo::exists(target)) {
        // A set opener wins over quiet mode and its result decides; with none, quiet counts as
        // success without calling the desktop. A missing local file gets to neither, so the error
        // follows even in quiet mode.
        if (DesktopOpener())
            opened = DesktopOpener()(url);
        else
            opened = g_quiet || QDesktopServices::openUrl(url);
    }
    // The desktop says no more than a line on standard error: the user is told here.
    if (!opened)
        ShowError(MessageWith(msg::kCannotOpenFile, {pathOrUrl}));
}

} // namespace halvora::ui
