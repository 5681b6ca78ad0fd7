// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/submit_page.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "store/project_lists.h"
#include "submit/submission.h"
#include "ui/html_tree_view.h"
#include "ui/led_display.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace halvora::ui {

namespace {

// Shows the submission queue and the engine activity, and turns clicks into calls on the queue and
// the run. The queue's Changed signal refreshes the totals and buttons, the run's Changed signal
// refreshes the turning picture, and ActivityModel feeds the table from the run's ActivityList.
// The page only borrows the queue's tree and that list, so its destructor detaches the views while
// both still exist. The pictures are painted in code: the state pictures when the model is built,
// the animation frames when first needed.
constexpr int kIconSize = 16;
constexpr int kImageSize = 32;
// Ticks count from 0 up to and including kLastTick, so there is one picture more than the last
// tick's number.
constexpr int kFrames = SubmissionRun::kLastTick + 1;

// The five state pictures of the activity list, in list order: failed, sending, OK, time-out,
// skipped.
QPixmap StatePicture(ActivityIcon icon)
{
    QPixmap pixmap(kIconSize, kIconSize);
    // A new QPixmap has undefined pixels, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    switch (icon) {
    case ActivityIcon::Failed: fill = QColor(0xC6, 0x28, 0x28); break;
    case ActivityIcon::Sending: fill = QColor(0x1E, 0x63, 0xB8); break;
    case ActivityIcon::Ok: fill = QColor(0x2E, 0x8B, 0x3E); break;
    case ActivityIcon::Timeout: fill = QColor(0xE0, 0x8A, 0x00); break;
    case ActivityIcon::Skipped: fill = QColor(0x8A, 0x8A, 0x8A); break;
    // None leaves the picture fully transparent, with neither disc nor mark.
    case ActivityIcon::None: return pixmap;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The disc is 16 - 2 = 14 pixels wide and runs from 1 to 15, which leaves a pixel on each side
    // for its smoothed edge.
    painter.drawEllipse(QRectF(1, 1, kIconSize - 2, kIconSize - 2));
    QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // drawPath fills as well as strokes, so the brush is taken away to leave the tick a plain
    // line.
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case ActivityIcon::Failed:
        painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case ActivityIcon::Sending:
        painter.drawLine(QPointF(4.5, 8), QPointF(11, 8));
        painter.drawLine(QPointF(8.5, 5.5), QPointF(11, 8));
        painter.drawLine(QPointF(8.5, 10.5), QPointF(11, 8));
        break;
    case ActivityIcon::Ok: {
        QPainterPath tick;
        tick.moveTo(4.5, 8.5);
        tick.lineTo(7, 11);
        tick.lineTo(11.5, 5.5);
        painter.drawPath(tick);
        break;
    }
    case ActivityIcon::Timeout:
        painter.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        painter.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
        break;
    case ActivityIcon::Skipped: painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8)); break;
    case ActivityIcon::None: break;
    }
    return pixmap;
}

// One picture of the activity image: an arc that turns by one step per tick.
QPixmap ActivityFrame(int frame)
{
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's line runs from 4 to 28. Half of the 4-pixel pen falls outside it, so the paint
    // reaches from 2 to 30 and stays inside the 32-pixel picture.
    const QRectF ring(4, 4, kImageSize - 8, kImageSize - 8);
    painter.setPen(QPen(QColor(0xD0, 0xD8, 0xE4), 4));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(0x1E, 0x63, 0xB8), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so the
    // minus sign turns the arc clockwise. If there were 8 frames, frame 2 would give -2 * 5760 / 8
    // = -1440, a quarter turn, moving the arc's start from twelve o'clock to three. Multiplying
    // before dividing keeps the integer rounding small.
    const int start = -frame * 360 * 16 / kFrames;
    painter.drawArc(ring, 90 * 16 + start, 100 * 16);
    return pixmap;
}

} // namespace

// The activity list as a table model: rows appended as the run adds them, cells changed in place.
class ActivityModel final : public QAbstractTableModel {
public:
    // The order is shared with the captions in headerData and the column widths set by SubmitPage.
    // ColumnCount must stay last, since its value, 5, is the number of columns.
    enum Column { Engines, Url, Result, Date, Type, ColumnCount };

    ActivityModel(ActivityList& list, QObject* parent) : QAbstractTableModel(parent), m_list(list)
    {
        m_rows = static_cast<int>(list.Size());
        for (const ActivityIcon icon : {ActivityIcon::Failed, ActivityIcon::Sending, ActivityIcon::Ok,
                                        ActivityIcon::Timeout, ActivityIcon::Skipped})
            m_pictures.at(static_cast<std::size_t>(icon)) = StatePicture(icon);
        m_watch =
            m_list.Changes().Connect([this](ActivityList::Change change, std::size_t row) { OnChange(change, row); });
    }

    // A valid parent is a cell, and cells in a table have no children, so the answer there is 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows)
            return {};
        const ActivityRow& row = m_list.Row(static_cast<std::size_t>(index.row()));
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case Engines: return FromBytes(row.engineName);
            case Url: return FromBytes(row.url);
            case Result: return FromBytes(row.result);
            case Date: return FromBytes(row.dateTime);
            case Type: return FromBytes(row.type);
            default: return {};
            }
        }
        // The state picture appears in the first column only. None is ruled out before the lookup
        // because no picture is stored for it.
        if (role == Qt::DecorationRole && index.column() == Engines && row.icon != ActivityIcon::None)
            return m_pictures.at(static_cast<std::size_t>(row.icon));
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const captions[] = {"Engines", "URL", "Result", "Date", "Type"};
        // The range is tested before the array is read; a section outside 0 to 4 gives an empty
        // value.
        return section >= 0 && section < ColumnCount ? tr(captions[section]) : QVariant();
    }

private:
    // Turns the list's changes into the notices Qt expects, with m_rows altered only between a
    // begin and its end call. The row argument matters for Changed alone, because an added row is
    // taken to be the last.
    void OnChange(ActivityList::Change change, std::size_t row)
    {
        switch (change) {
        case ActivityList::Change::Added:
            // With three rows known, the new one is announced as row 3 to row 3, and the count
            // then becomes 4.
            beginInsertRows({}, m_rows, m_rows);
            ++m_rows;
            endInsertRows();
            break;
        case ActivityList::Change::Changed:
            // The two corners span columns 0 to 4, so the picture, result and date are all
            // redrawn, whichever of them changed.
            Q_EMIT dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), ColumnCount - 1));
            break;
        case ActivityList::Change::Cleared:
            beginResetModel();
            m_rows = 0;
            endResetModel();
            break;
        }
    }

    ActivityList& m_list;
    Subscription m_watch;
    // The row count the views have been told of. It is kept apart from the list's own size so that
    // rowCount doesn't move ahead of the insert notice.
    int m_rows = 0;
    // Indexed by the icon's enum value, so the five drawn states must have values from 0 to 4;
    // at() throws for one outside.
    std::array<QPixmap, 5> m_pictures;
};

SubmitPage::SubmitPage(SubmissionService& submission, ProjectLists& lists, QWidget* parent)
    : QWidget(parent), m_submission(submission), m_lists(lists)
{
    setObjectName(QStringLiteral("AutoSubmission"));

    // "Projects to submit": the queue and its buttons.
    auto* queueBox = new QGroupBox(tr("Projects to submit"), this);
    queueBox->setObjectName(QStringLiteral("GroupBox5"));
    m_submitlist = new HtmlTreeView(queueBox);
    m_submitlist->setObjectName(QStringLiteral("submitlist"));
    m_submitlist->setHeaderHidden(true);
    // The view gets a pointer to the queue's own tree, not a copy, which is why the destructor
    // takes it away again.
    m_submitlist->SetTree(&m_submission.Queue().Tree());

    auto button = [](QWidget* parent, const char* name, const QString& text) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto led = [](QWidget* parent, const char* name) {
        QLCDNumber* display = MakeLedDisplay(QString::fromLatin1(name), 5, parent);
        display->setFixedHeight(22);
        return display;
    };
    auto* add = button(queueBox, "addprojects", FromBytes(MessageText(msg::kAddCheckedProjects)));
    auto* totalLabel = new QLabel(FromBytes(MessageText("label11")), queueBox);
    totalLabel->setObjectName(QStringLiteral("label11"));
    m_total = led(queueBox, "TotalLED");
    auto* completedLabel = new QLabel(FromBytes(MessageText("label12")), queueBox);
    completedLabel->setObjectName(QStringLiteral("label12"));
    m_completed = led(queueBox, "CompletedLED");
    m_start = button(queueBox, "startsub", tr("Start"));
    m_pause = button(queueBox, "pausesub", tr("Pause"));
    m_stop = button(queueBox, "stopsub", tr("Stop"));
    m_reset = button(queueBox, "resetsub", tr("Reset"));

    auto* side = new QGridLayout;
    side->addWidget(add, 0, 0, 1, 2);
    side->addWidget(totalLabel, 1, 0);
    side->addWidget(m_total, 1, 1);
    side->addWidget(completedLabel, 2, 0);
    side->addWidget(m_completed, 2, 1);
    side->addWidget(m_start, 3, 0);
    side->addWidget(m_pause, 3, 1);
    side->addWidget(m_stop, 4, 0);
    side->addWidget(m_reset, 4, 1);
    side->setRowStretch(5, 1);
    auto* queueLayout = new QHBoxLayout(queueBox);
    queueLayout->addWidget(m_submitlist, 1);
    queueLayout->addLayout(side);

    // "Engine activity during submission".
    auto* activityBox = new QGroupBox(FromBytes(MessageText(msg::kEngineActivity)), this);
    activityBox->setObjectName(QStringLiteral("GroupBox6"));
    m_engineAct = new QTableView(activityBox);
    m_engineAct->setObjectName(QStringLiteral("EngineAct"));
    m_activityModel = new ActivityModel(m_submission.Run().Activity(), this);
    m_engineAct->setModel(m_activityModel);
    m_engineAct->setShowGrid(true);
    m_engineAct->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_engineAct->setSelectionMode(QAbstractItemView::SingleSelection);
    m_engineAct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_engineAct->setWordWrap(false);
    m_engineAct->verticalHeader()->hide();
    m_engineAct->verticalHeader()->setDefaultSectionSize(20);
    m_engineAct->horizontalHeader()->setStretchLastSection(true);
    // Four widths for five columns: the last one, Type, stretches over what is left.
    static constexpr std::array<int, 4> kWidths = {130, 150, 120, 160};
    for (std::size_t column = 0; column < kWidths.size(); ++column)
        m_engineAct->setColumnWidth(static_cast<int>(column), kWidths[column]);
    m_activityImage = new QLabel(activityBox);
    m_activityImage->setObjectName(QStringLiteral("ActivityImage"));
    m_activityImage->setFixedSize(kImageSize, kImageSize);
    // The image is hidden when the run doesn't show it. Keeping its room stops the table from
    // growing and shrinking each time.
    QSizePolicy keepRoom = m_activityImage->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_activityImage->setSizePolicy(keepRoom);
    auto* activityLayout = new QHBoxLayout(activityBox);
    activityLayout->addWidget(m_engineAct, 1);
    activityLayout->addWidget(m_activityImage, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(queueBox, 1);
    layout->addWidget(activityBox, 2);

    connect(add, &QPushButton::clicked, this, &SubmitPage::addprojectsClick);
    connect(m_start, &QPushButton::clicked, this, &SubmitPage::startsubClick);
    connect(m_pause, &QPushButton::clicked, this, &SubmitPage::pausesubClick);
    connect(m_stop, &QPushButton::clicked, this, &SubmitPage::stopsubClick);
    connect(m_reset, &QPushButton::clicked, this, &SubmitPage::resetsubClick);
    connect(m_submitlist, &HtmlTreeView::linkClicked, this, &SubmitPage::submitlistParamClick);

    // The handlers use the widgets and the model, so they are connected after both are in place.
    // The two calls below then show the present state without waiting for a signal.
    m_queueChanged = m_submission.Queue().Changed().Connect([this] { ShowQueueState(); });
    m_runChanged = m_submission.Run().Changed().Connect([this] { ShowActivityImage(); });
    ShowQueueState();
    ShowActivityImage();
}

SubmitPage::~SubmitPage()
{
    // Cut first, so that a late signal can't call into a page that is being taken apart.
    m_queueChanged.Reset();
    m_runChanged.Reset();
    // The views let go of the queue's tree and the run's list before these go.
    m_submitlist->SetTree(nullptr);
    m_engineAct->setModel(nullptr);
    // As a child object the model would otherwise live until the base class destructor. Deleting
    // it here ends its watch on the activity list sooner, and it also leaves its parent's list of
    // children, so it isn't deleted twice.
    delete m_activityModel;
}

void SubmitPage::addprojectsClick()
{
    // The domain and the checked projects are read at the moment of the click. Nothing is redrawn
    // here; the totals follow from the queue's Changed signal.
    m_submission.AddCheckedProjects(m_lists.CurrentDomain(), m_lists.CheckedProjects());
}

void SubmitPage::startsubClick()
{
    m_submission.Run().startsubClick();
}

void SubmitPage::pausesubClick()
{
    m_submission.Run().pausesubClick();
}

void SubmitPage::stopsubClick()
{
    m_submission.Run().stopsubClick();
}

void SubmitPage::resetsubClick()
{
    m_submission.Run().resetsubClick();
}

void SubmitPage::submitlistParamClick(HtmlTree::NodeId node, const QString& target)
{
    // The link's target is turned from Qt text into bytes, and the queue decides what the click
    // means for that node.
    m_submission.Queue().submitlistParamClick(node, ToBytes(target));
}

// Which buttons may be pressed is decided by the queue. The page only copies the four flags, so it
// can't drift from the queue's state.
void SubmitPage::ShowQueueState()
{
    const SubmissionQueue& queue = m_submission.Queue();
    m_total->display(queue.Total());
    m_completed->display(queue.Completed());
    const SubmitButtons& buttons = queue.Buttons();
    m_start->setEnabled(buttons.start);
    m_pause->setEnabled(buttons.pause);
    m_stop->setEnabled(buttons.stop);
    m_reset->setEnabled(buttons.reset);
}

void SubmitPage::ShowActivityImage()
{
    const SubmissionRun& run = m_submission.Run();
    m_activityImage->setVisible(run.ActivityImageShown());
    if (!run.ActivityImageShown())
        return;
    // The frames are painted once, the first time the image is shown, and kept for later ticks.
    if (m_frames.empty())
        for (int i = 0; i < kFrames; ++i)
            m_frames.push_back(ActivityFrame(i));
    // The run's frame number must lie between 0 and kFrames - 1. at() throws for one outside, and
    // a negative number becomes a huge index and throws too.
    m_activityImage->setPixmap(m_frames.at(static_cast<std::size_t>(run.AnimationFrame())));
}

SubmitPage* InstallSubmitPage(TForm1& form, Workspace& workspace)
{
    SubmissionService* submission = workspace.Submission();
    // Without a submission service no page is built, so callers must be ready for null.
    if (!submission)
        return nullptr;
    QWidget* area = form.PanelArea(Page::Submit, 0);
    auto* page = new SubmitPage(*submission, workspace.Lists(), area);
    area->layout()->addWidget(page);
    return page;
}

} // namespace halvora::ui
