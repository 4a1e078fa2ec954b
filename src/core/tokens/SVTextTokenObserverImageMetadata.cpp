/*
 * Finds the picture layer below a text and renders one fact of it, such as its author, capture
 * date or aperture. Each token class reads the metadata through the base class, picks its value
 * with the static lookups and passes it to a static text function where formatting is needed. The
 * target layer is cached behind a mutex, because rendering and the layer list observer may run on
 * different threads; the metadata is not cached. A missing target, key or type travels as an empty
 * optional, null pointer or empty dictionary and ends as an empty string.
 */
#include "SVTextTokenObserverImageMetadata.h"

#include "SVTextTokenObserverDate.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/MetadataKeys.h"
#include "platform/media/ImageMetadataReader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

// Values at or beyond this do not fit a 64-bit signed integer.
constexpr double integerLimit = 9223372036854775807.0;

// As a double the limit rounds up to 2^63, one more than the largest qint64, so the comparison has
// to be strict. Callers test here before casting, since converting an out-of-range double to an
// integer is undefined behaviour in C++.
bool fitsInteger(double value)
{
    return std::isfinite(value) && std::abs(value) < integerLimit;
}

// The shared formatter of exposure times from a second up: at most one fraction digit, the locale's
// separator, no grouping ("2", "2.5").
QString oneFractionDigit(double value)
{
    // Rounded first, then tested for a whole number: 2.46 becomes 2.5 and shows "2.5", while 2.04
    // becomes 2.0 and shows "2".
    const double rounded = std::round(value * 10.0) / 10.0;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const bool whole = rounded == std::floor(rounded);
    return locale.toString(rounded, 'f', whole ? 0 : 1);
}

QDateTime exifDateTime(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (parsed.isValid())
        parsed.setTimeZone(QTimeZone::systemTimeZone());
    return parsed;
}

} // namespace

// ---- Target and metadata ----

std::shared_ptr<SVVisualObject> SVTextTokenObserverImageMetadata::cachedTargetVisualObject() const
{
    // Returns a copy of the shared pointer, so the caller's layer stays alive even if the cache is
    // cleared right afterwards.
    const std::lock_guard<std::mutex> guard(m_targetLock);
    return m_targetVisualObject;
}

void SVTextTokenObserverImageMetadata::setCachedTargetVisualObject(std::shared_ptr<SVVisualObject> target)
{
    const std::lock_guard<std::mutex> guard(m_targetLock);
    m_targetVisualObject = std::move(target);
}

std::shared_ptr<SVVisualObject> SVTextTokenObserverImageMetadata::targetVisualObject() const
{
    // The getter has released the lock by the time it returns. That matters because the mutex is
    // not recursive and is taken again below to store the result.
    if (std::shared_ptr<SVVisualObject> cached = cachedTargetVisualObject())
        return cached;
    const std::shared_ptr<SVSlideObject> slide = slideObject();
    const std::shared_ptr<SVTextObject> text = textObject();
    if (!slide || !text)
        return nullptr;
    const std::optional<qint64> index = text->index();
    if (!index || *index < 0)
        return nullptr;
    // Walks down from the layer just under the text: a text at index 3 tries 2, 1, then 0. A text
    // at index 0 has nothing below it and finds no target.
    for (qint64 position = *index - 1; position >= 0; --position) {
        const std::shared_ptr<SVVisualObject> layer = slide->objectInVisualObjectsAtIndex(position);
        // Other texts and maps are passed over, so several captions stacked on one picture all
        // reach that picture.
        if (!layer || std::dynamic_pointer_cast<SVTextObject>(layer) || std::dynamic_pointer_cast<SVMapObject>(layer))
            continue;
        // Found once, kept until the layer list changes; none found means searching again next time.
        const std::lock_guard<std::mutex> guard(m_targetLock);
        // Locked for the store alone, not for the walk. Two threads may therefore search at the
        // same time, and the later one overwrites the cache with its own result.
        m_targetVisualObject = layer;
        return layer;
    }
    return nullptr;
}

platform::PlistDictionary SVTextTokenObserverImageMetadata::metadataOfFile(const QString &path)
{
    try {
        // The conversion throws when the metadata holds a value without a property list form. A
        // result that is not a dictionary falls through to the same empty return.
        const platform::PlistValue value =
            platform::PlistValue::fromVariant(platform::media::ImageMetadataReader::metadata(path));
        if (const platform::PlistDictionary *dictionary = value.dictionaryIf())
            return *dictionary;
    } catch (const platform::CodingError &) {
        // Metadata no property list can hold counts as none.
    }
    return platform::PlistDictionary();
}

platform::PlistDictionary SVTextTokenObserverImageMetadata::metadata() const
{
    const std::shared_ptr<SVVisualObject> target = targetVisualObject();
    if (!target)
        return platform::PlistDictionary();
    const platform::PlistDictionary stored = target->metadata();
    // Stored metadata wins as a whole and is not merged with the file's. If it holds a single key,
    // the file is not read and other keys count as missing.
    if (!stored.isEmpty())
        return stored;
    // Only the document's own copy is read: a location given or stored elsewhere is never opened here.
    if (const std::shared_ptr<SVMediaFileRef> &fileRef = target->workingFileRef()) {
        // The file is opened again on each call that gets this far, so a token needing several
        // keys should call metadata once and search that copy.
        if (const std::optional<QUrl> url = fileRef->urlOfOwnCopy(); url && QFileInfo::exists(url->toLocalFile()))
            return metadataOfFile(url->toLocalFile());
    }
    return stored;
}

void SVTextTokenObserverImageMetadata::installObservers()
{
    SVTextTokenObserver::installObservers();
    std::weak_ptr<SVTextTokenObserverImageMetadata> weak = weakSelf<SVTextTokenObserverImageMetadata>();
    // The layer list of the slide that holds the text: layers moved, added or removed, or the text moved.
    observers().push_back(platform::Cancellable::holding(
        platform::KVO(shared_from_this(), QStringLiteral("parent.parent.visualObjects"), {},
                      [weak](platform::Object &, const platform::KeyValueChange &) {
                          if (const auto self = weak.lock()) {
                              // The cache must be emptied before the redraw is asked for;
                              // otherwise the new rendering would still describe the old layer.
                              self->setCachedTargetVisualObject(nullptr);
                              self->setNeedsUpdateBitmapImage(std::chrono::milliseconds(0));
                          }
                      })));
}

// Handy for a single key. Tokens with fallback keys keep one metadata dictionary and use the
// static lookups, which avoids reading the file twice and takes all keys from the same state.
std::optional<QString> SVTextTokenObserverImageMetadata::metadataString(const QString &keyPath) const
{
    return stringForKeyPath(metadata(), keyPath);
}

std::optional<double> SVTextTokenObserverImageMetadata::metadataDouble(const QString &keyPath) const
{
    return doubleForKeyPath(metadata(), keyPath);
}

// ---- Lookups ----

const platform::PlistValue *
SVTextTokenObserverImageMetadata::valueForKeyPath(const platform::PlistDictionary &dictionary, const QString &keyPath)
{
    // The result points into the given dictionary, so the caller must keep that dictionary alive
    // while using it.
    const platform::PlistDictionary *current = &dictionary;
    // "{Exif}.FNumber" splits into "{Exif}" and "FNumber": the first must lead to a dictionary,
    // the second is looked up in it. A key that itself contains a dot cannot be reached this way;
    // the slash in "Caption/Abstract" is no separator.
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    for (qsizetype index = 0; index < keys.size(); ++index) {
        const platform::PlistValue *value = current->find(keys[index]);
        if (!value)
            return nullptr;
        // The last step returns a value of whatever type it finds; checking the type is left to
        // the callers.
        if (index == keys.size() - 1)
            return value;
        current = value->dictionaryIf();
        if (!current)
            return nullptr;
    }
    // Not reached in practice: split gives at least one key, even for an empty path, and the last
    // key returns inside the loop.
    return nullptr;
}

std::optional<QString> SVTextTokenObserverImageMetadata::stringForKeyPath(const platform::PlistDictionary &dictionary,
                                                                          const QString &keyPath)
{
    const platform::PlistValue *value = valueForKeyPath(dictionary, keyPath);
    // No conversion takes place: a number stored where a text is expected counts as missing.
    if (!value || value->type() != platform::PlistValue::Type::string)
        return std::nullopt;
    return value->toString();
}

std::optional<double> SVTextTokenObserverImageMetadata::doubleForKeyPath(const platform::PlistDictionary &dictionary,
                                                                         const QString &keyPath)
{
    const platform::PlistValue *value = valueForKeyPath(dictionary, keyPath);
    if (!value || !value->isNumber())
        return std::nullopt;
    const double number = value->toReal();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> SVTextTokenObserverImageMetadata::firstStringForKey(const platform::PlistDictionary &dictionary,
                                                                           const QString &key)
{
    // The key is used as it stands, not split at dots as in valueForKeyPath.
    const platform::PlistValue *value = dictionary.find(key);
    const platform::PlistArray *array = value ? value->arrayIf() : nullptr;
    if (!array || array->empty())
        return std::nullopt;
    // The whole array must consist of strings, although the first one alone is returned: an array
    // holding a name and then a number gives none.
    for (const platform::PlistValue &element : *array) {
        if (element.type() != platform::PlistValue::Type::string)
            return std::nullopt;
    }
    return array->front().toString();
}

// ---- Texts ----

QString SVTextTokenObserverImageMetadata::exposureTimeText(double seconds)
{
    // A zero exposure has no reciprocal, and one too short has none that an integer holds.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return QString();
    if (seconds < 1.0) {
        // Adding 0.5 before the cast cuts off the fraction rounds to the nearest integer: 0.004 s
        // gives 250.5 and "1/250s", 0.3 s gives 3.83 and "1/3s".
        const double reciprocal = 1.0 / seconds + 0.5;
        if (!fitsInteger(reciprocal))
            return QString();
        return QStringLiteral("1/%1s").arg(qint64(reciprocal));
    }
    // Infinite and non-positive values are already gone here, so this rejects just the times that
    // are too large. 2.5 passes and becomes "2.5s".
    if (!fitsInteger(seconds))
        return QString();
    return oneFractionDigit(seconds) + QLatin1Char('s');
}

namespace {

// The integer when the fraction is below 0.05, else one fraction digit in single precision, always with a
// point; empty beyond 64-bit integers.
QString wholeOrOneDigit(double value, const QString &prefix, const QString &suffix)
{
    if (!fitsInteger(value))
        return QString();
    const double whole = std::floor(value);
    // 8.04 lies 0.04 above 8 and shows "8"; 5.6 lies 0.6 above 5 and keeps its digit.
    if (value - whole < 0.05)
        return prefix + QString::number(qint64(whole)) + suffix;
    // asprintf does not follow the locale, so the separator stays a point, unlike in
    // oneFractionDigit. A float passed to a variadic function becomes a double anyway; the casts
    // make that explicit.
    return prefix + QString::asprintf("%.1f", double(float(value))) + suffix;
}

} // namespace

QString SVTextTokenObserverImageMetadata::apertureText(double value)
{
    // 2.8 gives "f2.8" and 4.0 gives "f4".
    return wholeOrOneDigit(value, QStringLiteral("f"), QString());
}

QString SVTextTokenObserverImageMetadata::focalLengthText(double millimetres)
{
    return wholeOrOneDigit(millimetres, QString(), QStringLiteral("mm"));
}

// Expects an array and shows its first element: 200 followed by 400 gives "ISO 200". A bare
// number, an empty array or a first element that is not a number gives the empty string, and a
// fraction is cut off.
QString SVTextTokenObserverImageMetadata::isoText(const platform::PlistValue &ratings)
{
    const platform::PlistArray *array = ratings.arrayIf();
    if (!array || array->empty() || !array->front().isNumber())
        return QString();
    const double first = array->front().toReal();
    if (!fitsInteger(first))
        return QString();
    return QStringLiteral("ISO %1").arg(qint64(first));
}

QString SVTextTokenObserverImageMetadata::captureDateText(const QString &exifDate)
{
    // Date and time share one parser, so a text with a valid day but a malformed time shows
    // neither.
    const QDateTime date = exifDateTime(exifDate);
    return date.isValid() ? SVTextTokenDateFormat::mediumDate(date.date()) : QString();
}

QString SVTextTokenObserverImageMetadata::captureTimeText(const QString &exifDate)
{
    const QDateTime date = exifDateTime(exifDate);
    return date.isValid() ? SVTextTokenDateFormat::shortTime(date.time()) : QString();
}

QString SVTextTokenObserverImageAuthor::renderedStringForTokenString() const
{
    return firstStringForKey(metadata(), QString(platform::metadata::authorsKey)).value_or(QString());
}

QString SVTextTokenObserverImageCopyright::renderedStringForTokenString() const
{
    return stringForKeyPath(metadata(), QString(platform::metadata::copyrightKey)).value_or(QString());
}

QString SVTextTokenObserverImageURL::renderedStringForTokenString() const
{
    return firstStringForKey(metadata(), QString(platform::metadata::whereFromsKey)).value_or(QString());
}

QString SVTextTokenObserverImageFilename::renderedStringForTokenString() const
{
    const std::shared_ptr<SVVisualObject> target = targetVisualObject();
    if (!target || !target->originalFileRef())
        return QString();
    // Taken from the original reference, not from the working file that metadata reads, so it
    // shows the name the picture came with. No metadata is needed for it.
    const std::optional<QUrl> url = target->originalFileRef()->url();
    return url ? url->fileName() : QString();
}

QString SVTextTokenObserverImageTitle::renderedStringForTokenString() const
{
    return metadataString(QStringLiteral("{IPTC}.ObjectName")).value_or(QString());
}

QString SVTextTokenObserverImageCaption::renderedStringForTokenString() const
{
    const platform::PlistDictionary values = metadata();
    // A caption that is present but empty still counts as found, and the TIFF description is not
    // tried.
    if (const std::optional<QString> caption = stringForKeyPath(values, QStringLiteral("{IPTC}.Caption/Abstract")))
        return *caption;
    return stringForKeyPath(values, QStringLiteral("{TIFF}.ImageDescription")).value_or(QString());
}

QString SVTextTokenObserverImageCaptureDate::renderedStringForTokenString() const
{
    const platform::PlistDictionary values = metadata();
    // Tried in this order, and the first string present is final: if it does not parse, the token
    // is empty and the later keys are not consulted.
    std::optional<QString> date = stringForKeyPath(values, QStringLiteral("{Exif}.DateTimeOriginal"));
    if (!date)
        date = stringForKeyPath(values, QStringLiteral("{Exif}.DateTimeDigitized"));
    if (!date)
        date = stringForKeyPath(values, QString(platform::metadata::exifCaptureDateKey));
    return date ? captureDateText(*date) : QString();
}

QString SVTextTokenObserverImageCaptureTime::renderedStringForTokenString() const
{
    const platform::PlistDictionary values = metadata();
    // Two keys here, where the capture date has a third. A picture that has just that third key
    // therefore shows a date but no time.
    std::optional<QString> date = stringForKeyPath(values, QStringLiteral("{Exif}.DateTimeOriginal"));
    if (!date)
        date = stringForKeyPath(values, QStringLiteral("{Exif}.DateTimeDigitized"));
    return date ? captureTimeText(*date) : QString();
}

QString SVTextTokenObserverImageExposureTime::renderedStringForTokenString() const
{
    // doubleForKeyPath takes numbers alone, so an exposure stored as the text "1/250" gives the
    // empty string.
    const std::optional<double> seconds = metadataDouble(QStringLiteral("{Exif}.ExposureTime"));
    return seconds ? exposureTimeText(*seconds) : QString();
}

QString SVTextTokenObserverImageAperture::renderedStringForTokenString() const
{
    const platform::PlistDictionary values = metadata();
    std::optional<double> value = doubleForKeyPath(values, QStringLiteral("{Exif}.FNumber"));
    if (!value)
        value = doubleForKeyPath(values, QStringLiteral("{Exif}.ApertureValue"));
    return value ? apertureText(*value) : QString();
}

QString SVTextTokenObserverImageFocalLength::renderedStringForTokenString() const
{
    const platform::PlistDictionary values = metadata();
    // With a 35-millimetre value of 75 and a real focal length of 50 the text is "75mm"; without
    // the first it is "50mm".
    std::optional<double> value = doubleForKeyPath(values, QStringLiteral("{Exif}.FocalLenIn35mmFilm"));
    if (!value)
        value = doubleForKeyPath(values, QStringLiteral("{Exif}.FocalLength"));
    return value ? focalLengthText(*value) : QString();
}

QString SVTextTokenObserverImageISO::renderedStringForTokenString() const
{
    const platform::PlistDictionary values = metadata();
    // The pointer refers into the local dictionary. Passing metadata() directly would leave it
    // dangling once the temporary is destroyed at the end of the statement.
    const platform::PlistValue *ratings = valueForKeyPath(values, QStringLiteral("{Exif}.ISOSpeedRatings"));
    return ratings ? isoText(*ratings) : QString();
}
