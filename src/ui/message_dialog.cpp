// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_dialog.h"

#include "core/messages.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace halvora::ui {

namespace {

// Shows a modal message box and turns the button press into a result code, with static state that
// can answer, record or observe calls. TDialog97::Execute records the call, tries the scripted
// answers, then the default answer, and only then builds a TfrmDialog97 on the stack, prepares it
// and runs it. The window's click handlers store the result before closing, and Execute reads it
// afterwards. Script, default, record and hook are function-local statics, so all TDialog97
// instances share them and they last until replaced.
std::deque<int>& Scripted()
{
    static std::deque<int> answers;
    return answers;
}

std::optional<int>& DefaultAnswer()
{
    static std::optional<int> answer;
    return answer;
}

std::vector<TDialog97::Call>& Recorded()
{
    static std::vector<TDialog97::Call> calls;
    return calls;
}

std::function<void(TfrmDialog97&)>& NextShowHook()
{
    static std::function<void(TfrmDialog97&)> hook;
    return hook;
}

struct ButtonSpec {
    DialogButton button;
    const char* name;
    const char* text;
};

// A button that LayoutDialog can place needs a row here, because Prepare uses the pointer from
// Button without a null test.
constexpr ButtonSpec kButtons[] = {
    {ButtonYes, "cmdYes", "&Yes"},          {ButtonNo, "cmdNo", "&No"},          {ButtonOk, "cmdOk", "&Ok"},
    {ButtonCancel, "cmdCancel", "Cancel"},  {ButtonAbort, "cmdAbort", "&Abort"}, {ButtonRetry, "cmdRetry", "&Retry"},
    {ButtonIgnore, "cmdIgnore", "&Ignore"}, {ButtonAll, "cmdAll", "&All"},       {ButtonHelp, "cmdHelp", "&Help"},
};

} // namespace

TfrmDialog97::TfrmDialog97(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmDialog97"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    resize(241, 121);

    // Prepare indexes m_pictures with the numeric value of the DialogType, so the order of both
    // arrays has to match that enum.
    static constexpr QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                                       QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    static constexpr const char* names[] = {"WarningImage", "ErrorImage", "InfoImage", "ConfirmImage"};
    for (int i = 0; i < 4; ++i) {
        m_pictures[i] = new QLabel(this);
        m_pictures[i]->setObjectName(QString::fromLatin1(names[i]));
        m_pictures[i]->setGeometry(8, 8, 40, 40);
        m_pictures[i]->setPixmap(style()->standardIcon(icons[i]).pixmap(40, 40));
        m_pictures[i]->hide();
    }
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("dlgLabel"));
    m_label->setWordWrap(false);
    // Plain text keeps a message containing "<b>" literal instead of rendering it as markup.
    m_label->setTextFormat(Qt::PlainText);
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(spec.text), this);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->resize(65, 25);
        button->hide();
        // An auto-default button would become the default on gaining focus; with this off, Enter
        // stays with the button that Prepare chose.
        button->setAutoDefault(false);
        const DialogButton which = spec.button;
        connect(button, &QPushButton::clicked, this, [this, which] {
            // Help returns before the result is touched or the window closed, so the dialog stays
            // open for a real answer.
            if (which == ButtonHelp) {
                Q_EMIT HelpRequested();
                return;
            }
            m_result = ResultOf(which);
            if (which == ButtonCancel)
                reject();
            else
                accept();
        });
        m_buttons.emplace_back(spec.button, button);
    }
}

QPushButton* TfrmDialog97::Button(DialogButton button) const
{
    for (const auto& [which, widget] : m_buttons)
        if (which == button)
            return widget;
    return nullptr;
}

void TfrmDialog97::Prepare(const QString& message, DialogType type, const QString& caption, DialogButtons buttons)
{
    m_label->setText(message);
    const QFontMetrics metrics(m_label->font());
    const QSize text = metrics.size(Qt::TextSingleLine, message);
    // The picture covers x 8 to 48, so text starting at 60 leaves a gap of 12 pixels.
    m_label->setGeometry(60, 8, text.width(), text.height());

    const DialogLayout layout = LayoutDialog(text.width(), text.height(), buttons);
    setFixedSize(layout.width, layout.height);
    for (QLabel* picture : m_pictures)
        picture->hide();
    // Custom has no picture, and its value must not be used as an index into the four-element
    // array.
    if (type != DialogType::Custom)
        m_pictures[static_cast<int>(type)]->show();
    setWindowTitle(caption);
    // Hiding all buttons first lets Prepare run again on the same window without leaving buttons
    // of an earlier set visible.
    for (const auto& [which, widget] : m_buttons)
        widget->hide();
    // The first button in the order LayoutDialog returns becomes the default and takes the focus.
    bool first = true;
    for (const auto& placed : layout.buttons) {
        QPushButton* button = Button(placed.button);
        button->move(placed.left, placed.top);
        button->show();
        if (first) {
            button->setDefault(true);
            button->setFocus();
            first = false;
        }
    }
    // Escape rejects the dialog without passing through a click handler, so this preset is what
    // Result returns in that case.
    m_result = ResultCancel;
}

void TfrmDialog97::closeEvent(QCloseEvent* event)
{
    m_result = ResultCancel;
    QDialog::closeEvent(event);
}

TDialog97::TDialog97() = default;

int TDialog97::Execute(const QString& message, DialogType type, DialogButtons buttons, int helpContext)
{
    Recorded().push_back({message.toStdString(), type, buttons});
    if (!Scripted().empty()) {
        const int answer = Scripted().front();
        Scripted().pop_front();
        return answer;
    }
    if (DefaultAnswer())
        return *DefaultAnswer();

    // Execute can be entered again while the modal loop runs, for instance from the help handler.
    // Each call puts back what it found, so the outer call's values are in place again when the
    // inner one returns.
    const QString savedMsg = Msg;
    const DialogType savedType = Type;
    const DialogButtons savedButtons = Buttons;
    const int savedHelp = HelpContextID;
    Msg = message;
    Type = type;
    Buttons = buttons;
    HelpContextID = helpContext;

    QString caption;
    switch (type) {
    case DialogType::Warning: caption = QStringLiteral("Warning"); break;
    case DialogType::Error: caption = QStringLiteral("Error"); break;
    case DialogType::Information: caption = QStringLiteral("Information"); break;
    case DialogType::Confirmation: caption = QStringLiteral("Confirmation"); break;
    case DialogType::Custom: caption = m_appTitle; break;
    }

    TfrmDialog97 window;
    if (m_styleSheet)
        window.setStyleSheet(m_styleSheet());
    window.Prepare(message, type, caption, buttons);
    // At the centre of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
    QObject::connect(&window, &TfrmDialog97::HelpRequested, [this, helpContext] {
        if (m_help)
            m_help(helpContext);
    });
    // The exchange empties the slot before the hook runs, so a hook that installs another one
    // affects the next window, not this one. The queued call is delivered once exec processes
    // events; a direct call would run before the window is shown. If an answer was returned
    // earlier without a window, the hook stays pending.
    if (auto hook = std::exchange(NextShowHook(), nullptr))
        QMetaObject::invokeMethod(
            &window, [hook, &window] { hook(window); }, Qt::QueuedConnection);
    window.exec();
    const int result = window.Result();

    Msg = savedMsg;
    Type = savedType;
    Buttons = savedButtons;
    HelpContextID = savedHelp;
    return result;
}

void TDialog97::ScriptAnswers(std::deque<int> answers)
{
    // This replaces answers still waiting from an earlier script instead of appending to them.
    Scripted() = std::move(answers);
}

void TDialog97::SetDefaultAnswer(std::optional<int> answer)
{
    DefaultAnswer() = answer;
}

const std::vector<TDialog97::Call>& TDialog97::Calls()
{
    // The reference is to the live record: a later Execute may move its elements and ClearCalls
    // empties it, so copy entries that must outlast either.
    return Recorded();
}

void TDialog97::ClearCalls()
{
    Recorded().clear();
}

void TDialog97::OnNextShow(std::function<void(TfrmDialog97&)> hook)
{
    NextShowHook() = std::move(hook);
}

} // namespace halvora::ui
