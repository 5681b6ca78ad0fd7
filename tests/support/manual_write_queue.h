// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file_write_queue.h"
#include "core/files.h"

#include <deque>
#include <optional>
#include <string>

namespace halvora::test {

// Holds the writes handed over until the test runs them.
class ManualWriteQueue final : public FileWriteQueue {
public:
    // Queues the write without touching the disk. The callbacks are moved in, so whatever they own
    // lives until the job has run.
    void Write(const std::string& path, Produce produce, Done done) override
    {
        m_jobs.push_back({path, std::move(produce), std::move(done)});
    }
    // Drains the queue, including jobs that a callback adds while this loop runs.
    void Wait() override
    {
        while (!m_jobs.empty())
            RunNext();
    }
    std::size_t Pending() const { return m_jobs.size(); }
    void RunNext() { End(std::nullopt); }
    void FailNext(const std::string& error) { End(error); }

private:
    struct Job {
        std::string path;
        Produce produce;
        Done done;
    };
    // Shared by success and failure; at least one job must be pending. With an error, `produce` is
    // not called and no file is written.
    void End(const std::optional<std::string>& error)
    {
        // Taken off the queue before any callback runs, so a callback may queue or run further
        // writes.
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (!error)
            WriteFileAtomic(job.path, job.produce());
        job.done(error);
    }
    std::deque<Job> m_jobs;
};

} // namespace halvora::test
