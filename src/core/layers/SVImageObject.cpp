/*
 * Holds an image layer's file facts (size and orientation), its point of interest and its
 * deflicker settings, and moves them through three stored forms: structured, property list and
 * keyed archive. The facts can be filled in by an asynchronous load, so they are read and replaced
 * under a lock. When a stored form lacks them, the reader notes that a load is due. The load
 * starts once a shared pointer owns the object and a document is known, which is why each call
 * that links the layer to its surroundings tries again.
 */
#include "SVImageObject.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/ValueHelpers.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/PdfFacts.h"

#include <QFileInfo>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Key = SVImageObject::Key;
using Mode = SVImageObject::DeflickerMode;

// toString() uses a key's number as the index and keyFromString() does the reverse, so the order
// must match the Key enum. The names are written into stored documents, and a renamed one would no
// longer be found in them.
constexpr std::array<const char *, 6> keyNames{"imageWidth", "imageHeight",   "imageOrientation",
                                               "imagePOI",   "deflickerMode", "deflickerBlur"};

constexpr int maxThumbnailPixels = 256;
// A PDF layer's size is its first page at this many pixels to the point; its thumbnail is drawn at the
// smaller scale.
constexpr double pdfSizeScale = 3.0;
constexpr double pdfThumbnailScale = 2.5;

bool isPDF(const QString &type)
{
    return SVTypeIdentifier::conforms(type, SVTypeIdentifier::pdf);
}

// The file's type identifier, none when the file is missing or its type cannot be told.
std::optional<QString> contentType(const std::optional<QUrl> &url)
{
    // An unset address, a remote one, a folder and a missing file all end here, so callers have
    // one case to handle.
    if (!url || !url->isLocalFile() || !QFileInfo(url->toLocalFile()).isFile())
        return std::nullopt;
    return SVTypeIdentifier::forFile(url->toLocalFile());
}

// The pixel layouts the renderers take as they are: alpha or padding last.
bool hasAllowedAlphaLayout(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
        return true;
    default:
        return false;
    }
}

} // namespace

QString toString(SVImageObject::Key key)
{
    return QString::fromLatin1(keyNames[static_cast<std::size_t>(key)]);
}

std::optional<SVImageObject::Key> SVImageObject::keyFromString(const QString &text)
{
    for (std::size_t index = 0; index < keyNames.size(); ++index) {
        if (text == QLatin1String(keyNames[index]))
            return static_cast<Key>(index);
    }
    return std::nullopt;
}

// Guards the cast against numbers from stored documents or property edits. The check relies on off
// being the lowest mode and automatic the highest.
std::optional<SVImageObject::DeflickerMode> SVImageObject::DeflickerValues::modeFromRaw(qint64 raw)
{
    if (raw < static_cast<qint64>(Mode::off) || raw > static_cast<qint64>(Mode::automatic))
        return std::nullopt;
    return static_cast<Mode>(raw);
}

// The first value tells whether to use mipmaps, the second is the blur. In automatic mode a still
// image gets no mipmaps, but the blur value is returned all the same.
std::pair<bool, double> SVImageObject::DeflickerValues::mipmapParams(bool isAnimated) const
{
    switch (mode) {
    case Mode::off:
        return {false, 0.0};
    case Mode::manual:
        return {mipmapForManualMode(), blurForManualMode()};
    case Mode::automatic:
        return {isAnimated, blurForAutomaticMode};
    }
    return {false, 0.0};
}

// Construction

SVImageObject::SVImageObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVImageObject(document, parent, Mode::automatic)
{
}

// The default mode is kept in a member as well as applied, because the three readers reset the
// deflicker values to it before they look at what is stored.
SVImageObject::SVImageObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent, DeflickerMode defaultMode)
    : SVVisualObject(document, parent), m_defaultDeflickerMode(defaultMode)
{
    registerArchiveClass();
    m_deflickerValues.mode = defaultMode;
}

SVImageObject::SVImageObject(const platform::StructuredDecoder &decoder) : SVImageObject(decoder, Mode::automatic)
{
}

// The reader runs inside the constructor, when no shared pointer owns the object yet. A load it
// finds necessary therefore stays pending until a later setDocument(), setParent() or
// setParentOfChildObjects(). The same holds for the property-list and archive constructors below.
SVImageObject::SVImageObject(const platform::StructuredDecoder &decoder, DeflickerMode defaultMode)
    : SVVisualObject(decoder), m_defaultDeflickerMode(defaultMode)
{
    readStructured(decoder);
}

SVImageObject::SVImageObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVImageObject(plist, document, parent, Mode::automatic)
{
}

SVImageObject::SVImageObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent, DeflickerMode defaultMode)
    : SVVisualObject(plist, document, parent), m_defaultDeflickerMode(defaultMode)
{
    readPlist(plist, document);
}

SVImageObject::SVImageObject(platform::KeyedUnarchiver &coder) : SVImageObject(coder, Mode::automatic)
{
}

SVImageObject::SVImageObject(platform::KeyedUnarchiver &coder, DeflickerMode defaultMode)
    : SVVisualObject(coder), m_defaultDeflickerMode(defaultMode)
{
    readArchive(coder);
}

SVImageObject::~SVImageObject() = default;

// The table is built once, on the first call, on top of the base class's. The property names must
// match those the setters announce, and the offered numbers are the raw modes that
// setDeflickerMode() takes.
const platform::PropertyTable &SVImageObject::staticPropertyTable()
{
    using I = SVImageObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<I>(SVVisualObject::staticPropertyTable())
            .property(QStringLiteral("deflickerMode"), &I::deflickerMode, &I::setDeflickerMode)
            .offering({{0, QStringLiteral("Deflicker.none")},
                       {1, QStringLiteral("Deflicker.manual")},
                       {2, QStringLiteral("Deflicker.automatic")}})
            .property(QStringLiteral("deflickerBlur"), &I::deflickerBlur, &I::setDeflickerBlur)
            .ranging(0.0, 2.0)
            .inUnit(QStringLiteral("\u00D7"))
            .property(QStringLiteral("effectiveDeflickerBlur"), &I::effectiveDeflickerBlur,
                      &I::setEffectiveDeflickerBlur)
            .ranging(0.0, 2.0)
            .inUnit(QStringLiteral("\u00D7"))
            .readOnly(QStringLiteral("deflickerLowpassEnabled"), &I::deflickerLowpassEnabled,
                      {QStringLiteral("deflickerMode")})
            .build();
    return table;
}

const platform::PropertyTable &SVImageObject::propertyTable() const
{
    return staticPropertyTable();
}

// Values

std::optional<SVImageObject::ImageValues> SVImageObject::imageValues() const
{
    // Returns a copy made under the lock, so a caller never gets the size of one load with the
    // orientation of another.
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_imageValues;
}

void SVImageObject::setImageValues(const std::optional<ImageValues> &values)
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    m_imageValues = values;
}

// Neither checks locked() nor registers an undo step, unlike setDeflickerMode().
void SVImageObject::setImagePOI(const std::optional<QPointF> &point)
{
    m_imagePOI = point;
    publishObjectWillChange();
}

void SVImageObject::setDeflickerMode(qint64 mode)
{
    const std::optional<Mode> newMode = DeflickerValues::modeFromRaw(mode);
    // An unknown number or the mode already set ends here, so neither leaves an empty undo step.
    if (locked() || !newMode || mode == deflickerMode())
        return;
    publishObjectWillChange();
    const qint64 old = deflickerMode();
    willChangeValue(QStringLiteral("deflickerMode"));
    m_deflickerValues.mode = *newMode;
    didChangeValue(QStringLiteral("deflickerMode"));
    // Undo goes through this same setter, which registers the opposite step in turn and so
    // provides the redo.
    registerUndo(QStringLiteral("deflickerMode"),
                 [old](SVModelObject &target) { static_cast<SVImageObject &>(target).setDeflickerMode(old); });
}

void SVImageObject::setDeflickerBlur(double blur)
{
    genericSet(QStringLiteral("deflickerBlur"), blur, m_deflickerValues.blur);
}

// Changing the mode leaves the stored blur alone. A manual blur of 1.5 reads as 0 while the mode
// is off and is 1.5 again on the return to manual.
double SVImageObject::effectiveDeflickerBlur() const
{
    switch (m_deflickerValues.mode) {
    case Mode::off:
        return 0.0;
    case Mode::manual:
        return m_deflickerValues.blur;
    case Mode::automatic:
        return DeflickerValues::blurForAutomaticMode;
    }
    return 0.0;
}

void SVImageObject::workingFileRefDidChange()
{
    if (creditsFollowWorkingFile())
        updateImageCredits();
}

// Facts of the file

void SVImageObject::loadAsyncValuesFrom(const QUrl &url)
{
    // Each early return leaves the earlier values in place, so a file that goes missing does not
    // wipe a size read from a document.
    const std::optional<QString> type = contentType(url);
    if (!type)
        return;
    // A page of 612 by 792 points is recorded as 1836 by 2376. A page size that cannot be read
    // changes nothing.
    if (isPDF(*type)) {
        // A PDF has no orientation of its own.
        if (const std::optional<QSizeF> page = platform::media::PdfFacts::pageSize(url.toLocalFile()))
            setImageValues(ImageValues{*page * pdfSizeScale, 0});
        return;
    }
    // A file the reader cannot open keeps what was known.
    const platform::media::ImageFacts facts = platform::media::ImageFactsReader::facts(url.toLocalFile());
    if (!facts.isReadable())
        return;
    setImageValues(ImageValues{QSizeF(facts.pixelSize), facts.orientation});
}

// Can block: without known values it asks for a load and waits for it. The result may still be
// none, for instance when the file is missing, and the next call then tries again. Must not be
// called with asyncValuesLock() held, as imageValues() takes that lock itself.
std::optional<SVImageObject::ImageValues> SVImageObject::loadedImageValues() const
{
    if (std::optional<ImageValues> values = imageValues())
        return values;
    // The cast lets a const getter start the load.
    const_cast<SVImageObject *>(this)->loadAsyncValuesWith(document());
    waitForAsyncValues();
    return imageValues();
}

// Goes through loadedImageValues() and so may wait for the file; 0 by 0 means that the size is not
// known.
QSizeF SVImageObject::size() const
{
    const std::optional<ImageValues> values = loadedImageValues();
    return values ? values->size : QSizeF(0.0, 0.0);
}

qint64 SVImageObject::orientation() const
{
    const std::optional<ImageValues> values = loadedImageValues();
    return values ? values->orientation : 0;
}

// Judged by the file's type and not by its pixels: an opaque PNG still answers true. Without a
// file or a recognisable type the answer is false.
bool SVImageObject::allowTransparency() const
{
    const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef();
    if (!fileRef)
        return false;
    const std::optional<QString> type = contentType(fileRef->url());
    return type && !SVTypeIdentifier::conforms(*type, QStringLiteral("public.jpeg"));
}

// Works from the source it is given and reads none of the layer's own members, so it needs no lock
// here.
std::optional<QImage> SVImageObject::createThumbnail(const ThumbnailSource &source) const
{
    const std::optional<QUrl> &url = source.workingFileURL;
    const std::optional<QString> type = contentType(url);
    if (!url || !QFileInfo(url->toLocalFile()).isReadable() || !type)
        return std::nullopt;
    // Page index 0 is the first page. At this scale a page of 612 by 792 points comes out as 1530
    // by 1980, and the pixel limit for other images is not applied.
    if (isPDF(*type))
        return platform::media::PdfFacts::renderPage(url->toLocalFile(), 0, pdfThumbnailScale);

    std::optional<QImage> image = platform::media::ImageFactsReader::thumbnail(url->toLocalFile(), maxThumbnailPixels);
    if (!image || hasAllowedAlphaLayout(*image))
        return image;
    // The conversion gives a null image when it fails, which is turned into none so that callers
    // have a single failure to test.
    QImage converted = image->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return converted.isNull() ? std::nullopt : std::optional<QImage>(std::move(converted));
}

// Links

void SVImageObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // The base class stores the link first, as startLoadAfterReading() may ask document() for it.
    // The two methods below keep the same order.
    SVVisualObject::setDocument(document);
    startLoadAfterReading();
}

void SVImageObject::setParentOfChildObjects()
{
    SVVisualObject::setParentOfChildObjects();
    startLoadAfterReading();
}

void SVImageObject::setParent(const std::shared_ptr<platform::Object> &parent)
{
    SVVisualObject::setParent(parent);
    startLoadAfterReading();
}

void SVImageObject::startLoadAfterReading()
{
    // Inside a constructor weak_from_this() is still empty. Returning without clearing the flag
    // keeps the request for the next call.
    if (!m_loadAfterReading || weak_from_this().expired())
        return;
    // The document named by the reader comes first, then the one the layer is linked to. With
    // neither, the request stays pending.
    std::shared_ptr<SVDocument> owner = m_loadAfterReadingDocument.lock();
    if (!owner)
        owner = document();
    if (!owner)
        return;
    // The flag is cleared before the load is asked for, so that later link calls do not start a
    // second one.
    m_loadAfterReading = false;
    m_loadAfterReadingDocument.reset();
    loadAsyncValuesWith(owner);
}

// Stored form

void SVImageObject::readStoredFacts(std::optional<double> width, std::optional<double> height,
                                    std::optional<qint64> orientation)
{
    // All three or nothing: a partial record is loaded again from the file.
    if (width && height && orientation)
        m_imageValues = ImageValues{QSizeF(*width, *height), *orientation};
    // A width of 800 and a height of 600 without an orientation therefore count as unknown, and a
    // load is noted as due.
    m_loadAfterReading = !m_imageValues;
}

void SVImageObject::encode(platform::StructuredEncoder &encoder) const
{
    SVVisualObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    // Uses imageValues() and not loadedImageValues(), so that saving never waits for a file. The
    // three facts are written together because readStoredFacts() accepts nothing less.
    if (const std::optional<ImageValues> values = imageValues()) {
        container.encode(Key::imageWidth, values->size.width());
        container.encode(Key::imageHeight, values->size.height());
        container.encode(Key::imageOrientation, values->orientation);
    }
    if (m_imagePOI)
        container.encode(Key::imagePOI, std::vector<double>{m_imagePOI->x(), m_imagePOI->y()});
    container.encode(Key::deflickerMode, deflickerMode());
    container.encode(Key::deflickerBlur, m_deflickerValues.blur);
}

void SVImageObject::readStructured(const platform::StructuredDecoder &decoder)
{
    // Starts from the defaults, so an absent or unknown mode leaves the layer's default mode in
    // place.
    m_deflickerValues = DeflickerValues{m_defaultDeflickerMode, 1.0};
    const platform::KeyedDecodingContainer container = decoder.container();
    readStoredFacts(container.decodeIfPresent<double>(toString(Key::imageWidth)),
                    container.decodeIfPresent<double>(toString(Key::imageHeight)),
                    container.decodeIfPresent<qint64>(toString(Key::imageOrientation)));
    // The document is held weakly, so a pending load does not keep it alive.
    if (m_loadAfterReading)
        m_loadAfterReadingDocument = codingDocumentIn(decoder.userInfo());
    // Nothing is requested when the reader carries no document.
    m_loadAfterReading = m_loadAfterReading && !m_loadAfterReadingDocument.expired();
    if (const auto point = container.decodeIfPresent<std::vector<double>>(toString(Key::imagePOI))) {
        // A point with the wrong count of numbers fails the whole read, whereas an unknown
        // deflicker mode below is passed over.
        if (point->size() != 2)
            throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                        QStringLiteral("imagePOI: expected a point of two numbers"));
        m_imagePOI = QPointF((*point)[0], (*point)[1]);
    }
    if (const auto raw = container.decodeIfPresent<qint64>(toString(Key::deflickerMode))) {
        if (const std::optional<Mode> mode = DeflickerValues::modeFromRaw(*raw))
            m_deflickerValues.mode = *mode;
    }
    // Unlike the property-list and archive roads, which keep the starting blur, a missing key is no blur.
    m_deflickerValues.blur = container.decodeIfPresent<double>(toString(Key::deflickerBlur)).value_or(0.0);
    startLoadAfterReading();
}

// Goes through the constructor without a mode, so the copy starts from automatic before the stored
// mode is applied.
std::shared_ptr<SVModelObject> SVImageObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVImageObject>(decoder);
}

// The point of interest is not part of this form, and readPlist() does not look for it; the
// structured and archive forms carry it.
platform::PlistDictionary SVImageObject::plist() const
{
    platform::PlistDictionary dictionary = SVVisualObject::plist();
    if (const std::optional<ImageValues> values = imageValues()) {
        dictionary.insert(toString(Key::imageWidth), values->size.width());
        dictionary.insert(toString(Key::imageHeight), values->size.height());
        dictionary.insert(toString(Key::imageOrientation), values->orientation);
    }
    dictionary.insert(toString(Key::deflickerMode), deflickerMode());
    dictionary.insert(toString(Key::deflickerBlur), m_deflickerValues.blur);
    return dictionary;
}

void SVImageObject::readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document)
{
    m_deflickerValues = DeflickerValues{m_defaultDeflickerMode, 1.0};
    const auto number = [&plist](Key key) { return plist.decodeIfPresent<double>(key); };
    const auto integer = [&plist](Key key) { return plist.decodeNumberIfPresent<qint64>(key); };
    readStoredFacts(number(Key::imageWidth), number(Key::imageHeight), integer(Key::imageOrientation));
    // Here the document is passed in directly. Without one the pending load is dropped, and later
    // link calls will not start it.
    m_loadAfterReadingDocument = document;
    m_loadAfterReading = m_loadAfterReading && document;
    if (const std::optional<qint64> raw = integer(Key::deflickerMode)) {
        if (const std::optional<Mode> mode = DeflickerValues::modeFromRaw(*raw))
            m_deflickerValues.mode = *mode;
    }
    // An absent blur keeps the 1.0 set at the top of this method.
    m_deflickerValues.blur = number(Key::deflickerBlur).value_or(m_deflickerValues.blur);
    startLoadAfterReading();
}

void SVImageObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVVisualObject::encodeWith(archiver);
    if (const std::optional<ImageValues> values = imageValues()) {
        archiver.encode(Key::imageWidth, values->size.width());
        archiver.encode(Key::imageHeight, values->size.height());
        archiver.encode(Key::imageOrientation, values->orientation);
    }
    // The archive holds the point as text, which readArchive() turns back with pointFromString(),
    // while the structured form uses an array of two numbers.
    if (m_imagePOI)
        archiver.encode(toString(Key::imagePOI), platform::pointString(*m_imagePOI));
    archiver.encode(Key::deflickerMode, deflickerMode());
    archiver.encode(Key::deflickerBlur, m_deflickerValues.blur);
}

void SVImageObject::readArchive(platform::KeyedUnarchiver &coder)
{
    m_deflickerValues = DeflickerValues{m_defaultDeflickerMode, 1.0};
    // Only numbers count; width and height are read as whole numbers.
    const auto integer = [&coder](Key key) { return coder.decodeIfPresent<qint64>(key); };
    // readStoredFacts() takes the size as floating point, so the whole numbers are widened while
    // absent ones stay absent.
    const auto asDouble = [](std::optional<qint64> value) {
        return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
    };
    readStoredFacts(asDouble(integer(Key::imageWidth)), asDouble(integer(Key::imageHeight)),
                    integer(Key::imageOrientation));
    if (const std::optional<QString> point = coder.decodeIfPresent<QString>(Key::imagePOI))
        m_imagePOI = platform::pointFromString(*point);
    if (const std::optional<qint64> raw = integer(Key::deflickerMode)) {
        if (const std::optional<Mode> mode = DeflickerValues::modeFromRaw(*raw))
            m_deflickerValues.mode = *mode;
    }
    m_deflickerValues.blur = coder.decodeIfPresent<double>(Key::deflickerBlur).value_or(m_deflickerValues.blur);
    // No document is remembered on this route and the request is not dropped, so the load waits
    // until document() has an answer.
    startLoadAfterReading();
}

// Lists the more derived class before its base, in the same order as the names in
// registerArchiveClass(). The check avoids a double entry when the base class already supplies the
// name.
QStringList SVImageObject::archiveClassChain() const
{
    QStringList chain = SVVisualObject::archiveClassChain();
    if (!chain.contains(QStringLiteral("SVImageObject")))
        chain.insert(chain.indexOf(QStringLiteral("SVVisualObject")), QStringLiteral("SVImageObject"));
    return chain;
}

// The static variable makes the registration run once however many layers are created. The comma
// expression only supplies a value to initialise it with.
void SVImageObject::registerArchiveClass()
{
    static const bool registered =
        (SVModelObject::registerArchiveClass<SVImageObject>(
             {QStringLiteral("SVImageObject"), QStringLiteral("SVVisualObject"), QStringLiteral("SVMediaObject"),
              QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
         true);
    Q_UNUSED(registered);
}
