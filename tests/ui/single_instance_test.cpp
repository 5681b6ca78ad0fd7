// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, started twice on a copy of the installation.
#include "support/temp_dir.h"
#include "ui_fixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <filesystem>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartEndsAndChangesNoFile();
    void aLockLeftByACrashDoesNotBlock();

private:
    static QByteArray TreeDigest(const QString& folder);
    static void Install(const std::string& folder);
    static QProcess* Launch(const QString& appDir, const QString& runtime, QObject* parent);
};

void SingleInstanceTest::Install(const std::string& folder)
{
    halvora::test::CopyInstallation(folder);
    std::filesystem::copy_file(std::string(HALVORA_APP_BIN) + "/duzuzidur", folder + "/duzuzidur");
}

QProcess* SingleInstanceTest::Launch(const QString& appDir, const QString& runtime, QObject* parent)
{
    auto* process = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime + QStringLiteral("/config"));
    process->setProcessEnvironment(env);
    process->start(appDir + QStringLiteral("/duzuzidur"), {});
    return process;
}

QByteArray SingleInstanceTest::TreeDigest(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("unreadable: ") + path.toUtf8();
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
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);

    QProcess* first = Launch(appDir, runtimeDir, this);
    QVERIFY(first->waitForStarted());
    QTest::qWait(1500);
    QCOMPARE(first->state(), QProcess::Running);
    const QByteArray before = TreeDigest(appDir);

    QProcess* second = Launch(appDir, runtimeDir, this);
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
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
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);

    QProcess* crashed = Launch(appDir, runtimeDir, this);
    QVERIFY(crashed->waitForStarted());
    QTest::qWait(1500);
    crashed->kill();
    QVERIFY(crashed->waitForFinished(5000));

    QProcess* next = Launch(appDir, runtimeDir, this);
    QVERIFY(next->waitForStarted());
    QTest::qWait(1500);
    QCOMPARE(next->state(), QProcess::Running);
    next->terminate();
    QVERIFY(next->waitForFinished(10000));
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
