#include "SVMediaFileInfoView.h"

#include "document/SVTypeIdentifier.h"
#include "import/SVDraggedFile.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/StreamFacts.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>

namespace {

const QString table = QStringLiteral("SVMediaFileInfoView");

QString textOf(const platform::PlistValue &value)
{
    if (const platform::PlistArray *array = value.arrayIf()) {
        QStringList parts;
        for (const platform::PlistValue &entry : *array)
            parts << textOf(entry);
        return parts.join(QStringLiteral(", "));
    }
    if (value.dictionaryIf())
        return QString();
    return value.toVariant().toString();
}

void addEntries(QList<QPair<QString, QString>> &rows, const platform::PlistDictionary &metadata, const QString &prefix)
{
    for (const auto &[key, value] : metadata) {
        if (const platform::PlistDictionary *nested = value.dictionaryIf()) {
            addEntries(rows, *nested, prefix + key + QStringLiteral(" "));
            continue;
        }
        const QString text = textOf(value);
        if (!text.isEmpty())
            rows.append({prefix + key, text});
    }
}

} // namespace

SVMediaFileInfoView::FileFacts SVMediaFileInfoView::facts(const QUrl &url)
{
    FileFacts facts;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile())
        return facts;
    facts.byteCount = info.size();
    const std::optional<QString> uti = SVTypeIdentifier::forFile(path);
    if (SVDraggedFile::isImageType(uti)) {
        const platform::media::ImageFacts image = platform::media::ImageFactsReader::facts(path);
        facts.pixelSize = image.pixelSize;
        if (!image.format.isEmpty())
            facts.codecNames << QString::fromLatin1(image.format);
        return facts;
    }
    if (!SVDraggedFile::isVideoType(uti) && !SVDraggedFile::isAudioType(uti))
        return facts;
    const std::optional<platform::media::StreamFacts> streams = platform::media::readStreamFacts(path);
    if (!streams)
        return facts;
    facts.duration = streams->duration;
    facts.codecNames = streams->codecNames;
    facts.pixelSize = streams->pixelSize;
    return facts;
}

SVMediaFileInfoView::SVMediaFileInfoView(const std::shared_ptr<SVMediaObject> &, const QUrl &url,
                                         const platform::PlistDictionary &metadata, QWidget *parent)
    : QWidget(parent), m_url(url)
{
    setObjectName(QStringLiteral("SVMediaFileInfoView"));
    const FileFacts file = facts(url);
    const QLocale locale;
    m_rows.append({platform::localized(QStringLiteral("Name"), table), url.fileName()});
    m_rows.append(
        {platform::localized(QStringLiteral("Location"), table), QFileInfo(url.toLocalFile()).absolutePath()});
    m_rows.append({platform::localized(QStringLiteral("File Size"), table), locale.formattedDataSize(file.byteCount)});
    if (!file.pixelSize.isEmpty())
        m_rows.append({platform::localized(QStringLiteral("Pixel Size"), table),
                       QStringLiteral("%1 × %2").arg(file.pixelSize.width()).arg(file.pixelSize.height())});
    if (file.duration > 0)
        m_rows.append({platform::localized(QStringLiteral("Duration"), table),
                       locale.toString(file.duration, 'f', 2) + QStringLiteral(" s")});
    if (!file.codecNames.isEmpty())
        m_rows.append(
            {platform::localized(QStringLiteral("Codecs"), table), file.codecNames.join(QStringLiteral(", "))});
    if (const std::optional<QString> date = metadata.decodeIfPresent<QString>(platform::metadata::exifCaptureDateKey))
        m_rows.append({platform::localized(QStringLiteral("Date Taken"), table), *date});
    platform::PlistDictionary rest = metadata;
    rest.remove(platform::metadata::exifCaptureDateKey);
    addEntries(m_rows, rest, QString());

    auto *form = new QFormLayout(this);
    for (const auto &[label, text] : m_rows) {
        auto *field = new QLabel(text, this);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->setWordWrap(true);
        form->addRow(label, field);
    }
}

QString SVMediaFileInfoView::value(const QString &label) const
{
    for (const auto &[rowLabel, text] : m_rows) {
        if (rowLabel == label)
            return text;
    }
    return QString();
}
