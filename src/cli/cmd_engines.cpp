// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "core/clock.h"
#include "core/settings.h"
#include "engines/engine_database.h"

#include <ostream>

namespace halvora::cli {

namespace {
void PrintCounts(std::ostream& out, const char* name, const EngineCounts& counts)
{
    out << name << " all=" << counts.all << " engines=" << counts.engines << " ffa=" << counts.ffa
        << " networks=" << counts.networks << " network_total=" << counts.networkTotal << "\n";
}
} // namespace

// Opens both target databases as start-up does (the main table's "KESTRA" rule applies and is
// written back) and prints their counts.
int RunEngines(Context& context)
{
    if (!context.args.empty()) {
        return context.WrongUsage();
    }
    const SystemClock clock;
    const DateTexts dates;
    const Settings settings(context.appDir, clock, dates);
    EngineDatabase database(context.appDir, settings.Get(keys::kApp), settings.Get(keys::kLang));
    database.Open();
    PrintCounts(context.out, "main", database.Counts(EngineTableKind::Main));
    PrintCounts(context.out, "custom", database.Counts(EngineTableKind::Custom));
    database.Close();
    return 0;
}

} // namespace halvora::cli
