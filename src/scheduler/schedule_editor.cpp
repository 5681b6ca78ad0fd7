// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/schedule_editor.h"

#include "core/clock.h"
#include "scheduler/schedule_index.h"
#include "store/project_lists.h"
#include "store/project_record.h"
#include "store/project_store.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace halvora {

namespace {

// The integer value of the days field: digits only; empty (or no number) reads as 0.
int DaysValue(std::string_view text)
{
    // Parsed wider than the result so that large input can be clamped: 99999999999 gives
    // 2147483647. A number too long even for this type is a parse error and gives 0.
    long long days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // The whole text must be the number; "12a" stops at the "a" and reads as 0.
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return static_cast<int>(
        std::clamp<long long>(days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Keeps references to the lists, their store, the date texts and the clock, so these must outlive
// the editor. The values are loaded at once and again on each ProjectLoaded event. After that, the
// handlers change the cached values, write the project key, refresh the index line and ask for a
// rebuild.
ScheduleEditor::ScheduleEditor(ProjectLists& lists, const DateTexts& dates, const Clock& clock)
    : m_lists(lists), m_store(lists.Store()), m_dates(dates), m_clock(clock)
{
    m_listsWatch = m_lists.Events().Connect([this](ListEvent event) {
        if (event == ListEvent::ProjectLoaded)
            Load();
    });
    Load();
}

// Copies the project's values straight into the fields instead of calling the change handlers,
// which would write them back.
void ScheduleEditor::Load()
{
    const ProjectRecord& project = m_lists.CurrentProject();
    m_fields.scheduled = project.scheduled;
    m_fields.startDate = project.startDate;
    m_fields.endDate = project.endDate;
    m_fields.bestTime = project.bestTime;
    m_fields.daysBetween = project.daysBetween;
    // A loaded date shows as stored, also when it lies in the past.
    m_startEarliest.reset();
    m_endEarliest.reset();
    // Emitted last, so listeners read the new values and the cleared picker limits.
    m_loaded.Emit();
}

void ScheduleEditor::WriteField(std::string_view key, std::string_view value)
{
    const std::string& file = m_lists.CurrentProjectFile();
    m_store.WriteProjectField(m_lists.CurrentDomain(), file, file, value, key);
}

void ScheduleEditor::Rebuild()
{
    // The handler is optional; until one is set, changes are still written and just no rebuild
    // follows.
    if (m_rebuild)
        m_rebuild();
}

// Ticking adds the project's index line and unticking deletes it. The project key is written
// first: if that throws, the cached value and the index stay as they were.
void ScheduleEditor::scheduleClick(bool checked)
{
    if (!m_lists.HasCurrentProject())
        return;
    WriteField(projectkeys::kScheduled, checked ? kProjectTrue : kProjectFalse);
    // Must be set before the index is written, because WriteScheduleEntry does nothing while the
    // cached value is false.
    m_fields.scheduled = checked;
    const std::string& file = m_lists.CurrentProjectFile();
    if (checked)
        WriteScheduleEntry(file);
    else
        ScheduleIndex(m_store.AppDir()).Delete(ScheduleKey(m_lists.CurrentDomain(), file));
    Rebuild();
}

void ScheduleEditor::startdateChange(const Date& date)
{
    if (!m_lists.HasCurrentProject())
        return;
    m_fields.startDate = date;
    // With today 10 May, picking 20 May gives the limit 10 May, and picking 3 May gives 3 May, so
    // the picked date stays within the limit.
    m_startEarliest = std::min(m_clock.Today(), date);
    // Moving the start date also moves the limit of the end picker, but not past the end date
    // already shown.
    m_endEarliest = std::min(date, m_fields.endDate);
    WriteField(projectkeys::kStartDate, m_dates.FormatDate(date));
    WriteScheduleEntry(m_lists.CurrentProjectFile());
    Rebuild();
}

void ScheduleEditor::enddateChange(const Date& date)
{
    if (!m_lists.HasCurrentProject())
        return;
    m_fields.endDate = date;
    m_endEarliest = std::min(m_fields.startDate, date);
    WriteField(projectkeys::kEndDate, m_dates.FormatDate(date));
    WriteScheduleEntry(m_lists.CurrentProjectFile());
    Rebuild();
}

void ScheduleEditor::besttimeChange(const TimeOfDay& time)
{
    if (!m_lists.HasCurrentProject())
        return;
    m_fields.bestTime = time;
    WriteField(projectkeys::kBestTime, m_dates.FormatTime(time));
    WriteScheduleEntry(m_lists.CurrentProjectFile());
    Rebuild();
}

void ScheduleEditor::daysbetweenChange(const std::string& text)
{
    if (!m_lists.HasCurrentProject())
        return;
    m_fields.daysBetween = text;
    // The project file keeps the text as typed, while the index line gets the number DaysValue
    // makes of it.
    WriteField(projectkeys::kDaysBetween, text);
    WriteScheduleEntry(m_lists.CurrentProjectFile());
    Rebuild();
}

// Builds the line from the cached values, so a handler has to update its field before calling
// this. The domain comes from the current project, even though the file name is passed in.
void ScheduleEditor::WriteScheduleEntry(std::string_view projectFile)
{
    if (!m_fields.scheduled)
        return;
    const std::string value =
        ScheduleValue(m_dates.FormatDate(m_fields.startDate), m_dates.FormatDate(m_fields.endDate),
                      m_dates.FormatTime(m_fields.bestTime), DaysValue(m_fields.daysBetween));
    ScheduleIndex(m_store.AppDir()).Write(ScheduleKey(m_lists.CurrentDomain(), projectFile), value);
}

} // namespace halvora
