// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, started twice on a copy of the installation.
#include "support/temp_dir.h"
#include "ui_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <filesystem>

// Runs the built program as separate processes to test its lock from the outside. Each test copies
// the installation into one temporary folder and uses a second one as the runtime folder, where
// the lock file and the socket appear. Launch starts a process, HoldsTheLock is polled until that
// process owns the lock, and only then does the test go on to a second start or a kill. TreeDigest
// reduces the installation folder to one value, so that two moments can be compared.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartEndsAndChangesNoFile();
    void aLockLeftByACrashDoesNotBlock();

private:
    static QByteArray TreeDigest(const QString& folder);
    static void Install(const std::string& folder);
    static QProcess* Launch(const QString& appDir, const QString& runtime, QObject* parent);
    static bool HoldsTheLock(const QString& runtime, const QProcess& process);
};

void SingleInstanceTest::Install(const std::string& folder)
{
    // The binary goes into the same folder as the installation's files, so the digest covers it
    // too.
    halvora::test::CopyInstallation(folder);
    std::filesystem::copy_file(std::string(HALVORA_APP_BIN) + "/duzuzidur", folder + "/duzuzidur");
}

QProcess* SingleInstanceTest::Launch(const QString& appDir, const QString& runtime, QObject* parent)
{
    auto* process = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Both starts of a test must be given the same runtime folder, or they would not meet at the
    // same lock. A temporary one keeps them apart from a copy running on the desktop.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime + QStringLiteral("/config"));
    process->setProcessEnvironment(env);
    // start() does not wait, so callers use waitForStarted before relying on the process.
    process->start(appDir + QStringLiteral("/duzuzidur"), {});
    return process;
}

// Whether `process` is the first instance: its process id is in the lock file and its socket is
// there for later starts.
bool SingleInstanceTest::HoldsTheLock(const QString& runtime, const QProcess& process)
{
    const QDir folder(runtime);
    const QStringList locks = folder.entryList({QStringLiteral("halvora-*.lock")}, QDir::Files | QDir::Hidden);
    // Qt lists sockets under QDir::System; with QDir::Files alone the socket would not be found.
    const QStringList sockets = folder.entryList({QStringLiteral("halvora-*.sock")}, QDir::System | QDir::Files);
    if (locks.size() != 1 || sockets.size() != 1)
        return false;
    QFile lock(folder.filePath(locks.front()));
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    // Comparing the process id matters after a crash, when a lock file with the dead process's id
    // may still be there.
    return lock.readLine().trimmed() == QByteArray::number(process.processId());
}

QByteArray SingleInstanceTest::TreeDigest(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, so the paths are sorted to give an unchanged folder the same
    // digest each time.
    files.sort();
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("unreadable: ") + path.toUtf8();
        // Hashing the path as well makes a renamed file or a new empty one change the result.
        hash.addData(path.toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result();
}

void SingleInstanceTest::aSecondStartEndsAndChangesNoFile()
{
    halvora::test::TempDir app, runtime;
    Install(app.Path());
    const QString appDir = QString::fromStdString(app.Path());
    const QString runtimeDir = QString::fromStdString(runtime.Path());
    // Gives the folder mode 0700, which the XDG rules require of a runtime directory.
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);

    QProcess* first = Launch(appDir, runtimeDir, this);
    QVERIFY(first->waitForStarted());
    // Wait for the lock and not just for the start, since otherwise the second process could win
    // it. The digest is also taken after this point, so that it describes the folder with the
    // first instance up.
    QTRY_VERIFY_WITH_TIMEOUT(HoldsTheLock(runtimeDir, *first), 30000);
    QCOMPARE(first->state(), QProcess::Running);
    const QByteArray before = TreeDigest(appDir);

    QProcess* second = Launch(appDir, runtimeDir, this);
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // The second start must end by itself with code 0 and leave the first one running.
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(TreeDigest(appDir), before);

    first->terminate();
    QVERIFY(first->waitForFinished(10000));
}

void SingleInstanceTest::aLockLeftByACrashDoesNotBlock()
{
    halvora::test::TempDir app, runtime;
    Install(app.Path());
    const QString appDir = QString::fromStdString(app.Path());
    const QString runtimeDir = QString::fromStdString(runtime.Path());
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);

    QProcess* crashed = Launch(appDir, runtimeDir, this);
    QVERIFY(crashed->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(HoldsTheLock(runtimeDir, *crashed), 30000);
    // kill() gives the program no chance to clean up, so its lock stays behind. Waiting for the
    // end makes sure the old process is gone before the next start.
    crashed->kill();
    QVERIFY(crashed->waitForFinished(5000));

    QProcess* next = Launch(appDir, runtimeDir, this);
    QVERIFY(next->waitForStarted());
    // Holds only when there is exactly one lock and one socket and the lock names the new process,
    // so the leftovers must have been replaced.
    QTRY_VERIFY_WITH_TIMEOUT(HoldsTheLock(runtimeDir, *next), 30000);
    QCOMPARE(next->state(), QProcess::Running);
    next->terminate();
    QVERIFY(next->waitForFinished(10000));
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
