// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file_write_queue.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace halvora {

// FileWriteQueue on a worker thread of its own; `done` is called on the thread that made the queue
// through its event loop (or within Wait).
class QtFileWriteQueue final : public FileWriteQueue {
public:
    QtFileWriteQueue();
    // Waits for the writes handed over.
    ~QtFileWriteQueue() override;
    QtFileWriteQueue(const QtFileWriteQueue&) = delete;
    QtFileWriteQueue& operator=(const QtFileWriteQueue&) = delete;

    void Write(const std::string& path, Produce produce, Done done) override;
    void Wait() override;

private:
    struct Job {
        std::string path;
        Produce produce;
        Done done;
    };
    struct Ended {
        Done done;
        std::optional<std::string> error;
    };

    void Work();
    // Calls `done` of every write that has ended, in their order.
    void Deliver();

    QObject m_context; // lives on the owner's thread: the queued deliveries run there
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::vector<Ended> m_ended;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace halvora
