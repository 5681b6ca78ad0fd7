// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/doorway_page.h"

#include "core/dialogs.h"
#include "core/messages.h"
#include "core/text.h"
#include "doorway/doorway_builder.h"
#include "metatags/meta_source.h"
#include "ui/edit_helpers.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Builds the doorway screens as three views over one DoorwayBuilder: an options form, three text
// boxes, and a template list with a preview. User edits go to the builder, and its Changed signal
// runs Redraw in each view, which copies the builder's state back into the widgets. Filling a
// widget can fire the same signal as a user's edit, so Redraw sets m_redrawing and the edit
// handlers then do nothing; otherwise a half-filled form would be sent back. Each constructor
// creates its widgets, connects them, and calls Redraw once to fill them.
template <typename T>
T* Captioned(const char* name, QWidget* parent)
{
    auto* control = new T(FromBytes(MessageText(name)), parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QSpinBox* MakeSpin(const char* name, int minimum, int maximum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The range also limits what Redraw can show: the spin box moves a value outside it to the
    // nearest limit.
    spin->setRange(minimum, maximum);
    spin->setMaximumWidth(80);
    return spin;
}

QComboBox* MakeFace(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // Editable, so a face outside the list can be typed or shown from the stored options. NoInsert
    // keeps Enter from adding the typed text to the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems({QStringLiteral("Arial"), QStringLiteral("Verdana"), QStringLiteral("Tahoma"),
                     QStringLiteral("Trebuchet MS"), QStringLiteral("Georgia"), QStringLiteral("Times New Roman"),
                     QStringLiteral("Courier New"), QStringLiteral("Helvetica"), QStringLiteral("sans-serif"),
                     QStringLiteral("serif")});
    return combo;
}

// DoorwayColour keeps red in the lowest byte, then green, then blue, the reverse of the HTML
// order. 0x336699 thus gives red 0x99, green 0x66 and blue 0x33.
QColor ToQColor(DoorwayColour colour)
{
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

// The inverse of ToQColor: red 0x99, green 0x66 and blue 0x33 pack into 0x336699. Alpha is
// dropped.
DoorwayColour FromQColor(const QColor& colour)
{
    return static_cast<DoorwayColour>(colour.red()) | (static_cast<DoorwayColour>(colour.green()) << 8) |
           (static_cast<DoorwayColour>(colour.blue()) << 16);
}

// Reads the raw text because toPlainText would turn no-break spaces into ordinary ones. Raw text
// marks the end of a paragraph with U+2029, so each of those is replaced by CR LF: two lines "a"
// and "b" come back as "a\r\nb".
QString MemoText(const QPlainTextEdit* memo)
{
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

} // namespace

// ---- The preview ----

DoorwayBrowser::DoorwayBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("WebBrowser1"));
    // With this off, a click on a link in the preview only emits a signal and the shown page
    // stays.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// Answers each request with an empty value, so images and style sheets that the page asks for
// through the browser are not loaded from disk or network. The preview shows the page without
// them.
QVariant DoorwayBrowser::loadResource(int, const QUrl&)
{
    return {};
}

void DoorwayBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // A refused address is dropped without a message and the current page stays. The preview
    // itself is set with setHtml in DoorwayPreviewView::Redraw.
    if (DoorwayBuilder::MayNavigate(ToBytes(name.toString())))
        QTextBrowser::doSetSource(name, type);
}

// ---- Doorway Page Options ----

DoorwayOptionsView::DoorwayOptionsView(DoorwayBuilder& builder, QWidget* parent) : QWidget(parent), m_builder(builder)
{
    setObjectName(QStringLiteral("DoorwayOptionsView"));
    auto* form = new QFormLayout(this);
    auto addRow = [this, form](const char* label, QWidget* field) {
        // The label name serves twice: as the message key of the caption and as the object name of
        // the label.
        auto* caption = Captioned<QLabel>(label, this);
        form->addRow(caption, field);
    };
    // The first three parameters are references to member pointers, so a call both returns the row
    // and fills, for example, m_titleFace, m_titleSize and m_titleColour. These calls must come
    // before the connect loops below.
    auto fontRow = [this](QComboBox*& face, QSpinBox*& size, QToolButton*& colour, const char* faceName,
                          const char* sizeName, const char* colourName) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        face = MakeFace(faceName, row);
        size = MakeSpin(sizeName, DoorwayOptions::kMinFontSize, DoorwayOptions::kMaxFontSize, row);
        colour = AddColour(colourName, row);
        layout->addWidget(face, 1);
        layout->addWidget(size);
        layout->addWidget(colour);
        return row;
    };
    m_border = MakeSpin("DoorBorder", 0, DoorwayOptions::kMaxBorder, this);
    m_borderColour = AddColour("DoorBorderColor", this);
    m_pageBg = AddColour("DoorPageBgColor", this);
    m_tableBg = AddColour("DoorTableBgColor", this);
    m_cellpadding = MakeSpin("DoorCellpadding", 0, DoorwayOptions::kMaxSpacing, this);
    m_cellspacing = MakeSpin("DoorCellspacing", 0, DoorwayOptions::kMaxSpacing, this);
    m_java = new QComboBox(this);
    m_java->setObjectName(QStringLiteral("DoorJava"));
    // These strings are data as well as captions: ItemValues copies the chosen one into
    // options.java, and Redraw selects by the same text. Translating them would change the stored
    // value.
    m_java->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    m_java->setMaximumWidth(100);
    addRow("DoorBorderLabel", m_border);
    addRow("DoorBorderColorLabel", m_borderColour);
    addRow("DoorPageBgColorLabel", m_pageBg);
    addRow("DoorTableBgColorLabel", m_tableBg);
    addRow("DoorCellpaddingLabel", m_cellpadding);
    addRow("DoorCellspacingLabel", m_cellspacing);
    addRow("DoorTitleFontLabel",
           fontRow(m_titleFace, m_titleSize, m_titleColour, "DoorTitleFace", "DoorTitleSize", "DoorTitleColor"));
    addRow("DoorBodyFontLabel",
           fontRow(m_bodyFace, m_bodySize, m_bodyColour, "DoorBodyFace", "DoorBodySize", "DoorBodyColor"));
    addRow("DoorJavaLabel", m_java);

    // The lists copy the pointers, so the controls must exist by now. Colour buttons are not among
    // them because SetColour calls ItemEdited itself.
    for (QSpinBox* spin : {m_border, m_cellpadding, m_cellspacing, m_titleSize, m_bodySize})
        connect(spin, &QSpinBox::valueChanged, this, &DoorwayOptionsView::ItemEdited);
    for (QComboBox* combo : {m_titleFace, m_bodyFace, m_java})
        connect(combo, &QComboBox::currentTextChanged, this, &DoorwayOptionsView::ItemEdited);

    m_watch = m_builder.Changed().Connect([this] { Redraw(); });
    // Besides filling the fields, this first call gives the colour buttons their "colour"
    // property, which ItemValues reads.
    Redraw();
}

DoorwayOptionsView::~DoorwayOptionsView() = default;

// The button stores its own colour in the dynamic property "colour"; there is no separate member
// for the value. It has neither text nor colour until SetColour runs.
QToolButton* DoorwayOptionsView::AddColour(const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(90);
    connect(button, &QToolButton::clicked, this, [this, button] {
        const QColor chosen =
            QColorDialog::getColor(ToQColor(button->property("colour").toUInt()), this, button->objectName());
        // A cancelled dialog returns an invalid colour, and the button then keeps the one it has.
        if (chosen.isValid())
            SetColour(button, FromQColor(chosen));
    });
    return button;
}

void DoorwayOptionsView::SetColour(QToolButton* button, DoorwayColour colour)
{
    // The isValid test matters for black: a missing property reads as 0, which equals black, and
    // without the test a button whose first colour is black would never be painted.
    if (button->property("colour").isValid() && button->property("colour").toUInt() == colour)
        return;
    // Must be set before ItemEdited below, because ItemValues reads the colour from this property.
    button->setProperty("colour", colour);
    const QString html = FromBytes(HtmlColour(colour));
    button->setText(html);
    const QColor shown = ToQColor(colour);
    // Keeps the caption readable on its own background: grey 200,200,200 has lightness 200 and
    // gets black text, while grey 100,100,100 gets white.
    const QString text = shown.lightness() > 128 ? QStringLiteral("black") : QStringLiteral("white");
    button->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: %2; }").arg(html, text));
    // Sends a colour picked by the user to the builder. When SetColour is called from Redraw,
    // ItemEdited returns without doing so.
    ItemEdited();
}

// Reads the whole form, not just the control that changed, so each edit replaces the full set of
// options. A new option needs a line here and one in Redraw, or an edit would send its default
// value.
DoorwayOptions DoorwayOptionsView::ItemValues() const
{
    DoorwayOptions options;
    options.border = m_border->value();
    options.borderColour = m_borderColour->property("colour").toUInt();
    options.pageBgColour = m_pageBg->property("colour").toUInt();
    options.tableBgColour = m_tableBg->property("colour").toUInt();
    options.cellpadding = m_cellpadding->value();
    options.cellspacing = m_cellspacing->value();
    options.titleFont = {ToBytes(m_titleFace->currentText()), m_titleSize->value(),
                         m_titleColour->property("colour").toUInt()};
    options.bodyFont = {ToBytes(m_bodyFace->currentText()), m_bodySize->value(),
                        m_bodyColour->property("colour").toUInt()};
    options.java = ToBytes(m_java->currentText());
    return options;
}

void DoorwayOptionsView::ItemEdited()
{
    if (!m_redrawing)
        m_builder.EditOptions(ItemValues());
}

void DoorwayOptionsView::Redraw()
{
    m_redrawing = true;
    const DoorwayOptions& options = m_builder.Options();
    m_border->setValue(options.border);
    SetColour(m_borderColour, options.borderColour);
    SetColour(m_pageBg, options.pageBgColour);
    SetColour(m_tableBg, options.tableBgColour);
    m_cellpadding->setValue(options.cellpadding);
    m_cellspacing->setValue(options.cellspacing);
    // Writes only when the text differs, because setting the text of an editable box moves the
    // cursor to its end and would disturb someone typing in it.
    const auto showText = [](QComboBox* combo, const std::string& text) {
        if (combo->currentText() != FromBytes(text))
            combo->setCurrentText(FromBytes(text));
    };
    showText(m_titleFace, options.titleFont.face);
    m_titleSize->setValue(options.titleFont.size);
    SetColour(m_titleColour, options.titleFont.colour);
    showText(m_bodyFace, options.bodyFont.face);
    m_bodySize->setValue(options.bodyFont.size);
    SetColour(m_bodyColour, options.bodyFont.colour);
    // This box is not editable, so a text other than its two entries leaves the current choice as
    // it is.
    showText(m_java, options.java);
    m_redrawing = false;
}

// ---- Customize Doorway Page Content ----

DoorwayContentView::DoorwayContentView(DoorwayBuilder& builder, QWidget* parent) : QWidget(parent), m_builder(builder)
{
    setObjectName(QStringLiteral("DoorwayContentView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Header, body, footer: the order fixes the index in m_memos, and the parts arrays in
    // TextEdited and Redraw must follow it.
    const std::pair<const char*, const char*> parts[] = {
        {"DoorHeaderBox", "Memo1"}, {"DoorBodyBox", "Memo2"}, {"DoorFooterBox", "Memo3"}};
    int index = 0;
    for (const auto& [box, memo] : parts) {
        auto* group = Captioned<QGroupBox>(box, this);
        auto* groupLayout = new QVBoxLayout(group);
        auto* edit = new QPlainTextEdit(group);
        edit->setObjectName(QString::fromLatin1(memo));
        groupLayout->addWidget(edit);
        // The body, at index 1, gets three shares of the height and the header and footer one
        // each, so it takes about three fifths.
        layout->addWidget(group, index == 1 ? 3 : 1);
        m_memos[index++] = edit;
        connect(edit, &QPlainTextEdit::textChanged, this, &DoorwayContentView::TextEdited);
    }
    m_watch = m_builder.Changed().Connect([this] { Redraw(); });
    Redraw();
}

DoorwayContentView::~DoorwayContentView() = default;

void DoorwayContentView::TextEdited()
{
    if (m_redrawing)
        return;
    // The stored texts are needed beside the new ones, since ToBytesLike takes the stored part as
    // its second argument when a box is turned into bytes. All three boxes are read on every edit
    // because EditTexts receives the whole set.
    const DoorwayTexts& stored = m_builder.Texts();
    const std::string* parts[] = {&stored.header, &stored.body, &stored.footer};
    DoorwayTexts texts;
    std::string* edited[] = {&texts.header, &texts.body, &texts.footer};
    for (int i = 0; i < 3; ++i)
        *edited[i] = NormalizeLineBreaks(ToBytesLike(MemoText(m_memos[i]), *parts[i]));
    m_builder.EditTexts(texts);
}

void DoorwayContentView::Redraw()
{
    m_redrawing = true;
    const DoorwayTexts& texts = m_builder.Texts();
    const std::string* parts[] = {&texts.header, &texts.body, &texts.footer};
    for (int i = 0; i < 3; ++i) {
        // Both sides pass through the same conversions, so a difference in line breaks alone does
        // not count as a change. Replacing the text needlessly would move the cursor to the start
        // and clear the undo history while the user types.
        if (NormalizeLineBreaks(ToBytesLike(MemoText(m_memos[i]), *parts[i])) != NormalizeLineBreaks(*parts[i]))
            m_memos[i]->setPlainText(FromBytes(*parts[i]));
    }
    m_redrawing = false;
}

// ---- Doorway Page Preview and Save ----

DoorwayPreviewView::DoorwayPreviewView(DoorwayBuilder& builder, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_builder(builder), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("DoorwayPreviewView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* templatesBox = Captioned<QGroupBox>("DoorTemplatesBox", this);
    auto* templatesLayout = new QVBoxLayout(templatesBox);
    m_templates = new QListWidget(templatesBox);
    m_templates->setObjectName(QStringLiteral("DoorTemplateList"));
    m_templates->setViewMode(QListView::IconMode);
    // Icon mode would otherwise lay the items out in rows; this flow with wrapping off gives a
    // single column.
    m_templates->setFlow(QListView::TopToBottom);
    m_templates->setWrapping(false);
    m_templates->setMovement(QListView::Static);
    m_templates->setIconSize(QSize(120, 90));
    m_templates->setGridSize(QSize(150, 116));
    for (int i = 0; i < DoorwayBuilder::kTemplateCount; ++i) {
        // Captions count from 1 while rows and template indexes count from 0, so row 0 is
        // captioned with 1. The item adds itself to the list, which keeps row and template index
        // equal, as SelectTemplate and Redraw rely on.
        const QString caption = FromBytes(ReplaceAll(MessageText("doortemplate"), "$number", std::to_string(i + 1)));
        new QListWidgetItem(QIcon(FromBytes(m_builder.ThumbnailPath(i))), caption, m_templates);
    }
    templatesLayout->addWidget(m_templates);
    templatesBox->setFixedWidth(190);
    row->addWidget(templatesBox);
    m_browser = new DoorwayBrowser(this);
    row->addWidget(m_browser, 1);
    layout->addLayout(row, 1);

    auto* buttons = new QHBoxLayout;
    auto* preview = Captioned<QPushButton>("DoorPre", this);
    m_save = Captioned<QPushButton>("DoorSave", this);
    buttons->addWidget(preview);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Also fires when Redraw moves the selection, hence the test: only a row picked by the user is
    // sent to the builder.
    connect(m_templates, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_redrawing)
            m_builder.SelectTemplate(row);
    });
    connect(preview, &QPushButton::clicked, this, &DoorwayPreviewView::DoorPreClick);
    connect(m_save, &QPushButton::clicked, this, &DoorwayPreviewView::DoorSaveClick);
    m_watch = m_builder.Changed().Connect([this] { Redraw(); });
    Redraw();
}

DoorwayPreviewView::~DoorwayPreviewView() = default;

void DoorwayPreviewView::DoorPreClick()
{
    ReportingErrors(m_dialogs, [this] { m_builder.DoorPreClick(); });
}

void DoorwayPreviewView::DoorSaveClick()
{
    ReportingErrors(m_dialogs, [this] { m_builder.DoorSaveClick(); });
}

void DoorwayPreviewView::Redraw()
{
    m_redrawing = true;
    if (m_templates->currentRow() != m_builder.SelectedTemplate())
        m_templates->setCurrentRow(m_builder.SelectedTemplate());
    m_save->setEnabled(m_builder.SaveEnabled());
    // The page is loaded only when its HTML has changed. Setting it again at every change of the
    // builder would lay it out anew and lose the reader's scroll position.
    if (m_builder.PreviewPage() != m_shown) {
        m_shown = m_builder.PreviewPage();
        m_browser->setHtml(FromBytes(m_shown));
    }
    m_redrawing = false;
}

// ---- Installation ----

void InstallDoorwayPages(TForm1& form, Workspace& workspace)
{
    DoorwayBuilder& builder = workspace.Doorway();
    QWidget* options = form.PanelArea(Page::Doorways, 0, 0);
    options->layout()->addWidget(new DoorwayOptionsView(builder, options));
    // The stretch takes the spare height, so the options stay together at the top. The cast
    // requires this area to have a QVBoxLayout, as does the one for the save row below.
    static_cast<QVBoxLayout*>(options->layout())->addStretch(1);
    QWidget* content = form.PanelArea(Page::Doorways, 0, 1);
    content->layout()->addWidget(new DoorwayContentView(builder, content));

    QWidget* builderArea = form.PanelArea(Page::Doorways, 0);
    auto* saveRow = new QHBoxLayout;
    auto* save = Captioned<QPushButton>("SaveDoorProp", builderArea);
    saveRow->addWidget(save);
    saveRow->addStretch(1);
    static_cast<QVBoxLayout*>(builderArea->layout())->addLayout(saveRow);
    Dialogs& dialogs = workspace.Dialogs();
    // The lambda refers to the builder and dialogs themselves, not to the local names, so it works
    // after this function returns as long as the workspace lives. With the button as context
    // object, the connection ends when the button is destroyed.
    QObject::connect(save, &QPushButton::clicked, save,
                     [&builder, &dialogs] { ReportingErrors(dialogs, [&builder] { builder.SaveDoorPropClick(); }); });

    QWidget* previewArea = form.PanelArea(Page::Doorways, 1);
    previewArea->layout()->addWidget(new DoorwayPreviewView(builder, dialogs, previewArea));
}

} // namespace halvora::ui
