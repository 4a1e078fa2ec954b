#pragma once

#include "SVTextTokenObserver.h"

class SVVisualObject;

// Facts gathered from the metadata of every picture of the slideshow (images, videos and placeholders;
// never text or map layers): authors, source addresses and credits. Credit changes of layers are folded
// for two seconds before a text re-renders.
class SVTextTokenObserverAllVisualObjects : public SVTextTokenObserver {
public:
    using SVTextTokenObserver::SVTextTokenObserver;

    // Slide by slide, in layer order; built anew at each call, empty without a document.
    virtual std::vector<std::shared_ptr<SVVisualObject>> observedVisualObjects() const;
    void installObservers() override;
};

// The first author of each picture, each name once.
class SVTextTokenObserverImageAuthors final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageAuthors, SVTextTokenObserverAllVisualObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The first source address of each picture, repeated ones included.
class SVTextTokenObserverImageURLs final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageURLs, SVTextTokenObserverAllVisualObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// Copyright and first source address of each picture that has both, entries separated by an empty line.
class SVTextTokenObserverImageCredits final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageCredits, SVTextTokenObserverAllVisualObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};
