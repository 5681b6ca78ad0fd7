// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/schedule_panel.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "scheduler/schedule_editor.h"
#include "store/project_lists.h"
#include "ui/edit_helpers.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Keeps the schedule controls and the workspace's ScheduleEditor in step. A user's edit goes from
// the control's signal through Handle to an editor handler, and the editor's Loaded signal brings
// values back through Load. Both directions share m_loading, which is raised while code sets the
// controls so that their change signals are not taken for edits. Build has to run before Load or
// UpdateEnabled, because both use the widgets it creates.
QDate ToQDate(const Date& date)
{
    return QDate(date.year, date.month, date.day);
}

Date FromQDate(const QDate& date)
{
    return {date.year(), date.month(), date.day()};
}

// The key serves twice, for looking up the text and as the object name, so a label can be found by
// its message key.
QLabel* MakeLabel(const char* key, QWidget* parent)
{
    auto* label = new QLabel(FromBytes(MessageText(key)), parent);
    label->setObjectName(QString::fromLatin1(key));
    return label;
}

// The longest days text the field takes.
constexpr int kMaxDaysDigits = 5;

} // namespace

SchedulePanel::SchedulePanel(Workspace& workspace, TForm1& window, Dialogs& dialogs)
    : QObject(&window), m_workspace(workspace), m_editor(workspace.Schedule()), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("SchedulePanel"));
    Build(window.PanelArea(Page::Projects, 2));
    m_loaded = m_editor.Loaded().Connect([this] { Load(); });
    m_listsWatch = m_workspace.Lists().Events().Connect([this](ListEvent event) {
        if (event == ListEvent::Changed)
            UpdateEnabled();
    });
    // Shown once by hand, so the first values and the enabled state don't depend on an event
    // arriving.
    Load();
    UpdateEnabled();
}

SchedulePanel::~SchedulePanel() = default;

void SchedulePanel::Build(QWidget* area)
{
    // Kept for UpdateEnabled: disabling this one widget disables every control inside it.
    m_area = area;
    auto* box = new QGroupBox(FromBytes(MessageText(msg::kSchedulerOptions)), area);
    box->setObjectName(QStringLiteral("GroupBox4"));
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(2, 1);

    m_schedule = new QCheckBox(FromBytes(MessageText(msg::kActivateSchedule)), box);
    m_schedule->setObjectName(QStringLiteral("schedule"));
    grid->addWidget(m_schedule, 0, 0, 1, 3);

    const QString datePattern = FromBytes(m_workspace.Dates().DatePattern());
    auto makeDate = [&](const char* name) {
        auto* edit = new QDateEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(datePattern);
        edit->setCalendarPopup(true);
        return edit;
    };
    m_startDate = makeDate("startdate");
    m_endDate = makeDate("enddate");
    m_bestTime = new QTimeEdit(box);
    m_bestTime->setObjectName(QStringLiteral("besttime"));
    // The picker's own format, "h:mm:tt": hours, minutes and the AM/PM mark.
    m_bestTime->setDisplayFormat(QStringLiteral("h:mm:AP"));
    m_daysBetween = new QLineEdit(box);
    m_daysBetween->setObjectName(QStringLiteral("daysbetween"));
    // With the limit filled in, the pattern is [0-9]{0,5}: "12345" and an empty field pass, while
    // a sixth digit or a minus sign is refused as it is typed. Text set by Load isn't held back by
    // the validator.
    m_daysBetween->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kMaxDaysDigits)), m_daysBetween));
    m_daysBetween->setMaximumWidth(80);

    const std::pair<const char*, QWidget*> rows[] = {
        {"label8", m_startDate}, {"label9", m_endDate}, {"label10", m_bestTime}, {"label7", m_daysBetween}};
    // The check box takes row 0, so the pairs start at 1: the start date lands in row 1 and the
    // days field in row 4.
    int row = 1;
    for (const auto& [key, control] : rows) {
        grid->addWidget(MakeLabel(key, box), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }
    area->layout()->addWidget(box);
    // The cast is unchecked, so the area's layout must be a QVBoxLayout. The stretch takes the
    // spare height and keeps the box at the top.
    static_cast<QVBoxLayout*>(area->layout())->addStretch(1);

    // Each handler acts only on a change of the user's, never on a load.
    connect(m_schedule, &QCheckBox::clicked, this,
            [this](bool checked) { Handle([this, checked] { m_editor.scheduleClick(checked); }); });
    // dateChanged also fires for setDate and when a new minimum moves the date, so m_loading has
    // to tell these from the user's picks. The check box needs no such test, as setChecked doesn't
    // emit clicked.
    connect(m_startDate, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_loading)
            Handle([this, date] { m_editor.startdateChange(FromQDate(date)); });
    });
    connect(m_endDate, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_loading)
            Handle([this, date] { m_editor.enddateChange(FromQDate(date)); });
    });
    connect(m_bestTime, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (!m_loading)
            Handle([this, time] { m_editor.besttimeChange({time.hour(), time.minute(), time.second()}); });
    });
    connect(m_daysBetween, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_loading)
            Handle([this, text] { m_editor.daysbetweenChange(ToBytes(text)); });
    });
}

void SchedulePanel::Handle(const std::function<void()>& handler)
{
    if (!ReportingErrors(m_dialogs, handler)) {
        // The box shows what the file holds; a date or a time keeps what the user chose.
        m_loading = true;
        m_schedule->setChecked(m_editor.Values().scheduled);
        m_loading = false;
    }
    // Runs after success and failure alike, because the limits come from the editor, whose values
    // the handler may have changed.
    ShowEarliestDates();
}

void SchedulePanel::Load()
{
    const ScheduleEditor::Fields& fields = m_editor.Values();
    m_loading = true;
    // The limits go in before the dates, since setDate is bounded by the minimum in force: with an
    // old minimum of 10 May, a loaded 3 May would show as 10 May.
    ShowEarliestDates();
    m_schedule->setChecked(fields.scheduled);
    m_startDate->setDate(ToQDate(fields.startDate));
    m_endDate->setDate(ToQDate(fields.endDate));
    m_bestTime->setTime(QTime(fields.bestTime.hour, fields.bestTime.minute, fields.bestTime.second));
    m_daysBetween->setText(FromBytes(fields.daysBetween));
    m_loading = false;
}

void SchedulePanel::ShowEarliestDates()
{
    // The flag is put back to its earlier value, not to false. Load calls this with the flag
    // already raised, and clearing it would make the setDate calls that follow look like edits.
    const bool loading = m_loading;
    m_loading = true;
    // No earliest date means no limit, so one left by the project shown before is removed.
    if (const auto earliest = m_editor.StartEarliest())
        m_startDate->setMinimumDate(ToQDate(*earliest));
    else
        m_startDate->clearMinimumDate();
    if (const auto earliest = m_editor.EndEarliest())
        m_endDate->setMinimumDate(ToQDate(*earliest));
    else
        m_endDate->clearMinimumDate();
    m_loading = loading;
}

void SchedulePanel::UpdateEnabled()
{
    // Without a selected project there is no file to write to.
    m_area->setEnabled(m_workspace.Lists().HasCurrentProject());
}

} // namespace halvora::ui
