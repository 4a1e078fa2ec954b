#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

// Jobs for one owner, added from any thread and run later on the owner's own thread, in the order they were
// added. The engine's frame drains its queue first, so that commands from other threads take effect at a
// frame boundary and on the frame's thread.
template <class Owner> class HVJobQueue {
public:
    using Job = std::function<void(Owner &)>;

    HVJobQueue() = default;
    HVJobQueue(const HVJobQueue &) = delete;
    HVJobQueue &operator=(const HVJobQueue &) = delete;

    // Any thread.
    void addJob(Job job)
    {
        if (!job)
            return;
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }

    // Runs, on the calling thread, every job added before this call, each once. A job added while they run
    // waits for the next call. When a job throws, the call leaves with its error and the jobs behind it stay
    // queued, ahead of later ones, so that the next call runs them: no job is lost and each error is seen.
    void executeJobs(Owner &owner)
    {
        std::vector<Job> jobs;
        {
            std::lock_guard lock(m_mutex);
            jobs.swap(m_jobs);
        }
        for (size_t i = 0; i < jobs.size(); ++i) {
            try {
                jobs[i](owner);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                m_jobs.insert(m_jobs.begin(),
                              std::make_move_iterator(jobs.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                              std::make_move_iterator(jobs.end()));
                throw;
            }
        }
    }

    size_t pendingJobCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_jobs.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Job> m_jobs;
};
