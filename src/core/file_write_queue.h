// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace halvora {

// Whole-file writes handed over to be done later, off the caller's thread: a large file is written
// without holding up the window. Writes land in the order they were handed over, each atomically
// (WriteFileAtomic), and every write's `done` is called, in that order. A write that a newer write of
// the same file replaces before it started is neither made nor written, and ends without an error:
// the newer write carries the file.
class FileWriteQueue {
public:
    // Makes the file's bytes; called on the writing thread, so it may only read what the caller
    // leaves unchanged until the write has ended.
    using Produce = std::function<std::string()>;
    // Called on the caller's thread once the write has ended: nullopt, or what went wrong.
    using Done = std::function<void(const std::optional<std::string>& error)>;

    virtual ~FileWriteQueue() = default;
    virtual void Write(const std::string& path, Produce produce, Done done) = 0;
    // Blocks until every write handed over has ended and its `done` was called.
    virtual void Wait() = 0;
};

} // namespace halvora
