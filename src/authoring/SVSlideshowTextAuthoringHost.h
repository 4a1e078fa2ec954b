#pragma once

#include <memory>
#include <vector>

class SVVisualObject;

// What the text formatting controller needs of the document's authoring slideshow controller. Its
// presence also tells the controller that the document is being authored: smart-group upkeep and the
// refresh of localized texts happen only then.
class SVSlideshowTextAuthoringHost {
public:
    virtual ~SVSlideshowTextAuthoringHost() = default;

    // Copies the master layer's content to the other members of its smart group; answers the changed layers.
    virtual std::vector<std::shared_ptr<SVVisualObject>>
    updateSmartGroupContentWithMasterVisualObject(const std::shared_ptr<SVVisualObject> &master,
                                                  bool adjustTransforms) = 0;

protected:
    SVSlideshowTextAuthoringHost() = default;
    SVSlideshowTextAuthoringHost(const SVSlideshowTextAuthoringHost &) = default;
    SVSlideshowTextAuthoringHost &operator=(const SVSlideshowTextAuthoringHost &) = default;
};
