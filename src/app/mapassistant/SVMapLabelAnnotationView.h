#pragma once

#include "SVMapAnnotationView.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DebounceScheduler.h"

#include <chrono>

// The view of a label: its text in its font and colour on the fill, with the clear margin around it, drawn
// once into a picture and placed by the label's anchor; clear while the map area is edited and faint in the
// other modes. It follows its annotation: a burst of changes (a new text and colour set one after the
// other) is drawn once, 0.01 seconds after the last of them, with the values then stored. A reused view
// follows only its new annotation. Main thread only.
class SVMapLabelAnnotationView : public SVMapAnnotationView {
public:
    using SVMapAnnotationView::alpha;

    static constexpr std::chrono::milliseconds burstInterval{10};
    static constexpr double activeAlpha = 1.0;
    static constexpr double inactiveAlpha = 0.33;

    // The pause after a burst is timed by the scheduler (the shared one unless a test brings its own).
    SVMapLabelAnnotationView(std::shared_ptr<SVMapPointAnnotation> annotation, QString reuseIdentifier,
                             platform::DebounceScheduler &scheduler = platform::DebounceScheduler::shared());

    void setAnnotation(std::shared_ptr<SVMapPointAnnotation> annotation) override;
    void render() override;
    double alpha(EditMode mode) const override;

    // How many times the label was drawn.
    int renderCount() const { return m_renderCount; }

private:
    platform::DebounceScheduler &m_scheduler;
    platform::DebounceScheduler::Handle m_burst;
    platform::Cancellable m_observer;
    int m_renderCount = 0;
};
