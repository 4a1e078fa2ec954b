/*
 * Flattens the slideshow settings into values the renderers can read without touching the model.
 * The constructor follows every colour, file, transform and guide pointer once, while it runs, and
 * stores what it finds.
 */
#include "SVStageSettingsValues.h"

#include "document/SVMediaFileRef.h"
#include "model/SVCustomGuide.h"

namespace {

SVStageSettingsValues::Picture pictureOf(const std::shared_ptr<SVMediaFileRef> &file,
                                         const std::shared_ptr<SVTransform> &transform, double opacity, bool hidden)
{
    SVStageSettingsValues::Picture picture;
    // A picture without a file, or whose file has no URL, ends up with an empty optional; its
    // opacity and hidden flag are copied all the same.
    picture.file = file ? file->url() : std::nullopt;
    if (transform)
        picture.transform = transform->values();
    picture.opacity = opacity;
    picture.hidden = hidden;
    return picture;
}

} // namespace

std::vector<double> SVStageSettingsValues::positionsOf(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    std::vector<double> positions;
    // Null entries are skipped, not replaced, so indexes can shift: guides at 100, null and 300
    // give the positions 100 and 300.
    for (const auto &guide : guides)
        if (guide)
            positions.push_back(guide->value());
    return positions;
}

// Runs on the model's thread, since values() is called on the model's objects here; the stored
// fields keep no pointer to them.
SVStageSettingsValues::SVStageSettingsValues(const SVSettings::Values &values)
    : width(values.width), height(values.height), resizeBehavior(values.resizeBehavior),
      backgroundColor(values.backgroundColor ? values.backgroundColor->values() : SVColor::Values{}),
      background(pictureOf(values.backgroundFile, values.backgroundTransform, values.backgroundOpacity,
                           values.backgroundHidden)),
      foreground(pictureOf(values.foregroundFile, values.foregroundTransform, values.foregroundOpacity,
                           values.foregroundHidden)),
      customHorizontalGuides(positionsOf(values.customHorizontalGuides)),
      customVerticalGuides(positionsOf(values.customVerticalGuides))
{
}
