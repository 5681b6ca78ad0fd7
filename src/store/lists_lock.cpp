// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/lists_lock.h"

#include "core/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace halvora {

// Keeps processes apart with an exclusive flock on one descriptor, while a depth counter lets only
// the outermost hold open and close the lock file.
ListsLock::~ListsLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ListsLock::Acquire()
{
    if (m_depth++ > 0)
        return;
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    int error = m_fd < 0 ? errno : 0;
    if (m_fd >= 0) {
        // A signal can interrupt the wait, so EINTR tries again; another error is saved before
        // close can change errno.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error = errno;
                ::close(m_fd);
                m_fd = -1;
                break;
            }
        }
    }
    if (m_fd < 0) {
        // A Hold whose constructor throws never runs its destructor, so the count is undone here.
        m_depth = 0;
        throw PlatformError("Cannot lock the lists with \"" + m_path + "\": " + std::strerror(error));
    }
}

void ListsLock::Release()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    // Closing the descriptor lets the lock go.
    ::close(m_fd);
    m_fd = -1;
}

ListsLock::Hold::Hold(ListsLock& lock) : m_lock(lock)
{
    m_lock.Acquire();
}

ListsLock::Hold::~Hold()
{
    m_lock.Release();
}

} // namespace halvora
