/*
 * Writes the table cell that shows a slide's preview image, looking first for a cached preview
 * file and then for the default location.
 */
#include "SVSlideObjectThumbnailHTML.h"

#include "SVHTMLElement.h"

#include "document/SVCacheFileRef.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/FileFacts.h"

QString SVSlideObjectThumbnailHTML::previewImagePath(const SVSlideObject &slide)
{
    // A preview read from the package's cache is rendered back there; the default place is the fallback.
    if (const auto fileRef = slide.previewFileRef()) {
        // A reference whose file is gone does not count, so the search goes on to the default
        // place.
        if (const auto url = fileRef->url(); url && platform::FileFacts::exists(*url))
            return url->toLocalFile();
    }
    // The existence of this file is not tested; the path may name a preview that is not on disk.
    const auto url = slide.defaultPreviewURL();
    return url ? url->toLocalFile() : QString();
}

QString SVSlideObjectThumbnailHTML::body() const
{
    // The cell and the image share this width, for example "128px", so the column keeps its size
    // even when the path is empty.
    const QString widthText = QString::number(width) + QStringLiteral("px");
    const QString path = slideObject ? previewImagePath(*slideObject) : QString();
    return svhtml::element(
        QStringLiteral("td"), {{QStringLiteral("valign"), QStringLiteral("top")}, {QStringLiteral("width"), widthText}},
        svhtml::voidElement(QStringLiteral("img"), {{QStringLiteral("src"), path},
                                                    {QStringLiteral("alt"), QString()},
                                                    {QStringLiteral("valign"), QStringLiteral("top")},
                                                    {QStringLiteral("width"), widthText}}));
}
