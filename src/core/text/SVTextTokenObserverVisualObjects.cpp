/*
 * Builds the replacement text of image tokens from the metadata of the document's layers.
 * observedVisualObjects gathers the layers slide by slide, and the three
 * renderedStringForTokenString methods read their metadata and join what they find in that order.
 * The base class swaps the result in for the token.
 */
#include "SVTextTokenObserverVisualObjects.h"

#include "document/SVDocument.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/MetadataKeys.h"

namespace {

// The first element of an array of strings; none for anything else or an empty array.
std::optional<QString> firstString(const platform::PlistDictionary &metadata, QLatin1String key)
{
    const platform::PlistValue *value = metadata.find(QString(key));
    if (!value || value->type() != platform::PlistValue::Type::array)
        return std::nullopt;
    const platform::PlistArray &array = value->toArray();
    if (array.empty() || array.front().type() != platform::PlistValue::Type::string)
        return std::nullopt;
    // One element of another type rejects the whole array, even though only the first is returned.
    for (const platform::PlistValue &element : array) {
        if (element.type() != platform::PlistValue::Type::string)
            return std::nullopt;
    }
    return array.front().toString();
}

std::optional<QString> string(const platform::PlistDictionary &metadata, QLatin1String key)
{
    const platform::PlistValue *value = metadata.find(QString(key));
    if (!value || value->type() != platform::PlistValue::Type::string)
        return std::nullopt;
    return value->toString();
}

} // namespace

std::vector<std::shared_ptr<SVVisualObject>> SVTextTokenObserverAllVisualObjects::observedVisualObjects() const
{
    std::vector<std::shared_ptr<SVVisualObject>> result;
    // The document may be gone already; the tokens then render as empty text.
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return result;
    for (const auto &slide : owner->slideObjects()) {
        if (!slide)
            continue;
        for (const auto &layer : slide->visualObjects()) {
            // Text and map layers add nothing to any of the lists. The result shares ownership, so
            // the layers stay alive while their metadata is read.
            if (layer && !std::dynamic_pointer_cast<SVTextObject>(layer) &&
                !std::dynamic_pointer_cast<SVMapObject>(layer))
                result.push_back(layer);
        }
    }
    return result;
}

void SVTextTokenObserverAllVisualObjects::installObservers()
{
    // The base call must come first: it updates the token state and then drops existing
    // subscriptions, including the credits one. The call after it stores the name and subscribes
    // only if the token was detected; otherwise a later recheck of the text can do so.
    SVTextTokenObserver::installObservers();
    observeCreditsNotification(QString(SVVisualObject::updateCreditsNotification));
}

QString SVTextTokenObserverImageAuthors::renderedStringForTokenString() const
{
    QStringList names;
    for (const auto &layer : observedVisualObjects()) {
        const std::optional<QString> author = firstString(layer->metadata(), platform::metadata::authorsKey);
        // Each author appears once, at the first place found: layers by A, B and A give two lines,
        // A and B.
        if (author && !author->isEmpty() && !names.contains(*author))
            names.append(*author);
    }
    return names.join(QLatin1Char('\n'));
}

QString SVTextTokenObserverImageURLs::renderedStringForTokenString() const
{
    QStringList addresses;
    for (const auto &layer : observedVisualObjects()) {
        // Repeats are kept here, so two layers from the same address give two equal lines.
        if (const std::optional<QString> address = firstString(layer->metadata(), platform::metadata::whereFromsKey))
            addresses.append(*address);
    }
    return addresses.join(QLatin1Char('\n'));
}

QString SVTextTokenObserverImageCredits::renderedStringForTokenString() const
{
    QStringList entries;
    for (const auto &layer : observedVisualObjects()) {
        const platform::PlistDictionary &metadata = layer->metadata();
        const std::optional<QString> copyright = string(metadata, platform::metadata::copyrightKey);
        const std::optional<QString> address = firstString(metadata, platform::metadata::whereFromsKey);
        // A layer lacking either value is left out entirely. Each entry ends in a line break and
        // the join adds another, so a blank line separates entries and the text ends with a break.
        if (copyright && address)
            entries.append(*copyright + QLatin1Char('\n') + *address + QLatin1Char('\n'));
    }
    return entries.join(QLatin1Char('\n'));
}
