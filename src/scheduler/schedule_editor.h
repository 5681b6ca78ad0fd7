// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"
#include "core/signal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace halvora {

class Clock;
class ProjectLists;
class ProjectStore;

// The schedule fields of the project in the editor (the "Project - Schedule" panel): the schedule
// check box, the start and end dates, the best time of day and the days between submissions. Each
// change is written through to the project file and to the schedule index, and the scheduler's
// list is recomputed while the scheduler runs. Loading a project writes nothing.
class ScheduleEditor final {
public:
    struct Fields {
        bool scheduled = false;
        Date startDate;
        Date endDate;
        TimeOfDay bestTime;
        std::string daysBetween = "30"; // as typed
    };

    ScheduleEditor(ProjectLists& lists, const DateTexts& dates, const Clock& clock);
    ScheduleEditor(const ScheduleEditor&) = delete;
    ScheduleEditor& operator=(const ScheduleEditor&) = delete;

    // Recomputes the scheduler's list; set by the workspace (it does so only while the scheduler
    // runs).
    void SetRebuildHandler(std::function<void()> rebuild) { m_rebuild = std::move(rebuild); }

    const Fields& Values() const { return m_fields; }
    // The earliest dates the two pickers offer: set by the date handlers (today for the start
    // date, the start date for the end date), never later than the date a picker shows, and
    // none after a project is loaded.
    std::optional<Date> StartEarliest() const { return m_startEarliest; }
    std::optional<Date> EndEarliest() const { return m_endEarliest; }

    // --- The handlers; each writes its key of the current project (nothing without one). A
    // failed write throws PlatformError.
    void scheduleClick(bool checked);
    void startdateChange(const Date& date);
    void enddateChange(const Date& date);
    void besttimeChange(const TimeOfDay& time);
    void daysbetweenChange(const std::string& text);

    // Writes the project's line of the schedule index from the editor's values when the schedule
    // is ticked; does nothing otherwise.
    void WriteScheduleEntry(std::string_view projectFile);

    // The values were loaded from another project.
    Signal<>& Loaded() { return m_loaded; }

private:
    void Load();
    void WriteField(std::string_view key, std::string_view value);
    void Rebuild();

    ProjectLists& m_lists;
    ProjectStore& m_store;
    const DateTexts& m_dates;
    const Clock& m_clock;
    Fields m_fields;
    std::optional<Date> m_startEarliest;
    std::optional<Date> m_endEarliest;
    std::function<void()> m_rebuild;
    Signal<> m_loaded;
    Subscription m_listsWatch;
};

} // namespace halvora
