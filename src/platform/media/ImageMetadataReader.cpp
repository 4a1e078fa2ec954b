#include "ImageMetadataReader.h"

#include "MetadataImage.h"

#include "platform/foundation/MetadataKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <sys/xattr.h>

namespace platform::media {

namespace {

// A negative index takes the whole value as one string, any other just that component. The bytes
// are read as UTF-8.
QString text(const Exiv2::Value &value, long index = -1)
{
    std::string raw = index < 0 ? value.toString() : value.toString(index);
    // EXIF texts may carry their terminating zeros.
    while (!raw.empty() && raw.back() == '\0')
        raw.pop_back();
    return QString::fromUtf8(raw.data(), qsizetype(raw.size())).trimmed();
}

// A number of an entry; rationals with a zero denominator and values that are not finite give none.
std::optional<double> number(const Exiv2::Value &value, long index = 0)
{
    // Checked first because the component access below needs an index within the value.
    if (index >= value.count())
        return std::nullopt;
    double result = 0.0;
    switch (value.typeId()) {
    case Exiv2::unsignedRational:
        // Read as unsigned: the signed conversion would turn numerators beyond 2^31 negative.
        if (const auto *rationals = dynamic_cast<const Exiv2::URationalValue *>(&value)) {
            const Exiv2::URational rational = rationals->value_.at(size_t(index));
            if (rational.second == 0)
                return std::nullopt;
            // Dividing as doubles keeps the fraction: 1/200 gives 0.005, where integers would give
            // 0.
            result = double(rational.first) / double(rational.second);
            break;
        }
        // Reached when the value has the unsigned type but is not held in the matching class; the
        // generic conversion then serves.
        [[fallthrough]];
    case Exiv2::signedRational: {
        const Exiv2::Rational rational = value.toRational(index);
        if (rational.second == 0)
            return std::nullopt;
        result = double(rational.first) / double(rational.second);
        break;
    }
    // Texts and raw bytes count as no number, even when they spell digits.
    case Exiv2::asciiString:
    case Exiv2::string:
    case Exiv2::undefined:
        return std::nullopt;
    default:
        // This goes through single precision, so integers above 2^24 may come out rounded.
        result = double(value.toFloat(index));
        break;
    }
    return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

// Null when the key is absent or its entry has no components, so callers may read component 0 of
// what they get. The pointer leads into `data` and is good only while that lives unchanged. Exiv2
// throws on a key name it cannot parse.
template <class Data, class Key> const Exiv2::Value *find(const Data &data, const char *name)
{
    const auto entry = data.findKey(Key(name));
    if (entry == data.end() || entry->count() < 1)
        return nullptr;
    return &entry->value();
}

// The key type appears only inside the template, so it cannot be deduced and is spelled out here.
const Exiv2::Value *exifValue(const Exiv2::ExifData &exif, const char *name)
{
    return find<Exiv2::ExifData, Exiv2::ExifKey>(exif, name);
}

// Where an entry of the image-file dictionaries comes from in the EXIF data, and whether it is a text.
struct ExifEntry {
    // The key the value gets in the resulting map.
    const char *name;
    const char *exifKey;
    // Chooses between the text and the number conversion; a value that does not suit the choice is
    // left out.
    bool isText;
};

// ISO ratings are missing here because they form a list, which exifDictionary adds itself.
constexpr ExifEntry exifEntries[] = {
    {"DateTimeOriginal", "Exif.Photo.DateTimeOriginal", true},
    {"DateTimeDigitized", "Exif.Photo.DateTimeDigitized", true},
    {"ExposureTime", "Exif.Photo.ExposureTime", false},
    {"FNumber", "Exif.Photo.FNumber", false},
    {"ApertureValue", "Exif.Photo.ApertureValue", false},
    {"FocalLength", "Exif.Photo.FocalLength", false},
    {"FocalLenIn35mmFilm", "Exif.Photo.FocalLengthIn35mmFilm", false},
    {"LensModel", "Exif.Photo.LensModel", true},
};

constexpr ExifEntry tiffEntries[] = {
    {"ImageDescription", "Exif.Image.ImageDescription", true},
    {"Artist", "Exif.Image.Artist", true},
    {"Copyright", "Exif.Image.Copyright", true},
    {"Make", "Exif.Image.Make", true},
    {"Model", "Exif.Image.Model", true},
    {"DateTime", "Exif.Image.DateTime", true},
};

// The array's length is deduced from the table, so one function serves both and a new row needs no
// other change. An entry that is absent, blank or not a usable number gets no key at all, which
// lets callers take a present key as a real value.
template <size_t count> QVariantMap dictionaryOf(const Exiv2::ExifData &exif, const ExifEntry (&entries)[count])
{
    QVariantMap result;
    for (const ExifEntry &entry : entries) {
        const Exiv2::Value *value = exifValue(exif, entry.exifKey);
        if (!value)
            continue;
        if (entry.isText) {
            if (const QString string = text(*value); !string.isEmpty())
                result.insert(QString::fromLatin1(entry.name), string);
        } else if (const std::optional<double> n = number(*value)) {
            result.insert(QString::fromLatin1(entry.name), *n);
        }
    }
    return result;
}

QVariantMap exifDictionary(const Exiv2::ExifData &exif)
{
    QVariantMap result = dictionaryOf(exif, exifEntries);
    if (const Exiv2::Value *iso = exifValue(exif, "Exif.Photo.ISOSpeedRatings")) {
        QVariantList ratings;
        // One entry can hold several ratings, so each component is read; unusable ones are
        // skipped, and even a single rating ends up in a list.
        for (long index = 0; index < iso->count(); ++index) {
            if (const std::optional<double> n = number(*iso, index))
                ratings.append(*n);
        }
        if (!ratings.isEmpty())
            result.insert(QStringLiteral("ISOSpeedRatings"), ratings);
    }
    return result;
}

// Every IPTC dataset of the key, in file order.
QStringList iptcTexts(const Exiv2::IptcData &iptc, const char *name)
{
    QStringList result;
    const Exiv2::IptcKey key(name);
    // Repeated datasets such as keywords are separate entries under the same key, and a lookup by
    // key would give just one of them.
    for (const Exiv2::Iptcdatum &datum : iptc) {
        if (datum.key() == key.key()) {
            if (const QString string = text(datum.value()); !string.isEmpty())
                result.append(string);
        }
    }
    return result;
}

// The default-language text of an XMP language alternative, or the plain text of another XMP value.
QString xmpText(const Exiv2::XmpData &xmp, const char *name)
{
    const Exiv2::Value *value = find<Exiv2::XmpData, Exiv2::XmpKey>(xmp, name);
    if (!value)
        return QString();
    if (const auto *alternatives = dynamic_cast<const Exiv2::LangAltValue *>(value)) {
        const auto preferred = alternatives->value_.find("x-default");
        // Without a default language the map's first text is taken; an empty map makes this the
        // end, which is tested before it is read.
        const auto chosen = preferred != alternatives->value_.end() ? preferred : alternatives->value_.begin();
        if (chosen == alternatives->value_.end())
            return QString();
        return QString::fromStdString(chosen->second).trimmed();
    }
    return text(*value);
}

// The items of an XMP array as separate texts, in order and without blank ones; an absent property
// gives an empty list.
QStringList xmpTexts(const Exiv2::XmpData &xmp, const char *name)
{
    QStringList result;
    const Exiv2::Value *value = find<Exiv2::XmpData, Exiv2::XmpKey>(xmp, name);
    if (!value)
        return result;
    for (long index = 0; index < value->count(); ++index) {
        if (const QString string = text(*value, index); !string.isEmpty())
            result.append(string);
    }
    return result;
}

// Each field prefers IPTC and turns to its XMP counterpart only when IPTC gives no text, so the
// two are not mixed within a field. Keywords come from IPTC alone.
QVariantMap iptcDictionary(const Exiv2::IptcData &iptc, const Exiv2::XmpData &xmp)
{
    QVariantMap result;
    const auto first = [](const QStringList &list) { return list.isEmpty() ? QString() : list.first(); };
    const auto put = [&result](const QString &key, const QString &value) {
        if (!value.isEmpty())
            result.insert(key, value);
    };
    const QString objectName = first(iptcTexts(iptc, "Iptc.Application2.ObjectName"));
    put(QStringLiteral("ObjectName"), objectName.isEmpty() ? xmpText(xmp, "Xmp.dc.title") : objectName);
    const QString caption = first(iptcTexts(iptc, "Iptc.Application2.Caption"));
    put(QStringLiteral("Caption/Abstract"), caption.isEmpty() ? xmpText(xmp, "Xmp.dc.description") : caption);
    const QString copyright = first(iptcTexts(iptc, "Iptc.Application2.Copyright"));
    put(QStringLiteral("CopyrightNotice"), copyright.isEmpty() ? xmpText(xmp, "Xmp.dc.rights") : copyright);
    // Kept as a list, since a picture can name several creators; one IPTC byline is enough to
    // leave the XMP creators unread.
    QStringList bylines = iptcTexts(iptc, "Iptc.Application2.Byline");
    if (bylines.isEmpty())
        bylines = xmpTexts(xmp, "Xmp.dc.creator");
    if (!bylines.isEmpty())
        result.insert(QStringLiteral("Byline"), bylines);
    const QStringList keywords = iptcTexts(iptc, "Iptc.Application2.Keywords");
    if (!keywords.isEmpty())
        result.insert(QStringLiteral("Keywords"), keywords);
    return result;
}

QString extendedAttribute(const QByteArray &path, const char *name)
{
    char buffer[4096];
    // A value longer than the buffer makes the call fail rather than cut it short, so it counts as
    // absent, like a missing attribute. The bytes carry no terminating zero, hence the explicit
    // size below.
    const ssize_t size = ::getxattr(path.constData(), name, buffer, sizeof buffer);
    if (size <= 0)
        return QString();
    return QString::fromUtf8(buffer, qsizetype(size)).trimmed();
}

} // namespace

QStringList ImageMetadataReader::whereFroms(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    QStringList result;
    // The order is fixed: the origin comes before the referrer, and a lone referrer is then the
    // first item.
    for (const char *name : {"user.xdg.origin.url", "user.xdg.referrer.url"}) {
        if (const QString address = extendedAttribute(encoded, name); !address.isEmpty())
            result.append(address);
    }
    return result;
}

QByteArray ImageMetadataReader::iccProfile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QByteArray();
    try {
        const Exiv2::Image::AutoPtr image = openMetadataImage(path);
        if (!image.get() || !image->iccProfileDefined())
            return QByteArray();
        const Exiv2::DataBuf *profile = image->iccProfile();
        // The profile belongs to the image, which is destroyed on return, so its bytes are copied
        // out here.
        return QByteArray(reinterpret_cast<const char *>(profile->pData_), qsizetype(profile->size_));
    } catch (const std::exception &) {
        return QByteArray();
    }
}

QVariantMap ImageMetadataReader::metadata(const QString &path)
{
    QVariantMap result;
    if (!QFileInfo(path).isFile())
        return result;
    try {
        const Exiv2::Image::AutoPtr image = openMetadataImage(path);
        if (!image.get())
            return result;
        const QVariantMap exif = exifDictionary(image->exifData());
        const QVariantMap tiff = dictionaryOf(image->exifData(), tiffEntries);
        const QVariantMap iptc = iptcDictionary(image->iptcData(), image->xmpData());
        if (!exif.isEmpty())
            result.insert(QString(metadata::exifDictionary), exif);
        if (!tiff.isEmpty())
            result.insert(QString(metadata::tiffDictionary), tiff);
        if (!iptc.isEmpty())
            result.insert(QString(metadata::iptcDictionary), iptc);

        // IPTC or XMP bylines win over the TIFF artist, which becomes a list of one. With bylines
        // A and B and artist C, the authors are A and B.
        QStringList authors = iptc.value(QStringLiteral("Byline")).toStringList();
        if (authors.isEmpty() && tiff.contains(QStringLiteral("Artist")))
            authors.append(tiff.value(QStringLiteral("Artist")).toString());
        if (!authors.isEmpty())
            result.insert(QString(metadata::authorsKey), authors);
        QString copyright = tiff.value(QStringLiteral("Copyright")).toString();
        if (copyright.isEmpty())
            copyright = iptc.value(QStringLiteral("CopyrightNotice")).toString();
        if (!copyright.isEmpty())
            result.insert(QString(metadata::copyrightKey), copyright);
        // The time of taking is preferred, with the time of digitizing as the substitute; the text
        // is passed on as recorded, not parsed.
        QString captured = exif.value(QStringLiteral("DateTimeOriginal")).toString();
        if (captured.isEmpty())
            captured = exif.value(QStringLiteral("DateTimeDigitized")).toString();
        if (!captured.isEmpty())
            result.insert(QString(metadata::exifCaptureDateKey), captured);
    } catch (const std::exception &) {
        // Damaged or foreign metadata counts as none.
        return QVariantMap();
    }
    // These addresses come from the file system, not from the image's own metadata.
    if (const QStringList origins = whereFroms(path); !origins.isEmpty())
        result.insert(QString(metadata::whereFromsKey), origins);
    return result;
}

} // namespace platform::media
