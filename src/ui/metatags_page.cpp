// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/metatags_page.h"

#include "core/dialogs.h"
#include "core/messages.h"
#include "metatags/meta_source.h"
#include "metatags/meta_tag_creator.h"
#include "metatags/meta_tag_editor.h"
#include "ui/edit_helpers.h"
#include "ui/led_display.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// A control whose caption is the message table's row of its own name.
template <typename T>
T* Captioned(const char* name, QWidget* parent)
{
    // One string is both message key and object name, so renaming a control also changes the row
    // its caption is read from. T needs a constructor taking text and parent, as QLabel,
    // QPushButton, QCheckBox and QGroupBox have.
    auto* control = new T(FromBytes(MessageText(name)), parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QLCDNumber* MakeCounter(const char* name, QWidget* parent)
{
    QLCDNumber* led = MakeLedDisplay(QString::fromLatin1(name), 7, parent);
    led->setFixedSize(110, 26);
    return led;
}

} // namespace

// ---- MetaTag Creator ----

MetaTagCreatorView::MetaTagCreatorView(MetaTagCreator& creator, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_creator(creator), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MetaTagCreatorView"));
    BuildControls();
    // Input and display form a loop: a control's signal calls the creator through Handle, and the
    // creator's Changed signal brings Redraw, which copies its state back into the controls.
    // BuildControls has to come first because Redraw dereferences the controls. The direct Redraw
    // below shows the state the creator already has.
    m_watch = m_creator.Changed().Connect([this] { Redraw(); });
    Redraw();
}

MetaTagCreatorView::~MetaTagCreatorView() = default;

void MetaTagCreatorView::BuildControls()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* listBox = Captioned<QGroupBox>("TagListBox", this);
    auto* listLayout = new QVBoxLayout(listBox);
    m_tagList = new QListWidget(listBox);
    m_tagList->setObjectName(QStringLiteral("TagList"));
    listLayout->addWidget(m_tagList);
    listBox->setFixedWidth(180);
    row->addWidget(listBox);

    auto* right = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Captioned<QLabel>("TagNameCaption", this));
    m_tagName = new QLabel(this);
    m_tagName->setObjectName(QStringLiteral("TagName"));
    m_tagName->setTextFormat(Qt::PlainText);
    QFont bold = m_tagName->font();
    bold.setBold(true);
    m_tagName->setFont(bold);
    nameRow->addWidget(m_tagName, 1);
    right->addLayout(nameRow);

    // One value has two editors, a line edit for free text and an editable combo box for values
    // with choices. Both exist all the time, and Redraw makes one of them visible.
    m_tagValue = new QLineEdit(this);
    m_tagValue->setObjectName(QStringLiteral("TagValue"));
    m_tagValue2 = new QComboBox(this);
    m_tagValue2->setObjectName(QStringLiteral("TagValue2"));
    m_tagValue2->setEditable(true);
    // Without NoInsert, pressing Enter would add the typed text to the items. They would then
    // differ from the creator's choices, and the next Redraw would rebuild the list.
    m_tagValue2->setInsertPolicy(QComboBox::NoInsert);
    right->addWidget(m_tagValue);
    right->addWidget(m_tagValue2);

    auto* checkRow = new QHBoxLayout;
    m_tagCheck = Captioned<QCheckBox>("TagCheck", this);
    m_metaCopy = Captioned<QPushButton>("MetaCopy", this);
    checkRow->addWidget(m_tagCheck);
    checkRow->addStretch(1);
    checkRow->addWidget(m_metaCopy);
    right->addLayout(checkRow);

    auto* counters = new QGridLayout;
    m_charCount = MakeCounter("CharCount", this);
    m_wordCount = MakeCounter("WordCount", this);
    counters->addWidget(Captioned<QLabel>("CharCountCaption", this), 0, 0);
    counters->addWidget(Captioned<QLabel>("WordCountCaption", this), 0, 1);
    counters->addWidget(m_charCount, 1, 0);
    counters->addWidget(m_wordCount, 1, 1);
    counters->setColumnStretch(2, 1);
    right->addLayout(counters);

    auto* messages = new QGridLayout;
    m_warnings = new QLabel(this);
    m_warnings->setObjectName(QStringLiteral("Warnings"));
    m_hints = new QLabel(this);
    m_hints->setObjectName(QStringLiteral("Hints"));
    // Warnings and hints may quote tags, and plain text keeps something like "<title>" readable
    // instead of having it taken as markup.
    for (QLabel* line : {m_warnings, m_hints}) {
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
    }
    messages->addWidget(Captioned<QLabel>("WarningsCaption", this), 0, 0, Qt::AlignTop);
    messages->addWidget(m_warnings, 0, 1);
    messages->addWidget(Captioned<QLabel>("HintsCaption", this), 1, 0, Qt::AlignTop);
    messages->addWidget(m_hints, 1, 1);
    messages->setColumnStretch(1, 1);
    right->addLayout(messages);

    auto* viewBox = Captioned<QGroupBox>("TagViewBox", this);
    auto* viewLayout = new QVBoxLayout(viewBox);
    m_tagView = new QPlainTextEdit(viewBox);
    m_tagView->setObjectName(QStringLiteral("TagView"));
    m_tagView->setReadOnly(true);
    m_tagView->setMaximumHeight(80);
    viewLayout->addWidget(m_tagView);
    right->addWidget(viewBox);
    right->addStretch(1);
    row->addLayout(right, 1);

    // The index is -1 when the list has no current row, for example after it is cleared, and that
    // must not reach the creator as a selection.
    connect(m_tagList, &QListWidget::currentRowChanged, this, [this](int index) {
        if (!m_redrawing && index >= 0)
            Handle([&] { m_creator.TagListClick(index); });
    });
    // itemChanged also fires when RedrawList adds items or sets their check marks, so without the
    // flag a redraw would be reported back as user clicks.
    connect(m_tagList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_redrawing)
            Handle([&] { m_creator.TagListClickCheck(m_tagList->row(item), item->checkState() == Qt::Checked); });
    });
    // The line edit is the one control that passes itself to Handle: a failure marks it as
    // unsaved, and the next edit that succeeds removes the mark.
    connect(m_tagValue, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_redrawing && Handle([&] { m_creator.TagValueChange(ToBytes(text)); }, m_tagValue))
            MarkUnsaved(m_tagValue, false);
    });
    // Unlike textEdited, editTextChanged fires for changes made in code too. Clearing, refilling
    // or setting the text in Redraw would each call the creator if the flag were not tested.
    connect(m_tagValue2, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_redrawing)
            Handle([&] { m_creator.TagValue2Change(ToBytes(text)); });
    });
    // clicked is not emitted by setChecked, so Redraw can set the box without a guard here;
    // toggled would need one.
    connect(m_tagCheck, &QCheckBox::clicked, this,
            [this](bool checked) { Handle([&] { m_creator.TagCheckClick(checked); }); });
    connect(m_metaCopy, &QPushButton::clicked, this, [this] { Handle([&] { m_creator.MetaCopyClick(); }); });
}

bool MetaTagCreatorView::Handle(const std::function<void()>& work, QWidget* field)
{
    // A true result is taken to mean that the work finished without an error. Callers that pass no
    // field still have the error reported but get no mark.
    const bool saved = ReportingErrors(m_dialogs, work);
    if (!saved && field)
        MarkUnsaved(field, true, tr("the project file could not be written"));
    return saved;
}

void MetaTagCreatorView::RedrawList()
{
    const auto& names = m_creator.Tags().names;
    const auto& marks = m_creator.CheckMarks();
    // An equal count is taken to mean the same names, so ordinary redraws keep the items and the
    // scroll position. Each new item adds itself to the list, which owns it and deletes it on
    // clear.
    if (m_tagList->count() != static_cast<int>(names.size())) {
        m_tagList->clear();
        for (const std::string& name : names) {
            auto* item = new QListWidgetItem(FromBytes(name), m_tagList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < m_tagList->count(); ++i) {
        // The marks may be fewer than the names, and a row without one counts as unchecked: with 5
        // names and 3 marks, rows 3 and 4 are unchecked.
        const bool checked = static_cast<std::size_t>(i) < marks.size() && marks[static_cast<std::size_t>(i)];
        m_tagList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    if (m_tagList->currentRow() != m_creator.SelectedTag())
        m_tagList->setCurrentRow(m_creator.SelectedTag());
}

void MetaTagCreatorView::Redraw()
{
    // While this is set, the handlers of the list and the two value editors ignore signals caused
    // by the filling below. It is a plain flag, so an early return added in between would leave
    // those controls deaf to the user.
    m_redrawing = true;
    RedrawList();
    m_tagName->setText(FromBytes(m_creator.TagName()));
    const bool list = m_creator.Editor() == MetaTagCreator::ValueEditor::List;
    m_tagValue->setVisible(!list);
    m_tagValue2->setVisible(list);
    const QString value = FromBytes(m_creator.Value());
    // setText moves the caret to the end, so equal text is left alone. Typing "b" between "a" and
    // "c" sends "abc" to the creator; when that comes back unchanged, the caret stays after the
    // "b".
    if (m_tagValue->text() != value)
        m_tagValue->setText(value);
    QStringList choices;
    for (const std::string& choice : m_creator.Choices())
        choices << FromBytes(choice);
    // The current items are read back and compared so that the combo box is rebuilt only when the
    // choices really differ, not on each keystroke.
    QStringList shown;
    for (int i = 0; i < m_tagValue2->count(); ++i)
        shown << m_tagValue2->itemText(i);
    if (shown != choices) {
        m_tagValue2->clear();
        m_tagValue2->addItems(choices);
    }
    // This has to follow the refill, because adding items to an empty combo box selects the first
    // one. With choices "a" and "b" and the value "b", the field reads "a" after addItems until
    // this line restores "b".
    if (m_tagValue2->currentText() != value)
        m_tagValue2->setEditText(value);
    m_tagCheck->setChecked(m_creator.IncludeChecked());
    const TagValueState& state = m_creator.State();
    ShowCounter(m_charCount, state.characters, state.charactersRed);
    ShowCounter(m_wordCount, state.words, state.wordsRed);
    m_warnings->setText(FromBytes(state.warnings));
    m_hints->setText(FromBytes(state.hints));
    m_tagView->setPlainText(FromBytes(m_creator.TagView()));
    m_metaCopy->setVisible(m_creator.MetaCopyVisible());
    m_redrawing = false;
}

void MetaTagCreatorView::ShowCounter(QLCDNumber* led, int value, bool red)
{
    led->display(value);
    led->setProperty("red", red);
    const QString colour = red ? QStringLiteral("rgb(255, 0, 0)") : QStringLiteral("rgb(0, 255, 0)");
    // arg replaces both %1 markers, so the digits and the border take the same colour.
    led->setStyleSheet(
        QStringLiteral("QLCDNumber { color: %1; background-color: black; border: 2px solid %1; }").arg(colour));
}

// ---- MetaTag Editor ----

MetaTagEditorView::MetaTagEditorView(MetaTagEditor& editor, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MetaTagEditorView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QVBoxLayout;
    // The buttons kept as members are those whose state Redraw changes; the others need no pointer
    // after the connections are made, since their parent widget owns them.
    QPushButton* loadFile = AddButton("MetaLF", this);
    m_loadUrl = AddButton("MetaLURL", this);
    QPushButton* paste = AddButton("MetaPaste", this);
    QPushButton* save = AddButton("MetaSave", this);
    QPushButton* remove = AddButton("MetaDelete", this);
    QPushButton* inject = AddButton("MetaInject", this);
    for (QPushButton* button : {loadFile, m_loadUrl, paste, save, remove, inject})
        buttons->addWidget(button);
    buttons->addStretch(1);
    row->addLayout(buttons);

    auto* right = new QVBoxLayout;
    m_urlBar = new QWidget(this);
    m_urlBar->setObjectName(QStringLiteral("MetaUrlBar"));
    auto* bar = new QHBoxLayout(m_urlBar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_urlLabel = new QLabel(m_urlBar);
    m_urlLabel->setObjectName(QStringLiteral("MetaUrlLabel"));
    m_urlLabel->setTextFormat(Qt::PlainText);
    m_url = new QLineEdit(m_urlBar);
    m_url->setObjectName(QStringLiteral("MetaUrl"));
    m_go = AddButton("MetaGo", m_urlBar);
    bar->addWidget(m_urlLabel);
    bar->addWidget(m_url, 1);
    bar->addWidget(m_go);
    right->addWidget(m_urlBar);

    auto* sourceBox = Captioned<QGroupBox>("MetaSourceBox", this);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    m_source = new QPlainTextEdit(sourceBox);
    m_source->setObjectName(QStringLiteral("MetaSource"));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_source->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_source->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sourceLayout->addWidget(m_source);
    right->addWidget(sourceBox, 1);
    row->addLayout(right, 1);

    // Loading a file and saving run through Handle, so that an error in either is reported to the
    // user.
    connect(loadFile, &QPushButton::clicked, this, [this] { Handle([this] { m_editor.MetaLFClick(); }); });
    // The editor decides whether the URL field is visible, so it is told of the click before the
    // focus moves there.
    connect(m_loadUrl, &QPushButton::clicked, this, [this] {
        m_editor.MetaLURLClick();
        m_url->setFocus();
    });
    connect(m_go, &QPushButton::clicked, this, [this] { m_editor.MetaGoClick(ToBytes(m_url->text())); });
    // Enter in the URL field presses the button, so both ways share the one handler above.
    connect(m_url, &QLineEdit::returnPressed, m_go, &QPushButton::click);
    connect(paste, &QPushButton::clicked, this, [this] { m_editor.MetaPasteClick(CaretOffset()); });
    connect(save, &QPushButton::clicked, this, [this] { Handle([this] { m_editor.MetaSaveClick(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { m_editor.MetaDeleteClick(); });
    connect(inject, &QPushButton::clicked, this, [this] { m_editor.MetaInjectClick(); });
    connect(m_source, &QPlainTextEdit::textChanged, this, &MetaTagEditorView::SourceEdited);

    // The controls and their connections are complete before the first Redraw, which fills the
    // source box. The resulting textChanged signal does reach SourceEdited, but m_redrawing makes
    // it return at once.
    m_watch = m_editor.Changed().Connect([this] { Redraw(); });
    Redraw();
}

MetaTagEditorView::~MetaTagEditorView() = default;

QPushButton* MetaTagEditorView::AddButton(const char* name, QWidget* parent)
{
    auto* button = Captioned<QPushButton>(name, parent);
    button->setMinimumWidth(110);
    return button;
}

void MetaTagEditorView::Handle(const std::function<void()>& work)
{
    ReportingErrors(m_dialogs, work);
}

void MetaTagEditorView::Redraw()
{
    m_redrawing = true;
    m_loadUrl->setEnabled(m_editor.LoadUrlAvailable());
    m_urlBar->setVisible(m_editor.UrlBarVisible());
    m_url->setVisible(m_editor.UrlFieldVisible());
    m_go->setVisible(m_editor.UrlFieldVisible());
    m_urlLabel->setText(FromBytes(m_editor.UrlLabel()));
    // The revision is a cheap first test that avoids comparing the whole source on each change,
    // such as one that only shows the URL bar. The text is compared next because setPlainText
    // resets the caret and the undo history, which is worth doing only for different text.
    if (m_editor.SourceRevision() != m_shownRevision) {
        m_shownRevision = m_editor.SourceRevision();
        if (m_editor.Source() != m_shown) {
            m_shown = m_editor.Source();
            m_source->setPlainText(FromBytes(m_shown));
        }
    }
    m_redrawing = false;
}

void MetaTagEditorView::SourceEdited()
{
    if (m_redrawing)
        return;
    // Blocks of the box are lines of the source.
    QString text = m_source->document()->toRawText();
    // toRawText separates blocks with U+2029, which has to become a line break before encoding:
    // blocks "a" and "b" give "a\r\nb". Unlike toPlainText, it keeps non-breaking spaces as they
    // are.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    std::string bytes = NormalizeLineBreaks(ToBytesLike(text, m_shown));
    // A signal that leaves the bytes equal, such as a change of formatting alone, ends here and
    // the editor is not told.
    if (bytes == m_shown)
        return;
    // m_shown is updated before SetSource so that a Redraw triggered from within that call finds
    // the editor's source equal to it and leaves the box and caret alone. If the editor stores
    // something different, the texts differ and Redraw shows the editor's version.
    m_shown = bytes;
    m_editor.SetSource(bytes);
    m_shownRevision = m_editor.SourceRevision();
}

std::size_t MetaTagEditorView::CaretOffset() const
{
    const QTextCursor caret = m_source->textCursor();
    // Caret positions count UTF-16 units while the source is a byte string, so the part of the
    // line before the caret is encoded and its length taken. After "é" the position is 1, but in
    // UTF-8 that is 2 bytes. SourceOffset then combines the line number with this byte column.
    const QString before = caret.block().text().left(caret.positionInBlock());
    return SourceOffset(m_editor.Source(), static_cast<std::size_t>(caret.blockNumber()),
                        ToBytesLike(before, m_editor.Source()).size());
}

// ---- Installation ----

void InstallMetaTagPages(TForm1& form, Workspace& workspace)
{
    // Both panel areas must already exist and have a layout when this runs, as the views are added
    // to it. The areas own the views, which keep references to the workspace's creator, editor and
    // dialogs, so the workspace has to outlive the form.
    QWidget* creatorArea = form.PanelArea(Page::MetaTags, 0);
    creatorArea->layout()->addWidget(new MetaTagCreatorView(workspace.MetaTags(), workspace.Dialogs(), creatorArea));
    QWidget* editorArea = form.PanelArea(Page::MetaTags, 1);
    editorArea->layout()->addWidget(new MetaTagEditorView(workspace.MetaEditor(), workspace.Dialogs(), editorArea));
}

} // namespace halvora::ui
