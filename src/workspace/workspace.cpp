// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/workspace.h"

#include "core/dialogs.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "engines/engine_editor.h"
#include "indexnow/indexnow_service.h"
#include "intake/import.h"
#include "submit/submission.h"

#include <stdexcept>

namespace halvora {

namespace {
// A service the workspace cannot do without.
template <typename T>
T* Required(T* service, const char* what)
{
    if (!service)
        throw std::invalid_argument(std::string("Workspace needs ") + what);
    return service;
}
} // namespace

Workspace::Workspace(Services services)
    : m_appDir(std::move(services.appDir)), m_clock(Required(services.clock, "a clock")),
      m_dates(Required(services.dates, "date texts")), m_dialogs(Required(services.dialogs, "dialogs")),
      m_secrets(*Required(services.secretKey, "a secret key")), m_settings(m_appDir, *m_clock, *m_dates, &m_secrets),
      m_store(m_appDir, *m_dates, *m_clock, &m_secrets), m_lists(m_store, *m_dialogs),
      m_engines(std::make_unique<EngineDatabase>(m_appDir, m_settings.Get(keys::kApp), m_settings.Get(keys::kLang))),
      m_connection(m_settings), m_submitFactory(services.submitFactory),
      m_newHttpClient(std::move(services.newHttpClient)),
      m_reports(m_settings, m_appDir, *m_dialogs, *m_clock, *m_dates), m_history(m_store)
{
    // The history grid follows the project in the editor.
    m_wiring.push_back(m_lists.Events().Connect([this](ListEvent event) { ShowHistoryOfLists(event); }));

    if (m_submitFactory && services.newTimer) {
        m_connection.Register(*m_submitFactory);
        m_submission = std::make_unique<SubmissionService>(
            SubmissionService::Services{*m_clock, *m_dates, *m_dialogs, m_settings, m_store, *m_engines, m_connection,
                                        *m_submitFactory, m_reports, m_history},
            services.newTimer());
        // The editor's record takes the last submission that an entry stored.
        m_wiring.push_back(m_submission->EntryRecorded().Connect(
            [this](const QueueEntryLines& entry, const SubmissionRun::Tallies&, bool) {
                m_lists.RefreshLastSubmission(entry.domain, entry.projectFile);
            }));
    }
    if (m_newHttpClient) {
        m_importClient = NewHttpClient();
        m_import = std::make_unique<SiteImport>(m_lists, *m_importClient, *m_dialogs);
        m_indexNowClient = NewHttpClient();
        m_indexNow = std::make_unique<IndexNowService>(
            IndexNowService::Services{m_store, m_settings, *m_clock, *m_dates, *m_dialogs, m_reports, m_history},
            *m_indexNowClient);
        m_wiring.push_back(
            m_indexNow->ProjectRecorded().Connect([this](std::string_view domain, std::string_view projectFile) {
                m_lists.RefreshLastSubmission(domain, projectFile);
            }));
    }
}

Workspace::~Workspace()
{
    m_wiring.clear();
    m_indexNow.reset();
    m_indexNowClient.reset();
    m_import.reset();
    m_importClient.reset();
    if (m_submission) {
        m_submission.reset();
        m_connection.Unregister(*m_submitFactory);
    }
}

Workspace::ClientHolder Workspace::NewHttpClient()
{
    if (!m_newHttpClient)
        return {nullptr, [](HttpClient*) {}};
    HttpClient* client = m_newHttpClient().release();
    client->SetProxy(m_connection.ProxyInEffect());
    client->Request().SetDeadlineSeconds(m_connection.DeadlineSeconds());
    m_connection.Register(*client);
    return {client, [this](HttpClient* c) {
                m_connection.Unregister(*c);
                delete c;
            }};
}

void Workspace::OpenEngines()
{
    m_engines->Open();
}

void Workspace::LoadAtStart()
{
    // Writes that a crash or a kill interrupted leave their temporary files behind.
    RemoveLeftoverTemporaries(m_appDir);
    m_schedulerAtStart = m_settings.Get(keys::kSchedule);
    m_language = m_settings.Get(keys::kLang);
    m_appTitle = m_settings.Get(keys::kApp);
    m_reports.Load();
    m_lists.Load();
    // The proxy of every client, as the window has it when it is shown; the command line too.
    if (m_connection.LoadProxySettings().passwordUnopened)
        m_dialogs->Execute(MessageWith(msg::kPasswordUnopened, {m_secrets.OpenFailure()}), DialogType::Warning,
                           ButtonOk);
}

void Workspace::ShowHistoryOfLists(ListEvent event)
{
    if (event == ListEvent::ProjectLoaded)
        m_history.Show(m_lists.CurrentDomain(), m_lists.CurrentProjectFile());
    else if (event == ListEvent::Changed && !m_lists.HasCurrentProject())
        m_history.ShowNone();
}

bool Workspace::SubmissionActive() const
{
    return m_submission && m_submission->Active();
}

bool Workspace::RefuseDatabaseEdit()
{
    return !MayOpenDatabasePage(SubmissionActive(), *m_dialogs);
}

void Workspace::ClearHistory()
{
    if (m_lists.HasCurrentProject())
        m_history.Clear(m_lists.CurrentDomain(), m_lists.CurrentProjectFile());
}

bool Workspace::HandRankingKeywords(const std::vector<std::string>& keywords)
{
    if (!m_rankingKeywords)
        return false;
    m_rankingKeywords(keywords);
    return true;
}

} // namespace halvora
