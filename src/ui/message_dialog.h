// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace halvora::ui {

// The message dialog window: four type pictures, the message label and nine buttons, placed by
// LayoutDialog.
class TfrmDialog97 final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDialog97(QWidget* parent = nullptr);

    // Lays the window out for a message, type, caption and button set.
    void Prepare(const QString& message, DialogType type, const QString& caption, DialogButtons buttons);
    int Result() const { return m_result; }

    QLabel* MessageLabel() const { return m_label; }
    QPushButton* Button(DialogButton button) const;

Q_SIGNALS:
    void HelpRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_pictures[4]{};
    QLabel* m_label = nullptr;
    std::vector<std::pair<DialogButton, QPushButton*>> m_buttons;
    int m_result = ResultCancel;
};

// The one message dialog of the program. Execute shows it modally and returns the result code of
// the button pressed; the close box and Cancel give 2. Its properties are restored afterwards.
class TDialog97 final {
public:
    struct Call {
        std::string message;
        DialogType type;
        DialogButtons buttons;
    };

    TDialog97();

    QString Msg = QStringLiteral("Message");
    DialogType Type = DialogType::Information;
    DialogButtons Buttons = ButtonOk;
    int HelpContextID = 0;

    int Execute(const QString& message, DialogType type, DialogButtons buttons, int helpContext);

    // The application title shown by the Custom type.
    void SetApplicationTitle(const QString& title) { m_appTitle = title; }
    // Called to show the skin on the window before it is shown, and for Help.
    void SetStyleSheetProvider(std::function<QString()> provider) { m_styleSheet = std::move(provider); }
    void SetHelpHandler(std::function<void(int)> handler) { m_help = std::move(handler); }

    // Test hooks: scripted answers are returned without showing a window; every call is recorded.
    static void ScriptAnswers(std::deque<int> answers);
    // With a default answer set, no window is ever shown: calls beyond the script get it.
    static void SetDefaultAnswer(std::optional<int> answer);
    static const std::vector<Call>& Calls();
    static void ClearCalls();
    // Runs once with the window just before it runs its modal loop (tests measure and click).
    static void OnNextShow(std::function<void(TfrmDialog97&)> hook);

private:
    QString m_appTitle;
    std::function<QString()> m_styleSheet;
    std::function<void(int)> m_help;
};

} // namespace halvora::ui
