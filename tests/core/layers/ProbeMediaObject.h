/*
 * Loads wait at a gate with its own mutex, then either throw or store the URL and a count under
 * the base class's lock. A test closes the gate before starting a load and opens it before waiting
 * for the result.
 */
#pragma once

#include "layers/SVMediaObject.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>

// A media kind whose load records the URL it read, can be held until released, and can fail.
class ProbeMediaObject : public SVMediaObject {
public:
    using SVMediaObject::SVMediaObject;

    std::optional<QUrl> loadedURL() const
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        return m_loadedURL;
    }
    int loads() const
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        return m_loads;
    }
    void discardAsyncValues() override
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        // Only the URL is dropped. The count of loads runs on across discards.
        m_loadedURL.reset();
    }

    void holdLoads()
    {
        const std::lock_guard<std::mutex> guard(m_gateLock);
        m_held = true;
    }
    void releaseLoads()
    {
        {
            const std::lock_guard<std::mutex> guard(m_gateLock);
            m_held = false;
        }
        m_gate.notify_all();
    }
    // Set before a load starts, as loadAsyncValuesFrom reads it without a lock.
    bool failLoads = false;

    void loadAsyncValuesFrom(const QUrl &url) override
    {
        {
            // The inner scope gives up the gate lock before the values lock is taken, so the two
            // are never held together.
            std::unique_lock<std::mutex> gate(m_gateLock);
            m_gate.wait(gate, [this] { return !m_held; });
        }
        if (failLoads)
            throw std::runtime_error("probe load failed");
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        m_loadedURL = url;
        ++m_loads;
    }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        return std::make_shared<ProbeMediaObject>(decoder);
    }

private:
    std::optional<QUrl> m_loadedURL;
    int m_loads = 0;
    std::mutex m_gateLock;
    std::condition_variable m_gate;
    bool m_held = false;
};
