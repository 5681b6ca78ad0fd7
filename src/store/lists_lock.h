// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora {

// The lock file beside the list files in "\data\domains".
inline constexpr std::string_view kListsLockName = ".lists.lock";

// Makes every change of the domain and project lists a read-modify-write that no other process
// (the window, the command line) interleaves with: an exclusive advisory lock (flock) on a lock
// file in "\data\domains", held while a change reads, changes and writes its list files. Holds
// nest: a change may hold it again inside another one.
class ListsLock final {
public:
    explicit ListsLock(std::string path) : m_path(std::move(path)) {}
    ~ListsLock();
    ListsLock(const ListsLock&) = delete;
    ListsLock& operator=(const ListsLock&) = delete;

    // Holds the lock for its lifetime; the first hold waits for another process to let go.
    // Throws PlatformError when the lock file cannot be opened or locked.
    class Hold final {
    public:
        explicit Hold(ListsLock& lock);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ListsLock& m_lock;
    };

    bool Held() const { return m_depth > 0; }

private:
    void Acquire();
    void Release();

    std::string m_path;
    int m_fd = -1;
    int m_depth = 0;
};

} // namespace halvora
