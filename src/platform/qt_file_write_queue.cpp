// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_file_write_queue.h"

#include "core/files.h"

#include <QMetaObject>

#include <exception>

#include <sys/resource.h>
#include <unistd.h>

namespace halvora {

QtFileWriteQueue::QtFileWriteQueue() : m_worker([this] { Work(); })
{
}

QtFileWriteQueue::~QtFileWriteQueue()
{
    Wait();
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void QtFileWriteQueue::Write(const std::string& path, Produce produce, Done done)
{
    {
        const std::lock_guard lock(m_mutex);
        // A write of the same file that has not started yet would be overwritten at once: it ends
        // in its turn without being made or written.
        if (!m_jobs.empty() && m_jobs.back().path == path)
            m_jobs.back().produce = nullptr;
        m_jobs.push_back({path, std::move(produce), std::move(done)});
    }
    m_wake.notify_one();
}

void QtFileWriteQueue::Wait()
{
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }
    Deliver();
}

void QtFileWriteQueue::Work()
{
    // Below the window's thread: on a busy machine the window answers first. (Linux keeps the
    // niceness per thread.)
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, with nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        std::optional<std::string> error;
        try {
            if (job.produce)
                WriteFileAtomic(job.path, job.produce());
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        job.produce = nullptr; // what it holds is let go here, off the owner's thread
        lock.lock();
        m_ended.push_back({std::move(job.done), std::move(error)});
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
        QMetaObject::invokeMethod(
            &m_context, [this] { Deliver(); }, Qt::QueuedConnection);
    }
}

void QtFileWriteQueue::Deliver()
{
    std::vector<Ended> ended;
    {
        const std::lock_guard lock(m_mutex);
        ended.swap(m_ended);
    }
    for (Ended& write : ended)
        if (write.done)
            write.done(write.error);
}

} // namespace halvora
