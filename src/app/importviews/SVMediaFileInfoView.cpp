#include "SVMediaFileInfoView.h"

#include "document/SVTypeIdentifier.h"
#include "import/SVDraggedFile.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/ImageMetadataReader.h"
#include "platform/media/StreamFacts.h"

#include <QDesktopServices>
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

// The first text of a list entry of the metadata (or a lone text); empty when there is none.
QString firstText(const platform::PlistDictionary &metadata, QLatin1String key)
{
    const platform::PlistValue *value = metadata.find(QString(key));
    if (!value)
        return QString();
    if (const platform::PlistArray *array = value->arrayIf())
        return array->empty() ? QString() : array->front().toVariant().toString();
    return value->dictionaryIf() ? QString() : value->toVariant().toString();
}

// The entry at a dotted key path ("{TIFF}.Make") of the metadata or of the file's own.
QString entryAt(const platform::PlistDictionary &metadata, const QVariantMap &file, const QString &dictionary,
                const QString &key)
{
    if (const platform::PlistValue *nested = metadata.find(dictionary)) {
        if (const platform::PlistDictionary *entries = nested->dictionaryIf()) {
            if (const platform::PlistValue *value = entries->find(key))
                return value->toVariant().toString().trimmed();
        }
    }
    return file.value(dictionary).toMap().value(key).toString().trimmed();
}

QString trimmedNumber(double value)
{
    QString text = QLocale().toString(value, 'f', 2);
    const QChar point = QLocale().decimalPoint().front();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text;
}

} // namespace

bool SVMediaFileInfoView::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::function<void(const QUrl &)> &SVMediaFileInfoView::openLink()
{
    static std::function<void(const QUrl &)> open;
    return open;
}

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
    facts.frameRate = streams->frameRate;
    facts.sampleRate = streams->sampleRate;
    facts.bitRate = streams->bitRate;
    facts.channelLayout = streams->channelLayout;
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
    const QString path = url.toLocalFile();
    const std::optional<QString> uti = SVTypeIdentifier::forFile(path);
    const bool isImage = SVDraggedFile::isImageType(uti);
    const bool isSound = !isImage && SVDraggedFile::isAudioType(uti);
    const auto addRow = [this](const char *label, const QString &text, const std::optional<QUrl> &link = {}) {
        if (link)
            m_links.insert(int(m_rows.size()), *link);
        m_rows.append({platform::localized(QString::fromLatin1(label), table), text});
    };

    // Where the file came from: the caller's addresses, else the ones a browser wrote on the file. An address
    // from the file is opened only when it is a web address; anything else is shown as it is.
    QString origin = firstText(metadata, platform::metadata::whereFromsKey);
    if (origin.isEmpty()) {
        const QStringList written = platform::media::ImageMetadataReader::whereFroms(path);
        origin = written.isEmpty() ? QString() : written.front();
    }
    const QUrl originURL(origin, QUrl::StrictMode);
    const bool knownOrigin = originURL.isValid() && !originURL.host().isEmpty();
    // A sound names its source only when it has an address.
    if (!origin.isEmpty() && (!isSound || knownOrigin)) {
        const QString shown = knownOrigin ? originURL.host() : origin;
        addRow("Source", shown, isWebAddress(originURL) ? std::optional<QUrl>(originURL) : std::nullopt);
    } else if (!isSound && !url.fileName().isEmpty()) {
        addRow("Source", url.fileName(), url.isLocalFile() ? std::optional<QUrl>(url) : std::nullopt);
    }
    if (const QString author = firstText(metadata, platform::metadata::authorsKey); !author.isEmpty() && !isSound) {
        const QUrl address(firstText(metadata, platform::metadata::authorAddressesKey), QUrl::StrictMode);
        addRow("Photographer", author, isWebAddress(address) ? std::optional<QUrl>(address) : std::nullopt);
    }
    if (isImage) {
        const QVariantMap own = platform::media::ImageMetadataReader::metadata(path);
        const QString tiff = QString(platform::metadata::tiffDictionary);
        const QString make = entryAt(metadata, own, tiff, QStringLiteral("Make"));
        const QString model = entryAt(metadata, own, tiff, QStringLiteral("Model"));
        if (!make.isEmpty() && !model.isEmpty())
            addRow("Camera", make + QLatin1Char(' ') + model);
    }
    if (file.frameRate > 0)
        addRow("Framerate",
               trimmedNumber(file.frameRate) + QLatin1Char(' ') + platform::localized(QStringLiteral("fps"), table));
    if (file.sampleRate > 0 && !file.channelLayout.isEmpty()) {
        // The rate in kilohertz and the channels as they are arranged (six channels are 5.1, not stereo).
        addRow("Format", trimmedNumber(file.sampleRate / 1000.0) + QLatin1Char(' ') +
                             platform::localized(QStringLiteral("kHz"), table) + QStringLiteral(", ") +
                             platform::localized(file.channelLayout, table));
    }
    if (file.bitRate > 0 && !file.channelLayout.isEmpty() && file.pixelSize.isEmpty())
        addRow("Bitrate", QString::number(qRound64(file.bitRate / 1000.0)) + QLatin1Char(' ') +
                              platform::localized(QStringLiteral("kbit/s"), table));

    platform::PlistDictionary rest = metadata;
    rest.remove(platform::metadata::exifCaptureDateKey);
    addEntries(m_rows, rest, QString());

    auto *form = new QFormLayout(this);
    for (int index = 0; index < int(m_rows.size()); ++index) {
        const auto &[label, text] = m_rows[index];
        auto *field = new QLabel(this);
        field->setWordWrap(true);
        if (const auto link = m_links.constFind(index); link != m_links.constEnd()) {
            field->setTextFormat(Qt::RichText);
            field->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(link->toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped()));
            field->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
            const QUrl address = *link;
            connect(field, &QLabel::linkActivated, this, [address] {
                if (openLink())
                    openLink()(address);
                else
                    QDesktopServices::openUrl(address);
            });
        } else {
            field->setTextFormat(Qt::PlainText);
            field->setText(text);
            field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        form->addRow(label, field);
    }
}

std::optional<QUrl> SVMediaFileInfoView::link(const QString &label) const
{
    for (int index = 0; index < int(m_rows.size()); ++index) {
        if (m_rows[index].first == label) {
            const auto found = m_links.constFind(index);
            return found == m_links.constEnd() ? std::nullopt : std::optional<QUrl>(*found);
        }
    }
    return std::nullopt;
}

QString SVMediaFileInfoView::value(const QString &label) const
{
    for (const auto &[rowLabel, text] : m_rows) {
        if (rowLabel == label)
            return text;
    }
    return QString();
}
