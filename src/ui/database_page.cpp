// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/database_page.h"
#include "ui/led_display.h"

#include "core/dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace halvora {

namespace {

// File bytes as text: UTF-8 when they are valid UTF-8, Latin-1 otherwise.
QString FromBytes(std::string_view bytes)
{
    // With the Stateless flag, a sequence cut off at the end counts as an error instead of waiting
    // for more bytes. A lone byte E9, for example, fails here and is read as Latin-1 "é".
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The error flag is only meaningful once the line above has turned the decoder's result into a
    // QString, because that is when the decoding runs.
    if (decoder.hasError())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text;
}

// Writes UTF-8 whatever the field held before. A value shown through the Latin-1 fallback
// therefore changes its bytes once it is edited: "é" goes from E9 to C3 A9.
std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

// For captions, hints, column names and choices, which are taken as UTF-8 with no Latin-1
// fallback. Record values go through FromBytes instead.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The position in this array is the row of the radio button, so the order must match the captions
// and object names in BuildFilters. Refresh uses the same index to check the right button.
constexpr std::array<EngineFilter, 4> kFilters = {EngineFilter::AllTypes, EngineFilter::Engines, EngineFilter::Ffa,
                                                  EngineFilter::Networks};

// Refresh leaves the switch and takes the final return, so the function returns a glyph on every
// path. As there is no default case, a compiler can warn when a new button is not listed.
QString NavigatorGlyph(NavigatorButton button)
{
    switch (button) {
    case NavigatorButton::First: return QStringLiteral("|\u25C0");
    case NavigatorButton::Prior: return QStringLiteral("\u25C0");
    case NavigatorButton::Next: return QStringLiteral("\u25B6");
    case NavigatorButton::Last: return QStringLiteral("\u25B6|");
    case NavigatorButton::Insert: return QStringLiteral("+");
    case NavigatorButton::Delete: return QStringLiteral("\u2212");
    case NavigatorButton::Edit: return QStringLiteral("\u25B2");
    case NavigatorButton::Post: return QStringLiteral("\u2713");
    case NavigatorButton::Cancel: return QStringLiteral("\u2717");
    case NavigatorButton::Refresh: break;
    }
    return QStringLiteral("\u21BB");
}

// The enumerator's numeric value is the index, so the names must stand in the order of
// NavigatorButton. A button added to the enum needs its name at the same place here.
QString NavigatorName(NavigatorButton button)
{
    static const char* const names[] = {"NavFirst",  "NavPrior", "NavNext", "NavLast",   "NavInsert",
                                        "NavDelete", "NavEdit",  "NavPost", "NavCancel", "NavRefresh"};
    return QString::fromLatin1(names[static_cast<std::size_t>(button)]);
}

} // namespace

DatabasePage::DatabasePage(EngineDatabase& database, EngineTableKind kind, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_database(database), m_kind(kind), m_dialogs(dialogs)
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BuildFilters(), 0, Qt::AlignTop);
    layout->addWidget(BuildEditor(), 1);
    // Must follow both Build calls: it writes through the radio buttons, count displays, editor
    // items and navigator buttons they create.
    Refresh();
    // A write that failed after the change was shown: the table stays modified and is written again
    // at the next change or at close.
    m_writeFailed =
        database.Table(kind).WriteFailed().Connect([this](const std::string& error) { m_dialogs.ShowError(error); });
}

QWidget* DatabasePage::BuildFilters()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("FilterPanel"));
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    const std::array<QString, 4> captions = {tr("All Types"), tr("Engines"), tr("FFA"), tr("Networks")};
    const std::array<QString, 4> radioNames = {QStringLiteral("RadioAllTypes"), QStringLiteral("RadioEngines"),
                                               QStringLiteral("RadioFFA"), QStringLiteral("RadioNetworks")};
    const std::array<QString, 5> ledNames = {QStringLiteral("LEDAll"), QStringLiteral("LEDEngines"),
                                             QStringLiteral("LEDFFA"), QStringLiteral("LEDNetworks"),
                                             QStringLiteral("LEDNetworkTotal")};
    // There are five counts but only four filters. Rows 0 to 3 get a radio button, and row 4 gets
    // a plain label because the network total cannot be chosen as a filter.
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        if (i < m_filters.size()) {
            auto* radio = new QRadioButton(captions[i], box);
            radio->setObjectName(radioNames[i]);
            group->addButton(radio);
            grid->addWidget(radio, static_cast<int>(i), 0);
            m_filters[i] = radio;
            const EngineFilter filter = kFilters[i];
            // Uses clicked, not toggled: Refresh calls setChecked, which emits toggled, and a mere
            // redraw would then come back as a filter choice.
            connect(radio, &QRadioButton::clicked, this,
                    [this, filter] { Act([&] { m_database.ChooseFilter(m_kind, filter); }); });
        } else {
            grid->addWidget(new QLabel(tr("Network Total"), box), static_cast<int>(i), 0);
        }
        QLCDNumber* led = ui::MakeLedDisplay(ledNames[i], 7, box);
        led->setMinimumSize(90, 26);
        grid->addWidget(led, static_cast<int>(i), 1);
        m_counts[i] = led;
    }
    return box;
}

QWidget* DatabasePage::BuildEditor()
{
    auto* editor = new QGroupBox(Text(kEngineEditorCaption), this);
    editor->setObjectName(m_kind == EngineTableKind::Main ? QStringLiteral("DBInspectorBar1")
                                                          : QStringLiteral("DBInspectorBar2"));
    auto* outer = new QVBoxLayout(editor);
    auto* scroll = new QScrollArea(editor);
    scroll->setWidgetResizable(true);
    auto* form = new QWidget(scroll);
    auto* layout = new QFormLayout(form);
    for (const EngineEditorItem& spec : EngineEditorItems()) {
        // A hidden column gets no widget and no entry in m_items, so ShowRecord never displays it
        // and the user cannot edit it here.
        if (spec.kind == EngineItemKind::Hidden)
            continue;
        Item item;
        item.column = spec.column;
        item.kind = spec.kind;
        const QString name = Text(EngineColumnName(spec.column));
        const EngineColumn column = spec.column;
        QWidget* widget = nullptr;
        switch (spec.kind) {
        case EngineItemKind::PickList:
            item.pick = new QComboBox(form);
            for (const std::string& choice : spec.choices)
                item.choices.push_back(Text(choice));
            // The activated signal comes only from a choice by the user, not from the refilling in
            // ShowRecord. The box pointer is captured by value because item is local to this loop
            // pass.
            connect(item.pick, &QComboBox::activated, this,
                    [this, column, pick = item.pick](int) { ItemEdited(column, pick->currentText()); });
            widget = item.pick;
            break;
        case EngineItemKind::Integer:
            item.number = new QSpinBox(form);
            item.number->setRange(0, std::numeric_limits<int>::max());
            // Unlike the signals used for the other two kinds, valueChanged also fires when
            // ShowRecord calls setValue. The m_loading test in ItemEdited is what stops that from
            // being stored as an edit.
            connect(item.number, &QSpinBox::valueChanged, this,
                    [this, column](int value) { ItemEdited(column, QString::number(value)); });
            widget = item.number;
            break;
        case EngineItemKind::Text:
        case EngineItemKind::Hidden:
            item.edit = new QLineEdit(form);
            // The textEdited signal fires for typing but not for setText, so showing a record does
            // not come back as an edit.
            connect(item.edit, &QLineEdit::textEdited, this,
                    [this, column](const QString& text) { ItemEdited(column, text); });
            widget = item.edit;
            break;
        }
        // Named after the column, with a prefix: the project editor on another page has fields of
        // the same names ("title", "url", ...).
        widget->setObjectName(QStringLiteral("Item_") + name);
        layout->addRow(Text(spec.caption), widget);
        // The item is copied, but its pointers stay good: the widgets are children of the form,
        // not of the item.
        m_items.push_back(item);
    }
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);
    outer->addWidget(BuildNavigator());
    return editor;
}

QWidget* DatabasePage::BuildNavigator()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Navigator"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const NavigatorButton button : kNavigatorButtons) {
        auto* tool = new QToolButton(bar);
        tool->setObjectName(NavigatorName(button));
        tool->setText(NavigatorGlyph(button));
        tool->setToolTip(Text(NavigatorHint(button)));
        tool->setMinimumWidth(30);
        // The table is asked for at each click, not kept from construction. Act reports a failure
        // and redraws the page afterwards.
        connect(tool, &QToolButton::clicked, this,
                [this, button] { Act([&] { PressNavigator(m_database.Table(m_kind), button); }); });
        layout->addWidget(tool);
        // Stored under the button's numeric value, the index by which ShowNavigator later enables
        // or disables it.
        m_navigator[static_cast<std::size_t>(button)] = tool;
    }
    layout->addStretch(1);
    return bar;
}

// Common path for filter choices and navigator buttons: run the action, report an exception in a
// dialog, redraw, then announce a change. Field edits take the shorter path of ItemEdited, which
// does not emit DatabaseChanged.
void DatabasePage::Act(const std::function<void()>& action)
{
    const auto revision = m_database.Revision();
    try {
        action();
    } catch (const std::exception& error) {
        m_dialogs.ShowError(error.what());
    }
    // Runs after a failure too, so the page shows what the database really holds, for example the
    // filter still in force when choosing another one failed.
    Refresh();
    // Compares revisions instead of trusting success: an action that changed nothing stays silent,
    // and one that raised the revision before it failed is still announced. Listeners run after
    // this page is up to date.
    if (m_database.Revision() != revision)
        Q_EMIT DatabaseChanged();
}

// Sends a single field to the table at each change. Only the navigator is redrawn on success,
// since the field already shows the new value.
void DatabasePage::ItemEdited(EngineColumn column, const QString& text)
{
    if (m_loading)
        return;
    try {
        m_database.Table(m_kind).SetValue(column, ToBytes(text));
    } catch (const std::exception& error) {
        m_dialogs.ShowError(error.what());
        // The table refused the value, so the fields are filled again from what it holds.
        ShowRecord();
    }
    ShowNavigator();
}

void DatabasePage::Refresh()
{
    const EngineFilter filter = m_database.Filter(m_kind);
    // An exclusive button group ignores unchecking its checked button; the old choice goes off
    // when the new one is checked. The order of the filters in this loop therefore does not
    // matter.
    for (std::size_t i = 0; i < kFilters.size(); ++i)
        m_filters[i]->setChecked(kFilters[i] == filter);
    ShowCounts();
    ShowRecord();
    ShowNavigator();
}

void DatabasePage::ShowCounts()
{
    // The values must stand in the row order of BuildFilters, with the network total last.
    const EngineCounts& counts = m_database.Counts(m_kind);
    const std::array<long long, 5> values = {counts.all, counts.engines, counts.ffa, counts.networks,
                                             counts.networkTotal};
    // QLCDNumber can display an int, a double or a string but has no overload for long long, so
    // the count is passed as text.
    for (std::size_t i = 0; i < values.size(); ++i)
        m_counts[i]->display(QString::number(values[i]));
}

void DatabasePage::ShowRecord()
{
    const EngineTable& table = m_database.Table(m_kind);
    // A row being inserted has to accept input although there may be no record yet. With neither,
    // the fields are greyed out.
    const bool editable = table.HasRecord() || table.State() == EngineTableState::Insert;
    const EngineRecord record = table.Current();
    // Holds back ItemEdited while the widgets are filled; without it the spin boxes would write
    // their values back to the table.
    m_loading = true;
    for (Item& item : m_items) {
        const QString value = FromBytes(record[item.column]);
        if (item.edit) {
            item.edit->setText(value);
            // Setting the text leaves the cursor at its end; moving it back shows the beginning of
            // a long value.
            item.edit->setCursorPosition(0);
            item.edit->setEnabled(editable);
        } else if (item.pick) {
            // The list is rebuilt for each record because a value from outside the list may have
            // been inserted for the previous one and must not remain as a choice.
            item.pick->clear();
            for (const QString& choice : item.choices)
                item.pick->addItem(choice);
            // A stored value outside the list is shown as it is.
            if (std::find(item.choices.begin(), item.choices.end(), value) == item.choices.end())
                item.pick->insertItem(0, value);
            item.pick->setCurrentText(value);
            item.pick->setEnabled(editable);
        } else if (item.number) {
            const long long count = ParsePageCount(record[item.column]);
            // The spin box holds an int, so a count of 3000000000 is shown as 2147483647 and a
            // negative one as 0. Only the display is limited: the stored value stays until the
            // user edits the field.
            item.number->setValue(static_cast<int>(std::clamp<long long>(count, 0, item.number->maximum())));
            item.number->setEnabled(editable);
        }
    }
    m_loading = false;
}

void DatabasePage::ShowNavigator()
{
    const auto enabled = NavigatorEnabled(m_database.Table(m_kind));
    for (std::size_t i = 0; i < enabled.size(); ++i)
        m_navigator[i]->setEnabled(enabled[i]);
}

} // namespace halvora
