// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/http_client.h"
#include "core/signal.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace halvora {

class Clock;
class DateTexts;
class Settings;
struct Cabinet;

// The Database Updates page's logic: "Update" sends the update check to the update server; a newer
// database set is downloaded as a cabinet and unpacked over the data files at once, newer software
// is downloaded as a cabinet and left as "software.cab" for the restart program. Every cabinet must
// carry a valid detached signature ("<cabinet>.sig") by the update key, and no stored name may leave
// the installation folder; otherwise it is refused whole and nothing is written. Versions are
// integers in the settings. One request at a time on the updater's own client; the updater
// advances in its request-done event, and shows its progress in the status tree `UpdateView`.
class Updater final {
public:
    // `UpdateStage`: the request outstanding on the client.
    enum class Stage { Check = 0, Database = 1, Software = 2 };

    // Caps of what the server may send.
    static constexpr std::size_t kMaxCheckBytes = 64u * 1024u;
    static constexpr std::size_t kMaxCabinetBytes = 128u * 1024u * 1024u;
    static constexpr std::size_t kMaxSignatureBytes = 4096u;

    // Files in the installation folder.
    static constexpr std::string_view kDataCabinet = "\\data.cab";
    static constexpr std::string_view kSoftwareCabinet = "\\software.cab";
    static constexpr std::string_view kSoftwareSignature = "\\software.cab.sig";
    static constexpr std::string_view kUpdateInfo = "update-info.txt";

    struct Services {
        std::string appDir;
        Settings& settings;
        HttpClient& client; // the updater's own, `HttpUpdate`; it must outlive the updater
        const Clock& clock;
        const DateTexts& dates;
        // An installed program is updated by the system's package manager: the check tells of newer
        // software, and only the databases are fetched.
        bool softwareFromPackageManager = false;
    };

    explicit Updater(Services services);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Called before the data files are replaced (the main engine table is closed) and after them
    // (manual list, main table and counts, ranking list reloaded). The second also runs when
    // unpacking failed half-way.
    void SetCloseDataHandler(std::function<void()> handler) { m_closeData = std::move(handler); }
    void SetReloadDataHandler(std::function<void()> handler) { m_reloadData = std::move(handler); }

    // The two items of `UpdateBar`, read from `dbup` and `softup` (start-up).
    void LoadDates();
    const std::string& DatabasesDate() const { return m_databasesDate; }
    const std::string& SoftwareDate() const { return m_softwareDate; }

    // "Update": empties the status tree, builds its root and three lines and sends the check. A
    // second click while an update runs rebuilds the tree; the busy client refuses the second
    // check, and the first update goes on writing into the new tree.
    void dbupdateClick();

    // True from a check that started until the update ends.
    bool Running() const { return m_running; }
    Stage UpdateStage() const { return m_stage; }
    bool SoftwareFromPackageManager() const { return m_softwareFromPackageManager; }
    HtmlTree& UpdateView() { return m_tree; }
    const HtmlTree& UpdateView() const { return m_tree; }
    // Red lines that tell a failure, added since the last "Update" (the restart note is a red
    // line too, but no failure).
    int ErrorLineCount() const { return m_errorLines; }

    // The dates or the running state changed (the tree tells its own changes).
    Signal<>& Changed() { return m_changed; }
    // An update has come to its end (also when the client refused to start its request).
    Signal<>& Ended() { return m_ended; }

    // The coloured lines added under a node.
    static std::string GreenLine(std::string_view text);
    static std::string RedLine(std::string_view text);

private:
    enum class Status { Root, StatusLine, Databases, Software };

    void UpdateCheck();
    void UpdateDownload(const std::string& address, std::size_t maxBytes);
    void HttpUpdateDocData();
    void HttpUpdateRequestDone();

    void CheckDone(int status, const std::string& body);
    void DatabaseCabinetDone(int status, std::string body);
    void DatabaseSignatureDone(int status, const std::string& body);
    void SoftwareCabinetDone(int status, std::string body);
    void SoftwareSignatureDone(int status, const std::string& body);
    // Installs a checked database cabinet; false when it ended the update.
    bool InstallDatabase(const Cabinet& cabinet);
    void WriteComponentVersions(const std::string& info);

    // The cabinet in m_cabinet with its signature: false, with a red line under `line`, when refused.
    bool Verified(const std::string& signature, int status, Status line, Cabinet& cabinet);
    bool ValuesPresent(std::string_view text, std::initializer_list<std::string_view> names, std::string_view source,
                       Status line);
    void StartSoftwareDownload();
    void AddRed(Status line, std::string_view text, bool error = true);
    void AddGreen(Status line, std::string_view text);
    void SetLine(Status line, std::string text);
    HtmlTree::NodeId Node(Status line) const;
    std::string Base(bool files) const;
    std::string Today() const;
    // The update has ended: a software update found due but not fetched is offered again.
    void End();

    std::string m_appDir;
    Settings& m_settings;
    HttpClient& m_client;
    const Clock& m_clock;
    const DateTexts& m_dates;
    std::function<void()> m_closeData;
    std::function<void()> m_reloadData;

    HtmlTree m_tree;
    HtmlTree::NodeId m_root = HtmlTree::kNone;
    HtmlTree::NodeId m_statusLine = HtmlTree::kNone;
    HtmlTree::NodeId m_databasesLine = HtmlTree::kNone;
    HtmlTree::NodeId m_softwareLine = HtmlTree::kNone;
    int m_errorLines = 0;

    Stage m_stage = Stage::Check;
    bool m_running = false;
    bool m_fetchingSignature = false;
    bool m_softwareDue = false;
    bool m_softwareFromPackageManager = false;
    std::string m_cabinet; // the cabinet waiting for its signature

    std::string m_databasesDate;
    std::string m_softwareDate;
    Signal<> m_changed;
    Signal<> m_ended;
};

} // namespace halvora
