#pragma once

#include "chooser/HVRemoteResourcesController.h"

#include <QString>
#include <QStringList>
#include <vector>

// The sample slideshows among the content packages: those whose type is one of typeFilters(). The
// bookmarks of downloaded packages and the list of ignored ones are kept in the user defaults under keys
// made of the class name, so each kind of sample controller keeps lists of its own.
class SVMacSampleSlideshowsController {
public:
    virtual ~SVMacSampleSlideshowsController() = default;

    virtual QStringList typeFilters() const { return {QString()}; }
    virtual QString className() const { return QStringLiteral("SVMacSampleSlideshowsController"); }
    QString bookmarksKey() const;
    QString ignoredKey() const;

    std::vector<HVRemoteResourcesController::Package> packages() const;
};
