// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ranking_page.h"

#include "ranking/ranking_check.h"
#include "ui/html_tree_view.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Builds the Ranking page and keeps its widgets in step with a RankingCheck, which holds the
// state. What the user types or ticks goes straight into the check, and the check's change signal
// calls Redraw, which copies the state back into the widgets. The m_redrawing flag separates the
// two directions, so that a value written by Redraw is not sent back as an edit. The popup's items
// take a longer way: they raise a main window command, and InstallRankingPage registers the
// actions that change the check.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QStringList ToStrings(const std::vector<std::string>& texts)
{
    QStringList strings;
    for (const std::string& text : texts)
        strings << FromBytes(text);
    return strings;
}

} // namespace

RankingPage::RankingPage(RankingCheck& check, std::function<void(const QString&)> command, QWidget* parent)
    : QWidget(parent), m_check(check), m_command(std::move(command))
{
    setObjectName(QStringLiteral("RankingPage"));

    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("RankUrl"));
    m_keyword = new QComboBox(this);
    m_keyword->setObjectName(QStringLiteral("RankKey"));
    m_keyword->setEditable(true);
    // Without NoInsert, Enter would add the typed text to the list, which would then differ from
    // the check's list and be rebuilt at the next redraw.
    m_keyword->setInsertPolicy(QComboBox::NoInsert);
    m_top = new QComboBox(this);
    m_top->setObjectName(QStringLiteral("RankPage"));
    // Editable, so that a depth outside kTopItems can be typed; the text goes to the check as it
    // stands, with no test here.
    m_top->setEditable(true);
    m_top->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string_view item : RankingCheck::kTopItems)
        m_top->addItem(FromBytes(item));
    m_top->setMinimumContentsLength(5);
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_start->setObjectName(QStringLiteral("StartRank"));
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("StopRank"));
    m_saveReport = new QPushButton(QStringLiteral("Save Report"), this);
    m_saveReport->setObjectName(QStringLiteral("SaveRankRep"));
    m_saveReport->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(MakeLabel(QStringLiteral("RankUrlLabel"), QStringLiteral("URL:"), m_url, this), 0, 0);
    fields->addWidget(m_url, 0, 1, 1, 6);
    fields->addWidget(MakeLabel(QStringLiteral("RankKeyLabel"), QStringLiteral("Keyword:"), m_keyword, this), 1, 0);
    fields->addWidget(m_keyword, 1, 1);
    fields->addWidget(MakeLabel(QStringLiteral("RankPageLabel"), QStringLiteral("Check in Top"), m_top, this), 1, 2);
    fields->addWidget(m_top, 1, 3);
    fields->addWidget(m_start, 1, 4);
    fields->addWidget(m_stop, 1, 5);
    fields->addWidget(m_saveReport, 1, 6);
    fields->setColumnStretch(1, 1);

    auto* enginesBox = new QGroupBox(QStringLiteral("Select Engines"), this);
    enginesBox->setObjectName(QStringLiteral("RankEnginesGroup"));
    m_engines = new QListWidget(enginesBox);
    m_engines->setObjectName(QStringLiteral("RankEngList"));
    m_engines->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* enginesLayout = new QVBoxLayout(enginesBox);
    enginesLayout->addWidget(m_engines);
    enginesBox->setFixedWidth(170);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu4"));
    for (const auto& [name, text] :
         {std::pair{"SelectAll1", "Select All"}, std::pair{"DeselectAll1", "Deselect All"}}) {
        QAction* action = m_popup->addAction(QString::fromLatin1(text));
        // The object name doubles as the command name. The lambda keeps its own copy, since the
        // loop variables are gone by the time an item is clicked.
        const QString control = QString::fromLatin1(name);
        action->setObjectName(control);
        connect(action, &QAction::triggered, this, [this, control] { m_command(control); });
    }

    auto* resultsBox = new QGroupBox(QStringLiteral("Ranking Results"), this);
    resultsBox->setObjectName(QStringLiteral("RankResultsGroup"));
    m_view = new HtmlTreeView(resultsBox);
    m_view->setObjectName(QStringLiteral("RankView"));
    auto* resultsLayout = new QVBoxLayout(resultsBox);
    resultsLayout->addWidget(m_view);

    auto* lists = new QHBoxLayout;
    lists->addWidget(enginesBox);
    lists->addWidget(resultsBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addLayout(lists, 1);

    connect(m_url, &QLineEdit::textChanged, this, [this](const QString& text) {
        // textChanged fires for setText as well as for typing, so only the flag tells a redraw
        // from an edit. The two combo boxes below need the same test.
        if (!m_redrawing)
            m_check.SetRankUrl(ToBytes(text));
    });
    connect(m_keyword, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_redrawing)
            m_check.SetRankKey(ToBytes(text));
    });
    connect(m_top, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_redrawing)
            m_check.SetRankPage(ToBytes(text));
    });
    connect(m_engines, &QListWidget::itemChanged, this, &RankingPage::EngineItemChanged);
    // An item view reports the position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the list itself would shift the menu by the frame.
    connect(m_engines, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_engines->viewport()->mapToGlobal(at)); });
    connect(m_start, &QPushButton::clicked, this, &RankingPage::StartRankClick);
    connect(m_stop, &QPushButton::clicked, this, &RankingPage::StopRankClick);
    connect(m_view, &HtmlTreeView::linkClicked, this, &RankingPage::RankViewParamClick);

    // The view gets a pointer into the check, not a tree of its own, so the check must outlive the
    // page.
    m_view->SetTree(&m_check.Tree());
    m_changed = m_check.Changed().Connect([this] { Redraw(); });
    // The subscription covers later changes; this call fills the widgets with the state the check
    // already has.
    Redraw();
}

// Ends the subscription first, so that no change can call Redraw on a page being torn down. The
// view is a child widget that QWidget's destructor deletes after this body, so it has to let go of
// the check's tree here.
RankingPage::~RankingPage()
{
    m_changed.Reset();
    m_view->SetTree(nullptr);
}

void RankingPage::StartRankClick()
{
    m_check.StartRankClick();
}

void RankingPage::StopRankClick()
{
    m_check.StopRankClick();
}

void RankingPage::RankViewParamClick(HtmlTree::NodeId node, const QString& target)
{
    m_check.RankViewParamClick(node, ToBytes(target));
}

void RankingPage::EngineItemChanged(QListWidgetItem* item)
{
    // The row serves as the engine's index in the check, so the list must keep the order of
    // Engines(). itemChanged also fires while ShowEngines creates items and sets their flags and
    // states, and the flag holds those back.
    if (!m_redrawing)
        m_check.SetEngineChecked(static_cast<std::size_t>(m_engines->row(item)), item->checkState() == Qt::Checked);
}

void RankingPage::Redraw()
{
    // A plain flag, not a counter: a Redraw nested in this one would clear it too early, and a
    // return added before the end would leave it set and silence the user's edits.
    m_redrawing = true;
    // setText moves the cursor to the end, so equal text is left alone. Otherwise a redraw set off
    // by typing in the middle of the URL would throw the cursor out of place.
    if (const QString url = FromBytes(m_check.RankUrl()); m_url->text() != url)
        m_url->setText(url);
    ShowKeywordList();
    if (const QString keyword = FromBytes(m_check.RankKey()); m_keyword->currentText() != keyword)
        m_keyword->setEditText(keyword);
    if (const QString top = FromBytes(m_check.RankPage()); m_top->currentText() != top)
        m_top->setEditText(top);
    ShowEngines();
    m_start->setEnabled(m_check.StartEnabled());
    m_stop->setEnabled(m_check.StopEnabled());
    m_redrawing = false;
}

void RankingPage::ShowKeywordList()
{
    const QStringList keywords = ToStrings(m_check.RankKeyList());
    QStringList shown;
    for (int i = 0; i < m_keyword->count(); ++i)
        shown << m_keyword->itemText(i);
    if (shown == keywords)
        return;
    // clear() empties the edit line too, and filling an empty box selects its first entry. The
    // text is therefore put aside and restored once the selection is dropped: with "maps" typed
    // and a new list of "atlas" and "globe", the box still reads "maps", not "atlas".
    const QString text = m_keyword->currentText();
    m_keyword->clear();
    m_keyword->addItems(keywords);
    m_keyword->setCurrentIndex(-1);
    m_keyword->setEditText(text);
}

void RankingPage::ShowEngines()
{
    const auto& engines = m_check.Engines();
    bool same = m_engines->count() == static_cast<int>(engines.size());
    // The count is compared first, so i stays within engines; the loop ends at the first name that
    // differs.
    for (int i = 0; same && i < m_engines->count(); ++i)
        same = m_engines->item(i)->text() == FromBytes(engines[static_cast<std::size_t>(i)].name);
    // Items are rebuilt only when the names or their order changed. A tick alone keeps them, and
    // with them the current row, the scroll position and the item whose itemChanged signal may
    // still be running.
    if (!same) {
        m_engines->clear();
        for (const RankingCheck::Engine& engine : engines) {
            // Giving the list as parent appends the item and makes the list its owner.
            auto* item = new QListWidgetItem(FromBytes(engine.name), m_engines);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(engine.checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The rows now match engines one to one, whether rebuilt or kept. If the check has on, off and
    // the list shows on, on, only row 1 is written.
    for (int i = 0; i < m_engines->count(); ++i) {
        const Qt::CheckState state = engines[static_cast<std::size_t>(i)].checked ? Qt::Checked : Qt::Unchecked;
        if (m_engines->item(i)->checkState() != state)
            m_engines->item(i)->setCheckState(state);
    }
}

RankingPage* InstallRankingPage(TForm1& form, Workspace& workspace)
{
    RankingCheck* check = workspace.Ranking();
    if (!check)
        return nullptr;
    QWidget* area = form.PanelArea(Page::Ranking);
    auto* page = new RankingPage(
        *check, [&form](const QString& control) { form.Command(control); }, area);
    // The area must already have a layout, since layout() gives null without one.
    area->layout()->addWidget(page);
    // The actions hold the check, not the page: they change the state, and the page follows
    // through the change signal. The check must therefore live as long as these actions can be
    // run.
    form.RegisterAction(Action::SelectAllRankEngines, [check] { check->SelectAll1Click(); });
    form.RegisterAction(Action::DeselectAllRankEngines, [check] { check->DeselectAll1Click(); });
    return page;
}

} // namespace halvora::ui
