// SPDX-License-Identifier: GPL-3.0-or-later
// Crash consistency: duzuzidur-cli add, import and submit killed with SIGKILL at seeded random
// moments. After each kill every file of the installation is wholly what it was before or wholly
// what a finished command leaves, and the next start removes the temporary files of the killed
// writes. HALVORA_CRASH_SEED and HALVORA_CRASH_ROUNDS (200) replay or lengthen a run.
#include "support/file_snapshot.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace halvora;
using test::ScriptedReply;

namespace {

namespace fs = std::filesystem;

// What a file holds, or nothing when it does not exist.
using Content = std::optional<std::string>;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// Starts the command-line program on the installation `app`, its configuration beside it.
pid_t Spawn(const std::string& app, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{HALVORA_CLI, "--appdir", app};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string config = "XDG_CONFIG_HOME=" + app + "-config";
    std::string locale = "LC_ALL=C";
    std::string path = "PATH=/usr/bin:/bin";
    std::vector<char*> envp{config.data(), locale.data(), path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string errors = app + "-stderr";
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, HALVORA_CLI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The exit status of a command run to its end; -1 when it did not exit.
int RunToEnd(const std::string& app, const std::vector<std::string>& arguments)
{
    const pid_t pid = Spawn(app, arguments);
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (auto& [path, state] : test::SnapshotFiles(folder))
        files[path] = std::move(state.bytes);
    return files;
}

// The day as the program sees it (its files carry dates), in local time and in UTC: files written
// after midnight differ from those learned before it.
std::pair<int, int> Day()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    return {local.tm_yday, utc.tm_yday};
}

bool IsTemporary(const std::string& path)
{
    return fs::path(path).filename().string().find(".tmp-") != std::string::npos;
}

struct Command {
    std::string name;
    std::vector<std::string> arguments;
    // Runs that stop early, each leaving a state that the full run passes through.
    std::vector<std::vector<std::string>> steps;
    std::chrono::microseconds duration{0};
};

class CrashConsistency : public ::testing::Test {
protected:
    test::TestHttpServer server;
    test::TempDir base;
    std::string templateApp;
    // Every content each file may have after a kill.
    std::map<std::string, std::set<Content>> allowed;
    int scratch = 0;

    CrashConsistency()
    {
        templateApp = base.File("template");
        fs::create_directories(templateApp + "/data/domains/projects");
        const auto write = [this](const std::string& relative, const std::string& bytes) {
            base.Write("template/" + relative, bytes);
        };
        write("zaz.ini", "[Application]\r\nupdate=1\r\nports=2\r\n");
        write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        write("data/domains/example.com.zro", "[Projects]\r\nCount=1\r\n\r\n[List]\r\nIndex\r\n");
        write("data/domains/projects/example.com/Index.zro",
              "[Index]\r\ntitle=Two Words\r\nurl=http://example.com/\r\nsubmitengines=-1\r\nsubmitcustom=-1\r\n");
        write("data/data.czc", "1,Ok,ENGINE,,,,1,Daily,All,,http://home.test/ok," + server.Url("/ok") +
                                   ",GET,t\r\n2,Gone,ENGINE,,,,2,Daily,All,,http://home.test/gone," +
                                   server.Url("/gone") + ",GET,t\r\n3,Form,ENGINE,,,,1,Daily,All,,http://home.test/f," +
                                   server.Url("/form") + ",POST,t\r\n");
        write("data/datac.czc",
              "5,Mine,ENGINE,,,,1,Daily,All,,http://home.test/mine," + server.Url("/mine") + ",GET,t\r\n");
        server.SetReply("/ok", ScriptedReply::Ok("thanks"));
        server.SetReply("/gone", ScriptedReply::Status("HTTP/1.1 404 Not Found"));
        server.SetReply("/form", ScriptedReply::Status("HTTP/1.1 302 Found", {"Location: /thanks"}));
        server.SetReply("/mine", ScriptedReply::Ok());
        server.SetReply("/", ScriptedReply::Ok("<title>Home</title><a href=\"a.htm\"><a href=\"b.htm\">"));
        server.SetReply("/a.htm", ScriptedReply::Ok("<title>A</title><meta name=\"keywords\" content=\"k\">"));
        server.SetReply("/b.htm", ScriptedReply::Ok("<title>B</title>"));
    }

    // A fresh copy of the template installation.
    std::string Copy()
    {
        const std::string app = base.File("run" + std::to_string(scratch++));
        fs::copy(templateApp, app, fs::copy_options::recursive);
        return app;
    }
    void Remove(const std::string& app)
    {
        fs::remove_all(app);
        fs::remove_all(app + "-config");
        fs::remove(app + "-stderr");
    }
    // What the last command on `app` wrote to its standard error.
    std::string Errors(const std::string& app) const
    {
        return base.Read(fs::path(app).filename().string() + "-stderr");
    }

    // The contents each file has before and after each run to the end (and its early stops).
    void LearnAllowed(std::vector<Command>& commands)
    {
        const std::map<std::string, std::string> before = Contents(templateApp);
        const auto learn = [&](const std::map<std::string, std::string>& after) {
            for (const auto& [path, bytes] : after) {
                allowed[path].insert(bytes);
                if (!before.contains(path))
                    allowed[path].insert(std::nullopt);
            }
            for (const auto& [path, bytes] : before) {
                allowed[path].insert(bytes);
                if (!after.contains(path))
                    allowed[path].insert(std::nullopt);
            }
        };
        learn(before);
        for (Command& command : commands) {
            for (const std::vector<std::string>& step : command.steps) {
                const std::string app = Copy();
                ASSERT_EQ(RunToEnd(app, step), 0) << command.name << ": " << Errors(app);
                learn(Contents(app));
                Remove(app);
            }
            const std::string app = Copy();
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(RunToEnd(app, command.arguments), 0) << command.name << ": " << Errors(app);
            command.duration =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            const std::map<std::string, std::string> after = Contents(app);
            ASSERT_NE(after, before) << command.name << " changed nothing";
            learn(after);
            Remove(app);
        }
    }

    // Each file of `app` holds a content it may have; temporary files are counted apart.
    void ExpectWhole(const std::string& app, const std::string& when, int& leftovers) const
    {
        const std::map<std::string, std::string> files = Contents(app);
        for (const auto& [path, bytes] : files) {
            if (IsTemporary(path)) {
                ++leftovers;
                continue;
            }
            const auto known = allowed.find(path);
            EXPECT_TRUE(known != allowed.end() && known->second.contains(bytes))
                << when << ": " << path << " is neither old nor new:\n"
                << bytes;
        }
        for (const auto& [path, contents] : allowed)
            EXPECT_TRUE(files.contains(path) || contents.contains(std::nullopt)) << when << ": " << path << " is gone";
    }
};

TEST_F(CrashConsistency, FilesAreWhollyOldOrNewAfterAKillAndTheNextStartCleansUp)
{
    const std::uint64_t seed = FromEnvironment(
        "HALVORA_CRASH_SEED", static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    const std::uint64_t rounds = FromEnvironment("HALVORA_CRASH_ROUNDS", 200);
    SCOPED_TRACE("HALVORA_CRASH_SEED=" + std::to_string(seed) + " HALVORA_CRASH_ROUNDS=" + std::to_string(rounds));

    const std::vector<std::string> contact{
        "--category", "Business", "--first",         "Ann",         "--last",
        "Lee",        "--email",  "ann@example.com", "--alt-email", "sales@example.com"};
    std::vector<std::string> add{"add", "http://example.com/new.htm"};
    add.insert(add.end(), contact.begin(), contact.end());
    std::vector<std::vector<std::string>> importSteps;
    for (const char* pages : {"1", "2", "3"}) {
        std::vector<std::string> import{"import", server.Url("/"), "--max-pages", pages, "--levels", "1"};
        import.insert(import.end(), contact.begin(), contact.end());
        importSteps.push_back(import);
    }
    std::vector<Command> commands{
        {"add", add, {}, {}},
        {"import", importSteps.back(), {importSteps[0], importSteps[1]}, {}},
        {"submit", {"submit", "example.com", "Index"}, {}, {}},
    };
    std::pair<int, int> learnedOn = Day();
    LearnAllowed(commands);
    ASSERT_FALSE(HasFatalFailure());

    std::mt19937_64 random(seed);
    int leftovers = 0;
    int killedWhileRunning = 0;
    for (std::uint64_t round = 0; round < rounds && !HasFailure(); ++round) {
        Command& command = commands[random() % commands.size()];
        // Half the kills anywhere in the run, half near its end where the files are written.
        const auto span = command.duration.count() + 1;
        const auto from = random() % 2 == 0 ? 0 : span / 2;
        const std::chrono::microseconds delay(from + static_cast<std::int64_t>(random() % (span - from)));
        const std::string app = Copy();
        const std::string when = "round " + std::to_string(round) + ", " + command.name + " killed after " +
                                 std::to_string(delay.count()) + " us";
        const pid_t pid = Spawn(app, command.arguments);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        killedWhileRunning += WIFSIGNALED(status) ? 1 : 0;
        if (Day() != learnedOn) {
            // Midnight passed: the finished runs' contents carry the new date as well.
            learnedOn = Day();
            LearnAllowed(commands);
            ASSERT_FALSE(HasFatalFailure());
        }

        ExpectWhole(app, when, leftovers);
        // The next start removes what the killed writes left, and reads the files as they are.
        EXPECT_EQ(RunToEnd(app, {"schedule", "run-due"}), 0) << when << ": " << Errors(app);
        int remaining = 0;
        ExpectWhole(app, when + ", then started again", remaining);
        EXPECT_EQ(remaining, 0) << when << ": temporary files are left after the next start";
        Remove(app);
    }
    std::printf("%llu rounds, %d killed while running, %d temporary files left by a kill; HALVORA_CRASH_SEED=%llu\n",
                static_cast<unsigned long long>(rounds), killedWhileRunning, leftovers,
                static_cast<unsigned long long>(seed));
    for (const Command& command : commands)
        std::printf("%s runs %lld us to its end\n", command.name.c_str(),
                    static_cast<long long>(command.duration.count()));
}

} // namespace
