/*
 * Keeps one set of observers on a selection and on the slide selection of the control's options
 * context, and replaces the whole set when either object is another one. follow() can be called at
 * each refresh, since it returns early while both are the same as before. updateSpan() uses none
 * of this state and reads the slides afresh.
 */
#include "SVOptionsSelectionFollower.h"

#include "SVMultiValueEnvelopeView.h"
#include "SVOptionsContext.h"

#include "controllers/SVSlideObjectsController.h"
#include "platform/foundation/HVSelectionController.h"

std::shared_ptr<HVSelectionController> SVOptionsSelectionFollower::follow(const QWidget *control,
                                                                          const Provider &provider,
                                                                          const QStringList &keyPaths,
                                                                          const std::function<void()> &changed)
{
    auto selection = provider ? provider() : nullptr;
    const auto context = SVOptionsContext::of(control);
    const auto slides = context ? context->slideObjectsController.lock() : nullptr;
    // Compared by address alone: other key paths or another `changed` for the same two objects are
    // not taken up until stop() has been called.
    if (selection.get() == m_followed && slides.get() == m_followedSlides)
        return selection;
    m_followed = selection.get();
    m_followedSlides = slides.get();
    m_observers.clear();
    m_valueObservers.clear();
    const auto notice = [changed](const auto &...) { changed(); };
    auto &center = platform::NotificationCenter::defaultCenter();
    if (selection) {
        m_observers.push_back(
            center.addObserver(HVSelectionController::selectionDidChangeNotification, selection.get(), notice));
        for (const QString &keyPath : keyPaths)
            m_valueObservers.emplace_back(selection, keyPath, platform::KVO::Options{}, notice);
    }
    if (slides)
        m_observers.push_back(
            center.addObserver(HVSelectionController::selectionDidChangeNotification, slides.get(), notice));
    return selection;
}

void SVOptionsSelectionFollower::stop()
{
    m_observers.clear();
    m_valueObservers.clear();
    // With the addresses left in place, the next follow() would return early and observe nothing.
    m_followed = nullptr;
    m_followedSlides = nullptr;
}

void SVOptionsSelectionFollower::updateSpan(const QWidget *control, SVMultiValueEnvelopeView &view)
{
    const auto context = SVOptionsContext::of(control);
    const auto slides = context ? context->slideObjectsController.lock() : nullptr;
    if (!slides) {
        view.setSpan(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    view.setSpan(slides->uniqueDuration(), slides->uniqueIncomingTransitionDuration(),
                 slides->uniqueOutgoingTransitionDuration());
}
