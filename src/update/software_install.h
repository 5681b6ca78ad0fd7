// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora {

// The executable that a software cabinet carries; the restart program renames it to `appname`
// when the two differ.
inline constexpr std::string_view kProgramFileName = "duzuzidur";

// Whether a downloaded software update waits in the installation folder ("software.cab").
bool SoftwareUpdatePending(const std::string& appDir);

// What the restart program did in the installation folder.
struct SoftwareInstall {
    enum class Outcome {
        NothingPending, // no "software.cab"
        Installed,      // unpacked, the cabinet and its signature deleted
        Refused,        // bad signature, bad cabinet or names that leave the folder: nothing unpacked
        Failed,         // a file could not be written (files written before it stay)
    };
    Outcome outcome = Outcome::NothingPending;
    std::string problem; // for Refused and Failed: the text to show
    std::string program; // the program to start (`appname` in the folder); empty when there is none
};

// The restart program's work, after the main program has ended: checks "software.cab" against
// "software.cab.sig" and the update key of zaz.ini, unpacks every file over the folder (each
// atomically, so the executable is replaced by rename, never written in place), deletes the
// cabinet and its signature, then names the program to start: `appname` of zaz.ini, to which the
// unpacked "duzuzidur" is renamed when the names differ. A refused cabinet is deleted too, and
// `software` is set to "1" so that the next update check offers the software again.
SoftwareInstall InstallPendingSoftware(const std::string& appDir);

} // namespace halvora
