// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/restart_program.h"

#include "core/errors.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "ui/text_codec.h"
#include "update/software_install.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace halvora::app {

namespace {

// Installs a pending software update from a temporary copy of the executable. In the main program,
// StartRestartProgram makes the copy and starts it detached with the main program's process id. In
// the copy, RunRestartProgram shows TRestartForm, and closing that form begins the wait for the
// process to end or the limit to pass. Install then runs once and emits finished, which ends the
// event loop, and the copy is deleted last.
constexpr char kTemporaryPrefix[] = "halvora-restart-";
constexpr char kCopyName[] = "duzuzidur-restart";

QString Text(std::string_view key)
{
    return ui::FromBytes(MessageText(key));
}

bool Running(qint64 process)
{
    // Signal 0 only tests for existence. EPERM means the process exists but may not be signalled.
    // Ids of 0 or below are excluded because kill would address process groups with them.
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM);
}

bool StartDetached(const QString& program, const QString& folder)
{
    return QProcess::startDetached(program, {}, folder);
}

void TellProblem(const QString& problem)
{
    QMessageBox box(QMessageBox::Warning, Text(msg::kRestartCaption), problem, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Blocks Install until the user dismisses the box, so the program is started only afterwards.
    box.exec();
}

// Removes the restart program's own temporary copy and its folder; the running image stays valid.
void RemoveOwnCopy()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    // Only a folder such as "halvora-restart-Ab12Cd" qualifies; an executable started with the
    // hidden argument from elsewhere is left in place.
    if (!self.dir().dirName().startsWith(QLatin1String(kTemporaryPrefix)))
        return;
    QFile::remove(self.absoluteFilePath());
    QDir().rmdir(self.absolutePath());
}

} // namespace

QString CopyToTemporaryProgram(const QString& executable)
{
    const QByteArray pattern =
        (QDir::tempPath() + QLatin1Char('/') + QLatin1String(kTemporaryPrefix)).toLocal8Bit() + "XXXXXX";
    // mkdtemp overwrites the six X in place, so it needs this writable buffer, which afterwards
    // holds the real folder name.
    std::string folder(pattern.constData());
    if (::mkdtemp(folder.data()) == nullptr)
        throw PlatformError("Cannot create a temporary folder for the restart program: " +
                            std::string(std::strerror(errno)));
    const QString copy = QString::fromLocal8Bit(folder.c_str()) + QLatin1Char('/') + QLatin1String(kCopyName);
    if (!QFile::copy(executable, copy)) {
        QDir().rmdir(QString::fromLocal8Bit(folder.c_str()));
        throw PlatformError("Cannot copy \"" + ui::ToBytes(executable) + "\" to \"" + ui::ToBytes(copy) + "\"");
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return copy;
}

void StartRestartProgram(const QString& appDir)
{
    const QString copy = CopyToTemporaryProgram(QCoreApplication::applicationFilePath());
    const QStringList arguments{QLatin1String(kRestartArgument), QString::number(QCoreApplication::applicationPid())};
    if (!QProcess::startDetached(copy, arguments, appDir)) {
        QFile::remove(copy);
        QDir().rmdir(QFileInfo(copy).absolutePath());
        throw PlatformError("Cannot start the restart program \"" + ui::ToBytes(copy) + "\"");
    }
}

TRestartForm::TRestartForm(QString appDir, qint64 mainProcess, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_appDir(std::move(appDir)), m_mainProcess(mainProcess),
      m_hooks(std::move(hooks))
{
    // Empty hooks get the defaults here, so Install can call both unchecked.
    if (!m_hooks.start)
        m_hooks.start = StartDetached;
    if (!m_hooks.tell)
        m_hooks.tell = TellProblem;
    setObjectName(QStringLiteral("TRestartForm"));
    setWindowTitle(Text(msg::kRestartCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Text(msg::kRestartInstalled), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    m_close = new QPushButton(Text(msg::kClose), this);
    m_close->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(label);
    layout->addWidget(m_close, 0, Qt::AlignCenter);
    setMinimumWidth(220);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &TRestartForm::WaitForMainProgram);
}

void TRestartForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A further close must not start a second wait or install.
    if (m_closing)
        return;
    m_closing = true;
    // The install waits for the main program without holding up the event loop.
    WaitForMainProgram();
    // When the main program was already gone, Install has run by now, and starting the timer would
    // run it again.
    if (!m_done)
        m_poll.start();
}

void TRestartForm::WaitForMainProgram()
{
    // An id of 0 installs at once. Otherwise each call adds 100 ms, so after 600 waiting calls
    // (60000 ms) the next one installs even if the process still runs.
    if (Running(m_mainProcess) && m_waitedMs < kWaitLimitMs) {
        m_waitedMs += kPollMs;
        return;
    }
    // Stopped before Install, whose message box runs its own event loop where another timeout
    // would start a second install.
    m_poll.stop();
    Install();
}

void TRestartForm::Install()
{
    const std::string folder = ui::ToBytes(m_appDir);
    const SoftwareInstall result = InstallPendingSoftware(folder);
    if (!result.problem.empty())
        m_hooks.tell(ui::FromBytes(result.problem));
    if (!result.program.empty())
        m_hooks.start(ui::FromBytes(result.program), m_appDir);
    m_done = true;
    Q_EMIT finished();
}

int RunRestartProgram(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The event loop has to go on after the form is closed, since the polling and the install
    // happen then.
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = QCoreApplication::arguments();
    // For "--halvora-restart 4711" the id is at index 2, after the program name; a missing or
    // non-numeric id gives 0.
    const qint64 mainProcess = arguments.size() > 2 ? arguments.at(2).toLongLong() : 0;
    // The working directory is the installation folder, set by StartRestartProgram.
    TRestartForm form(QDir::currentPath(), mainProcess);
    // Queued, so quit runs only after Install and its caller have returned to the event loop.
    QObject::connect(&form, &TRestartForm::finished, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    const int status = QApplication::exec();
    RemoveOwnCopy();
    return status;
}

} // namespace halvora::app
