// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "indexnow/indexnow_protocol.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Clock;
class DateTexts;
class Dialogs;
class HistoryView;
class HttpClient;
class ProjectStore;
class ReportOptionsEditor;
class Settings;

// How a batch submission ended.
struct IndexNowOutcome {
    std::string domain;
    std::string host;
    std::string endpoint;
    // The reply to the last batch that was sent: its status (HttpClient::kFailureStatus when no
    // reply came), the reason phrase and what it means in plain words.
    int statusCode = 0;
    std::string reason;
    std::string meaning;
    std::size_t urlsSent = 0;         // in the batches that were sent
    std::size_t urlsUnsent = 0;       // in batches that were not sent after a batch was refused
    std::vector<std::string> leftOut; // addresses of another host, or no web address
    std::size_t batches = 0;
    bool accepted = false; // every batch got 200 or 202

    // The outcome as the user reads it: status, reason, number of URLs, meaning, and the notes.
    std::string Summary() const;
};

// IndexNow for the domains of the store: each domain's key, its key file (saved for the user to
// upload, and checked on the site), and the submission of a domain's project addresses in one
// JSON POST per 10,000 URLs to the endpoint of zaz.ini [IndexNow] `endpoint`. One request at a time
// on the client it is given (the proxy is the holder's to set); everything happens in the client's
// events, so the window never waits. After each batch's reply every project of that batch gets
// its history line and `lastsub`, as after an entry of the submission run with one target and no
// report.
class IndexNowService final {
public:
    struct Services {
        ProjectStore& store;
        const Settings& settings;
        const Clock& clock;
        const DateTexts& dates;
        Dialogs& dialogs;
        const ReportOptionsEditor& reports;
        HistoryView& history;
        // The most URLs of one POST.
        std::size_t batchSize = indexnow::kMaxUrlsPerBatch;
    };

    IndexNowService(Services services, HttpClient& client);
    ~IndexNowService();
    IndexNowService(const IndexNowService&) = delete;
    IndexNowService& operator=(const IndexNowService&) = delete;

    // The domain's key, made on first need. Throws PlatformError (see EnsureIndexNowKey).
    std::string Key(std::string_view domain);

    // "Save key file...": asks where, proposing "KEY.txt", and writes the key there. `siteUrl` is
    // the address whose site the file is for, named in the message that tells where to upload it.
    // Every outcome is told through Dialogs; returns the file written.
    std::optional<std::string> SaveKeyFile(std::string_view domain, std::string_view siteUrl);

    // The endpoint in effect: zaz.ini [IndexNow] `endpoint`, or the global one when it is empty.
    std::string Endpoint() const;

    // "Check key file": fetches KEY.txt from the scheme and host of `url`, or of the domain's first
    // project with a web address when `url` is empty. Returns why it cannot start, or empty when
    // it started; KeyFileChecked() tells the result.
    std::string CheckKeyFile(std::string_view domain, std::string_view url = {});

    // Sends the addresses of `projects` of `domain` (all its projects when the list is empty) for
    // the host of the first of them that has a web address; others are left out with a note. An
    // empty `endpoint` is Endpoint(). Returns why it cannot start, or empty when it started;
    // Submitted() tells the outcome.
    std::string Submit(std::string_view domain, std::vector<std::string> projects, std::string endpoint = {});

    bool Busy() const { return m_mode != Mode::Idle; }

    Signal<const indexnow::KeyFileCheck&>& KeyFileChecked() { return m_keyFileChecked; }
    Signal<const IndexNowOutcome&>& Submitted() { return m_submitted; }
    // A project's history line and last submission were written (domain, project file name).
    Signal<std::string_view, std::string_view>& ProjectRecorded() { return m_projectRecorded; }

private:
    enum class Mode { Idle, Check, Submit };

    void OnHeaderEnd();
    void OnDone();
    void CheckDone(int statusCode, const std::string& reason);
    void SendBatch();
    void BatchDone(int statusCode, const std::string& reason);
    void RecordProjects(const std::vector<std::string>& urls);

    Services m_services;
    HttpClient& m_client;
    Mode m_mode = Mode::Idle;
    bool m_headerSeen = false;
    int m_headerStatus = 0;
    std::string m_headerReason;

    // The check in progress.
    std::string m_checkUrl;
    std::string m_checkKey;

    // The submission in progress.
    IndexNowOutcome m_outcome;
    std::string m_key;
    std::string m_keyLocation;
    std::vector<std::vector<std::string>> m_batches;
    std::size_t m_next = 0;
    std::map<std::string, std::vector<std::string>> m_projectsOfUrl; // URL -> project names

    Signal<const indexnow::KeyFileCheck&> m_keyFileChecked;
    Signal<const IndexNowOutcome&> m_submitted;
    Signal<std::string_view, std::string_view> m_projectRecorded;
};

} // namespace halvora
