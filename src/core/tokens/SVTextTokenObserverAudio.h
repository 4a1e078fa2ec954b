#pragma once

#include "SVTextTokenObserver.h"

class SVAudioObject;

// Facts of every audio item of the slideshow: songs, albums, artists, addresses and composed credits. Credit
// changes of audio items are folded for two seconds before a text re-renders.
class SVTextTokenObserverAllAudioObjects : public SVTextTokenObserver {
public:
    using SVTextTokenObserver::SVTextTokenObserver;

    // Slide by slide, within a slide in the slide's order; empty without a document.
    std::vector<std::shared_ptr<SVAudioObject>> allAudioObjects() const;
    void installObservers() override;

protected:
    // values() of the key over allAudioObjects(), joined by line feeds.
    QString joinedValues(const QString &key, bool dropEmpty = false) const;
};

// The items' names, one per line.
class SVTextTokenObserverAudioSongs final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverAudioSongs, SVTextTokenObserverAllAudioObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The items' albums, one per line (an empty album is an empty first line).
class SVTextTokenObserverAudioAlbums final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverAudioAlbums, SVTextTokenObserverAllAudioObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The items' artists, one per line, empty ones left out.
class SVTextTokenObserverAudioArtists final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverAudioArtists, SVTextTokenObserverAllAudioObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The items' web addresses, one per line.
class SVTextTokenObserverAudioURLs final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverAudioURLs, SVTextTokenObserverAllAudioObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The credits of every song file.
class SVTextTokenObserverAudioCredits final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverAudioCredits, SVTextTokenObserverAllAudioObjects> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
    // One entry per song file, items without a file in the package left out: "“name” by artist" (the
    // localized pattern) or the name, then the first address, each entry followed by an empty line; the
    // name falls back to the original file's name, and audio file extensions are taken out of it.
    static QString creditsForAudioObjects(const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects);
};
