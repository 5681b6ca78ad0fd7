// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/software_install.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/text.h"
#include "update/cabinet.h"
#include "update/signature.h"
#include "update/updater.h"

#include <cstdio>
#include <exception>

namespace halvora {

namespace {

// Installs a software cabinet waiting in the installation folder and finds the program to start
// afterwards. InstallPendingSoftware calls Install only if the cabinet file exists; Install checks
// the signature, then unpacks in memory, then writes the files and removes the cabinet with its
// signature. A refusal or failure leads to OfferAgain, which resets the stored software version.
// ProgramToStart runs after every outcome, so that a program already in the folder can still be
// started.
std::string Read(const std::string& appDir, const TextKey& key)
{
    return IniFile(AppPath(appDir, paths::kSettings)).ReadString(key.section, key.key, key.def);
}

std::string RefusalText(SignatureCheck check, const Cabinet& cabinet)
{
    // The signature's result decides first; the cabinet's problem is looked at only with Valid,
    // since the cabinet is not read otherwise.
    switch (check) {
    case SignatureCheck::NoKey: return MessageText(msg::kUpdateNoKey);
    case SignatureCheck::Malformed: return MessageText(msg::kUpdateBadSignature);
    case SignatureCheck::Wrong: return MessageText(msg::kUpdateWrongSignature);
    case SignatureCheck::Valid: break;
    }
    switch (cabinet.problem) {
    case CabinetProblem::NotACabinet: return MessageText(msg::kUpdateNotACabinet);
    case CabinetProblem::Damaged: return MessageText(msg::kUpdateDamagedCabinet);
    case CabinetProblem::TooLarge: return MessageText(msg::kUpdateCabinetTooLarge);
    case CabinetProblem::UnsafeName: return MessageText(msg::kUpdateUnsafeName) + " " + cabinet.unsafeName;
    case CabinetProblem::None: break;
    }
    return {};
}

// A file name without a folder: the only form `appname` may take.
bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

// Removes the cabinet and its signature; a refused or installed update is not offered again.
void RemovePending(const std::string& appDir)
{
    // The cabinet goes first: SoftwareUpdatePending looks for it alone, so a signature left over
    // by itself does not count as a pending update.
    DeleteFile(AppPath(appDir, Updater::kSoftwareCabinet));
    DeleteFile(AppPath(appDir, Updater::kSoftwareSignature));
}

// `appname`, with the unpacked program renamed to it; empty when there is nothing to start.
std::string ProgramToStart(const std::string& appDir)
{
    const std::string name = TrimBlanks(Read(appDir, keys::kAppName));
    if (!IsPlainFileName(name))
        return {};
    const std::string program = appDir + "/" + name;
    const std::string shipped = appDir + "/" + std::string(kProgramFileName);
    // The rename replaces an existing program of that name. If the shipped file is absent, as
    // after a start without an update, the program already in place is used.
    if (name != kProgramFileName && FileExists(shipped) && std::rename(shipped.c_str(), program.c_str()) != 0)
        throw PlatformError("Cannot rename \"" + shipped + "\" to \"" + program + "\"");
    return FileExists(program) ? program : std::string();
}

void OfferAgain(const std::string& appDir)
{
    IniFile settings(AppPath(appDir, paths::kSettings));
    // Version 1 is lower than any server version from 2 up, so the next check's comparison finds
    // the software due again.
    settings.WriteString(keys::kSoftware.section, keys::kSoftware.key, "1");
    settings.UpdateFile();
}

// Checks the cabinet and unpacks it; a refused one is only removed.
void Install(const std::string& appDir, SoftwareInstall& result)
{
    // A file that cannot be read becomes an empty text; an empty signature is then refused as
    // malformed, provided the key is usable.
    const std::string cabinetBytes = ReadFileBytes(AppPath(appDir, Updater::kSoftwareCabinet)).value_or("");
    const std::string signature = ReadFileBytes(AppPath(appDir, Updater::kSoftwareSignature)).value_or("");
    const SignatureCheck check = VerifyCabinetSignature(cabinetBytes, signature, Read(appDir, keys::kUpdateKey));
    // The cabinet's structure is parsed only after its signature matched. Otherwise an empty
    // Cabinet stands in, whose problem is None.
    const Cabinet cabinet = check == SignatureCheck::Valid ? ReadCabinet(cabinetBytes) : Cabinet{};
    if (check != SignatureCheck::Valid || !cabinet.Ok()) {
        result.outcome = SoftwareInstall::Outcome::Refused;
        result.problem = MessageText(msg::kRestartNotInstalled) + " " + RefusalText(check, cabinet);
        // The setting is written before the cabinet is removed further down, so an exception here
        // leaves the cabinet in place and the caller's handler tries both steps again.
        OfferAgain(appDir);
    } else {
        WriteCabinetFiles(appDir, cabinet.files);
        result.outcome = SoftwareInstall::Outcome::Installed;
    }
    RemovePending(appDir);
}

} // namespace

bool SoftwareUpdatePending(const std::string& appDir)
{
    return FileExists(AppPath(appDir, Updater::kSoftwareCabinet));
}

SoftwareInstall InstallPendingSoftware(const std::string& appDir)
{
    SoftwareInstall result;
    try {
        if (SoftwareUpdatePending(appDir))
            Install(appDir, result);
    } catch (const std::exception& error) {
        result.outcome = SoftwareInstall::Outcome::Failed;
        result.problem = MessageText(msg::kRestartNotInstalled) + " " + SingleLine(error.what());
        // The next update check offers the software again; a cabinet left behind would bring the
        // restart program back at every start.
        try {
            OfferAgain(appDir);
            RemovePending(appDir);
        } catch (const std::exception&) {
        }
    }
    // A block of its own, so that a failed installation does not prevent the search for a program
    // to start.
    try {
        result.program = ProgramToStart(appDir);
    } catch (const std::exception& error) {
        // The installation's own message has precedence over a rename error.
        if (result.problem.empty())
            result.problem = SingleLine(error.what());
    }
    return result;
}

} // namespace halvora
