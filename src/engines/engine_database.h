// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engines/engine_counts.h"
#include "engines/engine_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace halvora {

enum class EngineTableKind { Main, Custom };

// The four filter choices of a database page.
enum class EngineFilter { AllTypes, Engines, Ffa, Networks };

// The filter text of a choice: "", "ENGINE", "FFA", "NETWORKS".
std::string_view EngineFilterText(EngineFilter filter);

// Both target databases: `EnginesTable` over "\data\data.czc" and `CustomTable` over
// "\data\datac.czc", with their counts. After every post and every delete in a table its counts
// are brought up to date: by the changed record when they were made with the same filter, else by
// counting the whole table (and a count that pruned records writes the file).
class EngineDatabase final {
public:
    // `appTitle` is the [Application] `app` value (the "KES" rule), `language` the `lang` value
    // that new records get in `db_type`.
    EngineDatabase(const std::string& appDir, std::string appTitle, std::string language);
    EngineDatabase(const EngineDatabase&) = delete;
    EngineDatabase& operator=(const EngineDatabase&) = delete;

    // Start-up: opens the main table, then the custom table, each with an empty filter; then
    // counts the main table and the custom table. Each table is opened and counted on its own: a
    // file that cannot be opened leaves its table closed, and once the other is open and counted
    // PlatformError names every file that failed.
    void Open();
    // Both tables hand their writes to `queue` (see EngineTable::SetWriteQueue).
    void SetWriteQueue(FileWriteQueue* queue);
    // Exit: closes both tables (a pending edit is posted, unwritten changes are written).
    void Close();

    EngineTable& Table(EngineTableKind kind) { return kind == EngineTableKind::Main ? m_main : m_custom; }
    const EngineTable& Table(EngineTableKind kind) const { return kind == EngineTableKind::Main ? m_main : m_custom; }
    EngineTable& EnginesTable() { return m_main; }
    EngineTable& CustomTable() { return m_custom; }

    const EngineCounts& Counts(EngineTableKind kind) const
    {
        return kind == EngineTableKind::Main ? m_mainCounts : m_customCounts;
    }
    // CountEngines on that table, with the "KESTRA" rule for the main table; writes the file when
    // the count removed records.
    void Count(EngineTableKind kind);

    // A filter choice: "Engines", "FFA", "Networks" set the filter text; "All Types" posts a
    // pending edit, writes unwritten changes, clears the filter and moves to the first record (a
    // closed table is opened again). The counts are not recomputed.
    void ChooseFilter(EngineTableKind kind, EngineFilter filter);
    EngineFilter Filter(EngineTableKind kind) const;

    // Around a database update: the main table is closed while its file is replaced, then opened
    // again from the new file and counted.
    void CloseMain();
    void ReopenMain();

    const std::string& Language() const { return m_language; }
    const std::string& AppTitle() const { return m_appTitle; }

    // Grows whenever counts or records change, so that a view can tell whether to redraw.
    std::uint64_t Revision() const { return m_revision; }

private:
    // After a post or a delete: the counts adjusted by the changed record when they hold for the
    // table just before it, else Count.
    void CountChange(EngineTableKind kind);
    std::uint64_t& CountedAt(EngineTableKind kind)
    {
        return kind == EngineTableKind::Main ? m_mainCountedAt : m_customCountedAt;
    }

    std::string m_appTitle;
    std::string m_language;
    EngineTable m_main;
    EngineTable m_custom;
    EngineCounts m_mainCounts;
    EngineCounts m_customCounts;
    // The table revisions the counts were made at (0: none yet; opening a table moves past it).
    std::uint64_t m_mainCountedAt = 0;
    std::uint64_t m_customCountedAt = 0;
    std::uint64_t m_revision = 0;
};

} // namespace halvora
