/*
 * Turns layers, transforms and animation parameters into binary property lists and back, and hands
 * the three pairs of functions to the pasteboard as codecs. Each form is a dictionary with named
 * entries: encoders fill it through StructuredEncoder, decoders open it with readStoredForm(),
 * pick entries with entry() and rebuild objects with decodeObject(). Those three helpers report
 * bad input as MalformedData, the error the pasteboard's codec contract asks for. Layers need
 * extra care, because their media files are named by location and have to be checked and attached
 * again after decoding.
 */
#include "SVStagePasteboardForms.h"

#include "SVMacPasteboard.h"

#include "pasteboard/SVPasteboardMedia.h"

#include "document/SVMediaFileRef.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <QFileInfo>

namespace SVStagePasteboardForms {

const QString layersMimeType = QStringLiteral("application/x-slidovia-layers");
const QString geometryMimeType = QStringLiteral("application/x-slidovia-geometry");
const QString animationMimeType = QStringLiteral("application/x-slidovia-animation");

} // namespace SVStagePasteboardForms

namespace {

using Pasteboard = SVMacPasteboard;
using AnimationParams = SVStageAnimationParams;
using SVPasteboardMedia::isInProgramFolder;
using SVPasteboardMedia::MediaSlot;
using SVPasteboardMedia::mediaSlots;

// Encoding and decoding both use this, so the two sides agree on the purpose under which objects
// are stored.
platform::CodingUserInfo copyUserInfo()
{
    return SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::deepCopy);
}

// Whatever standard exception the object's own decoding throws leaves here as MalformedData, with
// its text kept.
template <class T> std::shared_ptr<T> decodeObject(const platform::PlistValue &value)
{
    try {
        return SVModelObject::make<T>(platform::StructuredDecoder(value, copyUserInfo()));
    } catch (const std::exception &error) {
        throw Pasteboard::MalformedData(error.what());
    }
}

// Guarantees a dictionary at the root, which entry() relies on when it calls toDictionary().
platform::PlistValue readStoredForm(const QByteArray &bytes, const QString &kind)
{
    try {
        const platform::PlistValue root = platform::PropertyList::read(bytes);
        if (root.type() != platform::PlistValue::Type::dictionary)
            throw Pasteboard::MalformedData(("no " + kind + " record").toStdString());
        // Caught first so that the error thrown just above passes unchanged instead of being
        // wrapped again by the handler below.
        return root;
    } catch (const Pasteboard::MalformedData &) {
        throw;
    } catch (const std::exception &error) {
        throw Pasteboard::MalformedData(error.what());
    }
}

// The result refers into root, so root must outlive every use of it.
const platform::PlistValue &entry(const platform::PlistValue &root, const QString &key)
{
    const platform::PlistValue *value = root.toDictionary().find(key);
    if (!value)
        throw Pasteboard::MalformedData(("missing " + key).toStdString());
    return *value;
}

// A layer travels as a copy held by a slide of its own (so that its class is stored the way a document
// stores it), with the absolute locations of its media files, which the pasting document imports.
QByteArray encodeLayer(const SVVisualObject &layer)
{
    // The holder slide below receives this copy, so the layer being copied is not placed in a
    // second slide.
    const auto copy = layer.deepCopyAs<SVVisualObject>();
    if (!copy)
        throw std::runtime_error("the layer cannot be copied");
    platform::PlistDictionary media;
    for (const MediaSlot &slot : mediaSlots()) {
        const auto reference = slot.get(layer);
        // A slot without a reference, or whose URL is not a local file, gets no entry.
        // decodeLayer() then leaves that slot as it was decoded.
        if (const std::optional<QUrl> url = reference ? reference->url() : std::nullopt; url && url->isLocalFile())
            media.insert(QString::fromLatin1(slot.name), url->toLocalFile());
    }
    const auto holder = SVModelObject::make<SVSlideObject>(std::vector<std::shared_ptr<SVVisualObject>>{copy});
    platform::PlistDictionary root;
    root.insert(QStringLiteral("slide"), platform::StructuredEncoder::encodeToValue(*holder, copyUserInfo()));
    root.insert(QStringLiteral("media"), media);
    return platform::PropertyList::writeBinary(root);
}

std::shared_ptr<SVVisualObject> decodeLayer(const QByteArray &bytes)
{
    const platform::PlistValue root = readStoredForm(bytes, QStringLiteral("layer"));
    const auto holder = decodeObject<SVSlideObject>(entry(root, QStringLiteral("slide")));
    // encodeLayer() stores exactly one layer, and front() below needs at least one, so 0 or 2 are
    // both refused.
    if (holder->countOfVisualObjects() != 1)
        throw Pasteboard::MalformedData("the record holds no single layer");
    const auto layer = holder->visualObjects().front();
    // Detaches the layer from the temporary slide, so that it is handed over without belonging to
    // a holder that ends with this function. The local pointer keeps it alive meanwhile.
    holder->removeObjectFromVisualObjectsAtIndex(0);
    const platform::PlistValue &media = entry(root, QStringLiteral("media"));
    if (media.type() != platform::PlistValue::Type::dictionary)
        throw Pasteboard::MalformedData("the media entry is no record");
    // The files lie outside any document of this program: the references name them by location.
    for (const MediaSlot &slot : mediaSlots()) {
        const platform::PlistValue *path = media.toDictionary().find(QString::fromLatin1(slot.name));
        if (!path)
            continue;
        // A relative path would be resolved against the current folder of the pasting process and
        // could name a different file from the one that was copied.
        if (path->type() != platform::PlistValue::Type::string || !QFileInfo(path->toString()).isAbsolute())
            throw Pasteboard::MalformedData("a media location is no absolute path");
        // The clipboard can be filled by other programs, so the location itself decides whether
        // the file may be referenced. One refused path fails the whole layer rather than dropping
        // a single file.
        if (!isInProgramFolder(path->toString()))
            throw Pasteboard::MalformedData("a media location lies outside the program's folders");
        // Replaces a reference the decoded layer already has. A path for a slot that is empty in
        // this layer is checked above but not attached.
        if (slot.get(*layer))
            slot.set(*layer, SVMediaFileRef::make(QUrl::fromLocalFile(path->toString())));
    }
    return layer;
}

QByteArray encodeTransform(const SVTransform &transform)
{
    platform::PlistDictionary root;
    root.insert(QStringLiteral("transform"), platform::StructuredEncoder::encodeToValue(transform, copyUserInfo()));
    return platform::PropertyList::writeBinary(root);
}

// The root is a temporary here. It lives until the end of the full return expression, hence long
// enough for decodeObject() to read the entry inside it.
std::shared_ptr<SVTransform> decodeTransform(const QByteArray &bytes)
{
    return decodeObject<SVTransform>(
        entry(readStoredForm(bytes, QStringLiteral("geometry")), QStringLiteral("transform")));
}

QByteArray encodeAnimation(const AnimationParams &params)
{
    // The envelope is required. The exception is caught and logged by the pasteboard, which then
    // writes no animation form; the copied parameters remain available within the process.
    if (!params.speed)
        throw std::runtime_error("no envelope");
    platform::PlistArray transforms;
    // Empty places are skipped, so a list of transform, null, transform is stored with 2 entries
    // and the gap is not restored on reading.
    for (const auto &transform : params.transforms)
        if (transform)
            transforms.push_back(platform::StructuredEncoder::encodeToValue(*transform, copyUserInfo()));
    platform::PlistDictionary root;
    root.insert(QStringLiteral("speed"), platform::StructuredEncoder::encodeToValue(*params.speed, copyUserInfo()));
    root.insert(QStringLiteral("transforms"), transforms);
    return platform::PropertyList::writeBinary(root);
}

std::shared_ptr<AnimationParams> decodeAnimation(const QByteArray &bytes)
{
    const platform::PlistValue root = readStoredForm(bytes, QStringLiteral("animation"));
    auto params = std::make_shared<AnimationParams>();
    params->speed = decodeObject<SVEnvelope>(entry(root, QStringLiteral("speed")));
    const platform::PlistValue &transforms = entry(root, QStringLiteral("transforms"));
    if (transforms.type() != platform::PlistValue::Type::array)
        throw Pasteboard::MalformedData("the transforms are no list");
    // Order is kept, and an empty list is valid. A single unreadable transform throws and discards
    // the whole animation.
    for (const platform::PlistValue &value : transforms.toArray())
        params->transforms.push_back(decodeObject<SVTransform>(value));
    return params;
}

} // namespace

// The pasteboard files each codec under the type named here, so registering again replaces the
// earlier one. Subclasses of SVVisualObject are encoded by the layer codec, but reading from a
// governing clipboard looks a codec up by the exact type requested.
void SVStagePasteboardForms::registerWith(SVMacPasteboard &pasteboard)
{
    pasteboard.registerCodec<SVVisualObject>({layersMimeType, encodeLayer, decodeLayer});
    pasteboard.registerCodec<SVTransform>({geometryMimeType, encodeTransform, decodeTransform});
    pasteboard.registerCodec<AnimationParams>({animationMimeType, encodeAnimation, decodeAnimation});
}
