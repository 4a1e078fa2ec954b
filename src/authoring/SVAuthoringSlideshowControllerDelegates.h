#pragma once

#include "SVAuthoringSlideshowControllerDelegate.h"

#include <functional>
#include <memory>
#include <vector>

// The authoring controller's delegates, held weakly in the order they were added. It is a delegate itself:
// each notification goes to every live member, in list order, over the list as it stood when the
// notification began (a member that adds or removes delegates meanwhile changes later notifications only).
// A member that went away stays in the list, skipped, until compact(). Main thread only.
class SVAuthoringSlideshowControllerDelegates : public SVAuthoringSlideshowControllerDelegate {
public:
    struct WeakRef {
        std::weak_ptr<SVAuthoringSlideshowControllerDelegate> weakRef;
    };

    SVAuthoringSlideshowControllerDelegates() = default;

    const std::vector<WeakRef> &delegates() const { return m_delegates; }
    void setDelegates(std::vector<WeakRef> delegates) { m_delegates = std::move(delegates); }

    // Adding the same delegate twice makes it hear everything twice.
    void add(const std::shared_ptr<SVAuthoringSlideshowControllerDelegate> &delegate);
    // Every entry of that very object; entries of delegates that went away stay.
    void remove(const SVAuthoringSlideshowControllerDelegate *delegate);
    // Drops the entries whose delegate went away, keeping the order of the others.
    void compact();

    void didChangeSlideshow() override;
    void didInsert(const std::vector<std::shared_ptr<SVModelObject>> &objects) override;
    void willRemove(const std::vector<std::shared_ptr<SVModelObject>> &objects) override;
    void didInsert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override;
    void willRemove(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) override;
    void didInsert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                   qsizetype index) override;
    void willRemove(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                    qsizetype index) override;
    void didInsert(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &slide,
                   qsizetype index) override;
    void didMove(const std::shared_ptr<SVAudioObject> &audio, qsizetype fromIndex, qsizetype toIndex) override;
    void willRemove(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &slide,
                    qsizetype index) override;
    void didInsert(const std::shared_ptr<SVChapterObject> &chapter,
                   const std::shared_ptr<SVSlideObject> &slide) override;
    void willRemove(const std::shared_ptr<SVChapterObject> &chapter,
                    const std::shared_ptr<SVSlideObject> &slide) override;

private:
    void forEach(const std::function<void(SVAuthoringSlideshowControllerDelegate &)> &tell) const;

    std::vector<WeakRef> m_delegates;
};
