// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_database.h"

#include "core/app_paths.h"
#include "core/errors.h"

namespace halvora {

std::string_view EngineFilterText(EngineFilter filter)
{
    switch (filter) {
    case EngineFilter::Engines: return kTypeEngine;
    case EngineFilter::Ffa: return kTypeFfa;
    case EngineFilter::Networks: return kTypeNetworks;
    case EngineFilter::AllTypes: break;
    }
    return {};
}

EngineDatabase::EngineDatabase(const std::string& appDir, std::string appTitle, std::string language)
    : m_appTitle(std::move(appTitle)), m_language(std::move(language)), m_main(AppPath(appDir, paths::kMainDatabase)),
      m_custom(AppPath(appDir, paths::kCustomDatabase))
{
    const EngineRecord defaults = NewEngineRecord(m_language);
    m_main.SetInsertDefaults(defaults);
    m_custom.SetInsertDefaults(defaults);
    m_main.SetAfterChange([this] { CountChange(EngineTableKind::Main); });
    m_custom.SetAfterChange([this] { CountChange(EngineTableKind::Custom); });
}

void EngineDatabase::Open()
{
    // Each table on its own: a file that cannot be opened leaves the other table usable.
    std::string problems;
    for (EngineTable* table : {&m_main, &m_custom}) {
        table->SetFilter({});
        try {
            table->Open();
        } catch (const PlatformError& error) {
            problems += (problems.empty() ? "" : "\n") + std::string(error.what());
        }
    }
    ++m_revision;
    if (m_main.IsOpen())
        Count(EngineTableKind::Main);
    if (m_custom.IsOpen())
        Count(EngineTableKind::Custom);
    if (!problems.empty())
        throw PlatformError(problems);
}

void EngineDatabase::SetWriteQueue(FileWriteQueue* queue)
{
    m_main.SetWriteQueue(queue);
    m_custom.SetWriteQueue(queue);
}

void EngineDatabase::Close()
{
    m_main.Close();
    m_custom.Close();
    ++m_revision;
}

void EngineDatabase::Count(EngineTableKind kind)
{
    EngineTable& table = Table(kind);
    const EngineCounts counts = CountEngines(table, m_appTitle, kind == EngineTableKind::Main);
    (kind == EngineTableKind::Main ? m_mainCounts : m_customCounts) = counts;
    CountedAt(kind) = table.Revision();
    ++m_revision;
    table.Save();
}

void EngineDatabase::CountChange(EngineTableKind kind)
{
    EngineTable& table = Table(kind);
    // The counts hold for the table just before this change, with its filter: only the changed
    // record is counted again. Otherwise (a filter chosen since, a reopened file) the whole table.
    if (table.Revision() != CountedAt(kind) + 1) {
        Count(kind);
        return;
    }
    AdjustEngineCounts(kind == EngineTableKind::Main ? m_mainCounts : m_customCounts, table, m_appTitle,
                       kind == EngineTableKind::Main);
    CountedAt(kind) = table.Revision();
    ++m_revision;
    table.Save();
}

void EngineDatabase::ChooseFilter(EngineTableKind kind, EngineFilter filter)
{
    EngineTable& table = Table(kind);
    if (filter == EngineFilter::AllTypes && !table.IsOpen()) {
        // A table that could not be opened gets another try.
        table.SetFilter({});
        table.Open();
    } else if (filter == EngineFilter::AllTypes) {
        // The table in memory is what the file holds: every change is written as it is made, and
        // the updater reopens the table when it replaces the file. So the file is not read again;
        // as a reopening would, a pending edit is posted, unwritten changes are written and the
        // cursor goes to the first record.
        table.SetFilter({});
        table.Save();
        table.First();
    } else {
        table.SetFilter(std::string(EngineFilterText(filter)));
    }
    ++m_revision;
}

EngineFilter EngineDatabase::Filter(EngineTableKind kind) const
{
    const std::string& text = Table(kind).Filter();
    for (const EngineFilter filter : {EngineFilter::Engines, EngineFilter::Ffa, EngineFilter::Networks})
        if (text == EngineFilterText(filter))
            return filter;
    return EngineFilter::AllTypes;
}

void EngineDatabase::CloseMain()
{
    m_main.Close();
    ++m_revision;
}

void EngineDatabase::ReopenMain()
{
    m_main.Reopen();
    ++m_revision;
    Count(EngineTableKind::Main);
}

} // namespace halvora
