#pragma once

#include <atomic>
#include <memory>
#include <mutex>

class SVStageViewProtocol;
namespace platform {
class DispatchGroup;
}

// The base of every renderer: the stage view it draws into (held weakly), the padding around the stage
// and the loading of its GPU resources. Drawing itself belongs to the kinds; until the GPU stage exists they
// only keep what they were asked.
class SVMetalRenderer {
public:
    SVMetalRenderer() = default;
    virtual ~SVMetalRenderer() = default;
    SVMetalRenderer(const SVMetalRenderer &) = delete;
    SVMetalRenderer &operator=(const SVMetalRenderer &) = delete;

    std::shared_ptr<SVStageViewProtocol> view() const;
    virtual void setView(const std::shared_ptr<SVStageViewProtocol> &view);
    // Points of padding around the stage.
    float maskPadding() const { return m_maskPadding.load(); }
    void setMaskPadding(float padding) { m_maskPadding = padding; }

    // Loads the resources at once; with a group, the group is entered while loading.
    virtual void load(platform::DispatchGroup *group = nullptr);
    bool isLoaded() const { return m_isLoaded.load(); }

protected:
    // Enters the group for the length of the work, when there is one.
    class GroupScope {
    public:
        explicit GroupScope(platform::DispatchGroup *group);
        ~GroupScope();
        GroupScope(const GroupScope &) = delete;
        GroupScope &operator=(const GroupScope &) = delete;

    private:
        platform::DispatchGroup *m_group;
    };

    void setLoaded(bool loaded) { m_isLoaded = loaded; }

private:
    mutable std::mutex m_viewMutex;
    std::weak_ptr<SVStageViewProtocol> m_view;
    std::atomic<float> m_maskPadding{0.0f};
    std::atomic<bool> m_isLoaded{false};
};
