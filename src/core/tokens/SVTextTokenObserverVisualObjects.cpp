/*
 * Collects picture metadata from the whole slideshow and joins it into lines of text. A shared
 * walk over slides and layers yields the pictures, and each leaf class picks its own metadata keys
 * and its own rule for gaps and repeats. Nothing is cached between calls, so a credits
 * notification only has to trigger a redraw for the new facts to appear.
 */
#include "SVTextTokenObserverVisualObjects.h"

#include "SVTextTokenObserverImageMetadata.h"

#include "document/SVDocument.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/MetadataKeys.h"

std::vector<std::shared_ptr<SVVisualObject>> SVTextTokenObserverAllVisualObjects::observedVisualObjects() const
{
    std::vector<std::shared_ptr<SVVisualObject>> result;
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return result;
    for (const auto &slide : owner->slideObjects()) {
        if (!slide)
            continue;
        for (const auto &layer : slide->visualObjects()) {
            // The null test comes first, and the casts also match subclasses, so a layer type
            // derived from text or map is left out too.
            if (layer && !std::dynamic_pointer_cast<SVTextObject>(layer) &&
                !std::dynamic_pointer_cast<SVMapObject>(layer))
                result.push_back(layer);
        }
    }
    return result;
}

void SVTextTokenObserverAllVisualObjects::installObservers()
{
    SVTextTokenObserver::installObservers();
    observeCreditsNotification(QString(SVVisualObject::updateCreditsNotification));
}

QString SVTextTokenObserverImageAuthors::renderedStringForTokenString() const
{
    QStringList names;
    for (const auto &layer : observedVisualObjects()) {
        const std::optional<QString> author =
            SVTextTokenObserverImageMetadata::firstStringForKey(layer->metadata(), platform::metadata::authorsKey);
        // Names are compared exactly, including case, and keep the order of first appearance: Ann,
        // Bob, Ann gives two lines, Ann and Bob.
        if (author && !author->isEmpty() && !names.contains(*author))
            names.append(*author);
    }
    return names.join(QLatin1Char('\n'));
}

QString SVTextTokenObserverImageURLs::renderedStringForTokenString() const
{
    QStringList addresses;
    for (const auto &layer : observedVisualObjects()) {
        if (const std::optional<QString> address = SVTextTokenObserverImageMetadata::firstStringForKey(
                layer->metadata(), platform::metadata::whereFromsKey))
            addresses.append(*address);
    }
    return addresses.join(QLatin1Char('\n'));
}

QString SVTextTokenObserverImageCredits::renderedStringForTokenString() const
{
    QStringList entries;
    for (const auto &layer : observedVisualObjects()) {
        const platform::PlistDictionary &metadata = layer->metadata();
        const std::optional<QString> copyright =
            SVTextTokenObserverImageMetadata::stringForKeyPath(metadata, platform::metadata::copyrightKey);
        const std::optional<QString> address =
            SVTextTokenObserverImageMetadata::firstStringForKey(metadata, platform::metadata::whereFromsKey);
        // A picture lacking either part is left out. Each entry ends in a line break and the join
        // adds another, which makes the empty line between entries; the last entry keeps its own
        // trailing break.
        if (copyright && address)
            entries.append(*copyright + QLatin1Char('\n') + *address + QLatin1Char('\n'));
    }
    return entries.join(QLatin1Char('\n'));
}
