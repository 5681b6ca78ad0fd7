// SPDX-License-Identifier: GPL-3.0-or-later
// The restart program's install of "software.cab" on a temporary installation.
#include "support/cabinet_maker.h"
#include "support/temp_dir.h"
#include "update/software_install.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace halvora;

namespace {

// Sets up an installation with an old executable program and a user's data file, then lets each
// test run InstallPendingSoftware on the folder. Settings writes the public key and version the
// install reads, and Pending puts down the cabinet with its signature. The call takes nothing but
// the folder, so both have to be on disk before it; its result tells the outcome, the problem text
// and the program to start.
struct SoftwareInstallFixture : ::testing::Test {
    test::TempDir dir;
    test::UpdateSigner signer;

    SoftwareInstallFixture()
    {
        dir.MakeInstallation();
        dir.Write("duzuzidur", "old program");
        ::chmod(dir.File("duzuzidur").c_str(), 0755);
        dir.Write("data/data.czc", "user data");
    }
    void Settings(const std::string& lines = {})
    {
        // Each call replaces the whole file, and extra lines land in the same section. Version 4
        // differs from the 1 that a refusal leaves, so the reset can be seen.
        dir.Write("zaz.ini", "[Application]\r\nsoftware=4\r\nupdatekey=" + signer.PublicKeyBase64() + "\r\n" + lines);
    }
    void Pending(const std::string& cabinet, const std::string& signature)
    {
        // An empty signature still creates the signature file, with no content.
        dir.Write("software.cab", cabinet);
        dir.Write("software.cab.sig", signature);
    }
};

} // namespace

TEST_F(SoftwareInstallFixture, UnpacksTheCabinetOverTheFolderAndNamesTheProgram)
{
    Settings();
    const std::string cabinet = test::MakeCabinet({{"duzuzidur", "new program"}, {"skin.skn", "QWidget {}"}});
    Pending(cabinet, signer.Sign(cabinet));
    const SoftwareInstall result = InstallPendingSoftware(dir.Path());
    EXPECT_EQ(result.outcome, SoftwareInstall::Outcome::Installed);
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.program, dir.File("duzuzidur"));
    EXPECT_EQ(dir.Read("duzuzidur"), "new program");
    EXPECT_EQ(dir.Read("skin.skn"), "QWidget {}");
    // A file the cabinet does not contain stays as it was.
    EXPECT_EQ(dir.Read("data/data.czc"), "user data");
    EXPECT_FALSE(dir.Exists("software.cab"));
    EXPECT_FALSE(dir.Exists("software.cab.sig"));
    struct stat info {};
    ::stat(dir.File("duzuzidur").c_str(), &info);
    // The replaced program has to remain executable, or the restart could not start it.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(SoftwareInstallFixture, TheProgramIsRenamedToAppname)
{
    Settings("appname=halvora\r\n");
    const std::string cabinet = test::MakeCabinet({{"duzuzidur", "new program"}});
    Pending(cabinet, signer.Sign(cabinet));
    const SoftwareInstall result = InstallPendingSoftware(dir.Path());
    // The cabinet stores the program as "duzuzidur"; after unpacking it is moved to the appname,
    // and the returned path follows the move.
    EXPECT_EQ(result.program, dir.File("halvora"));
    EXPECT_EQ(dir.Read("halvora"), "new program");
    EXPECT_FALSE(dir.Exists("duzuzidur"));

    // An appname that is a path starts nothing.
    Settings("appname=../elsewhere\r\n");
    EXPECT_EQ(InstallPendingSoftware(dir.Path()).program, "");
}

TEST_F(SoftwareInstallFixture, WithoutACabinetOnlyTheProgramIsNamed)
{
    Settings();
    const SoftwareInstall result = InstallPendingSoftware(dir.Path());
    EXPECT_EQ(result.outcome, SoftwareInstall::Outcome::NothingPending);
    // Having nothing to install is no failure: the existing program is still named so that it can
    // be started.
    EXPECT_EQ(result.program, dir.File("duzuzidur"));
    EXPECT_EQ(dir.Read("duzuzidur"), "old program");
}

TEST_F(SoftwareInstallFixture, ARefusedCabinetIsRemovedUnpackedNothingAndIsOfferedAgain)
{
    const std::string cabinet = test::MakeCabinet({{"duzuzidur", "new program"}, {"xx/evil.txt", "x"}});
    // This cabinet is signed after the renaming, so its signature is valid and only the name check
    // can refuse it.
    const std::string escaping = test::RenameStored(cabinet, "xx\\evil.txt", "..\\evil.txt");
    std::string tampered = cabinet;
    tampered[tampered.size() - 5] ^= 0x01;
    const struct {
        const char* what;
        std::string cabinet, signature;
    } cases[] = {
        {"unsigned", cabinet, ""},
        {"tampered", tampered, signer.Sign(cabinet)},
        {"wrong key", cabinet, test::UpdateSigner().Sign(cabinet)},
        {"traversal", escaping, signer.Sign(escaping)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten for each case because the previous refusal changed the stored version from 4
        // to 1.
        Settings();
        Pending(c.cabinet, c.signature);
        const SoftwareInstall result = InstallPendingSoftware(dir.Path());
        EXPECT_EQ(result.outcome, SoftwareInstall::Outcome::Refused);
        // Searching backwards from position 0 tests for a prefix; the reason that follows differs
        // between cases.
        EXPECT_EQ(result.problem.rfind("The software update was not installed: The cabinet was refused", 0), 0u)
            << result.problem;
        EXPECT_EQ(result.program, dir.File("duzuzidur"));
        EXPECT_EQ(dir.Read("duzuzidur"), "old program");
        EXPECT_FALSE(dir.Exists("../evil.txt"));
        EXPECT_FALSE(dir.Exists("software.cab"));
        EXPECT_FALSE(dir.Exists("software.cab.sig"));
        // Lowering the stored version makes the server's version newer again, so the update is
        // offered once more.
        EXPECT_NE(dir.Read("zaz.ini").find("software=1\r\n"), std::string::npos);
    }
}
