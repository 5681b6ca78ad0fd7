// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wizard_window.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "intake/wizards.h"
#include "ui/captions.h"
#include "ui/edit_helpers.h"
#include "ui/text_codec.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Runs a two-step dialog that edits a WizardForm and the wizards' spider options and then adds the
// entry. Change handlers write each edit straight into that data, so nothing is collected at the
// end; m_loading silences them while the window fills its own controls. Each time the window is
// opened it reloads both steps and starts at step 1. Leaving step 1 queues a CheckForm call, and
// AddDomainClick passes the selected choice to Add and closes the window unless that fails or is
// refused.
constexpr const char* kChoiceNames[4] = {"justadd", "justaddimp", "addimpman", "addimpauto"};
// Runs parallel to kChoiceNames, m_choices and texts.choices: index 2 is the button "addimpman"
// and the value ImportManual. A new order must be applied to all of them, and to the test for
// index 2 and up in BuildStep2.
constexpr AddChoice kChoices[4] = {AddChoice::JustAdd, AddChoice::JustAddImport, AddChoice::ImportManual,
                                   AddChoice::ImportAuto};

QLineEdit* DigitsEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The pattern also matches an empty text, so the field can be cleared and its value may be an
    // empty string. The number of digits is not limited here.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaximumWidth(80);
    return edit;
}

} // namespace

WizardWindow::WizardWindow(IntakeWizards& wizards, WizardForm& form, Dialogs& dialogs, const Texts& texts,
                           QWidget* parent)
    : QDialog(parent), m_wizards(wizards), m_dialogs(dialogs), m_form(form)
{
    setWindowTitle(texts.title);
    setModal(false);
    resize(600, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_steps = new QToolBox(this);
    m_steps->setObjectName(QStringLiteral("InspectorBar1"));
    auto* step1 = new QWidget(m_steps);
    auto* step2 = new QWidget(m_steps);
    BuildStep1(step1, texts);
    BuildStep2(step2, texts);
    m_steps->addItem(step1, QStringLiteral("Step 1"));
    m_steps->addItem(step2, QStringLiteral("Step 2"));
    layout->addWidget(m_steps);
    // Connected after both steps are in place, because QToolBox already emits currentChanged when
    // its first item is added.
    connect(m_steps, &QToolBox::currentChanged, this, &WizardWindow::StepChanged);
    ApplyCaptionsByName(this);
}

void WizardWindow::BuildStep1(QWidget* page, const Texts& texts)
{
    auto* layout = new QVBoxLayout(page);
    auto* instruction = new QLabel(texts.step1, page);
    instruction->setObjectName(QStringLiteral("Step1Label"));
    instruction->setWordWrap(true);
    layout->addWidget(instruction);
    auto* required = new QLabel(QStringLiteral("Minimum Required Fields"), page);
    required->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(required);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const WizardFieldInfo& info : WizardFields()) {
        auto* label = new QLabel(FromBytes(info.labelText), page);
        label->setObjectName(FromBytes(info.label));
        grid->addWidget(label, row, 0);
        const QString control = FromBytes(info.control);
        // Points to the string of WizardForm that this field edits. Each handler captures its own
        // copy, which lets one loop wire all the fields.
        std::string WizardForm::*member = info.member;
        QWidget* field = nullptr;
        if (control == QStringLiteral("catagory")) {
            auto* combo = new QComboBox(page);
            combo->setEditable(true);
            // Without NoInsert, pressing Enter in an editable combo box would add the typed text
            // to the list of categories.
            combo->setInsertPolicy(QComboBox::NoInsert);
            for (const std::string& name : WizardCategories())
                combo->addItem(FromBytes(name));
            // Adding the first item to an empty combo box selects it; -1 leaves the field blank
            // instead. The handler is connected further down, so this does not write to the form.
            combo->setCurrentIndex(-1);
            LimitBytes(combo->lineEdit(), info.maxBytes);
            connect(combo, &QComboBox::editTextChanged, this, [this, member](const QString& text) {
                if (!m_loading)
                    m_form.*member = ToBytes(text);
            });
            field = combo;
        } else {
            QLineEdit* edit = MakeLimitedEdit(info.maxBytes, page);
            if (control == QStringLiteral("Password"))
                edit->setEchoMode(QLineEdit::Password);
            connect(edit, &QLineEdit::textChanged, this, [this, member](const QString& text) {
                if (!m_loading)
                    m_form.*member = ToBytes(text);
            });
            field = edit;
        }
        field->setObjectName(control);
        grid->addWidget(field, row, 1);
        // Field and ReloadFields find the control under this name, so the control names in
        // WizardFields() must be unique.
        m_fields[control] = field;
        ++row;
    }
    layout->addLayout(grid);
    layout->addStretch(1);
}

void WizardWindow::BuildStep2(QWidget* page, const Texts& texts)
{
    auto* layout = new QVBoxLayout(page);

    auto* options = new QGroupBox(texts.addOptions, page);
    options->setObjectName(QStringLiteral("GroupBox1"));
    auto* optionsLayout = new QVBoxLayout(options);
    for (int i = 0; i < 4; ++i) {
        m_choices[i] = new QRadioButton(texts.choices[i], options);
        m_choices[i]->setObjectName(QString::fromLatin1(kChoiceNames[i]));
        optionsLayout->addWidget(m_choices[i]);
        const bool spiders = i >= 2;
        // Unlike toggled, clicked is not emitted by setChecked. Code that selects a button must
        // therefore bring the spider box into line itself.
        connect(m_choices[i], &QRadioButton::clicked, this, [this, spiders] { SpiderChoice(spiders); });
    }
    m_choices[0]->setChecked(true);
    layout->addWidget(options);

    m_spiderBox = new QGroupBox(FromBytes(MessageText(msg::kSpiderOptions)), page);
    m_spiderBox->setObjectName(QStringLiteral("GroupBox2"));
    auto* spider = new QGridLayout(m_spiderBox);
    auto* label1 = new QLabel(FromBytes(MessageText(msg::kMaxPagesToImport)), m_spiderBox);
    label1->setObjectName(QStringLiteral("SkinLabel1"));
    m_maxPages = DigitsEdit("maxpages", m_spiderBox);
    auto* label2 = new QLabel(FromBytes(MessageText(msg::kLevelsDeep)), m_spiderBox);
    label2->setObjectName(QStringLiteral("SkinLabel2"));
    m_levelsDeep = DigitsEdit("levelsdeep", m_spiderBox);
    auto* label3 = new QLabel(texts.extensionsLabel, m_spiderBox);
    label3->setObjectName(QStringLiteral("SkinLabel3"));
    m_extensions = new QComboBox(m_spiderBox);
    m_extensions->setObjectName(QStringLiteral("extentions"));
    m_extensions->setEditable(true);
    m_extensions->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& extension : SpiderExtensions())
        m_extensions->addItem(FromBytes(extension));
    spider->addWidget(label1, 0, 0);
    spider->addWidget(m_maxPages, 0, 1);
    spider->addWidget(label2, 1, 0);
    spider->addWidget(m_levelsDeep, 1, 1);
    spider->addWidget(label3, 2, 0);
    spider->addWidget(m_extensions, 2, 1);
    // Matches the initial selection, index 0, which does not use the spider options.
    m_spiderBox->setEnabled(false);
    layout->addWidget(m_spiderBox);
    // Every change is the value the import reads.
    connect(m_maxPages, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_loading)
            m_wizards.Spider().maxPages = ToBytes(text);
    });
    connect(m_levelsDeep, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_loading)
            m_wizards.Spider().levelsDeep = ToBytes(text);
    });
    connect(m_extensions, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_loading)
            m_wizards.Spider().extensions = ToBytes(text);
    });

    auto* finish = new QGroupBox(QStringLiteral("Finish"), page);
    finish->setObjectName(QStringLiteral("FinishBox"));
    auto* finishLayout = new QVBoxLayout(finish);
    auto* hint = new QLabel(texts.hint, finish);
    hint->setObjectName(QStringLiteral("SkinLabel4"));
    hint->setWordWrap(true);
    finishLayout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(texts.addButton, finish);
    add->setObjectName(QStringLiteral("AddDomain"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
    // would then press one of them.
    add->setAutoDefault(false);
    auto* close = new QPushButton(FromBytes(MessageText(msg::kClose)), finish);
    close->setObjectName(QStringLiteral("Closeit"));
    close->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(close);
    finishLayout->addLayout(buttons);
    layout->addWidget(finish);
    layout->addStretch(1);
    connect(add, &QPushButton::clicked, this, &WizardWindow::AddDomainClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

QWidget* WizardWindow::Field(const QString& control) const
{
    const auto found = m_fields.find(control);
    return found == m_fields.end() ? nullptr : found->second;
}

AddChoice WizardWindow::SelectedChoice() const
{
    for (int i = 0; i < 4; ++i)
        if (m_choices[i]->isChecked())
            return kChoices[i];
    // Reached only when no button is checked. The constructor checks the first one, and radio
    // buttons with the same parent exclude each other.
    return AddChoice::JustAdd;
}

void WizardWindow::ReloadFields()
{
    // Setting a text fires the change handlers. Without the flag they would write the value back
    // through ToBytes and change its encoding: the single byte 0xE9, shown as Latin-1, would
    // return as the two bytes 0xC3 0xA9.
    m_loading = true;
    for (const WizardFieldInfo& info : WizardFields()) {
        const QString text = FromBytes(m_form.*info.member);
        // at() throws for a name that is not in the map. BuildStep1 enters a control for each item
        // of the same WizardFields() list, so both loops must keep using that list.
        QWidget* field = m_fields.at(FromBytes(info.control));
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            SetLimitedText(edit, text);
        else if (auto* combo = qobject_cast<QComboBox*>(field))
            SetLimitedText(combo->lineEdit(), text);
    }
    m_loading = false;
}

void WizardWindow::LoadSpiderOptions()
{
    // Same guard as in ReloadFields: loading must not write the options back.
    m_loading = true;
    m_maxPages->setText(FromBytes(m_wizards.Spider().maxPages));
    m_levelsDeep->setText(FromBytes(m_wizards.Spider().levelsDeep));
    m_extensions->setEditText(FromBytes(m_wizards.Spider().extensions));
    m_loading = false;
}

void WizardWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Reloading then would throw the user back to step 1.
    if (event->spontaneous())
        return;
    // Runs before the two loads, so that anything it changes in the form or the options is what
    // the controls show.
    FormShow();
    LoadSpiderOptions();
    ReloadFields();
    // A check still queued from before finds the flag cleared and does nothing.
    m_checkPending = false;
    m_steps->setCurrentIndex(0);
}

void WizardWindow::StepChanged(int index)
{
    // Leaving step 1 marks the form for checking; the check runs once the panels have settled.
    if (m_lastStep == 0 && index != 0) {
        m_checkPending = true;
        QTimer::singleShot(0, this, &WizardWindow::RunStepCheck);
    }
    m_lastStep = index;
}

void WizardWindow::RunStepCheck()
{
    // Going from step 1 to step 2, back and forward again before the event loop runs queues two
    // timers. The first clears the flag and the second ends here, so the form is checked once.
    if (!m_checkPending)
        return;
    m_checkPending = false;
    // Going back calls StepChanged(0), which sets m_lastStep to 0 again, so the next attempt to
    // leave step 1 is checked too.
    if (!CheckForm())
        m_steps->setCurrentIndex(0);
}

void WizardWindow::SpiderChoice(bool enabled)
{
    m_spiderBox->setEnabled(enabled);
}

void WizardWindow::AddDomainClick()
{
    AddOutcome outcome = AddOutcome::Refused;
    // When this returns false the window stays open on the current step with the input kept, and
    // added() is not emitted.
    if (!ReportingErrors(m_dialogs, [&] { outcome = Add(SelectedChoice()); }))
        return;
    // A refusal leads back to step 1, where the required fields are, and leaves the window open
    // for another try.
    if (outcome == AddOutcome::Refused) {
        m_steps->setCurrentIndex(0);
        return;
    }
    Q_EMIT added();
    close();
}

} // namespace halvora::ui
