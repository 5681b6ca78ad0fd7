// SPDX-License-Identifier: GPL-3.0-or-later
// The program at scale, in one process with the offscreen platform: start-up to the window shown,
// and the longest event-loop stall during a submission over a large database, during a site
// import, while switching the database filters and while choosing domains. Each figure is printed
// beside its goal; bench/scale_bench.sh runs them all.
//
//   scale_bench generate FOLDER [DOMAINS PROJECTS RECORDS]   writes a large installation
//   scale_bench empty FOLDER                                 writes the shipped installation alone
//   scale_bench startup FOLDER                               start-up to the main window shown
//   scale_bench submit FOLDER                                one project over the whole database
//   scale_bench import FOLDER [PAGES]                        a local site, every page added
//   scale_bench filters FOLDER                               the Database page's filters and navigator
//   scale_bench domains FOLDER                               choosing domains in the domain list
#include "large_installation.h"
#include "stall_meter.h"

#include "app/app_root.h"
#include "core/files.h"
#include "core/secret.h"
#include "engines/engine_database.h"
#include "intake/import.h"
#include "reports/report_generator.h"
#include "store/project_lists.h"
#include "submit/submission.h"
#include "support/test_http_server.h"
#include "ui/database_page.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "workspace/navigation.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace halvora::bench {
namespace {

constexpr double kStallGoalMs = 50;

class BenchKey final : public SecretKey {
public:
    SecretKeyBytes Key() override
    {
        SecretKeyBytes key{};
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<std::uint8_t>(i * 5 + 3);
        return key;
    }
};

const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void PrintStall(const char* what, double ms, int longGaps)
{
    std::printf("%-44s longest stall %8.1f ms (%d over 50 ms), goal <= %.0f ms: %s\n", what, ms, longGaps, kStallGoalMs,
                Verdict(ms <= kStallGoalMs));
}

// Runs the event loop until `done` holds or `seconds` passed; false on the time-out.
bool RunUntil(const std::function<bool()>& done, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000LL)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Lets the event loop settle (pending posted events, paints).
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

long long Records(const EngineDatabase& engines)
{
    const EngineCounts& counts = engines.Counts(EngineTableKind::Main);
    return counts.engines + counts.ffa + counts.networks;
}

std::unique_ptr<app::AppRoot> StartProgram(const std::string& folder)
{
    ui::QtDialogs::SetQuiet(true);
    ui::TDialog97::SetDefaultAnswer(ResultCancel);
    app::AppRoot::Options options;
    options.appDir = QString::fromStdString(folder);
    options.dates = DateTexts("M/d/yyyy", "h:mm:ss AP");
    options.secretKey = std::make_unique<BenchKey>();
    options.startRestartProgram = [](const QString&) {};
    options.trayAvailable = [] { return false; };
    auto root = std::make_unique<app::AppRoot>(std::move(options));
    root->Start();
    return root;
}

int Startup(const std::string& folder)
{
    QElapsedTimer clock;
    clock.start();
    auto root = StartProgram(folder);
    // Shown means: the window is visible and the event loop has run once after it (first paint).
    bool shown = false;
    QTimer::singleShot(0, [&] { shown = root->MainWindow().isVisible(); });
    RunUntil([&] { return shown; }, 60);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const auto& lists = root->GetWorkspace().Lists();
    std::printf("start-up to the window shown: %.1f ms (%zu domains, %zu projects in the first, %lld engine records)\n",
                ms, lists.DomainList().size(), lists.ProjectList().size(), Records(root->GetWorkspace().Engines()));
    return 0;
}

int Submit(const std::string& folder)
{
    // The first project of the first domain was last submitted yesterday: the "Monthly" records
    // skip it, the "Daily" ones (one in ten thousand) are sent to a closed local port. It asks for a
    // report, so the entry's end builds one with a row per record.
    const DateTexts dates("M/d/yyyy", "h:mm:ss AP");
    const SystemClock system;
    SetLastSubmission(folder, 0, 0, dates.FormatDate(AddDays(system.Today(), -1)), true);
    auto root = StartProgram(folder);
    Settle();
    Workspace& workspace = root->GetWorkspace();
    SubmissionService& submission = *workspace.Submission();
    submission.AddCheckedProjects(DomainName(0), {ProjectName(0)});
    Settle();

    StallMeter meter;
    meter.SetLongGapHandler([&submission](double ms) {
        std::printf("  a gap of %.1f ms ended with %zu activity rows, the run %s\n", ms,
                    submission.Run().Activity().Size(), submission.Active() ? "active" : "over");
    });
    meter.Start();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [&] { submission.Run().startsubClick(); });
    bool started = false;
    RunUntil([&] { return started = started || submission.Active(); }, 10);
    const bool ended = RunUntil([&] { return !submission.Active(); }, 600);
    // The entry's report is built and written after its end: the stall counts until it is there.
    const std::string report = ReportPath(workspace.Store(), DomainName(0), ProjectName(0), dates, system.Today());
    const bool reported = ended && RunUntil([&] { return FileExists(report); }, 120);
    meter.Stop();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000;
    const SubmissionRun::Tallies tallies = submission.Run().CurrentTallies();
    std::printf("submission over %lld records: %.2f s, %zu activity rows, %s (ok %lld, failed %lld), %s\n",
                Records(workspace.Engines()), seconds, submission.Run().Activity().Size(),
                ended ? "ended" : "NOT ENDED in 600 s", tallies.ok, tallies.failed,
                reported ? "report written" : "NO REPORT");
    PrintStall("submission with its report, most records skipped:", meter.LongestMs(), meter.LongGaps());
    return reported ? 0 : 1;
}

std::string Page(int index, int count)
{
    auto name = [](int i) { return i == 0 ? std::string("index.html") : "p" + std::to_string(i) + ".htm"; };
    std::string links;
    for (int child = 10 * index + 1; child <= 10 * index + 10 && child < count; ++child)
        links += "<li><a href=\"" + name(child) + "\">Page " + std::to_string(child) + "</a></li>\n";
    links += "<li><a href=\"index.html\">Home</a></li>\n<li><a href=\"" + name(index > 0 ? index - 1 : 0) +
             "\">Back</a></li>\n";
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "Some text of the page. ";
    return "<html><head><title>Page " + std::to_string(index) +
           "</title>\n<meta name=\"description\" content=\"The page number " + std::to_string(index) +
           " of the generated site\">\n<meta name=\"keywords\" content=\"page," + std::to_string(index) +
           ",site\">\n</head><body>\n<h1>Page</h1>\n<p>" + text + "</p>\n<ul>\n" + links + "</ul></body></html>\n";
}

int Import(const std::string& folder, int pages)
{
    test::TestHttpServer server;
    for (int i = 0; i < pages; ++i) {
        const std::string path = i == 0 ? "/index.html" : "/p" + std::to_string(i) + ".htm";
        server.SetReply(path, test::ScriptedReply::Ok(Page(i, pages)));
        if (i == 0)
            server.SetReply("/", test::ScriptedReply::Ok(Page(0, pages)));
    }
    auto root = StartProgram(folder);
    Settle();
    // The import wizard makes the site's domain before the import starts; another domain is there
    // to choose between them afterwards.
    root->GetWorkspace().Lists().AddDomain("example.org");
    root->GetWorkspace().Lists().AddDomain("127.0.0.1");
    Settle();
    SiteImport& import = *root->GetWorkspace().Import();
    bool ended = false;
    const Subscription watch = import.Ended().Connect([&](SiteImport::Outcome) { ended = true; });

    ImportRequest request;
    request.startUrl = server.Url("/");
    request.mode = std::string(importmode::kAddSpidered);
    request.maxPages = std::to_string(pages);
    request.levelsDeep = "1";
    request.contact.category = "Business";
    request.contact.firstName = "Ann";
    request.contact.lastName = "Lee";
    request.contact.email = "ann@example.com";
    request.contact.altEmail = "ann2@example.com";

    // What the benchmark itself wrote (the installation) goes to disk first, so that the first
    // flush of the import does not pay for it.
    ::sync();
    StallMeter meter;
    meter.SetLongGapHandler([&import](double ms) {
        std::printf("  a gap of %.1f ms ended with %zu entries, %d spidered\n", ms, import.Entries().size(),
                    import.SpideredCount());
    });
    meter.Start();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [&] { import.Start(request); });
    const bool finished = RunUntil([&] { return ended; }, 1800);
    meter.Stop();
    const auto& lists = root->GetWorkspace().Lists();
    std::printf("import of %d pages, every page added: %.2f s, %zu entries, %zu projects listed%s\n", pages,
                static_cast<double>(clock.elapsed()) / 1000, import.Entries().size(), lists.ProjectList().size(),
                finished ? "" : ", NOT ENDED in 1800 s");
    PrintStall("import, every page added:", meter.LongestMs(), meter.LongGaps());
    if (lists.ProjectList().size() < static_cast<std::size_t>(pages))
        for (const std::string& line : import.Log())
            std::printf("  log: %s\n", line.c_str());

    // The domain that now holds every page: chosen again and scrolled through.
    auto* domains = root->MainWindow().findChild<QListWidget*>(QStringLiteral("DomainList"));
    auto* projects = root->MainWindow().findChild<QListWidget*>(QStringLiteral("SesList"));
    const QList<QListWidgetItem*> site = domains->findItems(QStringLiteral("127.0.0.1"), Qt::MatchExactly);
    if (site.isEmpty())
        return 1;
    const int siteRow = domains->row(site.front());
    meter.Start();
    for (int round = 0; round < 3; ++round) {
        QTimer::singleShot(0, domains, [domains, siteRow] { domains->setCurrentRow(siteRow == 0 ? 1 : 0); });
        Settle();
        QTimer::singleShot(0, domains, [domains, siteRow] { domains->setCurrentRow(siteRow); });
        Settle();
    }
    QScrollBar* bar = projects->verticalScrollBar();
    for (int step = 0; step <= 20; ++step) {
        QTimer::singleShot(0, bar, [bar, step] { bar->setValue(bar->maximum() * step / 20); });
        Settle();
    }
    meter.Stop();
    std::printf("choosing the domain of %d projects and scrolling it\n", projects->count());
    PrintStall("a domain of the imported projects:", meter.LongestMs(), meter.LongGaps());
    return finished ? 0 : 1;
}

int Filters(const std::string& folder)
{
    auto root = StartProgram(folder);
    Settle();
    ui::TForm1& form = root->MainWindow();
    StallMeter meter;
    meter.Start();
    QTimer::singleShot(0, [&] { form.Command(QString::fromLatin1(TabControlName(Tab::Database))); });
    Settle();
    PrintStall("opening the Database page:", meter.LongestMs(), meter.LongGaps());

    DatabasePage* page = nullptr;
    for (DatabasePage* candidate : form.findChildren<DatabasePage*>())
        if (candidate->Kind() == EngineTableKind::Main)
            page = candidate;
    if (!page) {
        std::printf("no main database page\n");
        return 1;
    }
    const char* const filters[] = {"RadioEngines", "RadioFFA", "RadioNetworks", "RadioAllTypes"};
    meter.Start();
    double longestClick = 0;
    for (int round = 0; round < 3; ++round) {
        for (const char* name : filters) {
            auto* radio = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
            QElapsedTimer click;
            click.start();
            QTimer::singleShot(0, radio, &QAbstractButton::click);
            Settle();
            longestClick = std::max(longestClick, static_cast<double>(click.nsecsElapsed()) / 1e6);
        }
    }
    meter.Stop();
    PrintStall("switching the database filters (12 times):", meter.LongestMs(), meter.LongGaps());

    meter.Start();
    const auto buttons = page->findChildren<QToolButton*>();
    QString slowest;
    double slowestMs = 0;
    for (QToolButton* button : buttons) {
        if (!button->isEnabled() || button->objectName().contains(QStringLiteral("Delete")))
            continue;
        QElapsedTimer click;
        click.start();
        QTimer::singleShot(0, button, &QToolButton::click);
        Settle();
        const double ms = static_cast<double>(click.nsecsElapsed()) / 1e6;
        if (ms > slowestMs) {
            slowestMs = ms;
            slowest = button->objectName();
        }
    }
    meter.Stop();
    PrintStall("the navigator's buttons:", meter.LongestMs(), meter.LongGaps());
    std::printf("  the slowest press with its redraw: %s, %.1f ms\n", qPrintable(slowest), slowestMs);
    return 0;
}

int Domains(const std::string& folder)
{
    auto root = StartProgram(folder);
    Settle();
    auto* list = root->MainWindow().findChild<QListWidget*>(QStringLiteral("DomainList"));
    if (!list) {
        std::printf("no domain list\n");
        return 1;
    }
    StallMeter meter;
    meter.Start();
    for (int row = 1; row <= 20 && row < list->count(); ++row) {
        QTimer::singleShot(0, list, [list, row] { list->setCurrentRow(row * 7 % list->count()); });
        Settle();
    }
    meter.Stop();
    PrintStall("choosing 20 domains of 200 projects:", meter.LongestMs(), meter.LongGaps());
    return 0;
}

int Main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: scale_bench generate|empty|startup|submit|import|filters|domains FOLDER\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    auto number = [&](int index, int fallback) { return argc > index ? std::atoi(argv[index]) : fallback; };
    if (mode == "generate") {
        InstallationSize size;
        size.domains = number(3, size.domains);
        size.projectsPerDomain = number(4, size.projectsPerDomain);
        size.engineRecords = number(5, size.engineRecords);
        WriteLargeInstallation(folder, size);
        return 0;
    }
    if (mode == "empty") {
        CopyShippedInstallation(folder);
        return 0;
    }
    if (mode == "startup")
        return Startup(folder);
    if (mode == "submit")
        return Submit(folder);
    if (mode == "import")
        return Import(folder, number(3, 10000));
    if (mode == "filters")
        return Filters(folder);
    if (mode == "domains")
        return Domains(folder);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}

} // namespace
} // namespace halvora::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return halvora::bench::Main(argc, argv);
}
