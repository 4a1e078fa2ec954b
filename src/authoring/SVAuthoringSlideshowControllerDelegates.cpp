/*
 * Passes each notification on to the registered delegates. Every override wraps its call in a
 * lambda and hands it to forEach, the one place that walks the list, locks the weak references and
 * makes the calls. The controller can thus treat many listeners as a single delegate. A new
 * notification in the interface needs its own override here, since the inherited version does
 * nothing and the members would hear nothing.
 */
#include "SVAuthoringSlideshowControllerDelegates.h"

#include <algorithm>

void SVAuthoringSlideshowControllerDelegates::add(const std::shared_ptr<SVAuthoringSlideshowControllerDelegate> &delegate)
{
    m_delegates.push_back(WeakRef{delegate});
}

void SVAuthoringSlideshowControllerDelegates::remove(const SVAuthoringSlideshowControllerDelegate *delegate)
{
    // An entry whose delegate is gone locks to null and cannot match, so a null argument removes
    // nothing either.
    std::erase_if(m_delegates, [delegate](const WeakRef &entry) {
        const auto strong = entry.weakRef.lock();
        return strong && strong.get() == delegate;
    });
}

void SVAuthoringSlideshowControllerDelegates::compact()
{
    std::erase_if(m_delegates, [](const WeakRef &entry) { return entry.weakRef.expired(); });
}

void SVAuthoringSlideshowControllerDelegates::forEach(
    const std::function<void(SVAuthoringSlideshowControllerDelegate &)> &tell) const
{
    // The walk runs over a copy because a delegate may call add, remove or compact from inside its
    // callback, which would invalidate iterators into m_delegates. A delegate removed during the
    // walk but still alive is therefore told this once more.
    const std::vector<WeakRef> snapshot = m_delegates;
    for (const WeakRef &entry : snapshot) {
        // The locked pointer is held through the call, so a delegate that drops its last other
        // owner in its own callback is destroyed after the callback returns.
        if (const auto delegate = entry.weakRef.lock())
            tell(*delegate);
    }
}

void SVAuthoringSlideshowControllerDelegates::didChangeSlideshow()
{
    forEach([](auto &delegate) { delegate.didChangeSlideshow(); });
}

void SVAuthoringSlideshowControllerDelegates::didInsert(const std::vector<std::shared_ptr<SVModelObject>> &objects)
{
    // Capturing by reference works because forEach makes all its calls before it returns; a
    // deferred notification would have to copy its arguments.
    forEach([&](auto &delegate) { delegate.didInsert(objects); });
}

void SVAuthoringSlideshowControllerDelegates::willRemove(const std::vector<std::shared_ptr<SVModelObject>> &objects)
{
    forEach([&](auto &delegate) { delegate.willRemove(objects); });
}

void SVAuthoringSlideshowControllerDelegates::didInsert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    forEach([&](auto &delegate) { delegate.didInsert(slide, index); });
}

void SVAuthoringSlideshowControllerDelegates::willRemove(const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    forEach([&](auto &delegate) { delegate.willRemove(slide, index); });
}

void SVAuthoringSlideshowControllerDelegates::didInsert(const std::shared_ptr<SVVisualObject> &layer,
                                                        const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    forEach([&](auto &delegate) { delegate.didInsert(layer, slide, index); });
}

void SVAuthoringSlideshowControllerDelegates::willRemove(const std::shared_ptr<SVVisualObject> &layer,
                                                         const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    forEach([&](auto &delegate) { delegate.willRemove(layer, slide, index); });
}

void SVAuthoringSlideshowControllerDelegates::didInsert(const std::shared_ptr<SVAudioObject> &audio,
                                                        const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    forEach([&](auto &delegate) { delegate.didInsert(audio, slide, index); });
}

void SVAuthoringSlideshowControllerDelegates::didMove(const std::shared_ptr<SVAudioObject> &audio, qsizetype fromIndex,
                                                      qsizetype toIndex)
{
    forEach([&](auto &delegate) { delegate.didMove(audio, fromIndex, toIndex); });
}

void SVAuthoringSlideshowControllerDelegates::willRemove(const std::shared_ptr<SVAudioObject> &audio,
                                                         const std::shared_ptr<SVSlideObject> &slide, qsizetype index)
{
    forEach([&](auto &delegate) { delegate.willRemove(audio, slide, index); });
}

void SVAuthoringSlideshowControllerDelegates::didInsert(const std::shared_ptr<SVChapterObject> &chapter,
                                                        const std::shared_ptr<SVSlideObject> &slide)
{
    forEach([&](auto &delegate) { delegate.didInsert(chapter, slide); });
}

void SVAuthoringSlideshowControllerDelegates::willRemove(const std::shared_ptr<SVChapterObject> &chapter,
                                                         const std::shared_ptr<SVSlideObject> &slide)
{
    forEach([&](auto &delegate) { delegate.willRemove(chapter, slide); });
}
