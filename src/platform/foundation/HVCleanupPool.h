#pragma once

#include <functional>
#include <memory>
#include <vector>

// Cleanup actions gathered while something is set up, run together when its owner closes. Each action is
// stored with the object it cleans up, held weakly: an object that has gone meanwhile has nothing left to
// clean. cleanup() runs every action once, in the order of registration, and empties the pool; actions
// registered from inside an action wait for the next cleanup(). Main thread only.
class HVCleanupPool {
public:
    void registerCleanup(const std::weak_ptr<void> &object, std::function<void()> action);
    void cleanup();
    bool isEmpty() const { return m_actions.empty(); }

private:
    struct Entry {
        std::weak_ptr<void> object;
        std::function<void()> action;
    };
    std::vector<Entry> m_actions;
};
