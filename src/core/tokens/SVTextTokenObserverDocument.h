#pragma once

#include "SVTextTokenObserver.h"

class SVChapterObject;
class SVSlideshowController;

// Facts of the document's slide list and of the slide that holds the text: number, count, notes, chapter.
class SVTextTokenObserverDocument : public SVTextTokenObserver {
public:
    using SVTextTokenObserver::SVTextTokenObserver;

    // What the family watches; the document unless a class says otherwise.
    virtual std::shared_ptr<platform::Object> observedObject() const;

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void documentWillClose() override;

protected:
    // Re-renders (0.1 s) whenever the document's slide list changes, while the text shows the token: every
    // text of a show has these observers, and each slide put in or taken out would reach them all.
    void observeSlideList();
    void tokensRechecked() override;

private:
    // Watching the list, or not, as the text holds the token or not.
    void followTokenInSlideList();

    bool m_followsSlideList = false;
    std::vector<platform::Cancellable> m_slideListObservers;
};

class SVTextTokenObserverSlideshowSlideIndex final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowSlideIndex, SVTextTokenObserverDocument> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    void installObservers() override;
    // Counted from 1; "1" for a slide outside the list, empty off a slide.
    QString renderedStringForTokenString() const override;
};

class SVTextTokenObserverSlideshowSlideCount final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowSlideCount, SVTextTokenObserverDocument> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    void installObservers() override;
    // "0" without a document.
    QString renderedStringForTokenString() const override;
};

class SVTextTokenObserverSlideNotes final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideNotes, SVTextTokenObserverDocument> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    // The slide that holds the text.
    std::shared_ptr<platform::Object> observedObject() const override;
    void installObservers() override;
    // The notes' characters, localized.
    QString renderedStringForTokenString() const override;
};

class SVTextTokenObserverSlideshowChapterName final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowChapterName, SVTextTokenObserverDocument> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    static QString invalidateNotification();
    // Posted by chapters when renamed and by slides when their chapter mark changes: every chapter-name
    // token re-renders, since a slide's chapter depends on every slide before it.
    static void invalidate();

    // The current chapter of the text's slide.
    std::shared_ptr<SVChapterObject> chapterObject() const;
    void installObservers() override;
    QString renderedStringForTokenString() const override;
};
