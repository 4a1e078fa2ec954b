#pragma once

#include "platform/foundation/Cancellable.h"

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

// One request's state between the main thread, which asked and is answered, and the worker that does
// the work. The completion lives on the main thread alone: the token that the asker holds drops it when
// cancelled or destroyed, and the answer calls it there only while the request stands.
template <class... Args> class MapTileRequest {
public:
    using Completion = std::function<void(const Args &...)>;

    explicit MapTileRequest(Completion completion) : m_completion(std::move(completion)) {}

    // Any thread: whether the work is still wanted.
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Main thread.
    void complete(const Args &...args)
    {
        if (isCancelled() || !m_completion)
            return;
        // Once only; the completion may drop the last token while it runs.
        Completion completion = std::move(m_completion);
        m_completion = nullptr;
        m_cancelAction = nullptr;
        completion(args...);
    }

    // Main thread: what else cancelling ends (a download, a request to another source). Called once, when
    // the token goes while the request stands.
    void setCancelAction(std::function<void()> action) { m_cancelAction = std::move(action); }
    void clearCancelAction() { m_cancelAction = nullptr; }

    // The asker's token: cancels when cancelled or destroyed (on the main thread).
    static Cancellable token(const std::shared_ptr<MapTileRequest> &request)
    {
        struct Handle final : Cancellable::Handle {
            explicit Handle(std::shared_ptr<MapTileRequest> r) : request(std::move(r)) {}
            ~Handle() override
            {
                request->m_cancelled.store(true, std::memory_order_relaxed);
                request->m_completion = nullptr;
                if (auto action = std::move(request->m_cancelAction)) {
                    request->m_cancelAction = nullptr;
                    action();
                }
            }
            std::shared_ptr<MapTileRequest> request;
        };
        return Cancellable(std::make_unique<Handle>(request));
    }

private:
    std::atomic<bool> m_cancelled{false};
    Completion m_completion;
    std::function<void()> m_cancelAction;
};

} // namespace platform
