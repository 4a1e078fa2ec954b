#pragma once

#include "SVMacStageGesture.h"

#include "editingrenderers/SVAuthoringRouteLayerRenderer.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"

class SVMacAuthoringHeadImageLayerRenderer;

#include <atomic>
#include <functional>
#include <memory>

// The route of a map layer on the program's editing stage: it holds the layer's gestures like every layer
// renderer of the stage, and tells when it has loaded (its route geometry is built then), so that the stage
// brings the route head up to date. The flag turns true on the loading queue and never back; it is
// announced on the main thread, a turn later, to every subscriber, a new one hearing the current value at
// once.
class SVMacAuthoringRouteLayerRenderer : public SVAuthoringRouteLayerRenderer, public SVMacGestureMixin {
public:
    explicit SVMacAuthoringRouteLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVMacAuthoringRouteLayerRenderer() override;

    // Any thread.
    bool isRouteLoaded() const { return m_isRouteLoaded.load(); }
    // Main thread: the handler hears the value announced last (false before), then every announcement.
    [[nodiscard]] platform::Cancellable sinkIsRouteLoaded(std::function<void(const bool &)> handler);

    // The head's subscription to the route: for every announcement, the current one included, a refresh
    // of the head (its values and a redraw) a turn later on the main queue, carried out only when the
    // announcement told that the route has loaded and the head has loaded by then. Held, the subscription
    // keeps neither renderer alive.
    [[nodiscard]] static platform::Cancellable
    refreshesHead(const std::shared_ptr<SVMacAuthoringRouteLayerRenderer> &route,
                  const std::shared_ptr<SVMacAuthoringHeadImageLayerRenderer> &head);

protected:
    void didLoad(bool succeeded) override;

private:
    std::atomic<bool> m_isRouteLoaded{false};
    platform::CurrentValueSubject<bool> m_isRouteLoadedSubject{false};
    // Queued announcements find it gone once the renderer is.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
