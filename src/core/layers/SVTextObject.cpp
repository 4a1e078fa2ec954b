/*
 * Draws a styled text into a bitmap, keeps that bitmap together with its scale, and stores it as a
 * PNG that serves as the layer's working file. The setters ask for UpdateOptions::bitmapImage,
 * which update() answers with a throttled render: the input is gathered from the layer, drawn on
 * the serial queue, then stored and published on the main queue, which also starts the file write.
 * Generation numbers make a late drawing lose to a newer one. Text read with missing fonts is
 * held: it is neither changed nor drawn until the layer is unlocked.
 */
#include "SVTextObject.h"

#include "document/SVDocument.h"
#include "document/SVDocumentFileWriter.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "model/SVColor.h"
#include "model/SVPoint.h"
#include "slideshow/SVSettings.h"
#include "text/SVAttributedStringArchive.h"
#include "text/SVLocalizedStringParser.h"
#include "text/SVRTFCodec.h"
#include "text/SVTextBitmap.h"
#include "text/SVTextFont.h"
#include "tokens/SVTextTokenObserver.h"
#include "tokens/SVTextTokenObserverAudio.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UndoManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <typeinfo>

using platform::PlistDictionary;
using platform::PlistValue;

// These names are the entry keys of the structured, plist and keyed forms alike, so changing one
// makes the entry unreadable in documents already stored.
QString toString(SVTextObject::Key key)
{
    switch (key) {
    case SVTextObject::Key::text:
        return QStringLiteral("text");
    case SVTextObject::Key::attributedString:
        return QStringLiteral("attributedString");
    case SVTextObject::Key::width:
        return QStringLiteral("width");
    case SVTextObject::Key::cachedImageScale:
        return QStringLiteral("cachedImageScale");
    case SVTextObject::Key::cachedImageFile:
        return QStringLiteral("cachedImageFile");
    case SVTextObject::Key::cachedImageFillColor:
        return QStringLiteral("cachedImageFillColor");
    }
    // A key without a case above ends here with an empty name.
    return QString();
}

namespace {

using Key = SVTextObject::Key;

// Readers and setters both pass widths through here: 320.0 stays, while 0.0, -5.0, NaN and
// infinity become none, which stands for a text without a width of its own.
std::optional<double> positive(const std::optional<double> &width)
{
    if (width && std::isfinite(*width) && *width > 0.0)
        return width;
    return std::nullopt;
}

// None and URLs that are not local give false without a look at the disk. A folder at the path
// counts as existing.
bool fileExists(const std::optional<QUrl> &url)
{
    return url && url->isLocalFile() && QFileInfo::exists(url->toLocalFile());
}

// A data entry of the structured form; a value of another type counts as unreadable text data.
std::optional<QByteArray> dataEntry(const platform::KeyedDecodingContainer &container, Key key)
{
    // A mistyped entry must not end the whole read, because readTextData() can still take the text
    // from the other entry.
    try {
        return container.decodeIfPresent<QByteArray>(toString(key));
    } catch (const platform::CodingError &) {
        return std::nullopt;
    }
}

} // namespace

SVTextObject::SVTextObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent)
    : SVImageObject(document, parent, DeflickerMode::off)
{
    // Registration happens once; every later call returns without doing anything.
    registerArchiveClass();
    setupTextTokens();
    setupThrottledRendering();
}

// Without a stated purpose the data counts as file data, whose text entries are blocks of bytes.
// Under every other purpose the text is one property list value, with no RTF beside it, no font
// check and no cached file.
SVTextObject::SVTextObject(const platform::StructuredDecoder &decoder) : SVImageObject(decoder, DeflickerMode::off)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    const CodingPurpose purpose = codingPurposeIn(decoder.userInfo()).value_or(CodingPurpose::fileIO);
    if (purpose == CodingPurpose::fileIO) {
        readTextData(dataEntry(container, Key::attributedString), dataEntry(container, Key::text), true);
        // The base may already have read a working file reference; the entry read here only fills
        // the gap.
        if (!workingFileRef()) {
            try {
                if (auto fileRef =
                        container.decodeIfPresent<std::shared_ptr<SVMediaFileRef>>(toString(Key::cachedImageFile));
                    fileRef && *fileRef) {
                    // The record is written as a whole because setMediaValues() neither notifies
                    // nor registers undo, whereas setWorkingFileRef() is meant for changes to a
                    // finished layer.
                    MediaValues values = mediaValues();
                    values.workingFileRef = *fileRef;
                    setMediaValues(std::move(values));
                }
            } catch (const std::exception &) {
                // An unreadable reference only means that the text is drawn again.
            }
        }
    } else if (const auto stored = container.decodeIfPresent<PlistValue>(toString(Key::attributedString))) {
        // Nothing is caught here, unlike in dataEntry(): an entry that fails to decode ends the
        // construction.
        m_textValues.text = SVAttributedString::fromPlistValue(*stored);
    }
    m_textValues.width = positive(container.decodeIfPresent<double>(toString(Key::width)));
    // The scale is written without m_bitmapLock because no other thread can know the layer during
    // its construction. An absent entry leaves the member's initial value.
    if (const auto scale = container.decodeIfPresent<double>(toString(Key::cachedImageScale)))
        m_bitmapScale = *scale;
    setupTextTokens();
    setupThrottledRendering();
    // The layer has no shared pointer yet, so this call reaches only what the base does; the token
    // observers get their parent from a later call, at the latest in setDocument().
    setParentOfChildObjects();
}

SVTextObject::SVTextObject(const PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                           const std::shared_ptr<platform::Object> &parent)
    : SVImageObject(plist, document, parent, DeflickerMode::off)
{
    // Fonts are not checked on this road, so text from a property list is never held for missing
    // fonts.
    readTextData(plist.decodeIfPresent<QByteArray>(Key::attributedString), plist.decodeIfPresent<QByteArray>(Key::text),
                 false);
    m_textValues.width = positive(plist.decodeIfPresent<double>(Key::width));
    if (const auto scale = plist.decodeIfPresent<double>(Key::cachedImageScale))
        m_bitmapScale = *scale;
    if (!workingFileRef()) {
        // Only a dictionary can describe a file reference; an entry of another type is passed over
        // and the text is drawn again when needed.
        if (const PlistValue *stored = plist.find(toString(Key::cachedImageFile)); stored && stored->dictionaryIf()) {
            MediaValues values = mediaValues();
            values.workingFileRef = make<SVMediaFileRef>(*stored->dictionaryIf(), document, nullptr);
            setMediaValues(std::move(values));
        }
    }
    setupTextTokens();
    setupThrottledRendering();
    setParentOfChildObjects();
}

SVTextObject::SVTextObject(platform::KeyedUnarchiver &coder) : SVImageObject(coder, DeflickerMode::off)
{
    // The keyed form holds the styled text as an object, so there is no fallback to RTF or plain
    // characters and no font check.
    m_textValues.text = SVAttributedStringArchive::decodeObject(coder, toString(Key::attributedString));
    m_textValues.width = positive(coder.decodeIfPresent<double>(Key::width));
    if (const auto scale = coder.decodeIfPresent<double>(Key::cachedImageScale))
        m_bitmapScale = *scale;
    setupTextTokens();
    setupThrottledRendering();
}

SVTextObject::~SVTextObject()
{
    // performCoalesced() files its work under the layer's raw pointer. Pending work has to go
    // before that address can belong to another object.
    platform::cancelAllDelayedPerforms(this);
}

// Tries the archive, then the RTF, then the archive's plain characters, and stops at the first
// that gives a text. When none does, the text stays empty. Only the RTF road sets
// m_textReadFromRTF, which upgrade() later reports as a change.
void SVTextObject::readTextData(const std::optional<QByteArray> &archive, const std::optional<QByteArray> &rtf,
                                bool checkFontNames)
{
    if (archive) {
        m_textValues.text = SVAttributedStringArchive::fromArchivedData(*archive);
        if (m_textValues.text) {
            if (checkFontNames)
                checkFonts(*archive, false);
            return;
        }
    }
    // An archive that does not read back (older ones may hold links or attachments) would lose the text:
    // the RTF form is read instead, and failing that the archive's plain characters.
    if (rtf) {
        m_textValues.text = SVRTFCodec::read(*rtf);
        if (m_textValues.text) {
            m_textReadFromRTF = true;
            if (checkFontNames)
                checkFonts(*rtf, true);
            return;
        }
    }
    if (archive) {
        // This last road skips the font check, since the plain characters carry no styling over
        // from the archive.
        if (const std::optional<QString> plain = SVAttributedStringArchive::plainStringInArchivedData(*archive)) {
            m_textValues.text = SVAttributedString(*plain);
            platform::logText().warning(QStringLiteral("SVTextObject: the styled text could not be read; kept ") +
                                        QString::number(plain->size()) + QStringLiteral(" plain characters"));
        }
    }
}

// Compares the fonts named in the data with the installed ones. A single missing name is enough to
// keep the raw bytes and start the hold, during which setText(), setStoredWidth() and
// renderInput() refuse their work, so the picture drawn with the right fonts is not replaced.
void SVTextObject::checkFonts(const QByteArray &data, bool fromRTF)
{
    m_usedFontNames = fromRTF ? SVRTFCodec::usedFontNames(data) : SVAttributedStringArchive::usedFontNames(data);
    platform::logText().verbose(QStringLiteral("SVTextObject.init(from:) usedFontNames = ") +
                                m_usedFontNames.join(QStringLiteral(", ")));
    m_missingFontNames.clear();
    for (const QString &name : m_usedFontNames) {
        if (!SVTextFont::isInstalled(name))
            m_missingFontNames.append(name);
    }
    if (!m_missingFontNames.isEmpty()) {
        // encode() writes these bytes back in place of a fresh encoding, and the flag says which
        // of the two text entries they belong to. They outlast the hold: unlocking alone does not
        // drop them, a new text does.
        m_savedTextData = data;
        m_savedTextDataIsRTF = fromRTF;
        m_heldForMissingFonts = true;
    }
}

const platform::PropertyTable &SVTextObject::staticPropertyTable()
{
    using T = SVTextObject;
    // Built on the first call and shared by all layers of the class. The "width" entry goes to the
    // stored optional, so that none can be told from a number.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<T>(SVImageObject::staticPropertyTable())
            .property(QStringLiteral("text"), &T::text, &T::setText)
            .property(QStringLiteral("width"), &T::storedWidth, &T::setStoredWidth)
            .build();
    return table;
}

const platform::PropertyTable &SVTextObject::propertyTable() const
{
    return staticPropertyTable();
}

// While the text is held for missing fonts the call changes nothing and reports nothing.
void SVTextObject::setText(const std::optional<SVAttributedString> &text)
{
    if (m_heldForMissingFonts)
        return;
    // The closure drops the bytes kept by checkFonts(), which belong to the former text; if they
    // stayed, encode() would go on writing that text instead of the new one.
    genericSetOptional(QStringLiteral("text"), text, m_textValues.text, UpdateOptions::bitmapImage, [this] {
        m_savedTextData.reset();
        m_textReadFromRTF = false;
    });
}

// Zero, a negative number or NaN takes the width away rather than storing it.
void SVTextObject::setWidth(double width)
{
    setStoredWidth(positive(width));
}

void SVTextObject::setStoredWidth(const std::optional<double> &width)
{
    if (m_heldForMissingFonts)
        return;
    // The value is filtered here as well because the property table calls this setter directly,
    // without passing through setWidth().
    genericSetOptional(QStringLiteral("width"), positive(width), m_textValues.width, UpdateOptions::bitmapImage);
}

std::optional<QString> SVTextObject::string() const
{
    if (!m_textValues.text)
        return std::nullopt;
    return m_textValues.text->string();
}

bool SVTextObject::containsLocalizedToken() const
{
    return SVLocalizedStringParser::stringContainsLocalizedTokens(string());
}

// Replaces the tokens in the stored text for good, by way of setText() and therefore with its
// refusal during a hold. textForRendering() differs in that it localizes only the copy to be
// drawn.
void SVTextObject::localizeText()
{
    if (!m_textValues.text)
        return;
    SVAttributedString copy = *m_textValues.text;
    SVLocalizedStringParser::localize(copy);
    setText(copy);
}

// ---- Text tokens ----

void SVTextObject::setupTextTokens()
{
    // The layer is not yet held by a shared pointer here: the observers get it as their parent in
    // setParentOfChildObjects().
    m_textTokenObservers = SVTextTokenObserver::makeTextObjectObservers(document());
    // This pointer does not own its observer but points into the list just replaced, so it is
    // cleared before the new list is searched.
    m_audioCreditsObserver = nullptr;
    for (const auto &observer : m_textTokenObservers)
        noteAudioCreditsObserver(observer.get());
    // The task goes with the layer, so it may refer to it directly.
    m_updateBitmapImageTask =
        platform::DebounceScheduler::shared().makeTask(std::chrono::milliseconds(100), [this] { updateBitmapImage(); });
}

// Usable before a shared pointer holds the layer: the parent is then left out here and supplied by
// setParentOfChildObjects(), and the document by setDocument().
void SVTextObject::addTextTokenObserver(const std::shared_ptr<SVTextTokenObserver> &observer)
{
    if (!observer)
        return;
    m_textTokenObservers.push_back(observer);
    noteAudioCreditsObserver(observer.get());
    if (const std::shared_ptr<platform::Object> self = weak_from_this().lock())
        observer->setParent(self);
    if (const std::shared_ptr<SVDocument> owner = document())
        observer->setDocument(owner);
}

// The first matching observer is kept and later ones leave the pointer alone. The null test has to
// come before typeid, which throws for a null pointer to a polymorphic class.
void SVTextObject::noteAudioCreditsObserver(const SVTextTokenObserver *observer)
{
    // The observer's class is final: its type alone tells, without a cast's walk of the class tree.
    if (!m_audioCreditsObserver && observer && typeid(*observer) == typeid(SVTextTokenObserverAudioCredits))
        m_audioCreditsObserver = observer;
}

bool SVTextObject::containsAudioCreditToken() const
{
    return m_audioCreditsObserver && m_audioCreditsObserver->textContainsTokens();
}

// May run many times. During construction the weak pointer is still empty and the observers are
// left for a later call; afterwards only those with another parent are touched.
void SVTextObject::setParentOfChildObjects()
{
    SVImageObject::setParentOfChildObjects();
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    if (!self)
        return;
    for (const auto &observer : m_textTokenObservers) {
        if (observer->parent() != self)
            observer->setParent(self);
    }
}

void SVTextObject::waitForAsyncValues() const
{
    SVImageObject::waitForAsyncValues();
    // Covers drawings that have started. A render still waiting in the serial queue has not
    // entered the group and is not waited for.
    m_renderGroup.wait();
}

void SVTextObject::setLocked(bool locked)
{
    // Cleared before the base runs, so that an update made while unlocking is not turned away by
    // the hold. Locking again does not bring the hold back.
    if (!locked)
        m_heldForMissingFonts = false;
    SVImageObject::setLocked(locked);
}

// ---- Rendering ----

void SVTextObject::setupThrottledRendering()
{
    // The throttled work runs on the main queue, so renderOnSerialQueue() gathers its input there
    // and only the drawing moves to the serial queue.
    m_renderThrottle = std::make_unique<platform::Throttler>(throttleInterval, platform::DispatchQueue::main());
}

// A number is taken after the input is gathered and before the drawing starts, so numbers follow
// the order of the requests and not the order in which drawings finish.
quint64 SVTextObject::nextGeneration()
{
    const std::lock_guard<std::mutex> guard(m_bitmapLock);
    return ++m_generationCounter;
}

std::optional<QImage> SVTextObject::storedBitmapImage() const
{
    const std::lock_guard<std::mutex> guard(m_bitmapLock);
    // The copy made under the lock is cheap, because QImage shares its pixels until one side is
    // changed.
    return m_bitmapImage;
}

double SVTextObject::bitmapScale() const
{
    const std::lock_guard<std::mutex> guard(m_bitmapLock);
    return m_bitmapScale;
}

// None means that a newer drawing is already stored and this one was dropped; otherwise the answer
// tells whether the picture or the scale differs from before. An output without an image is stored
// as well and empties the bitmap.
std::optional<bool> SVTextObject::storeBitmap(quint64 generation, const RenderOutput &output)
{
    const std::lock_guard<std::mutex> guard(m_bitmapLock);
    // With generation 7 stored, a late 6 is refused, while 7 itself or 8 is accepted.
    if (generation < m_storedGeneration)
        return std::nullopt;
    m_storedGeneration = generation;
    // Compared before the members are overwritten. QImage compares contents, so an identical
    // redraw counts as unchanged although it is a new image.
    const bool changed = m_bitmapImage != output.image || m_bitmapScale != output.scale;
    m_bitmapImage = output.image;
    // The scale always travels with its bitmap, whichever road stored it.
    m_bitmapScale = output.scale;
    return changed;
}

// Copies the settings of the effects into plain values, so that a drawing on another thread does
// not touch the effect objects. Colours, padding and the arrow vector that are not set leave the
// defaults of the style in place.
SVTextShapeStyle SVTextObject::shapeStyle() const
{
    SVTextShapeStyle style;
    if (const auto background = effectBackground()) {
        const SVBackgroundEffectObject::Values values = background->values();
        style.backgroundEnabled = values.enabled;
        style.shape = values.shape;
        if (values.color)
            style.backgroundColor = values.color->NSUIColor();
        if (values.padding)
            style.padding = QPointF(values.padding->x(), values.padding->y());
        style.cornerRadius = values.cornerRadius;
        if (values.arrowVector)
            style.arrowVector = QPointF(values.arrowVector->x(), values.arrowVector->y());
        style.arrowWidth = values.arrowWidth;
        style.arrowBend = values.arrowBend;
        style.spikeLength = values.spikeLength;
        style.spikeJitter = values.spikeJitter;
    }
    if (const auto stroke = effectStroke()) {
        const SVStrokeEffectObject::Values values = stroke->values();
        style.strokeEnabled = values.enabled;
        if (values.color)
            style.strokeColor = values.color->NSUIColor();
        style.strokeWidth = values.width;
        // The cast goes by number, so both placement enumerations must give the same number to the
        // same placement.
        style.strokePlacement = static_cast<SVTextShapeStyle::StrokePlacement>(static_cast<int>(values.placement));
    }
    if (const auto mask = effectMask())
        style.maskEnabled = mask->enabled();
    return style;
}

// Zero stands for no automatic wrapping, as when there is no document or it has no settings;
// renderInput() turns it into none.
double SVTextObject::autoWrapWidth() const
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner || !owner->settings())
        return 0.0;
    return double(owner->settings()->width()) * wrapFactor;
}

SVTextBackgroundShapes::Handler SVTextObject::drawBackgroundHandler() const
{
    return SVTextBackgroundShapes::drawBackgroundHandler(shapeStyle());
}

QPointF SVTextObject::pointerTipLocation() const
{
    // Measured against logicalSize(), the pixels divided by the scale, so the position is not in
    // bitmap pixels.
    return SVTextBackgroundShapes::pointerTipLocation(shapeStyle(), logicalSize());
}

QRectF SVTextObject::pointerAnchorRect(double insetFactor) const
{
    return SVTextBackgroundShapes::pointerAnchorRect(shapeStyle(), logicalSize(), insetFactor);
}

std::optional<SVAttributedString> SVTextObject::textForRendering() const
{
    if (!m_textValues.text)
        return std::nullopt;
    // The observers and the localizer work on a copy, so the stored text keeps its tokens and can
    // be drawn again when their values change.
    SVAttributedString copy = *m_textValues.text;
    for (const auto &observer : m_textTokenObservers) {
        observer->checkForTokens();
        observer->replaceTokenStrings(copy);
    }
    // Localizing comes after the token replacement, so a localized token brought in by a
    // replacement is resolved too.
    SVLocalizedStringParser::localize(copy);
    return copy;
}

// Gathers everything a drawing needs into one value, so that draw() can run without the layer.
// None means that nothing is to be drawn: no document, a locked layer, a hold for missing fonts,
// or no text.
std::optional<SVTextObject::RenderInput> SVTextObject::renderInput() const
{
    if (!document() || locked() || m_heldForMissingFonts)
        return std::nullopt;
    std::optional<SVAttributedString> text = textForRendering();
    if (!text)
        return std::nullopt;
    RenderInput input;
    input.text = std::move(*text);
    input.width = width();
    const double wrap = autoWrapWidth();
    input.autoWrapWidth = wrap > 0.0 ? std::optional<double>(wrap) : std::nullopt;
    input.style = shapeStyle();
    input.textInset = input.style.effectiveTextInset();
    input.requestedScale = maxZoom();
    return input;
}

// Works from the input alone, which lets queued work finish even when the layer is gone by then.
SVTextObject::RenderOutput SVTextObject::draw(const RenderInput &input)
{
    // Fonts belong to the application object: work still queued while the program quits draws nothing.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return {std::nullopt, input.requestedScale};
    const SVTextBitmap bitmap(input.text, input.width, input.autoWrapWidth, input.textInset, input.requestedScale,
                              SVTextBackgroundShapes::drawBackgroundHandler(input.style), 1.0);
    // The scale reported by the bitmap is passed on, not the requested one, so that logicalSize()
    // divides by the scale the pixels really have.
    return {bitmap.bitmapImage(), bitmap.scale()};
}

// Draws on the calling thread and returns the picture, or none when renderInput() refuses. Storing
// happens at once on that thread; notifications and the file write are left to the main thread.
std::optional<QImage> SVTextObject::renderNow()
{
    platform::logText().verbose(instanceIdentifier() + QStringLiteral("._render()"));
    const std::optional<RenderInput> input = renderInput();
    if (!input)
        return std::nullopt;
    const quint64 generation = nextGeneration();
    m_renderGroup.enter();
    const RenderOutput output = draw(*input);
    const std::optional<bool> changed = storeBitmap(generation, output);
    m_renderGroup.leave();
    // A newer drawing was stored in the meantime. The caller still gets the picture it asked for,
    // but nothing is announced or saved.
    if (!changed)
        return output.image;
    if (platform::DispatchQueue::isMainThread()) {
        publishBitmap(generation, output, *changed);
    } else {
        // A weak pointer keeps the queued work from prolonging the layer's life; if the layer is
        // gone, there is nothing to publish.
        std::weak_ptr<platform::Object> weakSelf = weak_from_this();
        platform::DispatchQueue::main().async([weakSelf, generation, output, changed = *changed] {
            if (const auto self = std::static_pointer_cast<SVTextObject>(weakSelf.lock()))
                self->publishBitmap(generation, output, changed);
        });
    }
    return output.image;
}

void SVTextObject::renderOnSerialQueue()
{
    const std::optional<RenderInput> input = renderInput();
    if (!input)
        return;
    // Taken before queueing, so a later direct render wins. If this one gets 4 and renderNow()
    // then gets 5 and stores first, storeBitmap() refuses 4 when it arrives.
    const quint64 generation = nextGeneration();
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    // The closure holds its own handle to the group, so it can enter and leave without the layer.
    platform::DispatchGroup group = m_renderGroup;
    // Entered when the drawing starts, not when it is queued: work of the serial queue that waits for the
    // layer's values must not wait for a render queued behind it.
    platform::SharedQueues::serial().async([weakSelf, generation, group, input = *input]() mutable {
        group.enter();
        const RenderOutput output = draw(input);
        group.leave();
        platform::DispatchQueue::main().async([weakSelf, generation, output] {
            if (const auto self = std::static_pointer_cast<SVTextObject>(weakSelf.lock())) {
                if (const std::optional<bool> changed = self->storeBitmap(generation, output))
                    self->publishBitmap(generation, output, *changed);
            }
        });
    });
}

void SVTextObject::publishBitmap(quint64 generation, const RenderOutput &output, bool changed)
{
    {
        // Tested again because a newer drawing may have been stored while this call waited for the
        // main queue. The lock is released before the notifications below: an observer that asks
        // for the bitmap takes the same lock, and a std::mutex cannot be locked twice by one
        // thread.
        const std::lock_guard<std::mutex> guard(m_bitmapLock);
        if (generation < m_storedGeneration)
            return;
    }
    // The same picture again changes nothing that shows it: previews and thumbnails stay.
    if (changed) {
        publishObjectWillChange();
        willChangeValue(QStringLiteral("bitmapImage"));
        // The loaded facts describe the former picture, so they are dropped between the two
        // notifications and read again on the next request.
        discardAsyncValues();
        didChangeValue(QStringLiteral("bitmapImage"));
        // While the text is being edited the previews and thumbnails are left as they are. The
        // options do not include bitmapImage, so update() hands them to the base and no new render
        // starts.
        if (!m_isEditingText)
            update({UpdateOptions::previewImage, UpdateOptions::previewFile, UpdateOptions::thumbnailImage,
                    UpdateOptions::thumbnailFile});
    }
    // Runs for an unchanged picture too, since its file may be missing.
    saveToDisk(output.image, output.scale);
}

// Looks in memory first, then in the PNG file, and draws only when there is neither. The first
// call can therefore read the disk or draw on the calling thread.
std::optional<QImage> SVTextObject::bitmapImage()
{
    if (std::optional<QImage> stored = storedBitmapImage())
        return stored;
    platform::logText().verbose(instanceIdentifier() + QStringLiteral(".bitmapImage bitmapImage not available"));
    const std::optional<QUrl> url = urlForAsyncValues();
    if (fileExists(url)) {
        platform::logText().verbose(instanceIdentifier() + QStringLiteral(".loadBitmapImage(from:) ") +
                                    url->fileName());
        QImage loaded(url->toLocalFile());
        if (loaded.isNull())
            return std::nullopt;
        {
            // A drawing may have been stored while the file was being read; it is the newer
            // picture and is not overwritten.
            const std::lock_guard<std::mutex> guard(m_bitmapLock);
            if (!m_bitmapImage)
                m_bitmapImage = loaded;
        }
        std::weak_ptr<platform::Object> weakSelf = weak_from_this();
        platform::DispatchQueue::main().asyncIfNeeded([weakSelf] {
            if (const auto self = weakSelf.lock()) {
                self->willChangeValue(QStringLiteral("bitmapImage"));
                self->didChangeValue(QStringLiteral("bitmapImage"));
            }
        });
        return loaded;
    }
    return renderNow();
}

// Without throttling the drawing is done when the call returns. With it the call returns at once,
// and the input is gathered only when the throttler runs the work, so the drawing shows the text
// as it is then.
void SVTextObject::render(bool throttled)
{
    if (!throttled) {
        renderNow();
        return;
    }
    ++m_renderRequest;
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    m_renderThrottle->request([weakSelf] {
        if (const auto self = std::static_pointer_cast<SVTextObject>(weakSelf.lock()))
            self->renderOnSerialQueue();
    });
}

void SVTextObject::render(bool coalesced, std::chrono::milliseconds interval)
{
    platform::logText().verbose(instanceIdentifier() + QStringLiteral(".render(coalesced:interval:)"));
    if (!coalesced) {
        renderNow();
        return;
    }
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    // The delayed work is scheduled from the main queue, whichever thread asks; asyncIfNeeded()
    // does it directly when already there.
    platform::DispatchQueue::main().asyncIfNeeded([weakSelf, interval] {
        const auto self = std::static_pointer_cast<SVTextObject>(weakSelf.lock());
        if (!self)
            return;
        // Requests are merged under this layer and this name, so a burst of them leads to one
        // render.
        platform::performCoalesced(self.get(), self->instanceIdentifier() + QStringLiteral("._render"), interval,
                                   [weakSelf] {
                                       if (const auto target = std::static_pointer_cast<SVTextObject>(weakSelf.lock()))
                                           target->renderOnSerialQueue();
                                   });
    });
}

void SVTextObject::checkBitmapImage()
{
    const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef();
    const bool missing = !fileRef || !fileExists(fileRef->url());
    // The tolerance absorbs rounding: a bitmap at 2.0 for a zoom of 2.0005 is current, one for a
    // zoom of 2.01 is stale.
    const bool stale = std::abs(bitmapScale() - maxZoom()) > 0.001;
    // A title drawn before at the scale it is shown at whose file is not there (a package that came without
    // its titles) is drawn when something first shows it: bitmapImage() draws it then, and a save draws every
    // one still missing. A show opened so pays for the titles it shows, not for a render of each.
    if (!stale && (!missing || fileRef))
        return;
    const std::shared_ptr<SVDocument> owner = document();
    // With missing fonts a new drawing would replace the right picture by one in substitute fonts.
    // The expired test covers a call during construction, when the queued work could never find
    // the layer again.
    if (hasMissingFonts() || !owner || weak_from_this().expired())
        return;
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    // Waits until the document's file work is finished, so that a save under way can land before
    // the new render starts.
    owner->fileIOGroup().notify(platform::DispatchQueue::main(), [weakSelf] {
        if (const auto self = std::static_pointer_cast<SVTextObject>(weakSelf.lock()))
            self->render(true, coalescingInterval);
    });
}

bool SVTextObject::zoomChangesRequireRendering() const
{
    const double scale = bitmapScale();
    // Written as a negation so that NaN counts as an unusable scale as well, along with zero and
    // negative values.
    if (!(scale > 0.0))
        return true;
    // For a bitmap at scale 2, a zoom of 2.4 gives 1.2 and needs a new drawing, 1.5 gives 0.75 and
    // keeps the bitmap, and 1.2 gives 0.6 and needs one again. Enlarging has the tighter limit
    // because it shows blur sooner than shrinking.
    const double ratio = maxZoom() / scale;
    return ratio > 1.1 || ratio < 0.66;
}

void SVTextObject::setNeedsUpdateBitmapImage(std::chrono::milliseconds delay)
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner || !owner->allowSaving())
        return;
    // Requests within the delay give one update; each request starts the delay anew.
    m_updateBitmapImageTask.request(delay);
}

void SVTextObject::updateBitmapImage()
{
    // Tested again after the delay, during which the document may have gone or stopped allowing
    // saves.
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner || !owner->allowSaving())
        return;
    platform::logText().warning(QStringLiteral("SVTextObject") + QStringLiteral(".updateBitmapImage()"));
    update(UpdateOptions::bitmapImage);
}

// Does nothing without a document or while the document is opening.
void SVTextObject::update(UpdateOptions updates)
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner || owner->isOpening())
        return;
    // Other options in the same request are not passed on: publishBitmap() asks for previews and
    // thumbnails itself once a changed picture exists, and renewing them now would use the old
    // one.
    if (updates.contains(UpdateOptions::bitmapImage)) {
        render(true);
        return;
    }
    SVImageObject::update(updates);
}

// ---- Rendered PNG file ----

QString SVTextObject::uniqueFilename() const
{
    // The name depends only on the layer's identifier, so each new picture of this text replaces
    // the file of the one before.
    return QStringLiteral("title-") + uuid() + QStringLiteral(".png");
}

namespace {

std::optional<QUrl> fileBelow(const std::optional<QUrl> &folder, const QString &filename)
{
    return SVFileRef::fileInFolder(folder, QString(SVTextObject::filesFolderName), filename);
}

} // namespace

std::optional<QUrl> SVTextObject::workingFileURL() const
{
    const std::shared_ptr<SVDocument> owner = document();
    return owner ? fileBelow(owner->workingDirectoryURL(), uniqueFilename()) : std::nullopt;
}

std::optional<QUrl> SVTextObject::packageFileURL() const
{
    const std::shared_ptr<SVDocument> owner = document();
    return owner ? fileBelow(owner->packageURL(), uniqueFilename()) : std::nullopt;
}

// A recorded reference comes first, otherwise the place where saveToDisk() would write. Unlike in
// the base, the file need not exist, so callers have to test for it as bitmapImage() does.
std::optional<QUrl> SVTextObject::urlForAsyncValues() const
{
    if (const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef()) {
        if (std::optional<QUrl> url = fileRef->url())
            return url;
    }
    return workingFileURL();
}

void SVTextObject::saveToDisk(const std::optional<QImage> &bitmapImage, double scale)
{
    const std::shared_ptr<SVDocument> owner = document();
    const std::optional<QUrl> target = workingFileURL();
    if (!owner || !target || !owner->allowSaving() || !bitmapImage || bitmapImage->isNull())
        return;
    platform::DispatchGroup group = owner->fileIOGroup();
    // Entered before the work is queued, so that whoever waits for the document's file work waits
    // for this save too. Every way out of the queued work must leave the group exactly once, or
    // such waiting would never end.
    group.enter();
    const QString finalPath = target->toLocalFile();
    // The path, the name and the image are taken now, because the layer may be gone when the queue
    // gets to the write.
    const QString filename = uniqueFilename();
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    std::weak_ptr<SVDocument> weakDocument = owner;
    const QImage image = *bitmapImage;
    // One queue for every save: two writes of the same title land in the order they were asked for.
    platform::SharedQueues::serial().async([=]() mutable {
        // The picture replaces the file only once it is written whole: a full disk or a failed encoding
        // keeps the picture that was there, and the reference that names it.
        try {
            SVDocumentFileWriter::makeRealFolder(QFileInfo(finalPath).absolutePath());
            SVDocumentFileWriter::writeImage(finalPath, image, "PNG");
        } catch (const std::exception &error) {
            platform::logText().error(QStringLiteral("SVTextObject.saveToDisk(bitmapImage:scale:) ") +
                                      QString::fromUtf8(error.what()));
            // The former picture is still in place, so its reference stays valid and only the
            // group has to be left.
            if (QFileInfo(finalPath).isFile()) {
                group.leave();
                return;
            }
            // Whatever lies at the final path now is no picture of this text: no reference may name it.
            platform::DispatchQueue::main().async([=]() mutable {
                const auto self = std::static_pointer_cast<SVTextObject>(weakSelf.lock());
                const std::shared_ptr<SVMediaFileRef> current = self ? self->workingFileRef() : nullptr;
                // Only a reference to this very file is removed; one that has come to name another
                // file in the meantime stays.
                if (current && current->url() == QUrl::fromLocalFile(finalPath))
                    self->setWorkingFileRefWithoutUndo(nullptr);
                group.leave();
            });
            return;
        }
        // The file has changed on disk even if the layer no longer exists, so the document is told
        // before the layer is looked up.
        if (const auto document = weakDocument.lock())
            document->setFilesNeedsSaving(true);
        platform::DispatchQueue::main().async([=]() mutable {
            const auto self = std::static_pointer_cast<SVTextObject>(weakSelf.lock());
            const auto document = weakDocument.lock();
            if (self && document) {
                std::shared_ptr<SVMediaFileRef> fileRef = SVMediaFileRef::make(QUrl::fromLocalFile(finalPath));
                if (fileRef) {
                    try {
                        fileRef->didCreateWorkingFile(document, QString(filesFolderName), filename);
                    } catch (const std::exception &error) {
                        platform::logText().error(QStringLiteral("SVTextObject.saveToDisk(bitmapImage:scale:) ") +
                                                  QString::fromUtf8(error.what()));
                    }
                }
                // Recording the file is no edit of the user's: it is never an undo step. Documents without
                // an undo manager record it too, so that the next save keeps the reference.
                self->setWorkingFileRefWithoutUndo(fileRef);
                platform::logText().debug(
                    self->instanceIdentifier() +
                    QStringLiteral(".saveToDisk(bitmapImage:scale:) Saved bitmap image with scale ") +
                    QString::number(scale) + QStringLiteral(" -> ") + filename);
            }
            // Left only after the reference is recorded, so work that waits for the group, such as
            // the render queued by checkBitmapImage(), finds the new reference.
            group.leave();
        });
    });
}

// Undo registration is off for this one call only, and disabling and enabling must stay paired,
// because the undo manager counts them. Without a document or an undo manager the reference is
// simply set.
void SVTextObject::setWorkingFileRefWithoutUndo(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    const std::shared_ptr<SVDocument> owner = document();
    platform::UndoManager *undo = owner ? owner->undoManager() : nullptr;
    if (undo)
        undo->disableUndoRegistration();
    setWorkingFileRef(fileRef);
    if (undo)
        undo->enableUndoRegistration();
}

void SVTextObject::discardRenderedPNG()
{
    // The file is removed first, because its URL is known only through the reference that is
    // dropped next.
    if (const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef()) {
        if (const std::optional<QUrl> url = fileRef->url(); url && url->isLocalFile()) {
            platform::logText().verbose(instanceIdentifier() + QStringLiteral(".discardRenderedPNG() Deleting ") +
                                        url->fileName());
            QFile::remove(url->toLocalFile());
        }
    }
    // Done before the lock is taken, since whatever reacts to the change may ask for the bitmap
    // and need the same lock.
    setWorkingFileRef(nullptr);
    const std::lock_guard<std::mutex> guard(m_bitmapLock);
    m_bitmapImage.reset();
    // Outdates every drawing still under way: with the counter at 5 the stored generation becomes
    // 6, so drawing 5 is refused when it finishes and cannot bring the discarded picture back.
    m_storedGeneration = ++m_generationCounter;
}

// ---- Image object members ----

QSizeF SVTextObject::size() const
{
    // The size in pixels of the picture in memory; until there is one, the base answers.
    if (const std::optional<QImage> image = storedBitmapImage())
        return QSizeF(image->size());
    return SVImageObject::size();
}

// A bitmap of 600 by 200 pixels at scale 2 gives 300 by 100. With a scale that is zero, negative,
// NaN or infinite the pixel size is returned undivided.
QSizeF SVTextObject::logicalSize() const
{
    const double scale = bitmapScale();
    const QSizeF pixels = size();
    if (!(scale > 0.0) || !std::isfinite(scale))
        return pixels;
    return QSizeF(pixels.width() / scale, pixels.height() / scale);
}

std::optional<QImage> SVTextObject::createThumbnail(const ThumbnailSource &) const
{
    platform::logText().verbose(instanceIdentifier() + QStringLiteral(".createThumbnail()"));
    // The cast is needed because bitmapImage() may load or draw the picture and keep it, although
    // making a thumbnail does not change the text itself.
    const std::optional<QImage> bitmap = const_cast<SVTextObject *>(this)->bitmapImage();
    if (!bitmap || bitmap->isNull())
        return std::nullopt;
    // The longer side becomes 256: for 1024 by 512 the factor is the smaller of 0.5 and 0.25,
    // giving 256 by 128. Small pictures are enlarged the same way, 64 by 32 also becoming 256 by
    // 128.
    const double factor = std::min(256.0 / bitmap->height(), 256.0 / bitmap->width());
    // At least one pixel remains on each side: 5120 by 4 has the factor 0.05, and its height of
    // 0.2 would round to 0.
    return bitmap->scaled(std::max(1, int(std::lround(bitmap->width() * factor))),
                          std::max(1, int(std::lround(bitmap->height() * factor))), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

QString SVTextObject::description() const
{
    QString text = SVImageObject::description();
    const QString indent = descriptionIndent() + QLatin1Char('\t');
    text +=
        QLatin1Char('\n') + indent + QStringLiteral("text: ") +
        (m_textValues.text ? QLatin1Char('"') + m_textValues.text->string() + QLatin1Char('"') : QStringLiteral("nil"));
    text += QLatin1Char('\n') + indent + QStringLiteral("width: ") +
            (m_textValues.width ? QString::number(*m_textValues.width) : QStringLiteral("nil"));
    text += QLatin1Char('\n') + indent + QStringLiteral("bitmapScale: ") + QString::number(bitmapScale());
    if (hasMissingFonts())
        text += QLatin1Char('\n') + indent + QStringLiteral("missingFontNames: ") +
                m_missingFontNames.join(QStringLiteral(", "));
    return text;
}

void SVTextObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVImageObject::setDocument(document);
    // A layer made without a shared pointer's help meets its observers here at the latest.
    setParentOfChildObjects();
    for (const auto &observer : m_textTokenObservers) {
        // An observer that already has this document is skipped, so setting the same document
        // again does not start it over.
        if (observer->document() != document)
            observer->setDocument(document);
    }
}

void SVTextObject::didSetDocument()
{
    SVImageObject::didSetDocument();
    // The picture can be checked only from here on, since the check needs the document and its
    // file group.
    checkBitmapImage();
}

void SVTextObject::documentWillClose()
{
    for (const auto &observer : m_textTokenObservers)
        observer->documentWillClose();
    // A pending update or coalesced render would otherwise come due while the document is closing.
    m_updateBitmapImageTask.cancel();
    platform::cancelAllDelayedPerforms(this);
    SVImageObject::documentWillClose();
}

// ---- Coding ----

void SVTextObject::encode(platform::StructuredEncoder &encoder) const
{
    SVImageObject::encode(encoder);
    // Uses the same default as the structured constructor, so data written without a stated
    // purpose is also read back as file data.
    const CodingPurpose purpose = codingPurposeIn(encoder.userInfo()).value_or(CodingPurpose::fileIO);
    platform::KeyedEncodingContainer &container = encoder.container();
    if (m_textValues.text) {
        if (purpose == CodingPurpose::fileIO) {
            // Text data read with missing fonts goes back exactly as it was read.
            const bool carryArchive = m_savedTextData && !m_savedTextDataIsRTF;
            const bool carryRTF = m_savedTextData && m_savedTextDataIsRTF;
            // At most one entry carries the kept bytes. If they came from the archive, the RTF
            // entry is still written anew from the text, and the other way round.
            container.encode(toString(Key::attributedString),
                             carryArchive ? *m_savedTextData
                                          : SVAttributedStringArchive::archivedData(*m_textValues.text));
            container.encode(toString(Key::text), carryRTF ? *m_savedTextData : SVRTFCodec::write(*m_textValues.text));
        } else {
            container.encode(toString(Key::attributedString), m_textValues.text->plistValue());
        }
    }
    // The cached file and the fill colour belong to the package and are left out of the forms made
    // for other purposes.
    if (purpose == CodingPurpose::fileIO) {
        container.encodeIfPresent(toString(Key::cachedImageFile), workingFileRef());
        if (const auto background = effectBackground(); background && background->values().color)
            container.encode(toString(Key::cachedImageFillColor), *background->values().color);
    }
    // An absent entry is how a text without a width is stored; the constructors read it back as
    // none.
    container.encodeIfPresent(toString(Key::width), m_textValues.width);
    container.encode(toString(Key::cachedImageScale), bitmapScale());
}

PlistDictionary SVTextObject::plist() const
{
    PlistDictionary dictionary = SVImageObject::plist();
    if (m_textValues.text) {
        // Both forms are made anew from the current text; the bytes kept by checkFonts() are
        // written by encode() alone.
        dictionary.insert(toString(Key::attributedString),
                          PlistValue(SVAttributedStringArchive::archivedData(*m_textValues.text)));
        dictionary.insert(toString(Key::text), PlistValue(SVRTFCodec::write(*m_textValues.text)));
    }
    if (const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef())
        dictionary.insert(toString(Key::cachedImageFile), PlistValue(fileRef->plist()));
    if (m_textValues.width)
        dictionary.insert(toString(Key::width), PlistValue(*m_textValues.width));
    dictionary.insert(toString(Key::cachedImageScale), PlistValue(bitmapScale()));
    return dictionary;
}

void SVTextObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVImageObject::encodeWith(archiver);
    // Written as an object, as the keyed constructor expects it, and not as the archived bytes
    // that the other two forms use.
    if (m_textValues.text)
        archiver.encode(toString(Key::attributedString), SVAttributedStringArchive::archiveObject(*m_textValues.text));
    if (m_textValues.width)
        archiver.encode(toString(Key::width), *m_textValues.width);
    archiver.encode(toString(Key::cachedImageScale), bitmapScale());
}

QStringList SVTextObject::archiveClassChain() const
{
    // The most derived class comes first. The test keeps the name from appearing twice when the
    // base's chain already holds it.
    QStringList chain = SVImageObject::archiveClassChain();
    if (!chain.contains(QStringLiteral("SVTextObject")))
        chain.prepend(QStringLiteral("SVTextObject"));
    return chain;
}

void SVTextObject::registerArchiveClass()
{
    // A local static is initialized once even when several threads make their first layer
    // together. The comma expression only gives the call a value to initialize it with.
    static const bool registered =
        (SVModelObject::registerArchiveClass<SVTextObject>(
             {QStringLiteral("SVTextObject"), QStringLiteral("SVImageObject"), QStringLiteral("SVVisualObject"),
              QStringLiteral("SVMediaObject"), QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
         true);
    Q_UNUSED(registered);
}

bool SVTextObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // Kept in a variable of its own so that the text's part below runs whatever the base answers.
    const bool image = SVImageObject::upgrade(targetVersion, settings);
    // The exchange reports text recovered from RTF only once. When the original bytes are kept
    // they are written back as read, so that does not count as a change.
    const bool rewritten = std::exchange(m_textReadFromRTF, false) && !m_savedTextData;
    return image || rewritten;
}

std::shared_ptr<SVModelObject> SVTextObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // Made through make_shared so that weak_from_this() works in the new layer, which its queued
    // renders and saves depend on.
    return std::make_shared<SVTextObject>(decoder);
}
