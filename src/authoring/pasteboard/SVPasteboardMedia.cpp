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

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace SVPasteboardMedia {

const std::vector<MediaSlot> &mediaSlots()
{
    static const std::vector<MediaSlot> list{
        {"working", [](const SVVisualObject &layer) { return layer.workingFileRef(); },
         [](SVVisualObject &layer, const std::shared_ptr<SVMediaFileRef> &ref) { layer.setWorkingFileRef(ref); }},
        {"mask",
         [](const SVVisualObject &layer) {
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
    if (!QFileInfo(path).isAbsolute())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QDir folder = QFileInfo(canonical.isEmpty() ? QDir::cleanPath(path) : canonical).dir();
    for (;;) {
        const QString name = folder.dirName();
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
    if (const std::optional<QUrl> source = reference.sourceURL(); source && !isConfinedLocation(*source))
        return false;
    if (const std::optional<QUrl> original = reference.originalURL(); original && !isConfinedLocation(*original))
        reference.setOriginalURL(std::nullopt);
    return true;
}

bool confineMediaObject(SVMediaObject &object)
{
    std::vector<std::shared_ptr<SVMediaFileRef>> references;
    if (const auto *layer = dynamic_cast<const SVVisualObject *>(&object)) {
        for (const MediaSlot &slot : mediaSlots())
            references.push_back(slot.get(*layer));
    } else {
        references.push_back(object.workingFileRef());
    }
    for (const std::shared_ptr<SVMediaFileRef> &reference : references)
        if (reference && !confineReference(*reference))
            return false;
    return true;
}

} // namespace

bool confineDecoded(SVModelObject &object)
{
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

} // namespace SVPasteboardMedia
