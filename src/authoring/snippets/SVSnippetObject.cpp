/*
 * Describes a snippet package to the media browser through an icon, a set of facts and a table of
 * labelled rows. Loading the facts reads the property list once, derives the settings from it and
 * adds the snippet's values to those of the folder object base. The table is built from facts
 * already loaded and reads no file itself, so rows whose facts are absent are left out. The
 * thumbnail does not depend on the package's contents.
 */
#include "SVSnippetObject.h"

#include "snippets/SVSnippetPackage.h"
#include "snippets/SVSnippetTexts.h"

#include "document/SVDocumentConstants.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/MetadataKeys.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

using platform::mediabrowser::Metadata;
using platform::mediabrowser::ObjectError;
using platform::mediabrowser::ObjectMetadataEntry;

namespace {

// A sheet with a play mark, drawn into an image: pixmaps and theme icons belong to the main thread, and the
// first snippet to want the icon may load on a worker.
QImage makeSnippetIcon()
{
    constexpr int side = 128;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before the sheet is drawn, or the
    // corners would show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 140, 240), 4));
    painter.setBrush(QColor(250, 250, 250));
    // The sheet is 104 by 80 and centred: 12 + 104 + 12 and 24 + 80 + 24 both give 128.
    painter.drawRoundedRect(QRectF(12, 24, side - 24, side - 48), 10, 10);
    QPainterPath play;
    play.moveTo(52, 44);
    play.lineTo(52, 84);
    play.lineTo(84, 64);
    play.closeSubpath();
    painter.fillPath(play, QColor(40, 140, 240));
    return image;
}

} // namespace

SVSnippetObject::SVSnippetObject(const QUrl &url, const std::optional<QString> &name) : FolderObject(url, name)
{
}

std::optional<QString> SVSnippetObject::localFileUTI() const
{
    // The package reports the document type whatever its extension is.
    return SVDocumentFileUTI;
}

const QImage &SVSnippetObject::snippetIcon()
{
    // C++ runs the initialiser of a local static once even when several threads arrive together.
    // The image is const afterwards, so the returned reference can be shared.
    static const QImage icon = makeSnippetIcon();
    return icon;
}

QImage SVSnippetObject::loadThumbnail() const
{
    // Existence is all that is tested here: a package with a damaged property list still gets its
    // icon.
    platform::logMedia().verbose(QStringLiteral("SVSnippetObject.loadThumbnail(for:data:) ") + identifier());
    if (!QFileInfo::exists(path()))
        throw ObjectError(ObjectError::Code::thumbnailFailed, QStringLiteral("No snippet at %1").arg(path()));
    return snippetIcon();
}

Metadata SVSnippetObject::loadSnippetMetadata() const
{
    if (!QFileInfo::exists(path()))
        throw ObjectError(ObjectError::Code::metadataFailed, QStringLiteral("No snippet at %1").arg(path()));
    // The same parsed dictionary serves the settings and the counts below, so both describe one
    // state of the file.
    const std::optional<platform::PlistDictionary> document = SVSnippetPackage::propertyList(url());
    const std::shared_ptr<SVSettings> settings = document ? SVSnippetPackage::settings(*document) : nullptr;
    if (!settings)
        throw ObjectError(ObjectError::Code::metadataFailed,
                          QStringLiteral("The snippet %1 has no readable settings").arg(path()));
    // The base facts are loaded after the settings are known to be readable, then extended in
    // place.
    Metadata metadata = FolderObject::loadMetadata();
    SVSnippetPackage::addSnippetMetadata(metadata, *document, *settings);
    return metadata;
}

Metadata SVSnippetObject::loadMetadata() const
{
    platform::logMedia().verbose(QStringLiteral("SVSnippetObject.loadMetadata(for:data:) ") + identifier());
    return loadSnippetMetadata();
}

ObjectMetadataEntry SVSnippetObject::row(const QString &label, const QString &value, std::function<void()> action)
{
    // Each call makes a new identifier, so rows built twice from the same facts do not share their
    // identifiers.
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), label, value, std::move(action)};
}

ObjectMetadataEntry SVSnippetObject::fileRow(const QString &value) const
{
    // The URL is captured by value, so the action stays valid after this object is gone.
    return row(QStringLiteral("File"), value, [file = url()] { SVSnippetTexts::reveal(file); });
}

std::optional<ObjectMetadataEntry> SVSnippetObject::fileSizeRow(const QString &label) const
{
    // Without loaded facts the variant is invalid, fails the type test and yields no row. A size
    // stored as another type, such as a plain int, is not converted and gives no row either.
    const QVariant size = metadata() ? metadata()->value(platform::metadata::fileSizeKey) : QVariant();
    if (size.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const std::optional<QString> text = SVSnippetTexts::fileSizeText(size.toLongLong());
    return text ? std::optional(row(label, *text)) : std::nullopt;
}

std::vector<ObjectMetadataEntry> SVSnippetObject::localizedMetadata() const
{
    std::vector<ObjectMetadataEntry> rows{fileRow(name())};
    const Metadata facts = metadata().value_or(Metadata());
    const QVariant width = facts.value(platform::metadata::widthKey);
    const QVariant height = facts.value(platform::metadata::heightKey);
    // Both sides must be 64-bit integers, or the row is dropped. A width of 1920 and a height of
    // 1080 read "1920 × 1080 Pixels".
    if (width.typeId() == QMetaType::LongLong && height.typeId() == QMetaType::LongLong)
        rows.push_back(row(QStringLiteral("Stage Size"),
                           QStringLiteral("%1 \u00d7 %2 Pixels").arg(width.toLongLong()).arg(height.toLongLong())));
    if (auto size = fileSizeRow(QStringLiteral("File Size")))
        rows.push_back(std::move(*size));
    return rows;
}
