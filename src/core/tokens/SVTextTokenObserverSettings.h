/*
 * Declares a family of text tokens that differ only in the settings key they show. The base class
 * does the subscribing, reading and falling back, and reaches the key through the virtual
 * keypath(). A new field therefore needs just a leaf class that returns its key; without a key the
 * base neither subscribes nor reads.
 */
#pragma once

#include "SVTextTokenObserver.h"

#include <optional>

class SVSettings;

// Text fields of the slideshow settings: title, subtitle, description, author and the like. An empty field
// (or missing settings) shows the token's display name instead, so the drawn text always says something.
class SVTextTokenObserverSettings : public SVTextTokenObserver {
public:
    using SVTextTokenObserver::SVTextTokenObserver;

    std::shared_ptr<platform::Object> observedObject() const;
    // Null when there is no document; callers have to check before use.
    std::shared_ptr<SVSettings> settings() const;
    // The settings property the class shows; none in the family base.
    virtual std::optional<QString> keypath() const { return std::nullopt; }

    // Runs the inherited installation first, then subscribes only if settings and key are both
    // present.
    void installObservers() override;
    // Reads the current value at each call and caches nothing, so a change needs no more than a
    // redraw.
    QString renderedStringForTokenString() const override;
};

class SVTextTokenObserverAuthor final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverAuthor, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};

class SVTextTokenObserverOrganization final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverOrganization, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};

class SVTextTokenObserverCopyright final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverCopyright, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};

// The address is shown as stored, without any check of its form.
class SVTextTokenObserverEmail final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverEmail, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};

// Plain text as well: the stored value is neither parsed nor completed.
class SVTextTokenObserverURL final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverURL, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};

class SVTextTokenObserverSlideshowTitle final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowTitle, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};

class SVTextTokenObserverSlideshowSubtitle final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowSubtitle, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};

// Reads the "notes" property, so renaming that property in the settings would make this token fall
// back to its display name.
class SVTextTokenObserverSlideshowDescription final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowDescription, SVTextTokenObserverSettings> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    std::optional<QString> keypath() const override;
};
