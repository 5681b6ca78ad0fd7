// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/product.h"
#include "ui/captions.h"
#include "ui/led_display.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "ui/tab_strip.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Builds the main window and routes its commands. Tabs and menu items send their control name to
// Command, which looks for a Route, then for a registered handler, and otherwise tells the user
// that the work is not there yet; GoTo turns a route into a visible page, panel and tab look. The
// list widgets report selections and check marks to the workspace's lists, and a Changed event
// comes back through RefreshLists, where m_refreshing stops the update from being reported as user
// input. FormCreate loads lists and files, while FormShow runs when the program shows the window.
QString PathUnder(const Workspace& workspace, std::string_view stored)
{
    return FromBytes(AppPath(workspace.AppDir(), stored));
}

// An installation file that must be there.
QString RequiredFile(const Workspace& workspace, std::string_view stored)
{
    const QString path = PathUnder(workspace, stored);
    if (!QFile::exists(path))
        throw CannotOpenFile(ToBytes(path), "The system cannot find the file specified.");
    return path;
}

// Throws CannotOpenFile both for a missing file and for one Qt cannot decode, so a picture that is
// returned has been loaded.
QPixmap LoadPicture(const Workspace& workspace, std::string_view stored)
{
    const QString path = RequiredFile(workspace, stored);
    QPixmap picture;
    if (!picture.load(path))
        throw CannotOpenFile(ToBytes(path), "The file is not a picture that can be read.");
    return picture;
}

// Four digits hold counts up to 9999.
QLCDNumber* MakeLed(const char* name, QWidget* parent)
{
    QLCDNumber* led = MakeLedDisplay(QString::fromLatin1(name), 4, parent);
    led->setFixedHeight(22);
    return led;
}

// Shows the project form without scrolling.
constexpr QSize kDefaultSize(960, 640);

// Makes `list` show `texts` changing only what differs: the lines they share at the start and at
// the end stay (with their selection and the scroll position), the lines between are replaced. A
// project added or removed changes one line; a domain of another list is built in one go.
void ShowLines(QListWidget& list, const QStringList& texts, bool checkable)
{
    const int count = static_cast<int>(texts.size());
    int head = 0;
    while (head < list.count() && head < count && list.item(head)->text() == texts[head])
        ++head;
    // The tail stops where the head ended, so that no line is counted twice. With the list A, A
    // and the texts A, the head takes 1 line, the tail 0, and one line is removed.
    int tail = 0;
    while (tail < list.count() - head && tail < count - head &&
           list.item(list.count() - 1 - tail)->text() == texts[count - 1 - tail])
        ++tail;
    // For the list A, B, C, D and the texts A, X, D, head and tail are 1 each, so 2 lines go (B,
    // C) and 1 comes (X).
    const int removed = list.count() - head - tail;
    const int added = count - head - tail;
    // Nothing is shared, so the list is emptied in one call instead of row by row.
    if (removed == list.count() && removed > 0) {
        list.clear();
    } else {
        // Goes from the bottom up so that the rows still to be removed keep their numbers.
        // takeItem hands the item to the caller, which must delete it.
        for (int row = head + removed - 1; row >= head; --row)
            delete list.takeItem(row);
    }
    for (int row = head; row < head + added; ++row) {
        // The item is created outside the list and finished before it is inserted, so setting its
        // flags and check state does not emit itemChanged.
        auto* item = new QListWidgetItem(texts[row]);
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Starts unchecked whatever the project's mark is; RefreshLists sets the true state
            // afterwards.
            item->setCheckState(Qt::Unchecked);
        }
        list.insertItem(row, item);
    }
}

} // namespace

// The builders fill members that later ones use, so their order matters. The workspace and both
// dialog objects are held by reference and must outlive the window.
TForm1::TForm1(Workspace& workspace, TDialog97& dialog, QtDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_workspace(workspace), m_dialog(dialog), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(FromBytes(kProductName));
    // Room for the project form without scrolling; the window system may shrink it to the screen.
    resize(kDefaultSize);
    setMinimumSize(640, 420);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    BuildTabStrip(central);
    // BuildTabStrip returns nothing, so the strip is found by its object name, which has to match
    // the one given there.
    outer->addWidget(central->findChild<QWidget*>(QStringLiteral("TabGroup")));
    auto* body = new QWidget(central);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BuildLeftPanel(body);
    BuildPages(body);
    row->addWidget(m_panel3);
    row->addWidget(m_notebook, 1);
    outer->addWidget(body, 1);
    setCentralWidget(central);
    // Comes after BuildLeftPanel because the popup menus connect to the two list widgets made
    // there.
    BuildMenus();

    m_dialogs.SetParentWindow(this);
    m_listsWatch = m_workspace.Lists().Events().Connect([this](ListEvent event) {
        // Other events leave the widgets as they are; a selection made by clicking is already
        // visible in the list.
        if (event == ListEvent::Changed)
            RefreshLists();
    });
}

TForm1::~TForm1() = default;

void TForm1::BuildTabStrip(QWidget* parent)
{
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("TabGroup"));
    strip->setFixedHeight(22);
    // Left edge and width of each tab, indexed by the Tab value, so the order must follow that
    // enum. A tab starts where the one before ends: 70 + 60 = 130, then 130 + 70 = 200.
    static constexpr std::pair<int, int> geometry[] = {{0, 70},   {70, 60},  {130, 70}, {200, 80},
                                                       {280, 78}, {358, 67}, {425, 76}};
    for (int i = 0; i < kTabCount; ++i) {
        const Tab tab = static_cast<Tab>(i);
        auto* panel = new TabPanel(FromBytes(TabControlName(tab)), FromBytes(PageName(PageOfTab(tab))), strip);
        panel->setGeometry(geometry[i].first, 0, geometry[i].second, 22);
        // A click sends the tab's control name to Command, the same path that menu items take.
        // `tab` is captured by value because the loop variable is gone by then.
        connect(panel, &TabPanel::clicked, this, [this, tab] { Command(FromBytes(TabControlName(tab))); });
        // The look before any page is chosen: every tab "off".
        panel->SetPicture(QPixmap(PathUnder(m_workspace, kTabOffPicture)));
        m_tabs[static_cast<std::size_t>(i)] = panel;
    }
}

void TForm1::BuildLeftPanel(QWidget* parent)
{
    m_panel3 = new QWidget(parent);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    m_panel3->setFixedWidth(153);
    auto* layout = new QVBoxLayout(m_panel3);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* domainsBar = new QToolBox(m_panel3);
    domainsBar->setObjectName(QStringLiteral("ProjectListBar"));
    auto* domainsArea = new QWidget(domainsBar);
    auto* domainsLayout = new QVBoxLayout(domainsArea);
    domainsLayout->setContentsMargins(0, 0, 0, 0);
    m_domainList = new QListWidget(domainsArea);
    m_domainList->setObjectName(QStringLiteral("DomainList"));
    m_domainList->setUniformItemSizes(true);
    // Makes a right click emit customContextMenuRequested, which BuildMenus connects to the popup
    // menu.
    m_domainList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_domainCount = MakeLed("CLEDLabel2", domainsArea);
    domainsLayout->addWidget(m_domainList, 1);
    domainsLayout->addWidget(m_domainCount);
    domainsBar->addItem(domainsArea, QStringLiteral("Domains"));

    auto* projectsBar = new QToolBox(m_panel3);
    projectsBar->setObjectName(QStringLiteral("InspectorBar1"));
    auto* projectsArea = new QWidget(projectsBar);
    auto* projectsLayout = new QVBoxLayout(projectsArea);
    projectsLayout->setContentsMargins(0, 0, 0, 0);
    m_sesList = new QListWidget(projectsArea);
    m_sesList->setObjectName(QStringLiteral("SesList"));
    m_sesList->setUniformItemSizes(true);
    m_sesList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_projectCount = MakeLed("CLEDLabel1", projectsArea);
    projectsLayout->addWidget(m_sesList, 1);
    projectsLayout->addWidget(m_projectCount);
    projectsBar->addItem(projectsArea, QStringLiteral("Projects"));

    layout->addWidget(domainsBar, 2);
    layout->addWidget(projectsBar, 3);

    // Three cases are dropped: changes made by RefreshLists itself, row -1, which Qt reports when
    // no row is current, and a row the lists already have selected.
    connect(m_domainList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing && row >= 0 && row != m_workspace.Lists().SelectedDomain())
            m_workspace.Lists().SelectDomain(row);
    });
    connect(m_sesList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing && row >= 0 && row != m_workspace.Lists().SelectedProject())
            m_workspace.Lists().SelectProject(row);
    });
    // RefreshLists also sets check marks, and Qt reports those through the same signal; the flag
    // keeps them from being written back to the lists.
    connect(m_sesList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_refreshing)
            m_workspace.Lists().SetProjectChecked(m_sesList->row(item), item->checkState() == Qt::Checked);
    });
}

// Adds a tool box with one empty area per caption to `page`, which must already have a layout. The
// areas get layouts too, so that content can be added to them later.
QToolBox* TForm1::AddPanelStack(QWidget* page, const char* name, const QStringList& captions)
{
    auto* stack = new QToolBox(page);
    stack->setObjectName(QString::fromLatin1(name));
    int index = 0;
    for (const QString& caption : captions) {
        auto* area = new QWidget(stack);
        // Object names count from 1 while panel indexes count from 0: panel 0 of "ProjectsBar" is
        // named "ProjectsBarPanel1".
        area->setObjectName(QStringLiteral("%1Panel%2").arg(QString::fromLatin1(name)).arg(++index));
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(4, 4, 4, 4);
        stack->addItem(area, caption);
    }
    page->layout()->addWidget(stack);
    return stack;
}

void TForm1::BuildPages(QWidget* parent)
{
    m_notebook = new QStackedWidget(parent);
    m_notebook->setObjectName(QStringLiteral("Notebook1"));
    // Pages are added in the order of the Page values, so the notebook's index equals the enum
    // value. CurrentPage casts the index back and depends on this.
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget(m_notebook);
        page->setObjectName(FromBytes(PageName(static_cast<Page>(i))) + QStringLiteral("Page"));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        m_pages[static_cast<std::size_t>(i)] = page;
        m_notebook->addWidget(page);
    }
    auto page = [this](Page p) { return m_pages[static_cast<std::size_t>(p)]; };
    // Returns a reference to the pointer, so the lines below can assign through it.
    auto stack = [this](Page p) -> QToolBox*& { return m_stacks[static_cast<std::size_t>(p)]; };

    // The order of the captions fixes the panel indexes that routes, PanelArea and ApplyCaptions
    // count by. Moving a caption means changing those as well.
    stack(Page::Projects) = AddPanelStack(page(Page::Projects), "ProjectsBar",
                                          {QStringLiteral("Project - Information"), QStringLiteral("Project - Options"),
                                           QStringLiteral("Project - Schedule"), QStringLiteral("Project - History")});
    stack(Page::Submit) = AddPanelStack(page(Page::Submit), "SubmitBar",
                                        {QStringLiteral("Auto Submission"), QStringLiteral("Manual Submissions"),
                                         QStringLiteral("Scheduled Submissions")});
    stack(Page::MetaTags) = AddPanelStack(page(Page::MetaTags), "MetaTagBar",
                                          {QStringLiteral("MetaTag Creator"), QStringLiteral("MetaTag Editor")});
    stack(Page::Doorways) =
        AddPanelStack(page(Page::Doorways), "DoorwaysBar",
                      {QStringLiteral("Doorway page builder"), QStringLiteral("Doorway Page Preview and Save")});
    stack(Page::Database) = AddPanelStack(page(Page::Database), "DatabaseBar",
                                          {QStringLiteral("Search Engine Database"), QStringLiteral("Custom Database"),
                                           QStringLiteral("Database Updates")});

    // The doorway builder panel holds a stack of its own.
    QWidget* builder = stack(Page::Doorways)->widget(0);
    // Its two areas are what `subPanel` 0 and 1 mean in GoTo and PanelArea.
    m_doorwayBuilder = new QToolBox(builder);
    m_doorwayBuilder->setObjectName(QStringLiteral("InspectorBar2"));
    for (const QString& caption :
         {QStringLiteral("Doorway Page Options"), QStringLiteral("Customize Doorway Page Content")}) {
        auto* area = new QWidget(m_doorwayBuilder);
        area->setLayout(new QVBoxLayout);
        m_doorwayBuilder->addItem(area, caption);
    }
    builder->layout()->addWidget(m_doorwayBuilder);

    // Pages of one working area.
    for (Page p : {Page::Ranking, Page::Reports}) {
        auto* area = new QWidget(page(p));
        // PanelArea finds the area by this name, so both must build it the same way.
        area->setObjectName(FromBytes(PageName(p)) + QStringLiteral("Area"));
        area->setLayout(new QVBoxLayout);
        area->layout()->setContentsMargins(4, 4, 4, 4);
        page(p)->layout()->addWidget(area);
    }

    m_splash = new QLabel(page(Page::About));
    m_splash->setObjectName(QStringLiteral("Image3"));
    m_splash->setScaledContents(true);
    // A label with a picture asks for the picture's size. The tiny minimum and the Ignored policy
    // let the window be smaller than that, and the scaled contents fill whatever size the label
    // gets.
    m_splash->setMinimumSize(1, 1);
    m_splash->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    page(Page::About)->layout()->setContentsMargins(0, 0, 0, 0);
    page(Page::About)->layout()->addWidget(m_splash);
    auto* labels = new QWidget(page(Page::About));
    labels->setObjectName(QStringLiteral("Labels1"));
    labels->hide();
}

// `name` serves three times: as the object name, as the key in m_actions and as the text sent to
// Command. It must be unique, since a second item of the same name would replace the first in
// m_actions.
QAction* TForm1::AddItem(QMenu* menu, const char* name, const QString& text)
{
    auto* action = menu->addAction(text);
    const QString control = QString::fromLatin1(name);
    action->setObjectName(control);
    m_actions[control] = action;
    connect(action, &QAction::triggered, this, [this, control] { Command(control); });
    return action;
}

void TForm1::BuildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* projects = bar->addMenu(QStringLiteral("&Projects"));
    QMenu* projectsTab = projects->addMenu(QStringLiteral("Projects Tab"));
    // Control names are keys for FindRoute and ActionOf, so they must stay spelled exactly as
    // those know them. The visible text plays no part in the routing.
    AddItem(projectsTab, "PrpjectInformation1", QStringLiteral("Information"));
    AddItem(projectsTab, "Options2", QStringLiteral("Options"));
    AddItem(projectsTab, "Shedualer1", QStringLiteral("Schedule"));
    QMenu* history = projectsTab->addMenu(QStringLiteral("Submission History"));
    AddItem(history, "Open1", QStringLiteral("Open"));
    AddItem(history, "ClearHistory1", QStringLiteral("Clear History"));
    QMenu* domains = projects->addMenu(QStringLiteral("Domains"));
    AddItem(domains, "AddNewDomain1", QStringLiteral("Create New Domain"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QMenu* deleteDomain = domains->addMenu(QStringLiteral("Delete Domain"));
    AddItem(deleteDomain, "DeleteSelected2", QStringLiteral("Delete Selected"));
    AddItem(deleteDomain, "DeleteChecked2", QStringLiteral("Delete Checked"));
    AddItem(deleteDomain, "DeleteAll2", QStringLiteral("Delete All"));
    QMenu* projectsMenu = projects->addMenu(QStringLiteral("Projects"));
    AddItem(projectsMenu, "AddNewProject1", QStringLiteral("Create New Project"))->setShortcut(QKeySequence::New);
    QMenu* deleteProject = projectsMenu->addMenu(QStringLiteral("Delete Project"));
    AddItem(deleteProject, "DeleteSelected1", QStringLiteral("Delete Selected"));
    AddItem(deleteProject, "DeleteChecked1", QStringLiteral("Delete Checked"));
    AddItem(deleteProject, "DeleteAll1", QStringLiteral("Delete All"));
    AddItem(projectsMenu, "ClearHistory2", QStringLiteral("Clear History"));
    projects->addSeparator();
    QAction* quit = AddItem(projects, "Quit1", FromBytes(MessageText(msg::kQuitMenu)));
    quit->setShortcut(QKeySequence::Quit);
    // On macOS this role lets Qt move the item to the application menu, whatever its text is.
    quit->setMenuRole(QAction::QuitRole);

    QMenu* submit = bar->addMenu(QStringLiteral("&Submit"));
    AddItem(submit, "AutoSubmitEngines1", QStringLiteral("Auto Submit Engines"));
    AddItem(submit, "ManualEngines1", QStringLiteral("Manual Engines"));
    QMenu* scheduled = submit->addMenu(QStringLiteral("Scheduled Submissions"));
    AddItem(scheduled, "Open2", QStringLiteral("Open"));
    AddItem(scheduled, "Start1", QStringLiteral("Start"));
    AddItem(scheduled, "Stop1", QStringLiteral("Stop"));
    AddItem(submit, "IndexNowSubmit1", FromBytes(MessageText(msg::kIndexNowMenu)));

    QMenu* ranking = bar->addMenu(QStringLiteral("&Ranking"));
    AddItem(ranking, "Open3", QStringLiteral("Open"));

    QMenu* metaTags = bar->addMenu(QStringLiteral("&MetaTags"));
    AddItem(metaTags, "MetaTagCreator1", QStringLiteral("MetaTag Creator"));
    AddItem(metaTags, "MetaTagEditor1", QStringLiteral("MetaTag Editor"));

    QMenu* doorways = bar->addMenu(QStringLiteral("&Doorway Pages"));
    QMenu* builder = doorways->addMenu(QStringLiteral("Page Builder"));
    AddItem(builder, "PageOptions1", QStringLiteral("Page Options"));
    AddItem(builder, "ContentEditor1", QStringLiteral("Content Editor"));
    AddItem(doorways, "Preview1", QStringLiteral("Preview / Save"));

    // The mnemonic is E because R already opens Ranking; Database uses A for the same reason, as D
    // opens Doorway Pages.
    QMenu* reports = bar->addMenu(QStringLiteral("R&eports"));
    AddItem(reports, "Open4", QStringLiteral("Open"));
    AddItem(reports, "Preview2", QStringLiteral("Preview"));

    QMenu* database = bar->addMenu(QStringLiteral("D&atabase"));
    AddItem(database, "MainDatabase1", QStringLiteral("Main Database"));
    AddItem(database, "CustomDatabase1", QStringLiteral("Custom Database"));
    AddItem(database, "DatabaseUpdater1", QStringLiteral("Database Updates"));

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    AddItem(options, "SubmitOptions1", QStringLiteral("Timeouts/Ports"));
    AddItem(options, "Proxy1", QStringLiteral("Proxy Settings"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddItem(help, "OnlineManual1", QStringLiteral("Help Files"))->setShortcut(QKeySequence::HelpContents);
    AddItem(help, "About1", QStringLiteral("About"));

    // Popup menus of the two lists.
    auto* projectPopup = new QMenu(this);
    projectPopup->setObjectName(QStringLiteral("PopupMenu3"));
    // Popup items have names of their own, such as AddNewProject2 beside AddNewProject1, because
    // m_actions holds one action per name.
    AddItem(projectPopup, "AddNewProject2", QStringLiteral("Create New Project"));
    QMenu* deleteProjects = projectPopup->addMenu(QStringLiteral("Delete Project"));
    AddItem(deleteProjects, "DeleteSelected3", QStringLiteral("Delete Selected Project"));
    AddItem(deleteProjects, "DeleteChecked3", QStringLiteral("Delete Checked Project"));
    AddItem(deleteProjects, "DeleteAll3", QStringLiteral("Delete All Projects"));
    AddItem(projectPopup, "ClearHistory3", QStringLiteral("Clear History"));
    // The point arrives in viewport coordinates, so it is mapped through the viewport and not
    // through the list widget, whose frame would shift it.
    connect(m_sesList, &QWidget::customContextMenuRequested, this,
            [this, projectPopup](const QPoint& at) { projectPopup->popup(m_sesList->viewport()->mapToGlobal(at)); });

    auto* domainPopup = new QMenu(this);
    domainPopup->setObjectName(QStringLiteral("PopupMenu1"));
    AddItem(domainPopup, "AddNewDomain2", QStringLiteral("Create New Domain"));
    QMenu* deleteDomains = domainPopup->addMenu(QStringLiteral("Delete Domain"));
    AddItem(deleteDomains, "DeleteSelected4", QStringLiteral("Delete Selected Domain"));
    AddItem(deleteDomains, "DeleteAll4", QStringLiteral("Delete All Domains"));
    connect(m_domainList, &QWidget::customContextMenuRequested, this,
            [this, domainPopup](const QPoint& at) { domainPopup->popup(m_domainList->viewport()->mapToGlobal(at)); });
}

// Gives null for a name that no menu item has.
QAction* TForm1::MenuAction(const QString& name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

// A later handler for the same action replaces the earlier one. An empty function counts as no
// handler in Command.
void TForm1::RegisterAction(Action action, std::function<void()> handler)
{
    m_handlers[action] = std::move(handler);
}

void TForm1::Command(const QString& control)
{
    const std::string name = ToBytes(control);
    // Routes are tried first, so a handler registered for a control that has a route is not
    // reached from here.
    if (const Route* route = FindRoute(name)) {
        GoTo(*route);
        return;
    }
    const auto handler = m_handlers.find(ActionOf(name));
    if (handler != m_handlers.end() && handler->second) {
        handler->second();
        return;
    }
    // A menu item whose work this version does not do yet says so rather than doing nothing.
    m_dialogs.Execute(MessageText(msg::kNotThereYet), DialogType::Information, DialogButtons(ButtonOk));
}

void TForm1::GoTo(const Route& route)
{
    // Asked before anything changes, so a refused route leaves page, panel and tabs as they were.
    if (route.refusedWhileSubmitting && m_workspace.RefuseDatabaseEdit())
        return;
    // The page number is reused as the tab number, so a route that selects a tab needs a page
    // whose value matches that tab. This step also comes before the page switch: if a tab picture
    // cannot be loaded, the exception leaves the old page showing.
    if (route.selectsTab)
        SelectTab(static_cast<Tab>(static_cast<int>(route.page)));
    else
        ShowTabLooks(NoTabLooks());
    m_notebook->setCurrentWidget(PageWidget(route.page));
    m_panel3->setVisible(route.showsLeftPanel);
    // A negative panel means the route names none; the stack then keeps the panel that was last
    // open. The same holds for subPanel below.
    if (QToolBox* stack = PanelStack(route.page); stack && route.panel >= 0)
        stack->setCurrentIndex(route.panel);
    if (route.page == Page::Doorways && route.subPanel >= 0)
        m_doorwayBuilder->setCurrentIndex(route.subPanel);

    // Applies to the Projects tab itself, not to menu routes with other control names that lead to
    // the same page. It comes last, so the page is already in place when the command for a new
    // domain runs.
    if (route.control == "Tab_Projects" && m_workspace.Lists().AskForFirstDomain())
        Command(QStringLiteral("AddNewDomain1"));
}

void TForm1::SelectTab(Tab tab)
{
    ShowTabLooks(SelectTabLooks(tab));
}

void TForm1::ShowTabLooks(const std::array<TabLook, kTabCount>& looks)
{
    // Load every picture first: a missing one stops the switch before anything changes.
    std::array<QPixmap, kTabCount> pictures;
    for (std::size_t i = 0; i < looks.size(); ++i)
        pictures[i] = LoadPicture(m_workspace, looks[i].picture);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        m_tabs[i]->SetRed(looks[i].red);
        m_tabs[i]->SetPicture(pictures[i]);
        // Keeps the picture's kind as text, since the pixmap itself does not tell which file it
        // came from.
        m_tabs[i]->SetPictureRole(looks[i].picture == kTabOnPicture ? QStringLiteral("on") : QStringLiteral("off"));
    }
}

QWidget* TForm1::PageWidget(Page page) const
{
    return m_pages[static_cast<std::size_t>(page)];
}

// Callers must test for null, as not all pages are given a stack.
QToolBox* TForm1::PanelStack(Page page) const
{
    return m_stacks[static_cast<std::size_t>(page)];
}

QWidget* TForm1::PanelArea(Page page, int panel, int subPanel) const
{
    // The nested case comes first: Doorways with panel 0 and subPanel 1 gives the second area of
    // the builder, whereas subPanel -1 falls through and gives the panel that contains the
    // builder.
    if (page == Page::Doorways && panel == 0 && subPanel >= 0)
        return m_doorwayBuilder->widget(subPanel);
    if (QToolBox* stack = PanelStack(page); stack && panel >= 0)
        return stack->widget(panel);
    // These two pages have no stack, so `panel` is ignored and their single area is returned. A
    // page with neither stack nor area is returned itself.
    if (page == Page::Ranking || page == Page::Reports)
        return PageWidget(page)->findChild<QWidget*>(FromBytes(PageName(page)) + QStringLiteral("Area"));
    return PageWidget(page);
}

Page TForm1::CurrentPage() const
{
    return static_cast<Page>(m_notebook->currentIndex());
}

bool TForm1::LeftPanelVisible() const
{
    // isHidden tells the panel's own state. isVisible would also be false while the main window is
    // not on screen.
    return !m_panel3->isHidden();
}

void TForm1::RefreshLists()
{
    // Set before the first change, because removing rows moves the current row and setting check
    // marks emits itemChanged. The handlers made in BuildLeftPanel test this flag.
    m_refreshing = true;
    const auto& domains = m_workspace.Lists().DomainList();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(domains.size()));
    for (const std::string& domain : domains)
        texts.push_back(FromBytes(domain));
    ShowLines(*m_domainList, texts, false);
    // Done after the lines are in place, since inserting and removing rows can move the current
    // row.
    if (m_domainList->currentRow() != m_workspace.Lists().SelectedDomain())
        m_domainList->setCurrentRow(m_workspace.Lists().SelectedDomain());
    m_domainCount->display(static_cast<int>(domains.size()));

    const auto& projects = m_workspace.Lists().ProjectList();
    texts.clear();
    texts.reserve(static_cast<qsizetype>(projects.size()));
    for (const ProjectListEntry& entry : projects)
        texts.push_back(FromBytes(entry.name));
    ShowLines(*m_sesList, texts, true);
    // Kept lines carry their old mark and new ones start unchecked, so each row is compared.
    // ShowLines has left one row per project in the same order, which makes the row a valid index
    // into `projects`.
    for (int row = 0; row < m_sesList->count(); ++row) {
        const Qt::CheckState state = projects[static_cast<std::size_t>(row)].checked ? Qt::Checked : Qt::Unchecked;
        if (QListWidgetItem* item = m_sesList->item(row); item->checkState() != state)
            item->setCheckState(state);
    }
    if (m_sesList->currentRow() != m_workspace.Lists().SelectedProject())
        m_sesList->setCurrentRow(m_workspace.Lists().SelectedProject());
    m_projectCount->display(static_cast<int>(projects.size()));
    m_refreshing = false;
}

void TForm1::FormCreate()
{
    // The lists first, whatever happens to the installation files after them: a list that was
    // not loaded must never be the one that the next change writes.
    try {
        m_workspace.LoadAtStart();
    } catch (const PlatformError& error) {
        // The error is shown and the start goes on with whatever the lists hold.
        m_dialogs.ShowError(error.what());
    }
    m_notebook->setCurrentWidget(PageWidget(Page::About));
    m_panel3->hide();
    const QString title = FromBytes(m_workspace.AppTitle());
    setWindowTitle(title);
    // The dialogs carry the same title as the window.
    m_dialog.SetApplicationTitle(title);
    // A PlatformError anywhere in this group skips the rest of it: if a create step fails, the
    // later steps and the splash picture are left out.
    try {
        setWindowIcon(QIcon(RequiredFile(m_workspace, "\\icon.ico")));
        for (const auto& step : m_createSteps)
            step();
        LoadSplash();
    } catch (const PlatformError& error) {
        m_dialogs.ShowError(error.what());
    }
}

void TForm1::LoadSplash()
{
    m_splash->setPixmap(LoadPicture(m_workspace, "\\splash.jpg"));
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. FormShow is meant for shows made by the program, including one after the window
    // was hidden, so its steps must bear being run again.
    if (!event->spontaneous())
        FormShow();
}

void TForm1::FormShow()
{
    try {
        for (const auto& step : m_showSteps)
            step();
        // Comes after the steps, so that controls a step has created can be found by name as well.
        ApplyCaptions();
    } catch (const PlatformError& error) {
        m_dialogs.ShowError(error.what());
    }
    // A window being shown again is not in a session that is ending, so closeEvent may put it away
    // once more.
    m_sessionEnding = false;
    // Emitted even when a step has failed with a PlatformError, as that was handled above.
    Q_EMIT shown();
}

void TForm1::RestoreWindowState(const std::string& geometry, const std::string& state)
{
    // Takes the Base64 text that SaveWindowState produces. An empty text decodes to an empty
    // array, and damaged data makes restoreGeometry return false; both end in the default size.
    const QByteArray savedGeometry = QByteArray::fromBase64(QByteArray::fromStdString(geometry));
    if (savedGeometry.isEmpty() || !restoreGeometry(savedGeometry))
        resize(kDefaultSize);
    if (!state.empty())
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
}

void TForm1::SaveWindowState()
{
    // Qt returns both values as binary data, so they are turned into Base64 to travel as plain
    // strings. Without a saver nothing is stored.
    if (m_saveWindowState)
        m_saveWindowState(saveGeometry().toBase64().toStdString(), saveState().toBase64().toStdString());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Saved before the decision below, so the state is kept whether the window is put away or
    // really closed.
    SaveWindowState();
    // With the tray enabled, closing just puts the window away. When the session is ending the
    // close must be accepted, as an ignored close event can hold up the logout.
    if (!m_sessionEnding && m_trayEnabled && m_trayEnabled()) {
        if (m_putAway)
            m_putAway();
        else
            hide();
        event->ignore();
        return;
    }
    event->accept();
}

void TForm1::HoldCaption(const QString& control, std::function<bool()> hold)
{
    // Stored in lower case, as ApplyCaptions looks it up that way, so the case of the name does
    // not matter. A second hold for the same control replaces the first.
    m_heldCaptions[control.toLower()] = std::move(hold);
}

void TForm1::ApplyCaptions()
{
    // The callback answers true while a control's hold is in force. The hold is asked anew on each
    // run, so its answer may change between two shows.
    ApplyCaptionsByName(this, [this](const QString& name) {
        const auto held = m_heldCaptions.find(name.toLower());
        return held != m_heldCaptions.end() && held->second && held->second();
    });
    // Indexed by panel, in the order BuildPages gave the captions: panel 0 takes key 41 and panel
    // 3 takes key 44.
    static constexpr const char* projectPanels[] = {"41", "42", "43", "44"};
    for (int i = 0; i < 4; ++i)
        SetPanelCaptionFromKey(this, QStringLiteral("ProjectsBar"), i, projectPanels[i]);
    SetPanelCaptionFromKey(this, QStringLiteral("InspectorBar1"), 0, "45");
    SetPanelCaptionFromKey(this, QStringLiteral("ProjectListBar"), 0, "46");
    SetCaptionFromKey(this, QStringLiteral("HTMLabel1"), "59");
    SetCaptionFromKey(this, QStringLiteral("HTMLabel2"), "60");
    static constexpr const char* submitPanels[] = {"61", "62", "63"};
    for (int i = 0; i < 3; ++i)
        SetPanelCaptionFromKey(this, QStringLiteral("SubmitBar"), i, submitPanels[i]);
    // Pairs of control name and message key. The keys have gaps, such as 67 to 70, and follow no
    // rule from the names, so they are listed instead of counted.
    static constexpr std::pair<const char*, const char*> fixed[] = {
        {"GroupBox6", "64"}, {"addprojects", "65"}, {"StartSch", "66"},  {"StopSch", "67"},
        {"GroupBox7", "70"}, {"ClearLog", "71"},    {"GroupBox8", "72"}, {"GroupBox5", "74"},
        {"pausesub", "77"},  {"resetsub", "78"},    {"startsub", "79"},  {"stopsub", "80"},
        {"schedule", "81"},  {"GroupBox4", "86"},   {"GroupBox3", "87"}, {"GroupBox1", "94"},
    };
    for (const auto& [control, key] : fixed)
        SetCaptionFromKey(this, QString::fromLatin1(control), key);
}

} // namespace halvora::ui
