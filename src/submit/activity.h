// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"
#include "core/signal.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace halvora {

// The state picture of an activity row; the numbers are the positions in the five-picture list.
enum class ActivityIcon : int {
    None = -1, // queued
    Failed = 0,
    Sending = 1,
    Ok = 2,
    Timeout = 3,
    Skipped = 4,
};

// One row of the engine activity list: one selected target record of the entry being submitted.
struct ActivityRow {
    std::string engineName;  // `e_name`
    std::string url;         // `e_url`, the target's home page
    std::string result;      // empty while sending, then the judgement or "Skipped"
    std::string dateTime;    // short date and long time when the row was added
    std::string type;        // `enginetype`
    long long pageCount = 1; // `e_count`, unseen
    TimeOfDay added;         // the time of day the row was added, unseen
    ActivityIcon icon = ActivityIcon::None;

    bool operator==(const ActivityRow&) const = default;
};

// The engine activity list of the run. Rows are appended and changed in place; emptying it starts
// a new generation, so that a late event of a request whose row is gone can tell. The rows live in a
// deque: a run over a large database adds a row per record, and a growing vector would move them all.
// A snapshot of the rows (for a report built on another thread) shares them, and the list never
// changes them afterwards: emptying the list leaves them to the snapshot, any other change copies
// them first.
class ActivityList final {
public:
    enum class Change { Added, Changed, Cleared };

    const std::deque<ActivityRow>& Rows() const { return *m_rows; }
    std::size_t Size() const { return m_rows->size(); }
    const ActivityRow& Row(std::size_t index) const { return m_rows->at(index); }
    std::shared_ptr<const std::deque<ActivityRow>> Snapshot() const
    {
        m_shared = true;
        return m_rows;
    }
    std::uint64_t Generation() const { return m_generation; }

    std::size_t Add(ActivityRow row)
    {
        Own().push_back(std::move(row));
        Tell(Change::Added, m_rows->size() - 1);
        return m_rows->size() - 1;
    }
    // Sets a row's result and picture; a row of an earlier generation is left alone.
    void Set(std::uint64_t generation, std::size_t index, const std::string* result, ActivityIcon icon)
    {
        if (generation != m_generation || index >= m_rows->size())
            return;
        ActivityRow& changed = Own()[index];
        if (result)
            changed.result = *result;
        changed.icon = icon;
        Tell(Change::Changed, index);
    }
    void Clear()
    {
        if (m_shared)
            m_rows = std::make_shared<std::deque<ActivityRow>>();
        else
            m_rows->clear();
        m_shared = false;
        ++m_generation;
        Tell(Change::Cleared, 0);
    }

    // What changed, for a view that follows the list row by row.
    Signal<Change, std::size_t>& Changes() { return m_changes; }

private:
    void Tell(Change change, std::size_t row) { m_changes.Emit(change, row); }
    // The rows for a change: copied first when a snapshot shares them. (A snapshot may still be
    // read on another thread, so whether it is still held cannot be asked.)
    std::deque<ActivityRow>& Own()
    {
        if (m_shared)
            m_rows = std::make_shared<std::deque<ActivityRow>>(*m_rows);
        m_shared = false;
        return *m_rows;
    }

    std::shared_ptr<std::deque<ActivityRow>> m_rows = std::make_shared<std::deque<ActivityRow>>();
    mutable bool m_shared = false; // a snapshot was taken of m_rows
    std::uint64_t m_generation = 0;
    Signal<Change, std::size_t> m_changes;
};

} // namespace halvora
