// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/project_page.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "ui/edit_helpers.h"
#include "ui/led_display.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Connects the two panels of the Projects page to the current project. The constructor builds the
// controls, subscribes to the project lists and loads the project; later load events refill the
// controls. Edits go the other way: key releases in line edits and text changes in the category
// box reach WriteField, and check box clicks reach OptionClicked, both of which store through the
// lists and show failures. Text changes also drive the counters and, while the Ranking page is
// open, pass the URL and keywords to the workspace. m_loading keeps the category box from writing
// while a project is being loaded.
constexpr int kCounterWidth = 55;
// Right margin of the grid. Added to the counter width it gives kCounterOffset, so the left edge
// of the counters lies that far from the right edge of the panel.
constexpr int kCounterMargin = kCounterOffset - kCounterWidth;

// The label in front of each field: its object name in the message table.
const char* LabelOf(EditorField field)
{
    // There is no default case, so compilers that check switches can warn when a new EditorField
    // has no label. The empty string after the switch is reached only for a value that matches no
    // case.
    switch (field) {
    case EditorField::Url: return "label2";
    case EditorField::Title: return "label3";
    case EditorField::Description: return "label4";
    case EditorField::Keywords: return "label19";
    case EditorField::Category: return "label21";
    case EditorField::FirstName: return "label23";
    case EditorField::LastName: return "label27";
    case EditorField::Email: return "label28";
    case EditorField::AltEmail: return "label5";
    case EditorField::Company: return "label29";
    case EditorField::Address1: return "label31";
    case EditorField::Address2: return "label32";
    case EditorField::City: return "label33";
    case EditorField::State: return "label69";
    case EditorField::Zip: return "label34";
    case EditorField::Country: return "label35";
    case EditorField::Phone: return "label39";
    case EditorField::Fax: return "label70";
    case EditorField::Password: return "label6";
    }
    return "";
}

// The string from LabelOf is both the key of the caption and the object name, so changing one
// there changes both.
QLabel* MakeLabel(EditorField field, QWidget* parent)
{
    auto* label = new QLabel(FromBytes(MessageText(LabelOf(field))), parent);
    label->setObjectName(QString::fromLatin1(LabelOf(field)));
    return label;
}

QLCDNumber* MakeCounter(const char* name, QWidget* parent)
{
    QLCDNumber* led = MakeLedDisplay(QString::fromLatin1(name), 4, parent);
    // Must stay the same width as grid column 4 and the margin calculation, which both use
    // kCounterWidth.
    led->setFixedSize(kCounterWidth, 20);
    return led;
}

} // namespace

// The window becomes the QObject parent and so owns the page. The panels are built first because
// everything after them touches their controls.
ProjectPage::ProjectPage(Workspace& workspace, TForm1& window, Dialogs& dialogs)
    : QObject(&window), m_workspace(workspace), m_window(window), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("ProjectPage"));
    BuildInformation(window.PanelArea(Page::Projects, 0));
    BuildOptions(window.PanelArea(Page::Projects, 1));
    // Installed after the panels exist, since a resize of the window leads to FormResize, which
    // uses the scroll box and the field panel.
    window.installEventFilter(this);
    // A loaded project refills all controls, while a change of the lists only decides again
    // whether they can be edited. The handler uses this, so the subscription must not outlive the
    // page.
    m_listsWatch = m_workspace.Lists().Events().Connect([this](ListEvent event) {
        if (event == ListEvent::ProjectLoaded)
            LoadProject();
        else if (event == ListEvent::Changed)
            UpdateEnabled();
    });
    // The project loaded at start-up, before this page existed.
    LoadProject();
    // Called directly because the list events and the window's resize may already have happened
    // before the page was listening.
    UpdateEnabled();
    FormResize();
}

ProjectPage::~ProjectPage() = default;

// Fills the first panel. The area must already have a layout, which is used without a check.
void ProjectPage::BuildInformation(QWidget* area)
{
    m_information = area;
    m_scrollBox = new QScrollArea(area);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setWidgetResizable(true);
    m_scrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollBox->installEventFilter(this);
    area->layout()->setContentsMargins(0, 0, 0, 0);
    area->layout()->addWidget(m_scrollBox);

    m_shader = new QWidget;
    m_shader->setObjectName(QStringLiteral("Shader1"));
    auto* grid = new QGridLayout(m_shader);
    grid->setContentsMargins(4, 4, kCounterMargin, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Columns 0 and 2 hold labels, and 1 and 3 hold fields and share the spare width equally.
    // Column 4 is reserved for the counters.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(4, kCounterWidth);

    // Creates a line edit and registers it twice: in m_edits, which LoadProject walks through, and
    // by the "editorField" property, from which eventFilter learns which field to write. An edit
    // made without this helper would be neither loaded nor saved.
    auto addEdit = [this](EditorField field, QWidget* parent) {
        const EditorFieldInfo& info = InfoOf(field);
        // What the field takes is what its line of the project file keeps.
        QLineEdit* edit = MakeLimitedEdit(FieldRoom(field), parent);
        edit->setObjectName(FromBytes(info.control));
        edit->setProperty("editorField", static_cast<int>(field));
        edit->installEventFilter(this);
        m_edits[field] = edit;
        return edit;
    };

    // URL, title, description and keywords across the panel; the counters at the right edge. A
    // URL that is no web address is not stored: the line under it says why.
    const EditorField wide[] = {EditorField::Url, EditorField::Title, EditorField::Description, EditorField::Keywords};
    // The counters must exist before the loop, which looks in m_counters to decide whether a row
    // gets one. The URL row has none.
    m_counters[EditorField::Title] = MakeCounter("CLED2", m_shader);
    m_counters[EditorField::Description] = MakeCounter("CLED3", m_shader);
    m_counters[EditorField::Keywords] = MakeCounter("CLED4", m_shader);
    int row = 0;
    for (EditorField field : wide) {
        grid->addWidget(MakeLabel(field, m_shader), row, 0);
        grid->addWidget(addEdit(field, m_shader), row, 1, 1, 3);
        if (m_counters.count(field))
            grid->addWidget(m_counters[field], row, 4);
        ++row;
        if (field == EditorField::Url) {
            m_urlProblem = new QLabel(m_shader);
            m_urlProblem->setObjectName(QStringLiteral("UrlProblem"));
            m_urlProblem->setWordWrap(true);
            m_urlProblem->setStyleSheet(QStringLiteral("color: #c00000;"));
            // A hidden widget takes no room in the layout, so the row opens only when there is a
            // problem to show.
            m_urlProblem->hide();
            grid->addWidget(m_urlProblem, row++, 1, 1, 3);
        }
    }

    // The contact data in two columns.
    const EditorField left[] = {EditorField::Category, EditorField::FirstName, EditorField::LastName,
                                EditorField::Email,    EditorField::AltEmail,  EditorField::Phone,
                                EditorField::Fax,      EditorField::Password};
    const EditorField right[] = {EditorField::Company, EditorField::Address1, EditorField::Address2, EditorField::City,
                                 EditorField::State,   EditorField::Zip,      EditorField::Country};
    int leftRow = row;
    for (EditorField field : left) {
        grid->addWidget(MakeLabel(field, m_shader), leftRow, 0);
        if (field == EditorField::Category) {
            m_category = new QComboBox(m_shader);
            m_category->setObjectName(QStringLiteral("catagory"));
            m_category->setEditable(true);
            // Keeps a typed category from being added to the drop-down list when Enter is pressed.
            m_category->setInsertPolicy(QComboBox::NoInsert);
            for (const std::string& name : EditorCategories())
                m_category->addItem(FromBytes(name));
            // Adding the first item to an empty combo box selects it. Without this reset the first
            // category would appear as if it had been chosen.
            m_category->setCurrentIndex(-1);
            LimitBytes(m_category->lineEdit(), FieldRoom(EditorField::Category));
            grid->addWidget(m_category, leftRow, 1);
            // The category is saved on text changes, because a choice made with the mouse produces
            // no key release. LoadProject triggers this signal too, hence the m_loading check,
            // without which loading would write the value straight back.
            connect(m_category, &QComboBox::editTextChanged, this, [this](const QString& text) {
                if (!m_loading)
                    WriteField(EditorField::Category, m_category, text);
            });
        } else {
            QLineEdit* edit = addEdit(field, m_shader);
            if (field == EditorField::Password)
                edit->setEchoMode(QLineEdit::Password);
            grid->addWidget(edit, leftRow, 1);
        }
        ++leftRow;
    }
    int rightRow = row;
    for (EditorField field : right) {
        grid->addWidget(MakeLabel(field, m_shader), rightRow, 2);
        grid->addWidget(addEdit(field, m_shader), rightRow, 3);
        ++rightRow;
    }
    // Spare height goes below the longer column. The eight fields on the left end at row 13 and
    // the seven on the right at row 12, so row 13 stretches.
    grid->setRowStretch(std::max(leftRow, rightRow), 1);
    // The scroll area takes ownership of the panel, which was created without a parent.
    m_scrollBox->setWidget(m_shader);

    // textChanged also fires for texts set by the program, so LoadProject updates the counters
    // without calling ShowCounter itself.
    connect(m_edits[EditorField::Title], &QLineEdit::textChanged, this,
            [this](const QString& text) { ShowCounter(EditorField::Title, TitleCounter(ToBytes(text))); });
    connect(m_edits[EditorField::Description], &QLineEdit::textChanged, this,
            [this](const QString& text) { ShowCounter(EditorField::Description, DescriptionCounter(ToBytes(text))); });
    connect(m_edits[EditorField::Keywords], &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string keywords = ToBytes(text);
        ShowCounter(EditorField::Keywords, KeywordCounter(keywords));
        // The keywords are handed over only while the Ranking page is open. Loading another
        // project there passes them on as well if the text differs.
        if (m_window.CurrentPage() == Page::Ranking)
            m_workspace.HandRankingKeywords(RankingKeywords(keywords));
    });
    // urllistChange: on the Ranking page the URL to look for follows the project's URL.
    connect(m_edits[EditorField::Url], &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_window.CurrentPage() == Page::Ranking)
            m_workspace.HandRankingUrl(ToBytes(text));
    });
    // Gives the counters their first value and colours. Loading an empty text into an empty field
    // emits no textChanged, so they could otherwise stay unstyled.
    for (EditorField field : {EditorField::Title, EditorField::Description, EditorField::Keywords})
        ShowCounter(field, {});
}

void ProjectPage::BuildOptions(QWidget* area)
{
    m_options = area;
    for (const EditorOptionInfo& info : EditorOptions()) {
        auto* box = new QCheckBox(FromBytes(MessageText(info.control)), area);
        box->setObjectName(FromBytes(info.control));
        area->layout()->addWidget(box);
        m_boxes[info.option] = box;
        const EditorOption option = info.option;
        // clicked is used rather than toggled because setChecked() does not emit it. Loading a
        // project or undoing a failed click therefore writes nothing.
        connect(box, &QCheckBox::clicked, this, [this, option, box] { OptionClicked(option, box); });
    }
    auto* tips = new QGroupBox(FromBytes(MessageText(msg::kProjectOptionTips)), area);
    tips->setObjectName(QStringLiteral("GroupBox1"));
    auto* tipsLayout = new QVBoxLayout(tips);
    for (const char* name : {"HTMLabel1", "HTMLabel2"}) {
        auto* label = new QLabel(tips);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Compares the characters through string_view; comparing the two char pointers would test
        // addresses.
        label->setText(FromBytes(MessageText(name == std::string_view("HTMLabel1") ? "59" : "60")));
        tipsLayout->addWidget(label);
    }
    area->layout()->addWidget(tips);
    // addStretch() is not part of QLayout, so the panel's layout must really be a QVBoxLayout; the
    // cast does not check it.
    static_cast<QVBoxLayout*>(area->layout())->addStretch(1);
}

// Returns null for the category, which is a combo box and is not kept in m_edits.
QLineEdit* ProjectPage::Edit(EditorField field) const
{
    const auto found = m_edits.find(field);
    return found == m_edits.end() ? nullptr : found->second;
}

// Throws std::out_of_range for an option without a check box, unlike Edit and Counter, which
// return null.
QCheckBox* ProjectPage::Option(EditorOption option) const
{
    return m_boxes.at(option);
}

QLCDNumber* ProjectPage::Counter(EditorField field) const
{
    const auto found = m_counters.find(field);
    return found == m_counters.end() ? nullptr : found->second;
}

// Replaces the contents of all controls with the current project and clears the marks left by
// unsaved edits to the previous one. Line edits are saved on key release, so filling them writes
// nothing; only the category needs m_loading.
void ProjectPage::LoadProject()
{
    const ProjectRecord& project = m_workspace.Lists().CurrentProject();
    m_loading = true;
    for (const auto& [field, edit] : m_edits) {
        SetLimitedText(edit, FromBytes(FieldValue(project, field)));
        MarkUnsaved(edit, false);
    }
    // The message belonged to the URL typed before, which has just been replaced.
    ShowUrlProblem({});
    SetLimitedText(m_category->lineEdit(), FromBytes(project.category));
    MarkUnsaved(m_category, false);
    for (const auto& [option, box] : m_boxes)
        box->setChecked(OptionValue(project, option));
    m_loading = false;
}

void ProjectPage::UpdateEnabled()
{
    // Without a selected project there is no file to write to: the fields show the project
    // loaded last and cannot be edited.
    const bool editable = m_workspace.Lists().HasCurrentProject();
    // Disabling the panel disables all fields inside it. The check boxes sit in the other panel
    // and have to be switched one by one.
    m_shader->setEnabled(editable);
    for (const auto& [option, box] : m_boxes)
        box->setEnabled(editable);
}

void ProjectPage::ShowUrlProblem(const std::string& problem)
{
    m_urlProblem->setText(FromBytes(problem));
    m_urlProblem->setVisible(!problem.empty());
}

// Stores one field and shows the outcome on its control. A rejected or failed text stays in the
// control, marked as unsaved, so the user can correct it.
void ProjectPage::WriteField(EditorField field, QWidget* control, const QString& text)
{
    // A text that cannot be stored is not written; the field says why.
    const std::string problem = ProjectLists::EditorFieldProblem(field, ToBytes(text));
    // Runs before the early return and for valid texts too, so that an empty problem hides the
    // line again.
    if (field == EditorField::Url)
        ShowUrlProblem(problem);
    if (!problem.empty()) {
        MarkUnsaved(control, true, FromBytes(problem));
        return;
    }
    const bool saved = ReportingErrors(m_dialogs, [&] { m_workspace.Lists().WriteEditorField(field, ToBytes(text)); });
    if (saved) {
        MarkUnsaved(control, false);
        return;
    }
    MarkUnsaved(control, true, tr("the project file could not be written"));
}

void ProjectPage::OptionClicked(EditorOption option, QCheckBox* box)
{
    // The box has already changed when clicked arrives, so this is the new state. If turning an
    // option on cannot be written, checked is true and the box goes back to false.
    const bool checked = box->isChecked();
    if (ReportingErrors(m_dialogs, [&] { m_workspace.Lists().WriteEditorOption(option, checked); }))
        return;
    // The click did not reach the file: the box shows what the file holds.
    box->setChecked(!checked);
}

void ProjectPage::ShowCounter(EditorField field, const CounterState& state)
{
    // Only title, description and keywords have a counter; at() throws for another field.
    QLCDNumber* led = m_counters.at(field);
    led->display(state.value);
    led->setProperty("red", state.red);
    const QString colour = state.red ? QStringLiteral("rgb(255, 0, 0)") : QStringLiteral("rgb(0, 255, 0)");
    // A single arg() call replaces both %1 markers, so digits and border share the colour.
    led->setStyleSheet(
        QStringLiteral("QLCDNumber { color: %1; background-color: black; border: 2px solid %1; }").arg(colour));
}

bool ProjectPage::eventFilter(QObject* watched, QEvent* event)
{
    // Any key release in a registered edit writes its text, including that of an arrow key. The
    // "editorField" property separates these edits from other watched objects.
    if (event->type() == QEvent::KeyRelease) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->property("editorField").isValid())
            WriteField(static_cast<EditorField>(edit->property("editorField").toInt()), edit, edit->text());
    } else if (event->type() == QEvent::Resize && (watched == &m_window || watched == m_scrollBox)) {
        FormResize();
    }
    // The event is only observed, so it goes on to the control as usual.
    return QObject::eventFilter(watched, event);
}

// Chooses between two layouts by the height of the main window: the field panel either fills the
// scroll box or keeps a fixed height and is scrolled.
void ProjectPage::FormResize()
{
    const FieldsPanelLayout layout = FieldsPanelLayoutFor(m_window.height());
    if (layout.fillsScrollBox) {
        m_scrollBox->setWidgetResizable(true);
        return;
    }
    // Must come before resize(), because a scroll area with a resizable widget sets the size
    // itself and would override the height given here.
    m_scrollBox->setWidgetResizable(false);
    m_shader->resize(m_scrollBox->viewport()->width(), layout.height);
}

} // namespace halvora::ui
