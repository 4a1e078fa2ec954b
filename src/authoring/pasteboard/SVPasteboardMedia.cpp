/*
 * Checks where the media references of decoded objects point, and later brings the referenced
 * files into the document that receives the paste. Both jobs walk the same slot table, so a slot
 * added there is covered by the check and by the import. The check refuses an object or drops a
 * recorded original location; the import replaces the copy's references one slot at a time.
 */
#include "SVPasteboardMedia.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVWorkingFolderSweep.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVMediaObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace SVPasteboardMedia {

// Built once, on the first call. The working file must stay the first entry, because slotsOf()
// takes the front slot for objects that are not layers.
const std::vector<MediaSlot> &mediaSlots()
{
    static const std::vector<MediaSlot> list{
        {"working", [](const SVVisualObject &layer) { return layer.workingFileRef(); },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) { layer.setWorkingFileRef(ref); }},
        {"mask",
         [](const SVVisualObject &layer) {
             // A layer without this effect gives a null reference, which the check and the import
             // skip; the setter likewise does nothing without the effect.
             const auto mask = layer.effectMask();
             return mask ? mask->fileRef() : nullptr;
         },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) {
             if (const auto mask = layer.effectMask())
                 mask->setFileRef(ref);
         }},
        {"backgroundRemoval",
         [](const SVVisualObject &layer) {
             const auto removal = layer.effectBackgroundRemoval();
             return removal ? removal->fileRef() : nullptr;
         },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) {
             if (const auto removal = layer.effectBackgroundRemoval())
                 removal->setFileRef(ref);
         }},
        {"routeHead",
         [](const SVVisualObject &layer) {
             const auto *map = dynamic_cast<const SVMapObject *>(&layer);
             return map ? map->routeHeadFileRef() : nullptr;
         },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) {
             if (auto *map = dynamic_cast<SVMapObject *>(&layer))
                 map->setRouteHeadFileRef(ref);
         }},
    };
    return list;
}

bool isInProgramFolder(const QString &path)
{
    // A relative path would depend on the current directory, so it is refused before anything is
    // looked up.
    if (!QFileInfo(path).isAbsolute())
        return false;
    // The canonical path is empty when the file does not exist. The path is then cleaned as text,
    // which still removes ".." parts before the climb.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QDir folder = QFileInfo(canonical.isEmpty() ? QDir::cleanPath(path) : canonical).dir();
    // Climbs from the containing folder towards the root. For /a/b.svs/media/x.png it tries media,
    // then b.svs, and accepts there if the package's property list is present.
    for (;;) {
        const QString name = folder.dirName();
        // The name alone does not count: the folder must also hold its lock file, as a package
        // must hold its property list.
        const bool working = (name.startsWith(QLatin1String("Slidovia-working-")) ||
                              name.startsWith(QLatin1String(".Slidovia-working-"))) &&
                             QFileInfo(folder.filePath(SVWorkingFolderSweep::lockFileName)).isFile();
        const bool package =
            name.endsWith(QLatin1String(".svs")) && QFileInfo(folder.filePath(SVDocument::plistFileName)).isFile();
        if (working || package)
            return true;
        if (folder.isRoot() || !folder.cdUp())
            return false;
    }
}

namespace {

bool isConfinedLocation(const QUrl &url)
{
    return url.isLocalFile() && isInProgramFolder(url.toLocalFile());
}

// A source that is only a hint is never read outside the document it ends up in; any other source is
// where the copy is imported from.
bool confineReference(SVMediaFileRef &reference)
{
    if (reference.sourceIsHint())
        return true;
    // A reference without a source passes this test; one with a source outside the folders, or a
    // source that is not a local file, refuses the object.
    if (const std::optional<QUrl> source = reference.sourceURL(); source && !isConfinedLocation(*source))
        return false;
    if (const std::optional<QUrl> original = reference.originalURL(); original && !isConfinedLocation(*original))
        reference.setOriginalURL(std::nullopt);
    return true;
}

// The slots of a media object: every slot of a layer, the working file of any other.
std::vector<MediaSlot> slotsOf(const SVMediaObject &object)
{
    if (dynamic_cast<const SVVisualObject *>(&object))
        return mediaSlots();
    return {mediaSlots().front()};
}

// The slot functions take a layer, so for any other object the slot is ignored and its working
// file is read directly.
std::shared_ptr<SVMediaFileRef> referenceIn(const MediaSlot &slot, const SVMediaObject &object)
{
    if (const auto *layer = dynamic_cast<const SVVisualObject *>(&object))
        return slot.get(*layer);
    return object.workingFileRef();
}

void setReferenceIn(const MediaSlot &slot, SVMediaObject &object, const std::shared_ptr<SVMediaFileRef> &reference)
{
    if (auto *layer = dynamic_cast<SVVisualObject *>(&object))
        slot.set(*layer, reference);
    else
        object.setWorkingFileRef(reference);
}

bool confineMediaObject(SVMediaObject &object)
{
    // These pointers share the references with the object, so an original location dropped during
    // the check is gone from the object itself.
    std::vector<std::shared_ptr<SVMediaFileRef>> references;
    for (const MediaSlot &slot : slotsOf(object))
        references.push_back(referenceIn(slot, object));
    for (const std::shared_ptr<SVMediaFileRef> &reference : references)
        if (reference && !confineReference(*reference))
            return false;
    return true;
}

} // namespace

bool confineDecoded(SVModelObject &object)
{
    // A slide is judged by the media objects it holds, and the first refusal refuses the slide as
    // a whole. Empty places are skipped.
    if (auto *slide = dynamic_cast<SVSlideObject *>(&object)) {
        for (const std::shared_ptr<SVMediaObject> &held : slide->mediaObjects())
            if (held && !confineMediaObject(*held))
                return false;
        return true;
    }
    if (auto *media = dynamic_cast<SVMediaObject *>(&object))
        return confineMediaObject(*media);
    return true;
}

bool importInto(SVDocument &destination, const SVMediaObject &source, SVMediaObject &copy, QString &missing)
{
    // The setters leave a locked object alone; the references are the copy's own all the same.
    const bool locked = copy.locked();
    copy.setLocked(false);
    bool imported = true;
    for (const MediaSlot &slot : slotsOf(source)) {
        const auto reference = referenceIn(slot, source);
        // A slot is imported when both sides have a reference; one that is empty in the copy stays
        // empty.
        if (!reference || !referenceIn(slot, copy))
            continue;
        const std::optional<QUrl> url = reference->url();
        if (!url || !url->isLocalFile() || !QFileInfo::exists(url->toLocalFile())) {
            // Reports the expected location, or the stored sub-path when there is no URL, or empty
            // text when there is neither.
            missing = url ? url->toLocalFile() : reference->subPath().value_or(QString());
            imported = false;
            break;
        }
        std::shared_ptr<SVMediaFileRef> brought;
        try {
            brought = destination.importMediaFile(*url);
        } catch (const std::exception &error) {
            platform::logGeneral().warning(QStringLiteral("Pasting: %1 not imported: %2")
                                               .arg(url->toLocalFile(), QString::fromUtf8(error.what())));
        }
        // Covers both an import that threw and one that returned nothing, as the pointer is null
        // in either case.
        if (!brought) {
            missing = url->toLocalFile();
            imported = false;
            break;
        }
        // Set slot by slot, so a failure at a later slot leaves the copy with some references
        // already replaced; that is why a false result means the copy is not to be used.
        setReferenceIn(slot, copy, brought);
    }
    // The failures above leave the loop with break, not return, so that the lock state is put back
    // here for them too.
    copy.setLocked(locked);
    return imported;
}

} // namespace SVPasteboardMedia
