// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scheduler_page.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "scheduler/scheduler.h"
#include "ui/led_display.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "ui/tray.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Shows a scheduler's state and passes button clicks on to it. The page keeps no copy of that
// state: clicks call the Scheduler, and its signals come back to redraw the buttons, status, list
// and picture, or to append to or clear the log. InstallSchedulerPage puts the page into its panel
// and registers start and stop actions that use the same slots as the buttons. The scheduler is
// held by reference and must outlive the page.
QString Text(std::string_view key)
{
    return FromBytes(MessageText(key));
}

QPushButton* MakeButton(const char* name, std::string_view key, QWidget* parent)
{
    auto* button = new QPushButton(Text(key), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

SchedulerPage::SchedulerPage(Scheduler& scheduler, QWidget* parent) : QWidget(parent), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("ScheduledSubmissions"));

    m_start = MakeButton("StartSch", msg::kStartScheduler, this);
    m_stop = MakeButton("StopSch", msg::kStopScheduler, this);
    auto* clear = MakeButton("ClearLog", msg::kClearSchedulerLog, this);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setFixedSize(16, 16);
    // A first text only; ShowState replaces it with the scheduler's status line before the
    // constructor ends.
    m_status = new QLabel(Text(msg::kSchedulerStatusDisabled), this);
    m_status->setObjectName(QStringLiteral("Label15"));
    auto* countLabel = new QLabel(Text("label13"), this);
    countLabel->setObjectName(QStringLiteral("label13"));
    m_count = MakeLedDisplay(QStringLiteral("ScheduledLED"), 5, this);
    m_count->setFixedHeight(22);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_start);
    controls->addWidget(m_stop);
    controls->addWidget(clear);
    controls->addSpacing(12);
    controls->addWidget(m_image);
    // The stretch gives the status line the spare width, which pushes the count to the right edge.
    controls->addWidget(m_status, 1);
    controls->addWidget(countLabel);
    controls->addWidget(m_count);

    auto* logBox = new QGroupBox(Text(msg::kSchedulerLogCaption), this);
    logBox->setObjectName(QStringLiteral("GroupBox7"));
    m_log = new QPlainTextEdit(logBox);
    m_log->setObjectName(QStringLiteral("Schedulerlog"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* logLayout = new QVBoxLayout(logBox);
    logLayout->addWidget(m_log);

    auto* listBox = new QGroupBox(Text(msg::kScheduledListCaption), this);
    listBox->setObjectName(QStringLiteral("GroupBox8"));
    m_list = new QTableWidget(0, 5, listBox);
    m_list->setObjectName(QStringLiteral("ScheduledList"));
    m_list->setHorizontalHeaderLabels(
        {tr("Domain"), tr("Project"), tr("Submit Date"), tr("Time"), QStringLiteral("sortdate")});
    m_list->setShowGrid(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView* header = m_list->horizontalHeader();
    // Has to be lowered first: resizeSection doesn't go below the minimum section size, so the
    // one-pixel sort column would otherwise stay visible.
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // Fixed stops the user from dragging the sort column open, yet still lets resizeSection set
    // its width from code.
    header->setSectionResizeMode(kSortColumn, QHeaderView::Fixed);
    m_list->setColumnWidth(0, 125);
    m_list->setColumnWidth(2, 80);
    m_list->setColumnWidth(3, 80);
    // Lets eventFilter see the list's own resize events without a subclass of QTableWidget.
    m_list->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(controls);
    layout->addWidget(logBox, 1);
    layout->addWidget(listBox, 1);

    connect(m_start, &QPushButton::clicked, this, &SchedulerPage::StartSchClick);
    connect(m_stop, &QPushButton::clicked, this, &SchedulerPage::StopSchClick);
    connect(clear, &QPushButton::clicked, this, &SchedulerPage::ClearLogClick);

    // Connected only now because the handlers use the widgets made above.
    m_changed = m_scheduler.Changed().Connect([this] { ShowState(); });
    m_logged =
        m_scheduler.LineLogged().Connect([this](const std::string& line) { m_log->appendPlainText(FromBytes(line)); });
    m_cleared = m_scheduler.LogCleared().Connect([this] { m_log->clear(); });
    // Kept apart from Changed, so that a step of the animation redraws the picture alone and
    // doesn't rebuild the list.
    m_frames = m_scheduler.FrameShown().Connect([this] { ShowFrame(); });
    // What happened before the page existed (a scheduler resumed at start).
    for (const std::string& line : m_scheduler.Log())
        m_log->appendPlainText(FromBytes(line));
    ShowState();
    ShowFrame();
    AdvListView2Resize();
}

SchedulerPage::~SchedulerPage() = default;

// The menu action lands here too, so a start from the menu and one from the button both count as
// StartKind::User.
void SchedulerPage::StartSchClick()
{
    m_scheduler.StartSchClick(Scheduler::StartKind::User);
}

void SchedulerPage::StopSchClick()
{
    m_scheduler.StopSchClick();
}

// The text box isn't touched here. It is emptied by the LogCleared handler, so it also follows a
// clearing that began elsewhere.
void SchedulerPage::ClearLogClick()
{
    m_scheduler.ClearLogClick();
}

// Reads everything afresh from the scheduler, so it needs no knowledge of what changed and can be
// called at any time after construction.
void SchedulerPage::ShowState()
{
    m_start->setEnabled(m_scheduler.StartEnabled());
    m_stop->setEnabled(m_scheduler.StopEnabled());
    m_status->setText(FromBytes(m_scheduler.StatusLine()));
    m_count->display(m_scheduler.ScheduledCount());
    ShowList();
    ShowFrame();
}

void SchedulerPage::ShowList()
{
    const auto& rows = m_scheduler.ScheduledList();
    // Going from five rows to three drops the last two here, and the loop then overwrites the
    // three that stay. The table owns its items, and setItem deletes the one it replaces.
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ScheduledRow& row = rows[static_cast<std::size_t>(r)];
        // The order must match the header labels, with the sort key at index kSortColumn, 4;
        // otherwise the one-pixel column would hide a different value.
        const std::string* cells[] = {&row.domain, &row.project, &row.date, &row.time, &row.sortKey};
        for (int c = 0; c < 5; ++c)
            m_list->setItem(r, c, new QTableWidgetItem(FromBytes(*cells[c])));
    }
}

void SchedulerPage::ShowFrame()
{
    // The tray icon's frame while it turns; its first picture otherwise.
    const bool running = m_scheduler.Running();
    // When the scheduler is stopped, both arguments fall back to frame 0 and false, whatever frame
    // it last reached.
    m_image->setPixmap(TrayFrame(running ? m_scheduler.Frame() : 0, running && m_scheduler.ScheduledAnimation()));
}

void SchedulerPage::AdvListView2Resize()
{
    // The sort column is never seen.
    m_list->horizontalHeader()->resizeSection(kSortColumn, 1);
}

bool SchedulerPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::Resize)
        AdvListView2Resize();
    // The filter only watches: the base class's answer is passed on, so the list still handles its
    // resize.
    return QWidget::eventFilter(watched, event);
}

SchedulerPage* InstallSchedulerPage(TForm1& form, Workspace& workspace)
{
    Scheduler* scheduler = workspace.Scheduler();
    if (!scheduler)
        return nullptr;
    // Panels count from zero here, so index 2 is the third panel.
    QWidget* area = form.PanelArea(Page::Submit, 2);
    auto* page = new SchedulerPage(*scheduler, area);
    area->layout()->addWidget(page);
    // The actions hold the raw page pointer, which the area owns as parent, so they must not run
    // once the area is gone.
    form.RegisterAction(Action::StartScheduler, [page] { page->StartSchClick(); });
    form.RegisterAction(Action::StopScheduler, [page] { page->StopSchClick(); });
    // While the scheduler runs, the caption pass leaves its status line alone.
    form.HoldCaption(QStringLiteral("Label15"), [scheduler] { return scheduler->Running(); });
    return page;
}

} // namespace halvora::ui
