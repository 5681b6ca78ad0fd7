// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPushButton;

namespace halvora::app {

// The hidden argument that makes the executable the restart program: "--halvora-restart PID",
// where PID is the process id of the program that handed over (0: nothing to wait for).
inline constexpr char kRestartArgument[] = "--halvora-restart";

// Hands a pending software update to the restart program: copies the running executable into a new
// private temporary folder and starts the copy with the hidden argument, this process's id and
// `appDir` as its working directory, without waiting for it. Throws PlatformError when it cannot.
void StartRestartProgram(const QString& appDir);

// Copies `executable` into a new private folder under the system's temp folder; returns the path
// of the executable copy. Throws PlatformError when it cannot.
QString CopyToTemporaryProgram(const QString& executable);

// The restart program's window: a small tool window, always on top, captioned "Update", with
// "Update Installed" and "Close". Closing it (button or window) hides it, waits for the main
// program to end, installs the pending software update in the installation folder (its working
// directory), tells a problem, starts the program named by `appname` and emits finished().
class TRestartForm final : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // Starts the program in the folder; false when it could not be started.
        std::function<bool(const QString& program, const QString& folder)> start;
        // Tells the user why the update was not installed (a message box by default).
        std::function<void(const QString& problem)> tell;
    };
    static constexpr int kPollMs = 100;
    // How long the install waits for the main program; it goes on after that (a running program's
    // file is replaced by rename, which never disturbs it).
    static constexpr int kWaitLimitMs = 60000;

    TRestartForm(QString appDir, qint64 mainProcess, Hooks hooks = {}, QWidget* parent = nullptr);

    bool Done() const { return m_done; }

Q_SIGNALS:
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void WaitForMainProgram();
    void Install();

    QString m_appDir;
    qint64 m_mainProcess = 0;
    Hooks m_hooks;
    QTimer m_poll;
    int m_waitedMs = 0;
    bool m_closing = false;
    bool m_done = false;
    QPushButton* m_close = nullptr;
};

// The executable run as the restart program (its arguments after the program name start with
// kRestartArgument): shows the window, does the install, removes its own temporary copy.
int RunRestartProgram(int argc, char** argv);

} // namespace halvora::app
