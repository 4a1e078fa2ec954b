#include "SVSettings.h"

#include "SVSlideObject.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/ValueHelpers.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <pwd.h>
#include <unistd.h>

namespace {

using Values = SVSettings::Values;
using Key = SVSettings::Key;

const SVUpdateOptions noUpdates{};

const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVSettings>(), true);

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Optional file references: both absent, or both with the same path.
bool sameFile(const std::shared_ptr<SVMediaFileRef> &a, const std::shared_ptr<SVMediaFileRef> &b)
{
    if (!a || !b)
        return !a && !b;
    return a == b || a->isEqual(*b);
}

bool sameTransform(const std::shared_ptr<SVTransform> &a, const std::shared_ptr<SVTransform> &b)
{
    return SVTransform::areEqual(a, b);
}

bool sameEffect(const std::shared_ptr<SVEffectObject> &a, const std::shared_ptr<SVEffectObject> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

std::shared_ptr<SVMediaFileRef> copiedFile(const std::shared_ptr<SVMediaFileRef> &file)
{
    if (!file)
        return nullptr;
    return std::make_shared<SVMediaFileRef>(
        SVMediaFileRef::Values{file->url(), file->originalURL(), file->sourceURL(), file->sourceIsHint()});
}

std::vector<double> guideValues(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    std::vector<double> result;
    result.reserve(guides.size());
    for (const auto &guide : guides)
        result.push_back(guide ? guide->value() : 0.0);
    return result;
}

std::vector<std::shared_ptr<SVCustomGuide>> copiedGuides(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    std::vector<std::shared_ptr<SVCustomGuide>> result;
    result.reserve(guides.size());
    for (const double value : guideValues(guides))
        result.push_back(std::make_shared<SVCustomGuide>(value));
    return result;
}

QString realText(double value)
{
    return SVEffectObject::decimalText(value);
}

// Older documents kept the snippet info as keyed-archive data; unreadable data gives none.
std::shared_ptr<SVSnippetInfo> unarchivedSnippetInfo(const QByteArray &data)
{
    SVSnippetInfo::registerArchiveClass();
    try {
        const QVariant root = platform::KeyedUnarchiver::unarchivedObject(
            data, {QStringLiteral("SVSnippetInfo"), QStringLiteral("NSString"), QStringLiteral("NSNumber"),
                   QStringLiteral("NSDictionary")});
        return std::dynamic_pointer_cast<SVSnippetInfo>(platform::KeyedUnarchiver::codingObject(root));
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace

QString toString(SVSettings::Key key)
{
    static const QString names[] = {
        QStringLiteral("initialized"),
        QStringLiteral("identifier"),
        QStringLiteral("width"),
        QStringLiteral("height"),
        QStringLiteral("loops"),
        QStringLiteral("playbackVariant"),
        QStringLiteral("resizeBehavior"),
        QStringLiteral("backgroundColor"),
        QStringLiteral("backgroundFile"),
        QStringLiteral("backgroundTransform"),
        QStringLiteral("backgroundOpacity"),
        QStringLiteral("backgroundLocked"),
        QStringLiteral("backgroundHidden"),
        QStringLiteral("foregroundFile"),
        QStringLiteral("foregroundTransform"),
        QStringLiteral("foregroundOpacity"),
        QStringLiteral("foregroundLocked"),
        QStringLiteral("foregroundHidden"),
        QStringLiteral("cameraLayerVisible"),
        QStringLiteral("cameraLayerSize"),
        QStringLiteral("cameraLayerTransform"),
        QStringLiteral("cameraLayerStrokeEffect"),
        QStringLiteral("cameraLayerShadowEffect"),
        QStringLiteral("title"),
        QStringLiteral("subtitle"),
        QStringLiteral("notes"),
        QStringLiteral("author"),
        QStringLiteral("organization"),
        QStringLiteral("copyright"),
        QStringLiteral("URL"),
        QStringLiteral("email"),
        QStringLiteral("displayInfo"),
        QStringLiteral("mutedAudioTracks"),
        QStringLiteral("watermarkString"),
        QStringLiteral("snippetInfo"),
        QStringLiteral("snippetInfoNew"),
        QStringLiteral("customHorizontalGuides"),
        QStringLiteral("customVerticalGuides"),
    };
    return names[static_cast<int>(key)];
}

std::optional<SVSettings::Key> SVSettings::keyFromString(const QString &text)
{
    for (int raw = 0; raw <= static_cast<int>(Key::customVerticalGuides); ++raw) {
        if (toString(static_cast<Key>(raw)) == text)
            return static_cast<Key>(raw);
    }
    return std::nullopt;
}

// ---- Values ----

std::optional<SVSettings::ResizeBehavior> SVSettings::Values::resizeBehaviorFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<ResizeBehavior>(raw);
}

QString SVSettings::Values::resizeBehaviorName(ResizeBehavior behavior)
{
    switch (behavior) {
    case ResizeBehavior::none:
        return QStringLiteral("none");
    case ResizeBehavior::crop:
        return QStringLiteral("crop");
    case ResizeBehavior::letterbox:
        return QStringLiteral("letterbox");
    }
    return QString();
}

QString SVSettings::Values::newIdentifier()
{
    return QStringLiteral("com.halvorn.slidovia.") + SVModelObject::newUUIDString();
}

SVSettings::Values::Values()
    : identifier(newIdentifier()), backgroundColor(std::make_shared<SVColor>(0.0, 0.0, 0.0, 1.0)),
      backgroundTransform(std::make_shared<SVTransform>()), foregroundTransform(std::make_shared<SVTransform>()),
      cameraLayerTransform(std::make_shared<SVTransform>()),
      cameraLayerStrokeEffect(std::make_shared<SVStrokeEffectObject>()),
      cameraLayerShadowEffect(std::make_shared<SVShadowEffectObject>()),
      cameraLayerBackgroundRemovalEffect(std::make_shared<SVBackgroundRemovalEffectObject>())
{
}

bool SVSettings::Values::operator==(const Values &other) const
{
    return initialized == other.initialized && identifier == other.identifier && width == other.width &&
           height == other.height && resizeBehavior == other.resizeBehavior && loops == other.loops &&
           SVColor::areEqual(backgroundColor, other.backgroundColor) &&
           sameFile(backgroundFile, other.backgroundFile) &&
           sameTransform(backgroundTransform, other.backgroundTransform) &&
           backgroundOpacity == other.backgroundOpacity && backgroundLocked == other.backgroundLocked &&
           backgroundHidden == other.backgroundHidden && sameFile(foregroundFile, other.foregroundFile) &&
           sameTransform(foregroundTransform, other.foregroundTransform) &&
           foregroundOpacity == other.foregroundOpacity && foregroundLocked == other.foregroundLocked &&
           foregroundHidden == other.foregroundHidden && cameraLayerVisible == other.cameraLayerVisible &&
           cameraLayerSize.width() == other.cameraLayerSize.width() &&
           cameraLayerSize.height() == other.cameraLayerSize.height() &&
           sameTransform(cameraLayerTransform, other.cameraLayerTransform) &&
           sameEffect(cameraLayerStrokeEffect, other.cameraLayerStrokeEffect) &&
           sameEffect(cameraLayerShadowEffect, other.cameraLayerShadowEffect) && title == other.title &&
           subtitle == other.subtitle && notes == other.notes && author == other.author &&
           organization == other.organization && copyright == other.copyright && url == other.url &&
           email == other.email && mutedAudioTracks == other.mutedAudioTracks &&
           watermarkString == other.watermarkString && displayInfo == other.displayInfo;
}

// ---- Construction ----

SVSettings::SVSettings(const std::shared_ptr<SVDocument> &document) : SVSettings(document, document)
{
    Q_UNUSED(archiveClassRegistered);
}

SVSettings::SVSettings(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    setDefaultValues();
    // The snippet info gets its parent in setParentOfChildObjects(), once the settings live in a shared
    // pointer (make<SVSettings>() or the document's attaching).
}

SVSettings::SVSettings(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                       const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    setDefaultValues();

    const auto read = [&]<class T>(Key key, T &field) { field = plist.decodeIfPresent<T>(key).value_or(field); };
    // Older files wrote some whole numbers as reals.
    const auto integer = [&](Key key, qint64 &field) { field = plist.decodeNumberIfPresent<qint64>(key).value_or(field); };
    // Children belong to the reader's document; their parent is set by setParentOfChildObjects().
    const auto child = [&]<class T>(Key key, std::shared_ptr<T> &field) {
        if (const platform::PlistDictionary *dictionary = plist.dictionaryIfPresent(toString(key))) {
            field = std::make_shared<T>(*dictionary, document, nullptr);
            field->setDocument(document);
        }
    };

    read(Key::initialized, m_values.initialized);
    read(Key::identifier, m_values.identifier);
    qint64 width = 0;
    qint64 height = 0;
    integer(Key::width, width);
    integer(Key::height, height);
    if (width > 0)
        m_values.width = width;
    if (height > 0)
        m_values.height = height;
    if (const std::optional<qint64> resize = plist.decodeIfPresent<qint64>(Key::resizeBehavior)) {
        if (const auto behavior = Values::resizeBehaviorFromRaw(*resize))
            m_values.resizeBehavior = *behavior;
    }
    read(Key::loops, m_values.loops);
    child(Key::backgroundColor, m_values.backgroundColor);
    child(Key::backgroundFile, m_values.backgroundFile);
    child(Key::backgroundTransform, m_values.backgroundTransform);
    read(Key::backgroundOpacity, m_values.backgroundOpacity);
    read(Key::backgroundLocked, m_values.backgroundLocked);
    read(Key::backgroundHidden, m_values.backgroundHidden);
    child(Key::foregroundFile, m_values.foregroundFile);
    child(Key::foregroundTransform, m_values.foregroundTransform);
    read(Key::foregroundOpacity, m_values.foregroundOpacity);
    read(Key::foregroundLocked, m_values.foregroundLocked);
    read(Key::foregroundHidden, m_values.foregroundHidden);
    read(Key::cameraLayerVisible, m_values.cameraLayerVisible);
    if (const auto size = sizeFromStoredValue(plist.value(toString(Key::cameraLayerSize))))
        m_values.cameraLayerSize = *size;
    child(Key::cameraLayerTransform, m_values.cameraLayerTransform);
    child(Key::cameraLayerStrokeEffect, m_values.cameraLayerStrokeEffect);
    child(Key::cameraLayerShadowEffect, m_values.cameraLayerShadowEffect);
    read(Key::title, m_values.title);
    read(Key::subtitle, m_values.subtitle);
    read(Key::notes, m_values.notes);
    read(Key::author, m_values.author);
    read(Key::organization, m_values.organization);
    read(Key::copyright, m_values.copyright);
    read(Key::url, m_values.url);
    read(Key::email, m_values.email);
    if (const QString *watermark = plist.value(toString(Key::watermarkString)).stringIf())
        m_values.watermarkString = *watermark;
    if (const platform::PlistArray *tracks = plist.value(toString(Key::mutedAudioTracks)).arrayIf()) {
        std::vector<qint64> numbers;
        bool allIntegers = true;
        for (const platform::PlistValue &track : *tracks) {
            allIntegers = allIntegers && track.type() == platform::PlistValue::Type::integer;
            numbers.push_back(track.toInteger());
        }
        if (allIntegers)
            m_values.mutedAudioTracks = std::move(numbers);
    }

    if (const platform::PlistDictionary *snippet = plist.value(toString(Key::snippetInfoNew)).dictionaryIf()) {
        m_snippetInfo = std::make_shared<SVSnippetInfo>(*snippet, document, nullptr);
        m_snippetInfo->setDocument(document);
    } else if (plist.value(toString(Key::snippetInfoOld)).type() == platform::PlistValue::Type::data) {
        if (auto old = unarchivedSnippetInfo(plist.value(toString(Key::snippetInfoOld)).toData())) {
            m_snippetInfo = std::move(old);
            m_snippetInfo->setDocument(document);
        }
    }
}

SVSettings::SVSettings(platform::KeyedUnarchiver &coder)
    : SVModelObject(coder), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    setDefaultValues();
}

SVSettings::~SVSettings() = default;

// ---- Property table ----

const platform::PropertyTable &SVSettings::staticPropertyTable()
{
    using S = SVSettings;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<S>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("initialized"), &S::initialized, &S::setInitialized)
            .property(QStringLiteral("identifier"), &S::identifier, &S::setIdentifier)
            .property(QStringLiteral("width"), &S::width, &S::setWidth)
            .property(QStringLiteral("height"), &S::height, &S::setHeight)
            .property(QStringLiteral("loops"), &S::loops, &S::setLoops)
            .property(QStringLiteral("playbackVariant"), &S::playbackVariant, &S::setPlaybackVariant)
            .property(QStringLiteral("resizeBehavior"), &S::resizeBehavior, &S::setResizeBehavior)
            .property(QStringLiteral("backgroundColor"), &S::backgroundColor, &S::setBackgroundColor)
            .property(QStringLiteral("backgroundFile"), &S::backgroundFile, &S::setBackgroundFile)
            .property(QStringLiteral("backgroundTransform"), &S::backgroundTransform, &S::setBackgroundTransform)
            .property(QStringLiteral("backgroundOpacity"), &S::backgroundOpacity, &S::setBackgroundOpacity)
            .property(QStringLiteral("backgroundLocked"), &S::backgroundLocked, &S::setBackgroundLocked)
            .property(QStringLiteral("backgroundHidden"), &S::backgroundHidden, &S::setBackgroundHidden)
            .property(QStringLiteral("foregroundFile"), &S::foregroundFile, &S::setForegroundFile)
            .property(QStringLiteral("foregroundTransform"), &S::foregroundTransform, &S::setForegroundTransform)
            .property(QStringLiteral("foregroundOpacity"), &S::foregroundOpacity, &S::setForegroundOpacity)
            .property(QStringLiteral("foregroundLocked"), &S::foregroundLocked, &S::setForegroundLocked)
            .property(QStringLiteral("foregroundHidden"), &S::foregroundHidden, &S::setForegroundHidden)
            .property(QStringLiteral("cameraLayerVisible"), &S::cameraLayerVisible, &S::setCameraLayerVisible)
            .property(QStringLiteral("cameraLayerSize"), &S::cameraLayerSize, &S::setCameraLayerSize)
            .property(QStringLiteral("cameraLayerTransform"), &S::cameraLayerTransform, &S::setCameraLayerTransform)
            .property(QStringLiteral("cameraLayerStrokeEffect"), &S::cameraLayerStrokeEffect,
                      &S::setCameraLayerStrokeEffect)
            .property(QStringLiteral("cameraLayerShadowEffect"), &S::cameraLayerShadowEffect,
                      &S::setCameraLayerShadowEffect)
            .property(QStringLiteral("cameraLayerBackgroundRemovalEffect"), &S::cameraLayerBackgroundRemovalEffect,
                      &S::setCameraLayerBackgroundRemovalEffect)
            .property(QStringLiteral("title"), &S::title, &S::setTitle)
            .property(QStringLiteral("subtitle"), &S::subtitle, &S::setSubtitle)
            .property(QStringLiteral("notes"), &S::notes, &S::setNotes)
            .property(QStringLiteral("author"), &S::author, &S::setAuthor)
            .property(QStringLiteral("organization"), &S::organization, &S::setOrganization)
            .property(QStringLiteral("copyright"), &S::copyright, &S::setCopyright)
            .property(QStringLiteral("url"), &S::url, &S::setUrl)
            .property(QStringLiteral("email"), &S::email, &S::setEmail)
            .property(QStringLiteral("snippetInfo"), &S::snippetInfo, &S::setSnippetInfo)
            .property(QStringLiteral("mutedAudioTracks"), &S::mutedAudioTracks, &S::setMutedAudioTracks)
            .property(QStringLiteral("watermarkString"), &S::watermarkString, &S::setWatermarkString)
            .property(QStringLiteral("displayInfo"), &S::displayInfo, &S::setDisplayInfo)
            .property(QStringLiteral("customHorizontalGuides"), &S::customHorizontalGuides,
                      &S::setCustomHorizontalGuides)
            .property(QStringLiteral("customVerticalGuides"), &S::customVerticalGuides, &S::setCustomVerticalGuides)
            .readOnly(QStringLiteral("allVariants"), &S::allVariants)
            .build();
    return table;
}

const platform::PropertyTable &SVSettings::propertyTable() const
{
    return staticPropertyTable();
}

// ---- Setters ----

void SVSettings::updateAllSlidePreviews()
{
    if (const std::shared_ptr<SVDocument> doc = document())
        doc->updateAllSlidePreviews();
}

std::function<void()> SVSettings::previewsAfterChange()
{
    return [this] { updateAllSlidePreviews(); };
}

void SVSettings::setInitialized(bool initialized)
{
    genericSet(QStringLiteral("initialized"), initialized, m_values.initialized);
}

void SVSettings::setIdentifier(const QString &identifier)
{
    genericSet(QStringLiteral("identifier"), identifier, m_values.identifier);
}

void SVSettings::setWidth(qint64 width)
{
    if (width <= 0)
        return;
    genericSet(QStringLiteral("width"), width, m_values.width, noUpdates, Identity(), previewsAfterChange());
}

void SVSettings::setHeight(qint64 height)
{
    if (height <= 0)
        return;
    genericSet(QStringLiteral("height"), height, m_values.height, noUpdates, Identity(), previewsAfterChange());
}

void SVSettings::setLoops(bool loops)
{
    genericSet(QStringLiteral("loops"), loops, m_values.loops);
}

void SVSettings::setPlaybackVariant(const std::optional<QString> &playbackVariant)
{
    m_values.playbackVariant = playbackVariant;
}

void SVSettings::setResizeBehavior(qint64 resizeBehavior)
{
    if (locked() || resizeBehavior == static_cast<qint64>(m_values.resizeBehavior))
        return;
    publishObjectWillChange();
    willChangeValue(QStringLiteral("resizeBehavior"));
    const qint64 previous = static_cast<qint64>(m_values.resizeBehavior);
    if (const auto behavior = Values::resizeBehaviorFromRaw(resizeBehavior))
        m_values.resizeBehavior = *behavior;
    didChangeValue(QStringLiteral("resizeBehavior"));
    registerUndo(QStringLiteral("resizeBehavior"),
                 [previous](SVModelObject &target) { static_cast<SVSettings &>(target).setResizeBehavior(previous); });
}

void SVSettings::setBackgroundColor(const std::shared_ptr<SVColor> &backgroundColor)
{
    if (backgroundColor)
        genericSet(QStringLiteral("backgroundColor"), backgroundColor, m_values.backgroundColor, noUpdates, Identity(),
                   previewsAfterChange());
}

void SVSettings::setBackgroundFile(const std::shared_ptr<SVMediaFileRef> &backgroundFile)
{
    genericSetOptional(QStringLiteral("backgroundFile"), backgroundFile, m_values.backgroundFile, noUpdates,
                       previewsAfterChange());
}

void SVSettings::setBackgroundTransform(const std::shared_ptr<SVTransform> &backgroundTransform)
{
    if (backgroundTransform)
        genericSet(QStringLiteral("backgroundTransform"), backgroundTransform, m_values.backgroundTransform, noUpdates,
                   Identity(), previewsAfterChange());
}

void SVSettings::setBackgroundOpacity(double backgroundOpacity)
{
    genericSet(QStringLiteral("backgroundOpacity"), backgroundOpacity, m_values.backgroundOpacity, noUpdates,
               Identity(), previewsAfterChange());
}

void SVSettings::setBackgroundLocked(bool backgroundLocked)
{
    genericSet(QStringLiteral("backgroundLocked"), backgroundLocked, m_values.backgroundLocked);
}

void SVSettings::setBackgroundHidden(bool backgroundHidden)
{
    genericSet(QStringLiteral("backgroundHidden"), backgroundHidden, m_values.backgroundHidden);
}

void SVSettings::setForegroundFile(const std::shared_ptr<SVMediaFileRef> &foregroundFile)
{
    genericSetOptional(QStringLiteral("foregroundFile"), foregroundFile, m_values.foregroundFile, noUpdates,
                       previewsAfterChange());
}

void SVSettings::setForegroundTransform(const std::shared_ptr<SVTransform> &foregroundTransform)
{
    if (foregroundTransform)
        genericSet(QStringLiteral("foregroundTransform"), foregroundTransform, m_values.foregroundTransform, noUpdates,
                   Identity(), previewsAfterChange());
}

void SVSettings::setForegroundOpacity(double foregroundOpacity)
{
    genericSet(QStringLiteral("foregroundOpacity"), foregroundOpacity, m_values.foregroundOpacity, noUpdates,
               Identity(), previewsAfterChange());
}

void SVSettings::setForegroundLocked(bool foregroundLocked)
{
    genericSet(QStringLiteral("foregroundLocked"), foregroundLocked, m_values.foregroundLocked);
}

void SVSettings::setForegroundHidden(bool foregroundHidden)
{
    genericSet(QStringLiteral("foregroundHidden"), foregroundHidden, m_values.foregroundHidden);
}

void SVSettings::setCameraLayerVisible(bool cameraLayerVisible)
{
    genericSet(QStringLiteral("cameraLayerVisible"), cameraLayerVisible, m_values.cameraLayerVisible);
}

void SVSettings::setCameraLayerSize(const QSizeF &cameraLayerSize)
{
    genericSet(QStringLiteral("cameraLayerSize"), cameraLayerSize, m_values.cameraLayerSize);
}

void SVSettings::setCameraLayerTransform(const std::shared_ptr<SVTransform> &cameraLayerTransform)
{
    if (cameraLayerTransform)
        genericSet(QStringLiteral("cameraLayerTransform"), cameraLayerTransform, m_values.cameraLayerTransform);
}

void SVSettings::setCameraLayerStrokeEffect(const std::shared_ptr<SVStrokeEffectObject> &effect)
{
    if (effect)
        genericSet(QStringLiteral("cameraLayerStrokeEffect"), effect, m_values.cameraLayerStrokeEffect);
}

void SVSettings::setCameraLayerShadowEffect(const std::shared_ptr<SVShadowEffectObject> &effect)
{
    if (effect)
        genericSet(QStringLiteral("cameraLayerShadowEffect"), effect, m_values.cameraLayerShadowEffect);
}

void SVSettings::setCameraLayerBackgroundRemovalEffect(const std::shared_ptr<SVBackgroundRemovalEffectObject> &effect)
{
    if (effect)
        genericSet(QStringLiteral("cameraLayerBackgroundRemovalEffect"), effect,
                   m_values.cameraLayerBackgroundRemovalEffect);
}

void SVSettings::setTitle(const QString &title)
{
    genericSet(QStringLiteral("title"), title, m_values.title);
}

void SVSettings::setSubtitle(const QString &subtitle)
{
    genericSet(QStringLiteral("subtitle"), subtitle, m_values.subtitle);
}

void SVSettings::setNotes(const QString &notes)
{
    genericSet(QStringLiteral("notes"), notes, m_values.notes);
}

void SVSettings::setAuthor(const QString &author)
{
    genericSet(QStringLiteral("author"), author, m_values.author);
}

void SVSettings::setOrganization(const QString &organization)
{
    genericSet(QStringLiteral("organization"), organization, m_values.organization);
}

void SVSettings::setCopyright(const QString &copyright)
{
    genericSet(QStringLiteral("copyright"), copyright, m_values.copyright);
}

void SVSettings::setUrl(const QString &url)
{
    genericSet(QStringLiteral("url"), url, m_values.url);
}

void SVSettings::setEmail(const QString &email)
{
    genericSet(QStringLiteral("email"), email, m_values.email);
}

void SVSettings::setSnippetInfo(const std::shared_ptr<SVSnippetInfo> &snippetInfo)
{
    if (!snippetInfo || snippetInfo == m_snippetInfo)
        return;
    willChangeValue(QStringLiteral("snippetInfo"));
    const std::shared_ptr<SVSnippetInfo> previous = std::exchange(m_snippetInfo, snippetInfo);
    publishObjectWillChange();
    unlinkChild(previous);
    linkChild(m_snippetInfo);
    didChangeValue(QStringLiteral("snippetInfo"));
    registerUndo(QStringLiteral("snippetInfo"),
                 [previous](SVModelObject &target) { static_cast<SVSettings &>(target).setSnippetInfo(previous); });
}

void SVSettings::setMutedAudioTracks(const std::vector<qint64> &mutedAudioTracks)
{
    genericSetArray(QStringLiteral("mutedAudioTracks"), mutedAudioTracks, m_values.mutedAudioTracks);
}

void SVSettings::setWatermarkString(const std::optional<QString> &watermarkString)
{
    genericSetOptional(QStringLiteral("watermarkString"), watermarkString, m_values.watermarkString);
}

void SVSettings::setDisplayInfo(bool displayInfo)
{
    genericSet(QStringLiteral("displayInfo"), displayInfo, m_values.displayInfo);
}

void SVSettings::setCustomHorizontalGuides(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    genericSetArray(QStringLiteral("customHorizontalGuides"), guides, m_values.customHorizontalGuides);
}

void SVSettings::setCustomVerticalGuides(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    genericSetArray(QStringLiteral("customVerticalGuides"), guides, m_values.customVerticalGuides);
}

// ---- Guide lists ----

qsizetype SVSettings::countOfCustomHorizontalGuides() const
{
    return static_cast<qsizetype>(m_values.customHorizontalGuides.size());
}

std::shared_ptr<SVCustomGuide> SVSettings::objectInCustomHorizontalGuides(qsizetype index) const
{
    if (index < 0 || index >= countOfCustomHorizontalGuides())
        return std::make_shared<SVCustomGuide>(0.0);
    return m_values.customHorizontalGuides[static_cast<std::size_t>(index)];
}

void SVSettings::insertObjectInCustomHorizontalGuides(const std::shared_ptr<SVCustomGuide> &guide, qsizetype index)
{
    insertGuide(m_values.customHorizontalGuides, QStringLiteral("customHorizontalGuides"),
                QStringLiteral("insertObject(_:inCustomHorizontalGuidesAtIndex:)"), guide, index, true);
}

void SVSettings::removeObjectFromCustomHorizontalGuidesAtIndex(qsizetype index)
{
    removeGuide(m_values.customHorizontalGuides, QStringLiteral("customHorizontalGuides"),
                QStringLiteral("removeObjectFromCustomHorizontalGuidesAtIndex(_:)"), index, true);
}

qsizetype SVSettings::countOfCustomVerticalGuides() const
{
    return static_cast<qsizetype>(m_values.customVerticalGuides.size());
}

std::shared_ptr<SVCustomGuide> SVSettings::objectInCustomVerticalGuides(qsizetype index) const
{
    if (index < 0 || index >= countOfCustomVerticalGuides())
        return std::make_shared<SVCustomGuide>(0.0);
    return m_values.customVerticalGuides[static_cast<std::size_t>(index)];
}

void SVSettings::insertObjectInCustomVerticalGuides(const std::shared_ptr<SVCustomGuide> &guide, qsizetype index)
{
    insertGuide(m_values.customVerticalGuides, QStringLiteral("customVerticalGuides"),
                QStringLiteral("insertObject(_:inCustomVerticalGuidesAtIndex:)"), guide, index, false);
}

void SVSettings::removeObjectFromCustomVerticalGuidesAtIndex(qsizetype index)
{
    removeGuide(m_values.customVerticalGuides, QStringLiteral("customVerticalGuides"),
                QStringLiteral("removeObjectFromCustomVerticalGuidesAtIndex(_:)"), index, false);
}

void SVSettings::insertGuide(std::vector<std::shared_ptr<SVCustomGuide>> &list, const QString &key,
                             const QString &undoName, const std::shared_ptr<SVCustomGuide> &guide, qsizetype index,
                             bool horizontal)
{
    // The caller keeps the index within 0...count; an index past that would corrupt the list, so it is
    // refused rather than trusted.
    if (!guide || index < 0 || index > static_cast<qsizetype>(list.size()))
        return;
    platform::Object::publishObjectWillChange();
    insertListChild(list, guide, index, key, undoName, [index, horizontal](SVModelObject &target) {
        auto &settings = static_cast<SVSettings &>(target);
        if (horizontal)
            settings.removeObjectFromCustomHorizontalGuidesAtIndex(index);
        else
            settings.removeObjectFromCustomVerticalGuidesAtIndex(index);
    });
}

void SVSettings::removeGuide(std::vector<std::shared_ptr<SVCustomGuide>> &list, const QString &key,
                             const QString &undoName, qsizetype index, bool horizontal)
{
    if (index < 0 || index >= static_cast<qsizetype>(list.size()))
        return;
    platform::Object::publishObjectWillChange();
    removeListChild<SVCustomGuide>(list, index, key, undoName,
                                   [index, horizontal](const std::shared_ptr<SVCustomGuide> &guide) -> UndoHandler {
                                       return [guide, index, horizontal](SVModelObject &target) {
                                           auto &settings = static_cast<SVSettings &>(target);
                                           if (horizontal)
                                               settings.insertObjectInCustomHorizontalGuides(guide, index);
                                           else
                                               settings.insertObjectInCustomVerticalGuides(guide, index);
                                       };
                                   });
}

// ---- Links ----

std::vector<std::shared_ptr<SVModelObject>> SVSettings::childObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children;
    const auto add = [&children](const std::shared_ptr<SVModelObject> &child) {
        if (child)
            children.push_back(child);
    };
    add(m_values.backgroundColor);
    add(m_values.backgroundFile);
    add(m_values.backgroundTransform);
    add(m_values.foregroundFile);
    add(m_values.foregroundTransform);
    add(m_values.cameraLayerTransform);
    add(m_values.cameraLayerStrokeEffect);
    add(m_values.cameraLayerShadowEffect);
    add(m_values.cameraLayerBackgroundRemovalEffect);
    add(m_snippetInfo);
    for (const auto &guide : m_values.customHorizontalGuides)
        add(guide);
    for (const auto &guide : m_values.customVerticalGuides)
        add(guide);
    return children;
}

void SVSettings::linkChild(const std::shared_ptr<SVModelObject> &child)
{
    if (!child)
        return;
    child->setParent(weak_from_this().lock());
    child->setDocument(document());
}

void SVSettings::unlinkChild(const std::shared_ptr<SVModelObject> &child)
{
    if (!child)
        return;
    child->setDocument(nullptr);
    child->setParent(nullptr);
}

void SVSettings::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    for (const auto &child : childObjects())
        child->setDocument(document);
}

void SVSettings::setParent(const std::shared_ptr<platform::Object> &parent)
{
    // A wrong owner is a programming error; it is refused before anything is linked.
    if (parent && !std::dynamic_pointer_cast<SVDocument>(parent))
        throw Error(Errors::inconsistentState, QStringLiteral("'parent' must be of type SVDocument"));
    SVModelObject::setParent(parent);
    setParentOfChildObjects();
}

void SVSettings::setParentOfChildObjects()
{
    SVModelObject::setParentOfChildObjects();
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    if (!self)
        return;
    for (const auto &child : childObjects())
        child->setParent(self);
}

void SVSettings::documentWillClose()
{
    for (const auto &child : childObjects())
        child->documentWillClose();
    SVModelObject::documentWillClose();
}

// ---- Defaults for new slideshows ----

QString SVSettings::defaultKey(const QString &key)
{
    return QStringLiteral("SVSettings-") + key;
}

std::optional<QVariant> SVSettings::defaultValue(const QString &key)
{
    const QVariant value = platform::prefs().value(defaultKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value;
}

void SVSettings::setDefaultValue(const QVariant &value, const QString &key)
{
    platform::prefs().setValue(defaultKey(key), value);
}

QString SVSettings::currentUserFullName()
{
    const passwd *account = getpwuid(getuid());
    if (!account || !account->pw_gecos)
        return QString();
    // The account's comment field holds the full name first, then other fields after commas.
    return QString::fromLocal8Bit(account->pw_gecos).section(QLatin1Char(','), 0, 0);
}

void SVSettings::setDefaultValues()
{
    const auto integer = [](Key key) -> std::optional<qint64> {
        const auto value = defaultValue(toString(key));
        if (!value)
            return std::nullopt;
        const int type = value->metaType().id();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
            type == QMetaType::ULongLong)
            return value->toLongLong();
        return std::nullopt;
    };
    const auto text = [](Key key, QString &field) {
        const auto value = defaultValue(toString(key));
        if (value && value->metaType().id() == QMetaType::QString)
            field = value->toString();
    };

    const auto extent = [&integer](Key key, qint64 fallback) {
        const std::optional<qint64> stored = integer(key);
        return stored && *stored > 0 ? *stored : fallback;
    };
    m_values.width = extent(Key::width, 3840);
    m_values.height = extent(Key::height, 2160);
    m_values.resizeBehavior =
        Values::resizeBehaviorFromRaw(integer(Key::resizeBehavior).value_or(1)).value_or(ResizeBehavior::crop);
    const auto loops = defaultValue(toString(Key::loops));
    m_values.loops = loops && loops->metaType().id() == QMetaType::Bool && loops->toBool();
    const auto color = defaultValue(toString(Key::backgroundColor));
    if (color && color->metaType().id() == QMetaType::QVariantMap) {
        const platform::PlistValue dictionary = platform::PlistValue::fromVariant(*color);
        if (const platform::PlistDictionary *components = dictionary.dictionaryIf()) {
            m_values.backgroundColor = std::make_shared<SVColor>(*components, document(), nullptr);
            m_values.backgroundColor->setDocument(document());
            if (const std::shared_ptr<platform::Object> self = weak_from_this().lock())
                m_values.backgroundColor->setParent(self);
        }
    }
    text(Key::title, m_values.title);
    text(Key::subtitle, m_values.subtitle);
    text(Key::notes, m_values.notes);
    const auto author = defaultValue(toString(Key::author));
    m_values.author =
        author && author->metaType().id() == QMetaType::QString ? author->toString() : currentUserFullName();
    text(Key::organization, m_values.organization);
    text(Key::copyright, m_values.copyright);
    text(Key::url, m_values.url);
    text(Key::email, m_values.email);
}

void SVSettings::copy(const std::shared_ptr<const SVSettings> &src, const std::shared_ptr<SVSettings> &dst)
{
    if (!src || !dst || src == dst)
        return;
    const Values &from = src->m_values;
    dst->setInitialized(from.initialized);
    dst->setIdentifier(from.identifier);
    dst->setWidth(from.width);
    dst->setHeight(from.height);
    dst->setResizeBehavior(static_cast<qint64>(from.resizeBehavior));
    dst->setLoops(from.loops);
    if (from.backgroundColor && dst->m_values.backgroundColor)
        SVColor::copy(*from.backgroundColor, *dst->m_values.backgroundColor);

    // Model objects are handed over as copies of their own: sharing one would leave it in two documents,
    // re-parented to whichever settings took it last.
    if (!sameFile(from.backgroundFile, dst->m_values.backgroundFile))
        dst->setBackgroundFile(copiedFile(from.backgroundFile));
    if (!sameTransform(from.backgroundTransform, dst->m_values.backgroundTransform))
        dst->setBackgroundTransform(SVTransform::withTransform(*from.backgroundTransform));
    dst->setBackgroundOpacity(from.backgroundOpacity);
    dst->setBackgroundLocked(from.backgroundLocked);
    dst->setBackgroundHidden(from.backgroundHidden);
    if (!sameFile(from.foregroundFile, dst->m_values.foregroundFile))
        dst->setForegroundFile(copiedFile(from.foregroundFile));
    if (!sameTransform(from.foregroundTransform, dst->m_values.foregroundTransform))
        dst->setForegroundTransform(SVTransform::withTransform(*from.foregroundTransform));
    dst->setForegroundOpacity(from.foregroundOpacity);
    dst->setForegroundLocked(from.foregroundLocked);
    dst->setForegroundHidden(from.foregroundHidden);
    dst->setTitle(from.title);
    dst->setSubtitle(from.subtitle);
    dst->setNotes(from.notes);
    dst->setAuthor(from.author);
    dst->setOrganization(from.organization);
    dst->setCopyright(from.copyright);
    dst->setUrl(from.url);
    dst->setEmail(from.email);
    const SVSnippetInfo::Values &snippet = src->m_snippetInfo->values();
    const SVSnippetInfo::Values &ownSnippet = dst->m_snippetInfo->values();
    if (!(snippet == ownSnippet) || snippet.groupID != ownSnippet.groupID) {
        auto copied = std::make_shared<SVSnippetInfo>();
        copied->setValues(snippet);
        dst->setSnippetInfo(copied);
    }
    dst->setMutedAudioTracks(from.mutedAudioTracks);
    dst->setWatermarkString(from.watermarkString);
    dst->setDisplayInfo(from.displayInfo);
    if (guideValues(from.customHorizontalGuides) != guideValues(dst->m_values.customHorizontalGuides))
        dst->setCustomHorizontalGuides(copiedGuides(from.customHorizontalGuides));
    if (guideValues(from.customVerticalGuides) != guideValues(dst->m_values.customVerticalGuides))
        dst->setCustomVerticalGuides(copiedGuides(from.customVerticalGuides));
}

// ---- Structured road ----

SVSettings::SVSettings(const platform::StructuredDecoder &decoder)
    : SVModelObject(decoder), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    setDefaultValues();
    const platform::KeyedDecodingContainer container = decoder.container();
    const auto take = [&container]<class T>(Key key, T &field) {
        if (auto value = container.decodeIfPresent<T>(key))
            field = std::move(*value);
    };
    take(Key::initialized, m_values.initialized);
    take(Key::identifier, m_values.identifier);
    for (const auto &[key, field] :
         {std::pair{Key::width, &m_values.width}, std::pair{Key::height, &m_values.height}}) {
        if (const auto extent = container.decodeIfPresent<qint64>(key); extent && *extent > 0)
            *field = *extent;
    }
    take(Key::loops, m_values.loops);
    if (auto variant = container.decodeIfPresent<QString>(Key::playbackVariant))
        m_values.playbackVariant = *variant;
    if (const auto raw = container.decodeIfPresent<qint64>(Key::resizeBehavior)) {
        const auto behavior = Values::resizeBehaviorFromRaw(*raw);
        if (!behavior)
            throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                        QStringLiteral("resizeBehavior %1 is none of 0, 1 and 2").arg(*raw),
                                        container.codingPath() << toString(Key::resizeBehavior));
        m_values.resizeBehavior = *behavior;
    }
    take(Key::backgroundColor, m_values.backgroundColor);
    take(Key::backgroundFile, m_values.backgroundFile);
    take(Key::backgroundTransform, m_values.backgroundTransform);
    take(Key::backgroundOpacity, m_values.backgroundOpacity);
    take(Key::backgroundLocked, m_values.backgroundLocked);
    take(Key::backgroundHidden, m_values.backgroundHidden);
    take(Key::foregroundFile, m_values.foregroundFile);
    take(Key::foregroundTransform, m_values.foregroundTransform);
    take(Key::foregroundOpacity, m_values.foregroundOpacity);
    take(Key::foregroundLocked, m_values.foregroundLocked);
    take(Key::foregroundHidden, m_values.foregroundHidden);
    take(Key::cameraLayerVisible, m_values.cameraLayerVisible);
    if (const auto stored = container.decodeIfPresent<platform::PlistValue>(Key::cameraLayerSize)) {
        const std::optional<QSizeF> size = sizeFromStoredValue(*stored);
        if (!size)
            throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                        QStringLiteral("cameraLayerSize needs a width and a height"),
                                        container.codingPath() << toString(Key::cameraLayerSize));
        m_values.cameraLayerSize = *size;
    }
    take(Key::cameraLayerTransform, m_values.cameraLayerTransform);
    take(Key::cameraLayerStrokeEffect, m_values.cameraLayerStrokeEffect);
    take(Key::cameraLayerShadowEffect, m_values.cameraLayerShadowEffect);
    take(Key::title, m_values.title);
    take(Key::subtitle, m_values.subtitle);
    take(Key::notes, m_values.notes);
    take(Key::author, m_values.author);
    take(Key::organization, m_values.organization);
    take(Key::copyright, m_values.copyright);
    take(Key::url, m_values.url);
    take(Key::email, m_values.email);
    take(Key::displayInfo, m_values.displayInfo);
    take(Key::mutedAudioTracks, m_values.mutedAudioTracks);
    if (auto watermark = container.decodeIfPresent<QString>(Key::watermarkString))
        m_values.watermarkString = *watermark;

    if (auto snippet = container.decodeIfPresent<std::shared_ptr<SVSnippetInfo>>(Key::snippetInfoNew);
        snippet && *snippet) {
        m_snippetInfo = std::move(*snippet);
    } else if (const auto data = container.decodeIfPresent<QByteArray>(Key::snippetInfoOld)) {
        if (auto old = unarchivedSnippetInfo(*data))
            m_snippetInfo = std::move(old);
    }

    // Guides of the wrong shape are dropped, not fatal: older files stored plain numbers.
    const auto guides = [&container](Key key) -> std::optional<std::vector<std::shared_ptr<SVCustomGuide>>> {
        try {
            if (auto objects = container.decodeIfPresent<std::vector<std::shared_ptr<SVCustomGuide>>>(key))
                return objects;
        } catch (const std::exception &) {
        }
        try {
            if (const auto numbers = container.decodeIfPresent<std::vector<double>>(key)) {
                std::vector<std::shared_ptr<SVCustomGuide>> made;
                for (const double number : *numbers)
                    made.push_back(std::make_shared<SVCustomGuide>(number));
                return made;
            }
        } catch (const std::exception &) {
        }
        return std::nullopt;
    };
    if (auto horizontal = guides(Key::customHorizontalGuides))
        m_values.customHorizontalGuides = std::move(*horizontal);
    if (auto vertical = guides(Key::customVerticalGuides))
        m_values.customVerticalGuides = std::move(*vertical);
    const std::shared_ptr<SVDocument> owner = codingDocumentIn(decoder.userInfo());
    for (const auto &child : childObjects())
        child->setDocument(owner);
}

void SVSettings::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    const bool fileIO = codingPurposeIn(encoder.userInfo()).value_or(CodingPurpose::fileIO) == CodingPurpose::fileIO;
    container.encode(Key::initialized, m_values.initialized);
    container.encode(Key::identifier, m_values.identifier);
    container.encode(Key::width, m_values.width);
    container.encode(Key::height, m_values.height);
    container.encode(Key::loops, m_values.loops);
    container.encodeIfPresent(Key::playbackVariant, m_values.playbackVariant);
    container.encode(Key::resizeBehavior, static_cast<qint64>(m_values.resizeBehavior));
    container.encode(Key::backgroundColor, m_values.backgroundColor);
    container.encodeIfPresent(Key::backgroundFile, m_values.backgroundFile);
    container.encode(Key::backgroundTransform, m_values.backgroundTransform);
    container.encode(Key::backgroundOpacity, m_values.backgroundOpacity);
    container.encode(Key::backgroundLocked, m_values.backgroundLocked);
    container.encode(Key::backgroundHidden, m_values.backgroundHidden);
    container.encodeIfPresent(Key::foregroundFile, m_values.foregroundFile);
    container.encode(Key::foregroundTransform, m_values.foregroundTransform);
    container.encode(Key::foregroundOpacity, m_values.foregroundOpacity);
    container.encode(Key::foregroundLocked, m_values.foregroundLocked);
    container.encode(Key::foregroundHidden, m_values.foregroundHidden);
    container.encode(Key::cameraLayerVisible, m_values.cameraLayerVisible);
    container.encode(Key::cameraLayerSize,
                     std::vector<double>{m_values.cameraLayerSize.width(), m_values.cameraLayerSize.height()});
    container.encode(Key::cameraLayerTransform, m_values.cameraLayerTransform);
    container.encode(Key::cameraLayerStrokeEffect, m_values.cameraLayerStrokeEffect);
    container.encode(Key::cameraLayerShadowEffect, m_values.cameraLayerShadowEffect);
    container.encode(Key::title, m_values.title);
    container.encode(Key::subtitle, m_values.subtitle);
    container.encode(Key::notes, m_values.notes);
    container.encode(Key::author, m_values.author);
    container.encode(Key::organization, m_values.organization);
    container.encode(Key::copyright, m_values.copyright);
    container.encode(Key::url, m_values.url);
    container.encode(Key::email, m_values.email);
    container.encode(Key::displayInfo, m_values.displayInfo);
    container.encode(Key::mutedAudioTracks, m_values.mutedAudioTracks);
    container.encodeIfPresent(Key::watermarkString, m_values.watermarkString);
    // Every save counts as a new revision of the snippet; a deep copy does not.
    if (fileIO)
        m_snippetInfo->setRevision(m_snippetInfo->revision() + 1);
    container.encode(Key::snippetInfoNew, m_snippetInfo);
    container.encode(Key::customHorizontalGuides, m_values.customHorizontalGuides);
    container.encode(Key::customVerticalGuides, m_values.customVerticalGuides);
}

std::shared_ptr<SVModelObject> SVSettings::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVSettings>(decoder);
}

// ---- Property-list road ----

QString SVSettings::sizeString(const QSizeF &size)
{
    return platform::pointString(QPointF(size.width(), size.height()));
}

std::optional<QSizeF> SVSettings::sizeFromString(const QString &text)
{
    const std::optional<QPointF> pair = platform::pointFromString(text);
    if (!pair)
        return std::nullopt;
    return QSizeF(pair->x(), pair->y());
}

std::optional<QSizeF> SVSettings::sizeFromStoredValue(const platform::PlistValue &value)
{
    if (const QString *text = value.stringIf())
        return sizeFromString(*text);
    const platform::PlistArray *pair = value.arrayIf();
    if (!pair || pair->size() != 2 || !(*pair)[0].isNumber() || !(*pair)[1].isNumber())
        return std::nullopt;
    return QSizeF((*pair)[0].toReal(), (*pair)[1].toReal());
}

platform::PlistDictionary SVSettings::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    const auto put = [&dictionary](Key key, platform::PlistValue value) {
        dictionary.insert(toString(key), std::move(value));
    };
    const auto putChild = [&put](Key key, const std::shared_ptr<SVModelObject> &child) {
        if (child)
            put(key, child->plist());
    };
    put(Key::initialized, m_values.initialized);
    put(Key::identifier, m_values.identifier);
    put(Key::width, m_values.width);
    put(Key::height, m_values.height);
    put(Key::resizeBehavior, static_cast<qint64>(m_values.resizeBehavior));
    put(Key::loops, m_values.loops);
    putChild(Key::backgroundColor, m_values.backgroundColor);
    putChild(Key::backgroundFile, m_values.backgroundFile);
    putChild(Key::backgroundTransform, m_values.backgroundTransform);
    put(Key::backgroundOpacity, m_values.backgroundOpacity);
    put(Key::backgroundLocked, m_values.backgroundLocked);
    put(Key::backgroundHidden, m_values.backgroundHidden);
    putChild(Key::foregroundFile, m_values.foregroundFile);
    putChild(Key::foregroundTransform, m_values.foregroundTransform);
    put(Key::foregroundOpacity, m_values.foregroundOpacity);
    put(Key::foregroundLocked, m_values.foregroundLocked);
    put(Key::foregroundHidden, m_values.foregroundHidden);
    put(Key::cameraLayerVisible, m_values.cameraLayerVisible);
    put(Key::cameraLayerSize, sizeString(m_values.cameraLayerSize));
    putChild(Key::cameraLayerTransform, m_values.cameraLayerTransform);
    putChild(Key::cameraLayerStrokeEffect, m_values.cameraLayerStrokeEffect);
    putChild(Key::cameraLayerShadowEffect, m_values.cameraLayerShadowEffect);
    put(Key::title, m_values.title);
    put(Key::subtitle, m_values.subtitle);
    put(Key::notes, m_values.notes);
    put(Key::author, m_values.author);
    put(Key::organization, m_values.organization);
    put(Key::copyright, m_values.copyright);
    put(Key::url, m_values.url);
    put(Key::email, m_values.email);
    // Every written property list counts as a new revision of the snippet.
    m_snippetInfo->setRevision(m_snippetInfo->revision() + 1);
    put(Key::snippetInfoNew, m_snippetInfo->plist());
    if (m_values.watermarkString)
        put(Key::watermarkString, *m_values.watermarkString);
    platform::PlistArray tracks;
    for (const qint64 track : m_values.mutedAudioTracks)
        tracks.emplace_back(track);
    put(Key::mutedAudioTracks, std::move(tracks));
    return dictionary;
}

bool SVSettings::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    bool changed = SVModelObject::upgrade(targetVersion, settings);
    const std::shared_ptr<SVModelObject> children[] = {
        m_values.backgroundColor,         m_values.backgroundFile,          m_values.backgroundTransform,
        m_values.foregroundFile,          m_values.foregroundTransform,     m_values.cameraLayerTransform,
        m_values.cameraLayerStrokeEffect, m_values.cameraLayerShadowEffect,
    };
    for (const auto &child : children) {
        if (child && child->upgrade(targetVersion, settings))
            changed = true;
    }
    return changed;
}

QString SVSettings::description() const
{
    const QString indent = descriptionIndent();
    QString text;
    const auto line = [&](const QString &content) { text += indent + content + QLatin1Char('\n'); };
    const auto fileText = [](const std::shared_ptr<SVMediaFileRef> &file) {
        return file ? file->description() : QStringLiteral("nil");
    };
    QStringList tracks;
    for (const qint64 track : m_values.mutedAudioTracks)
        tracks << QString::number(track);

    line(QStringLiteral("SVSettings"));
    line(QStringLiteral("{"));
    line(QStringLiteral("    identifier = ") + m_values.identifier);
    line(QStringLiteral("    width = ") + QString::number(m_values.width));
    line(QStringLiteral("    height = ") + QString::number(m_values.height));
    line(QStringLiteral("    loops = ") + boolText(m_values.loops));
    line(QStringLiteral("    resizeBehavior = ") + Values::resizeBehaviorName(m_values.resizeBehavior));
    line(QStringLiteral("    backgroundColor = ") + m_values.backgroundColor->description());
    line(QStringLiteral("    backgroundFile =  ") + fileText(m_values.backgroundFile));
    line(QStringLiteral("    backgroundTransform = ") + m_values.backgroundTransform->description());
    line(QStringLiteral("    backgroundOpacity = ") + realText(m_values.backgroundOpacity));
    line(QStringLiteral("    backgroundLocked = ") + boolText(m_values.backgroundLocked));
    line(QStringLiteral("    backgroundHidden = ") + boolText(m_values.backgroundHidden));
    line(QStringLiteral("    foregroundFile =  ") + fileText(m_values.foregroundFile));
    line(QStringLiteral("    foregroundTransform = ") + m_values.foregroundTransform->description());
    line(QStringLiteral("    foregroundOpacity = ") + realText(m_values.foregroundOpacity));
    line(QStringLiteral("    foregroundLocked = ") + boolText(m_values.foregroundLocked));
    line(QStringLiteral("    foregroundHidden = ") + boolText(m_values.foregroundHidden));
    line(QStringLiteral("    title = ") + quoted(m_values.title));
    line(QStringLiteral("    subtitle = ") + quoted(m_values.subtitle));
    line(QStringLiteral("    notes = ") + quoted(m_values.notes));
    line(QStringLiteral("    author = ") + quoted(m_values.author));
    line(QStringLiteral("    organization = ") + quoted(m_values.organization));
    line(QStringLiteral("    copyright = ") + quoted(m_values.copyright));
    line(QStringLiteral("    url = ") + quoted(m_values.url));
    line(QStringLiteral("    email = ") + quoted(m_values.email));
    line(QStringLiteral("    mutedAudioTracks = [") + tracks.join(QStringLiteral(", ")) + QLatin1Char(']'));
    line(QStringLiteral("    snippetInfo = ") + m_snippetInfo->description());
    line(QStringLiteral("}"));
    return text;
}

bool SVSettings::operator==(const SVSettings &other) const
{
    return m_values == other.m_values && *m_snippetInfo == *other.m_snippetInfo;
}

// ---- Saved packages ----

std::optional<platform::PlistDictionary> SVSettings::plistForDocument(const QUrl &packageURL)
{
    QFile file(QDir(packageURL.toLocalFile()).filePath(QStringLiteral("Slideshow.plist")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const platform::PlistValue root = platform::PropertyList::read(file.readAll());
        if (const platform::PlistDictionary *dictionary = root.dictionaryIf())
            return *dictionary;
    } catch (const std::exception &) {
        // An unreadable property list means there are no settings to offer.
    }
    return std::nullopt;
}

std::shared_ptr<SVSettings> SVSettings::settingsForDocument(const QUrl &packageURL)
{
    const std::optional<platform::PlistDictionary> document = plistForDocument(packageURL);
    if (!document)
        return nullptr;
    const platform::PlistDictionary *settings = document->value(QStringLiteral("settings")).dictionaryIf();
    if (!settings)
        return nullptr;
    try {
        return platform::StructuredDecoder(platform::PlistValue(*settings)).decode<std::shared_ptr<SVSettings>>();
    } catch (const std::exception &) {
        // Not the structured form (or a broken one): what the property-list reader can take of it.
    }
    return SVModelObject::make<SVSettings>(*settings, nullptr, nullptr);
}
