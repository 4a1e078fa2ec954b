#pragma once

#include "SVMacStoryboardDropLocation.h"
#include "SVMacStoryboardDropLocationView.h"

#include <QHash>
#include <QPointer>
#include <memory>

class SVStoryboardHost;
class SVStoryboardScene;

// Where a drag over the storyboard would land, and the yellow marks that show it: the drop-location
// computations read the storyboard through its geometry, and each assignment of locations brings the marks
// (children of the root view) in line with it.
class SVStoryboardDrops : public std::enable_shared_from_this<SVStoryboardDrops> {
public:
    using DropLocation = SVMacStoryboardDropLocation;
    using DropLocations = SVMacStoryboardDropLocations;

    SVStoryboardDrops(SVStoryboardHost &host, SVStoryboardScene &scene);

    // The storyboard as the drop-location computations read it: the current view mode and its sizes, the
    // slides' layout rectangles, the layer and audio bands and the cells of the scene.
    SVMacStoryboardDropGeometry dropGeometry();
    // The drop-location computations over the document's show and the current geometry.
    SVMacStoryboardDropLocator dropLocator();
    // Where the current drag would land, as the root view assigns it.
    const DropLocations &dropLocations() const { return m_dropLocations; }
    void setDropLocations(const DropLocations &locations);
    // The mark of every location of dropLocations(), each a child of the root view.
    const QHash<DropLocation, QPointer<SVMacStoryboardDropMark>> &dropLocationLayers() const
    {
        return m_dropLocationLayers;
    }
    // Removes the marks of locations that left the set and adds marks for the new ones; the marks of
    // locations that stay are kept as they are.
    void updateDropLocationHighlights();

private:
    // The mark of one location: the fallback (an empty rectangle) when what it needs is missing.
    SVMacStoryboardDropMark *mark(const DropLocation &location);
    // The width by which the transition into slide i overlaps its first layer's cell (or its blank cell).
    double transitionOffset(qsizetype slideIndex) const;

    SVStoryboardHost &m_host;
    SVStoryboardScene &m_scene;
    DropLocations m_dropLocations;
    QHash<DropLocation, QPointer<SVMacStoryboardDropMark>> m_dropLocationLayers;
};
