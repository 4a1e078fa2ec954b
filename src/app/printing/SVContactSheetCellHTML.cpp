/*
 * Writes one img tag from a slide's preview file path; without a slide the source is empty, and a
 * width of 144 becomes "144px".
 */
#include "SVContactSheetCellHTML.h"

#include "SVHTMLElement.h"
#include "SVSlideObjectThumbnailHTML.h"

QString SVContactSheetCellHTML::body() const
{
    return svhtml::voidElement(
        QStringLiteral("img"),
        {{QStringLiteral("src"), slideObject ? SVSlideObjectThumbnailHTML::previewImagePath(*slideObject) : QString()},
         {QStringLiteral("alt"), QString()},
         {QStringLiteral("width"), QString::number(width) + QStringLiteral("px")},
         {QStringLiteral("class"), QStringLiteral("contact-sheet")}});
}
