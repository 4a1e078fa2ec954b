#pragma once

#include "model/SVModelInfoProtocol.h"
#include "model/SVModelObject.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVBackgroundRemovalEffectObject;
class SVColor;
class SVCustomGuide;
class SVMediaFileRef;
class SVShadowEffectObject;
class SVSnippetInfo;
class SVStrokeEffectObject;
class SVTransform;
struct SVFieldTraits;

// The settings of one slideshow: stage size and how layers are refitted when it changes, looping, playback
// variants, stage background and foreground, the camera layer, descriptive texts, muted audio tracks,
// snippet metadata and the editing stage's guides. Every document owns exactly one.
class SVSettings : public SVModelObject, public SVModelInfoProtocol {
public:
    struct Values {
        enum class ResizeBehavior : qint64 { none = 0, crop = 1, letterbox = 2 };
        static std::optional<ResizeBehavior> resizeBehaviorFromRaw(qint64 raw);
        static QString resizeBehaviorName(ResizeBehavior behavior);

        // When a standalone player made of the slideshow stops playing it.
        enum class ExpirationType : qint64 { none = 0, playcount = 1, date = 2 };
        // None for a raw value outside 0 to 2.
        static std::optional<ExpirationType> expirationTypeFromRaw(qint64 raw);

        // "com.halvorn.slidovia." and a fresh identity string.
        static QString newIdentifier();
        // What a fresh record holds: never expiring, three plays allowed and left, a date 14 days ahead.
        static constexpr qint64 defaultExpirationPlayCount = 3;
        static double defaultExpirationDate();
        // Dates are stored as whole seconds since the reference date, 1 January 2001 at 0:00 UTC.
        static QDateTime referenceDate();
        static double storedDate(const QDateTime &date);
        static QDateTime dateFromStored(double seconds);

        Values();

        bool initialized = false;
        QString identifier;
        qint64 width = 3840;
        qint64 height = 2160;
        bool loops = false;
        std::optional<QString> playbackVariant;
        QStringList allVariants{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        ResizeBehavior resizeBehavior = ResizeBehavior::crop;
        std::shared_ptr<SVColor> backgroundColor;
        std::shared_ptr<SVMediaFileRef> backgroundFile;
        std::shared_ptr<SVTransform> backgroundTransform;
        double backgroundOpacity = 1.0;
        bool backgroundLocked = false;
        bool backgroundHidden = false;
        std::shared_ptr<SVMediaFileRef> foregroundFile;
        std::shared_ptr<SVTransform> foregroundTransform;
        double foregroundOpacity = 1.0;
        bool foregroundLocked = false;
        bool foregroundHidden = false;
        bool cameraLayerVisible = false;
        QSizeF cameraLayerSize{640.0, 480.0};
        std::shared_ptr<SVTransform> cameraLayerTransform;
        std::shared_ptr<SVStrokeEffectObject> cameraLayerStrokeEffect;
        std::shared_ptr<SVShadowEffectObject> cameraLayerShadowEffect;
        std::shared_ptr<SVBackgroundRemovalEffectObject> cameraLayerBackgroundRemovalEffect;
        QString title;
        QString subtitle;
        QString notes;
        QString author;
        QString organization;
        QString copyright;
        QString url;
        QString email;
        qint64 expirationType = 0;
        qint64 expirationAllowedPlayCount = defaultExpirationPlayCount;
        qint64 expirationRemainingPlayCount = defaultExpirationPlayCount;
        // 14 days after the record was made, in whole seconds since the reference date.
        double expirationDate = 0.0;
        // A date was given (set, or read from a file): it is written from then on. Not compared.
        bool expirationDateGiven = false;
        std::vector<qint64> mutedAudioTracks;
        std::optional<QString> watermarkString;
        bool displayInfo = false;
        std::vector<std::shared_ptr<SVCustomGuide>> customHorizontalGuides;
        std::vector<std::shared_ptr<SVCustomGuide>> customVerticalGuides;

        // Playback variant, variant names, background removal and guides are not compared.
        bool operator==(const Values &other) const;
    };
    using ResizeBehavior = Values::ResizeBehavior;

    enum class Key {
        initialized,
        identifier,
        width,
        height,
        loops,
        playbackVariant,
        resizeBehavior,
        backgroundColor,
        backgroundFile,
        backgroundTransform,
        backgroundOpacity,
        backgroundLocked,
        backgroundHidden,
        foregroundFile,
        foregroundTransform,
        foregroundOpacity,
        foregroundLocked,
        foregroundHidden,
        cameraLayerVisible,
        cameraLayerSize,
        cameraLayerTransform,
        cameraLayerStrokeEffect,
        cameraLayerShadowEffect,
        title,
        subtitle,
        notes,
        author,
        organization,
        copyright,
        url,
        email,
        displayInfo,
        mutedAudioTracks,
        watermarkString,
        snippetInfoOld,
        snippetInfoNew,
        customHorizontalGuides,
        customVerticalGuides,
        expirationType,
        expirationAllowedPlayCount,
        expirationRemainingPlayCount,
        expirationDate,
    };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    // Built-in defaults, then the user's defaults for new slideshows; the document is document and parent.
    explicit SVSettings(const std::shared_ptr<SVDocument> &document = {});
    SVSettings(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Property-list road; never fails: missing or mistyped entries keep the defaults.
    SVSettings(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
               const std::shared_ptr<platform::Object> &parent);
    // Structured road; throws the decoder's error for a mistyped value or a resize behaviour outside 0 to 2.
    explicit SVSettings(const platform::StructuredDecoder &decoder);
    // Keyed-archive road: only the base's entries travel; the values are those of fresh settings.
    explicit SVSettings(platform::KeyedUnarchiver &coder);
    ~SVSettings() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // What the panels show of the property `key`; null for a property that is no field of the values.
    static const SVFieldTraits *fieldTraits(QStringView key);

    // A snapshot; assigning replaces the record without announcement, undo or child linking.
    const Values &values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool initialized() const { return m_values.initialized; }
    void setInitialized(bool initialized);
    QString identifier() const { return m_values.identifier; }
    void setIdentifier(const QString &identifier);
    // The largest stage side the panels offer: the texture side the stages draw into.
    static constexpr qint64 maximumStageSide = 16384;
    // The stage size in pixels; a width or height of 0 or less is ignored, here, in the readers and in the
    // user defaults, since nothing can be drawn on such a stage.
    qint64 width() const { return m_values.width; }
    void setWidth(qint64 width);
    qint64 height() const { return m_values.height; }
    void setHeight(qint64 height);
    // Whether a reader met a stored width or height of 0 or less and kept the default in its place: the size
    // above is then not the one the document was made for.
    bool hasUnusableStoredSize() const { return m_unusableStoredSize; }
    bool loops() const { return m_values.loops; }
    void setLoops(bool loops);
    // Plain store: not undoable, not announced, accepted while locked.
    const std::optional<QString> &playbackVariant() const { return m_values.playbackVariant; }
    void setPlaybackVariant(const std::optional<QString> &playbackVariant);
    const QStringList &allVariants() const { return m_values.allVariants; }
    // The raw value; one outside 0 to 2 leaves the behaviour unchanged.
    qint64 resizeBehavior() const { return static_cast<qint64>(m_values.resizeBehavior); }
    void setResizeBehavior(qint64 resizeBehavior);

    std::shared_ptr<SVColor> backgroundColor() const { return m_values.backgroundColor; }
    void setBackgroundColor(const std::shared_ptr<SVColor> &backgroundColor);
    std::shared_ptr<SVMediaFileRef> backgroundFile() const { return m_values.backgroundFile; }
    void setBackgroundFile(const std::shared_ptr<SVMediaFileRef> &backgroundFile);
    std::shared_ptr<SVTransform> backgroundTransform() const { return m_values.backgroundTransform; }
    void setBackgroundTransform(const std::shared_ptr<SVTransform> &backgroundTransform);
    double backgroundOpacity() const { return m_values.backgroundOpacity; }
    void setBackgroundOpacity(double backgroundOpacity);
    bool backgroundLocked() const { return m_values.backgroundLocked; }
    void setBackgroundLocked(bool backgroundLocked);
    bool backgroundHidden() const { return m_values.backgroundHidden; }
    void setBackgroundHidden(bool backgroundHidden);

    std::shared_ptr<SVMediaFileRef> foregroundFile() const { return m_values.foregroundFile; }
    void setForegroundFile(const std::shared_ptr<SVMediaFileRef> &foregroundFile);
    std::shared_ptr<SVTransform> foregroundTransform() const { return m_values.foregroundTransform; }
    void setForegroundTransform(const std::shared_ptr<SVTransform> &foregroundTransform);
    double foregroundOpacity() const { return m_values.foregroundOpacity; }
    void setForegroundOpacity(double foregroundOpacity);
    bool foregroundLocked() const { return m_values.foregroundLocked; }
    void setForegroundLocked(bool foregroundLocked);
    bool foregroundHidden() const { return m_values.foregroundHidden; }
    void setForegroundHidden(bool foregroundHidden);

    bool cameraLayerVisible() const { return m_values.cameraLayerVisible; }
    void setCameraLayerVisible(bool cameraLayerVisible);
    QSizeF cameraLayerSize() const { return m_values.cameraLayerSize; }
    void setCameraLayerSize(const QSizeF &cameraLayerSize);
    std::shared_ptr<SVTransform> cameraLayerTransform() const { return m_values.cameraLayerTransform; }
    void setCameraLayerTransform(const std::shared_ptr<SVTransform> &cameraLayerTransform);
    std::shared_ptr<SVStrokeEffectObject> cameraLayerStrokeEffect() const { return m_values.cameraLayerStrokeEffect; }
    void setCameraLayerStrokeEffect(const std::shared_ptr<SVStrokeEffectObject> &effect);
    std::shared_ptr<SVShadowEffectObject> cameraLayerShadowEffect() const { return m_values.cameraLayerShadowEffect; }
    void setCameraLayerShadowEffect(const std::shared_ptr<SVShadowEffectObject> &effect);
    std::shared_ptr<SVBackgroundRemovalEffectObject> cameraLayerBackgroundRemovalEffect() const
    {
        return m_values.cameraLayerBackgroundRemovalEffect;
    }
    void setCameraLayerBackgroundRemovalEffect(const std::shared_ptr<SVBackgroundRemovalEffectObject> &effect);

    QString title() const { return m_values.title; }
    void setTitle(const QString &title);
    QString subtitle() const { return m_values.subtitle; }
    void setSubtitle(const QString &subtitle);
    QString notes() const { return m_values.notes; }
    void setNotes(const QString &notes);
    QString author() const { return m_values.author; }
    void setAuthor(const QString &author);
    QString organization() const { return m_values.organization; }
    void setOrganization(const QString &organization);
    QString copyright() const { return m_values.copyright; }
    void setCopyright(const QString &copyright);
    QString url() const { return m_values.url; }
    void setUrl(const QString &url);
    QString email() const { return m_values.email; }
    void setEmail(const QString &email);

    // The raw value of the expiration type; ignored while locked and outside 0 to 2, undoable.
    qint64 expirationType() const { return m_values.expirationType; }
    void setExpirationType(qint64 expirationType);
    // Announced, accepted while locked, not undoable.
    qint64 expirationAllowedPlayCount() const { return m_values.expirationAllowedPlayCount; }
    void setExpirationAllowedPlayCount(qint64 count);
    qint64 expirationRemainingPlayCount() const { return m_values.expirationRemainingPlayCount; }
    void setExpirationRemainingPlayCount(qint64 count);
    // Whole seconds since the reference date; a setter cuts the date down to whole seconds. Announced,
    // accepted while locked, not undoable.
    double expirationDate() const { return m_values.expirationDate; }
    void setExpirationDate(double secondsSinceReferenceDate);
    QDateTime expirationDateTime() const { return Values::dateFromStored(m_values.expirationDate); }
    void setExpirationDateTime(const QDateTime &date) { setExpirationDate(Values::storedDate(date)); }

    // Always present; accepted while locked, undoable.
    std::shared_ptr<SVSnippetInfo> snippetInfo() const { return m_snippetInfo; }
    void setSnippetInfo(const std::shared_ptr<SVSnippetInfo> &snippetInfo);

    std::vector<qint64> mutedAudioTracks() const { return m_values.mutedAudioTracks; }
    void setMutedAudioTracks(const std::vector<qint64> &mutedAudioTracks);
    std::optional<QString> watermarkString() const { return m_values.watermarkString; }
    void setWatermarkString(const std::optional<QString> &watermarkString);
    bool displayInfo() const { return m_values.displayInfo; }
    void setDisplayInfo(bool displayInfo);

    // The lists are read in place and taken over whole: a grid's thousands of guides are neither copied out
    // to be drawn nor copied in when set.
    const std::vector<std::shared_ptr<SVCustomGuide>> &customHorizontalGuides() const
    {
        return m_values.customHorizontalGuides;
    }
    void setCustomHorizontalGuides(std::vector<std::shared_ptr<SVCustomGuide>> guides);
    const std::vector<std::shared_ptr<SVCustomGuide>> &customVerticalGuides() const
    {
        return m_values.customVerticalGuides;
    }
    void setCustomVerticalGuides(std::vector<std::shared_ptr<SVCustomGuide>> guides);

    // Indexed access to the guide lists. Reading outside the list gives a detached guide at 0; removal
    // outside it does nothing; insertion needs 0 <= index <= count. Neither looks at the lock.
    qsizetype countOfCustomHorizontalGuides() const;
    std::shared_ptr<SVCustomGuide> objectInCustomHorizontalGuides(qsizetype index) const;
    void insertObjectInCustomHorizontalGuides(const std::shared_ptr<SVCustomGuide> &guide, qsizetype index);
    void removeObjectFromCustomHorizontalGuidesAtIndex(qsizetype index);
    qsizetype countOfCustomVerticalGuides() const;
    std::shared_ptr<SVCustomGuide> objectInCustomVerticalGuides(qsizetype index) const;
    void insertObjectInCustomVerticalGuides(const std::shared_ptr<SVCustomGuide> &guide, qsizetype index);
    void removeObjectFromCustomVerticalGuidesAtIndex(qsizetype index);

    // Links: children follow the settings' document and parent.
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    // A parent that is neither a document nor none is a programming error.
    void setParent(const std::shared_ptr<platform::Object> &parent) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;
    // The child model objects, in linking order.
    std::vector<std::shared_ptr<SVModelObject>> childObjects() const;

    // User defaults for new slideshows, under "SVSettings-<stored key>".
    static QString defaultKey(const QString &key);
    static std::optional<QVariant> defaultValue(const QString &key);
    static void setDefaultValue(const QVariant &value, const QString &key);
    // Writes straight into the record: nothing announced, no undo, no previews.
    void setDefaultValues();
    // The full name of the user running the program, from the account data.
    static QString currentUserFullName();

    // dst takes src's settings through its setters. Model objects are copied, so the two never share one.
    static void copy(const std::shared_ptr<const SVSettings> &src, const std::shared_ptr<SVSettings> &dst);

    // Every file write raises the snippet revision by one.
    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;
    QString description() const override;
    std::optional<qint64> index() const override { return std::nullopt; }

    // The whole "Slideshow.plist" dictionary of a saved package, or none.
    static std::optional<platform::PlistDictionary> plistForDocument(const QUrl &packageURL);
    // The package's settings, without document or parent; null on failure. Documents are written on the
    // structured road, so that reader comes first; the property-list reader takes what it refuses.
    static std::shared_ptr<SVSettings> settingsForDocument(const QUrl &packageURL);
    // The same, from a "Slideshow.plist" dictionary read already.
    static std::shared_ptr<SVSettings> settingsFromDocumentPlist(const platform::PlistDictionary &document);

    // "{w, h}" and back; a text that does not parse gives none.
    static QString sizeString(const QSizeF &size);
    static std::optional<QSizeF> sizeFromString(const QString &text);
    // A stored size in either road's form: that text, or an array of the width and the height.
    static std::optional<QSizeF> sizeFromStoredValue(const platform::PlistValue &value);

    // Values and snippet infos equal; identity, version and lock are not compared.
    bool operator==(const SVSettings &other) const;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    void linkChild(const std::shared_ptr<SVModelObject> &child);
    void unlinkChild(const std::shared_ptr<SVModelObject> &child);
    void insertGuide(std::vector<std::shared_ptr<SVCustomGuide>> &list, const QString &key, const QString &undoName,
                     const std::shared_ptr<SVCustomGuide> &guide, qsizetype index, bool horizontal);
    template <class T> void storeUnchecked(Key key, const T &value, T &storage);
    void removeGuide(std::vector<std::shared_ptr<SVCustomGuide>> &list, const QString &key, const QString &undoName,
                     qsizetype index, bool horizontal);

    Values m_values;
    std::shared_ptr<SVSnippetInfo> m_snippetInfo;
    bool m_unusableStoredSize = false;
};
