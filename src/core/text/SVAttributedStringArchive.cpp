/*
 * Converts styled texts and colours to keyed archives and back, using the class and key names of
 * Apple's attributed strings. Small KeyedCoding classes each hold one value and know how to write
 * and read it; registerClasses() ties their readers to the archived class names and must run
 * before a text is decoded. Writing goes from archiveObject() through encodeWith() to one
 * attribute dictionary per distinct style, plus packed run lengths. Reading reverses this, and the
 * public readers answer none where decoding throws a standard exception. Font names can also be
 * listed straight from the property list, without decoding the text.
 */
#include "SVAttributedStringArchive.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"

#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <exception>
#include <unordered_map>

using platform::KeyedArchiver;
using platform::KeyedCoding;
using platform::KeyedUnarchiver;
using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Used by both attributeDictionary() and attributesFrom(), so a changed key would make the
// attribute vanish from archives written before the change.
const QString fontKey = QStringLiteral("NSFont");
const QString colorKey = QStringLiteral("NSColor");
const QString backgroundColorKey = QStringLiteral("NSBackgroundColor");
const QString paragraphStyleKey = QStringLiteral("NSParagraphStyle");
const QString kernKey = QStringLiteral("NSKern");

// Bold and italic have no keys of their own: they travel in the PostScript name, from which
// fromName() rebuilds the font. The flags are written but not read back.
class ArchivedFont : public KeyedCoding {
public:
    SVTextFont font;
    QStringList archiveClassChain() const override { return {QStringLiteral("NSFont"), QStringLiteral("NSObject")}; }
    void encodeWith(KeyedArchiver &archiver) const override
    {
        archiver.encode(QStringLiteral("NSName"), font.postScriptName());
        archiver.encode(QStringLiteral("NSSize"), font.pointSize);
        archiver.encode(QStringLiteral("NSfFlags"), qint64(16));
    }
    static std::shared_ptr<KeyedCoding> read(KeyedUnarchiver &coder)
    {
        auto object = std::make_shared<ArchivedFont>();
        const QVariant name = coder.decodeObject(QStringLiteral("NSName"));
        object->font = SVTextFont::fromName(name.toString(), coder.decodeDouble(QStringLiteral("NSSize")));
        return object;
    }
};

// Writes one form, RGB with alpha, but reads several, since archives can hold grey or named
// colours as well.
class ArchivedColor : public KeyedCoding {
public:
    QColor color;
    QStringList archiveClassChain() const override { return {QStringLiteral("NSColor"), QStringLiteral("NSObject")}; }
    void encodeWith(KeyedArchiver &archiver) const override
    {
        // Converted first, so that a colour in another spec such as HSV yields RGB components.
        const QColor rgb = color.toRgb();
        // Nine significant digits are enough for a float to come back unchanged. Opaque red
        // becomes "1 0 0 1".
        const QString components = QStringLiteral("%1 %2 %3 %4")
                                       .arg(rgb.redF(), 0, 'g', 9)
                                       .arg(rgb.greenF(), 0, 'g', 9)
                                       .arg(rgb.blueF(), 0, 'g', 9)
                                       .arg(rgb.alphaF(), 0, 'g', 9);
        archiver.encode(QStringLiteral("NSColorSpace"), qint64(1));
        // The terminating zero byte becomes part of the stored data; numbers() cuts the text there
        // when reading.
        archiver.encodeBytes(QStringLiteral("NSRGB"), components.toLatin1() + '\0');
    }
    // Takes the text up to the first zero byte, or all of it when there is none, and collapses
    // runs of white space before splitting. Parts that are no number are dropped, so "0.5  1"
    // gives 0.5 and 1, and empty data gives an empty list. Callers must check the size.
    static QList<double> numbers(const QByteArray &bytes)
    {
        QList<double> values;
        for (const QByteArray &part :
             bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')).simplified().split(' ')) {
            bool ok = false;
            const double value = part.toDouble(&ok);
            if (ok)
                values.append(value);
        }
        return values;
    }
    static std::shared_ptr<KeyedCoding> read(KeyedUnarchiver &coder)
    {
        auto object = std::make_shared<ArchivedColor>();
        const qint64 space = coder.decodeInteger(QStringLiteral("NSColorSpace"));
        if (space == 1 || space == 2) {
            const QList<double> rgb = numbers(coder.decodeBytes(QStringLiteral("NSRGB")));
            // The alpha is optional: three numbers give an opaque colour, fewer than three leave
            // the colour invalid for the fallback below.
            if (rgb.size() >= 3)
                object->color =
                    QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]), float(rgb.size() > 3 ? rgb[3] : 1.0));
        } else if (space == 3 || space == 4) {
            // One grey level fills all three channels, with an optional alpha behind it: "0.5
            // 0.25" gives a mid grey at a quarter opacity.
            const QList<double> white = numbers(coder.decodeBytes(QStringLiteral("NSWhite")));
            if (!white.isEmpty())
                object->color = QColor::fromRgbF(float(white[0]), float(white[0]), float(white[0]),
                                                 float(white.size() > 1 ? white[1] : 1.0));
        } else if (coder.containsValue(QStringLiteral("NSColor"))) {
            // A named colour carries its look as a nested colour.
            if (const auto nested = coder.decodeObjectOf<ArchivedColor>(QStringLiteral("NSColor")))
                object->color = nested->color;
        }
        // Reached with an invalid colour when the space is unknown or its numbers are missing.
        // Black stands in, so a decoded colour object holds a valid colour.
        if (!object->color.isValid())
            object->color = QColor(Qt::black);
        return object;
    }
};

class ArchivedParagraphStyle : public KeyedCoding {
public:
    SVTextAttributes::ParagraphStyle style;
    QStringList archiveClassChain() const override
    {
        return {QStringLiteral("NSParagraphStyle"), QStringLiteral("NSObject")};
    }
    void encodeWith(KeyedArchiver &archiver) const override
    {
        archiver.encode(QStringLiteral("NSAlignment"), static_cast<qint64>(style.alignment));
        // Written only when set, so that texts without spacing keep their archived form.
        if (style.lineSpacing != 0.0)
            archiver.encode(QStringLiteral("NSLineSpacing"), style.lineSpacing);
        if (style.lineHeightMultiple != 0.0)
            archiver.encode(QStringLiteral("NSLineHeightMultiple"), style.lineHeightMultiple);
    }
    // Keys that are absent leave the style's defaults in place, matching the writer, which omits
    // zero spacings. An alignment outside the known values becomes natural instead of failing the
    // text.
    static std::shared_ptr<KeyedCoding> read(KeyedUnarchiver &coder)
    {
        auto object = std::make_shared<ArchivedParagraphStyle>();
        if (coder.containsValue(QStringLiteral("NSAlignment")))
            object->style.alignment =
                SVTextAttributes::alignmentFromRaw(coder.decodeInteger(QStringLiteral("NSAlignment")))
                    .value_or(SVTextAttributes::Alignment::natural);
        if (coder.containsValue(QStringLiteral("NSLineSpacing")))
            object->style.lineSpacing = coder.decodeDouble(QStringLiteral("NSLineSpacing"));
        if (coder.containsValue(QStringLiteral("NSLineHeightMultiple")))
            object->style.lineHeightMultiple = coder.decodeDouble(QStringLiteral("NSLineHeightMultiple"));
        return object;
    }
};

// Stores seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes
// 0xAC 0x02: its low seven bits are 0x2C, plus 0x80, and 300 >> 7 is 2. The do-while makes 0 take
// one byte, without which the reader would lose count of its pairs.
void appendVarint(QByteArray &bytes, quint64 value)
{
    do {
        quint8 byte = value & 0x7f;
        value >>= 7;
        if (value)
            byte |= 0x80;
        bytes.append(char(byte));
    } while (value);
}

// Reverses appendVarint() and moves `position` past the bytes it reads, also when it fails. It
// answers none when the data ends inside a number or when ten bytes pass without a final one; the
// limit on `shift` keeps the shift below the 64 bits of the value.
std::optional<quint64> readVarint(const QByteArray &bytes, qsizetype &position)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64 && position < bytes.size(); shift += 7) {
        const quint8 byte = quint8(bytes[position++]);
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

// Covers the font, the two colours, the paragraph style and the kern. Unset attributes get no key,
// so that reading leaves them unset again.
QVariantMap attributeDictionary(const SVTextAttributes &attributes)
{
    QVariantMap dictionary;
    if (attributes.font) {
        auto font = std::make_shared<ArchivedFont>();
        font->font = *attributes.font;
        dictionary.insert(fontKey, KeyedArchiver::objectVariant(font));
    }
    const auto addColor = [&dictionary](const QString &key, const std::optional<QColor> &color) {
        if (!color)
            return;
        auto archived = std::make_shared<ArchivedColor>();
        archived->color = *color;
        dictionary.insert(key, KeyedArchiver::objectVariant(archived));
    };
    addColor(colorKey, attributes.foregroundColor);
    addColor(backgroundColorKey, attributes.backgroundColor);
    if (attributes.paragraphStyle) {
        auto style = std::make_shared<ArchivedParagraphStyle>();
        style->style = *attributes.paragraphStyle;
        dictionary.insert(paragraphStyleKey, KeyedArchiver::objectVariant(style));
    }
    if (attributes.kern)
        dictionary.insert(kernKey, *attributes.kern);
    return dictionary;
}

// Attributes of a kind this system does not know are ignored; those it knows must have their class.
SVTextAttributes attributesFrom(const QVariant &value)
{
    // An invalid or foreign variant converts to an empty map, and the result is then a set of
    // empty attributes. A known key holding an object of another class fails its cast and leaves
    // that attribute unset.
    SVTextAttributes attributes;
    const QVariantMap dictionary = value.toMap();
    const auto object = [&dictionary](const QString &key) {
        return KeyedUnarchiver::codingObject(dictionary.value(key));
    };
    if (const auto font = std::dynamic_pointer_cast<ArchivedFont>(object(fontKey)))
        attributes.font = font->font;
    if (const auto color = std::dynamic_pointer_cast<ArchivedColor>(object(colorKey)))
        attributes.foregroundColor = color->color;
    if (const auto color = std::dynamic_pointer_cast<ArchivedColor>(object(backgroundColorKey)))
        attributes.backgroundColor = color->color;
    if (const auto style = std::dynamic_pointer_cast<ArchivedParagraphStyle>(object(paragraphStyleKey)))
        attributes.paragraphStyle = style->style;
    // A kern that is not a number is no kern.
    const QVariant kern = dictionary.value(kernKey);
    if (kern.typeId() == QMetaType::Double || kern.typeId() == QMetaType::LongLong || kern.typeId() == QMetaType::Int)
        attributes.kern = kern.toDouble();
    return attributes;
}

// Hashes what archived attributes hold; equality stays the attributes' own.
struct AttributesHash {
    // Links and other attributes that are not hashed can only cause collisions, which the map
    // settles with the attributes' own comparison. A field added here must be equal whenever the
    // attributes compare equal, or the map would miss entries it holds.
    size_t operator()(const SVTextAttributes &attributes) const
    {
        size_t seed = 0;
        if (attributes.font)
            seed = qHashMulti(seed, attributes.font->family, attributes.font->pointSize, attributes.font->bold,
                              attributes.font->italic);
        // In 8-bit RGB, where colours that compare equal in other specs agree.
        for (const auto &color : {attributes.foregroundColor, attributes.backgroundColor})
            seed = qHashMulti(seed, color.has_value(), color ? color->rgba() : 0u);
        if (attributes.paragraphStyle)
            seed = qHashMulti(seed, int(attributes.paragraphStyle->alignment), attributes.paragraphStyle->lineSpacing,
                              attributes.paragraphStyle->lineHeightMultiple);
        seed = qHashMulti(seed, attributes.kern.has_value(), attributes.kern.value_or(0.0));
        return seed;
    }
};

// The archived form depends on the number of runs: none writes the characters alone, one writes a
// plain dictionary, and more write a list of dictionaries with packed pairs of length and index.
// `plainOnly` in read() stops after the characters.
class ArchivedAttributedString : public KeyedCoding {
public:
    SVAttributedString text;
    bool plainOnly = false;

    QStringList archiveClassChain() const override
    {
        return {QStringLiteral("NSAttributedString"), QStringLiteral("NSObject")};
    }

    void encodeWith(KeyedArchiver &archiver) const override
    {
        archiver.encode(QStringLiteral("NSString"), text.string());
        const std::vector<SVAttributedString::Run> &runs = text.runs();
        // A single style covers the whole text, so no run data is needed; read() recognises this
        // form by the dictionary in place of a list.
        if (runs.size() == 1) {
            archiver.encode(QStringLiteral("NSAttributes"), QVariant(attributeDictionary(runs.front().attributes)));
            return;
        }
        QVariantList dictionaries;
        std::unordered_map<SVTextAttributes, qsizetype, AttributesHash> distinct;
        QByteArray info;
        // Each distinct style is stored once and referred to by index. Runs of 3 in style A, 2 in
        // B and 4 in A give the list A, B and the numbers 3 0 2 1 4 0.
        for (const SVAttributedString::Run &run : runs) {
            auto found = distinct.find(run.attributes);
            if (found == distinct.end()) {
                // The index is the list's size before the dictionary is appended, so the two steps
                // must stay in this order.
                found = distinct.emplace(run.attributes, dictionaries.size()).first;
                dictionaries.append(attributeDictionary(run.attributes));
            }
            const qsizetype index = found->second;
            appendVarint(info, quint64(run.length));
            appendVarint(info, quint64(index));
        }
        if (runs.empty())
            return;
        archiver.encode(QStringLiteral("NSAttributes"), QVariant(dictionaries));
        archiver.encode(QStringLiteral("NSAttributeInfo"), QVariant(info));
    }

    static std::shared_ptr<KeyedCoding> read(KeyedUnarchiver &coder, bool plainOnly)
    {
        auto object = std::make_shared<ArchivedAttributedString>();
        const QVariant string = coder.decodeObject(QStringLiteral("NSString"));
        // Tested before converting, because toString() would turn some other types into text and
        // let a broken archive pass.
        if (string.typeId() != QMetaType::QString)
            throw platform::CodingError(platform::CodingError::Kind::typeMismatch,
                                        QStringLiteral("the text's characters are no string"));
        const QString characters = string.toString();
        // Returns before the attributes are decoded, so a plain read needs no fonts or colours. An
        // empty text has nothing for attributes to cover.
        if (plainOnly || characters.isEmpty()) {
            object->text = SVAttributedString(characters);
            return object;
        }
        const QVariant attributes = coder.decodeObject(QStringLiteral("NSAttributes"));
        // One dictionary styles all the characters; with no attributes at all, attributesFrom()
        // answers empty ones.
        if (attributes.typeId() == QMetaType::QVariantMap || !attributes.isValid()) {
            object->text = SVAttributedString(characters, attributesFrom(attributes));
            return object;
        }
        const QVariantList dictionaries = attributes.toList();
        // Names its own allowed class, as NSData is not in the list of allowedClasses().
        const QByteArray info =
            coder.decodeObject(QStringLiteral("NSAttributeInfo"), {QStringLiteral("NSData")}).toByteArray();
        qsizetype position = 0;
        qsizetype covered = 0;
        while (position < info.size() && covered < characters.size()) {
            // The length has to be read before the index, as both calls advance the same position.
            const std::optional<quint64> length = readVarint(info, position);
            const std::optional<quint64> index = readVarint(info, position);
            // An index must name an entry of the list. It is compared unsigned, before the cast,
            // so a huge number cannot turn negative and slip through.
            if (!length || !index || *index >= quint64(dictionaries.size()))
                throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                            QStringLiteral("the text's runs do not fit its characters"));
            // The runs count the characters as stored; the list reader takes U+0000 out of them, so the
            // runs may reach past the end, and the last ones are cut there.
            const qsizetype taken = qsizetype(std::min(*length, quint64(characters.size() - covered)));
            object->text.append(characters.mid(covered, taken), attributesFrom(dictionaries[qsizetype(*index)]));
            covered += taken;
        }
        // Characters that the runs do not reach are kept without attributes: 5 characters with a
        // single run of 3 leave the last 2 plain.
        if (covered < characters.size())
            object->text.append(characters.mid(covered));
        return object;
    }
};

// Decides which reader handles which archived class. The mutable variants share the readers of
// their base classes, so both kinds decode alike.
void registerClasses(KeyedUnarchiver &coder, bool plainOnly)
{
    // Captures the flag by value, since the coder calls this reader after the function has
    // returned.
    const auto string = [plainOnly](KeyedUnarchiver &reader) {
        return ArchivedAttributedString::read(reader, plainOnly);
    };
    coder.setClass({QStringLiteral("NSAttributedString")}, string);
    coder.setClass({QStringLiteral("NSMutableAttributedString"), QStringLiteral("NSAttributedString")}, string);
    coder.setClass({QStringLiteral("NSFont")}, &ArchivedFont::read);
    coder.setClass({QStringLiteral("NSColor")}, &ArchivedColor::read);
    coder.setClass({QStringLiteral("NSParagraphStyle")}, &ArchivedParagraphStyle::read);
    coder.setClass({QStringLiteral("NSMutableParagraphStyle"), QStringLiteral("NSParagraphStyle")},
                   &ArchivedParagraphStyle::read);
}

// Shared by the full and the plain reading. The plain one allows just the text's own class and
// strings, which is enough as its reader leaves the attributes alone. Empty data, a root of
// another class and a standard exception during decoding all answer none.
std::optional<SVAttributedString> readArchive(const QByteArray &data, bool plainOnly)
{
    if (data.isEmpty())
        return std::nullopt;
    try {
        KeyedUnarchiver coder(data, plainOnly
                                        ? QStringList{QStringLiteral("NSAttributedString"), QStringLiteral("NSString")}
                                        : SVAttributedStringArchive::allowedClasses());
        registerClasses(coder, plainOnly);
        const auto root = std::dynamic_pointer_cast<ArchivedAttributedString>(
            KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
        if (!root)
            return std::nullopt;
        return root->text;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

// Built on the first call and kept, so the returned reference stays valid.
const QStringList &SVAttributedStringArchive::allowedClasses()
{
    static const QStringList classes{QStringLiteral("NSAttributedString"),
                                     QStringLiteral("NSDictionary"),
                                     QStringLiteral("NSArray"),
                                     QStringLiteral("NSString"),
                                     QStringLiteral("NSNumber"),
                                     QStringLiteral("NSColor"),
                                     QStringLiteral("NSFont"),
                                     QStringLiteral("NSParagraphStyle")};
    return classes;
}

QVariant SVAttributedStringArchive::archiveObject(const SVAttributedString &text)
{
    auto root = std::make_shared<ArchivedAttributedString>();
    // Only what reads back is written: an archive with a link or an attachment could not be read at all.
    for (const SVAttributedString::Run &run : text.runs()) {
        // The copy grows by exactly the characters taken, so its length is also the position in
        // the source. This holds even when two runs that differed only in a dropped attribute
        // merge in the copy.
        const qsizetype start = root->text.length();
        root->text.append(text.string().mid(start, run.length), run.attributes.archivable());
    }
    return KeyedArchiver::objectVariant(root);
}

// Reads a text nested in an archive that the caller is already decoding, so the readers are
// registered on the caller's coder. A missing key and a text that fails to decode both answer
// none.
std::optional<SVAttributedString> SVAttributedStringArchive::decodeObject(KeyedUnarchiver &coder, const QString &key)
{
    if (!coder.containsValue(key))
        return std::nullopt;
    try {
        registerClasses(coder, false);
        const auto text = std::dynamic_pointer_cast<ArchivedAttributedString>(
            KeyedUnarchiver::codingObject(coder.decodeObject(key, allowedClasses())));
        if (!text)
            return std::nullopt;
        return text->text;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Exceptions from the archiver pass through to the caller here; deepCopy() catches the standard
// ones.
QByteArray SVAttributedStringArchive::archivedData(const SVAttributedString &text)
{
    return KeyedArchiver::archivedData(archiveObject(text));
}

std::optional<SVAttributedString> SVAttributedStringArchive::fromArchivedData(const QByteArray &data)
{
    return readArchive(data, false);
}

// Goes through the same archive reader with the attributes left out, so a text whose fonts or
// colours would not decode can still give its characters.
std::optional<QString> SVAttributedStringArchive::plainStringInArchivedData(const QByteArray &data)
{
    const std::optional<SVAttributedString> text = readArchive(data, true);
    if (!text)
        return std::nullopt;
    return text->string();
}

// Scans the archive's object table instead of decoding it, so the names come out as stored, in
// table order and without repeats, whatever fonts are installed. Data that does not parse gives an
// empty list.
QStringList SVAttributedStringArchive::usedFontNames(const QByteArray &data)
{
    QStringList names;
    QSet<QString> seen;
    try {
        const PlistValue archive = platform::PropertyList::read(data);
        const PlistValue *objects = archive.toDictionary().find(QStringLiteral("$objects"));
        if (!objects || !objects->arrayIf())
            return names;
        const platform::PlistArray &table = *objects->arrayIf();
        // Follows a reference into the table. Anything that is no reference, or points past the
        // end, answers null, which the callers test.
        const auto at = [&table](const PlistValue *reference) -> const PlistValue * {
            if (!reference || reference->type() != PlistValue::Type::uid || reference->toUid().value >= table.size())
                return nullptr;
            return &table[reference->toUid().value];
        };
        for (const PlistValue &object : table) {
            const PlistDictionary *fields = object.dictionaryIf();
            if (!fields || !fields->contains(QStringLiteral("NSName")))
                continue;
            // Having an NSName is not enough, so the class record is followed too. For an entry
            // with NSName pointing to 4 and $class to 5, entry 5 must carry the class name NSFont
            // and entry 4 the string to report.
            const PlistValue *classEntry = at(fields->find(QStringLiteral("$class")));
            const PlistDictionary *classFields = classEntry ? classEntry->dictionaryIf() : nullptr;
            if (!classFields || classFields->value(QStringLiteral("$classname")).toString() != QLatin1String("NSFont"))
                continue;
            const PlistValue *name = at(fields->find(QStringLiteral("NSName")));
            if (name && name->stringIf() && !seen.contains(*name->stringIf())) {
                seen.insert(*name->stringIf());
                names.append(*name->stringIf());
            }
        }
    } catch (const std::exception &) {
    }
    return names;
}

// An invalid colour gives empty data, which colorFromArchivedData() turns back into none. Were it
// archived, it would read back as a colour. Failures also give empty data.
QByteArray SVAttributedStringArchive::archivedColorData(const QColor &color)
{
    if (!color.isValid())
        return QByteArray();
    try {
        auto archived = std::make_shared<ArchivedColor>();
        archived->color = color;
        return KeyedArchiver::archivedData(KeyedArchiver::objectVariant(archived));
    } catch (const std::exception &) {
        return QByteArray();
    }
}

// Allows colours only. None means that no colour object was decoded; one whose components are
// unreadable still answers black, through ArchivedColor::read().
std::optional<QColor> SVAttributedStringArchive::colorFromArchivedData(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    try {
        KeyedUnarchiver coder(data, {QStringLiteral("NSColor")});
        coder.setClass({QStringLiteral("NSColor")}, &ArchivedColor::read);
        const auto root = std::dynamic_pointer_cast<ArchivedColor>(
            KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
        if (!root)
            return std::nullopt;
        return root->color;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Copies by writing an archive and reading it back, so the copy holds just what an archive
// carries: links and attachments are gone, and fonts are rebuilt from their names. A failure on
// either way gives an empty text.
SVAttributedString SVAttributedStringArchive::deepCopy(const SVAttributedString &text)
{
    try {
        return fromArchivedData(archivedData(text)).value_or(SVAttributedString());
    } catch (const std::exception &) {
        return SVAttributedString();
    }
}
