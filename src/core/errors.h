// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace halvora {

// An unexpected failure of the platform: a file that cannot be written, an installation file that
// is missing. It travels up to the event boundary, where the UI shows its text and the rest of the
// event is skipped.
class PlatformError final : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

// A file that the program needs and cannot open; `reason` says why.
inline PlatformError CannotOpenFile(const std::string& path, std::string_view reason)
{
    return PlatformError("Cannot open file \"" + path + "\". " + std::string(reason));
}

} // namespace halvora
