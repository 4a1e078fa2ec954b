#pragma once

#include "SVVisualObject.h"

#include <QPointF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <utility>

namespace SVImageAI {
class PointOfInterestAnalyzer;
}

// A still picture on a slide: a photo or other image file, or the first page of a PDF, held as the working
// file. Adds the file's pixel size and orientation (loaded in the background, kept in memory only), the
// deflicker settings the layer renderers sample the picture with, a point of interest for automatic pan and
// zoom, and a thumbnail made from the file.
//
// The size and orientation are written by the background load while other threads read them, so every
// access goes through asyncValuesLock().
class SVImageObject : public SVVisualObject {
public:
    struct ImageValues {
        QSizeF size{0.0, 0.0};
        // EXIF orientation 1 … 8; 0 when the file records none, and for a PDF.
        qint64 orientation = 0;

        bool operator==(const ImageValues &) const = default;
    };

    struct DeflickerValues {
        enum class Mode : qint64 { off = 0, manual = 1, automatic = 2 };
        static std::optional<Mode> modeFromRaw(qint64 raw);

        static constexpr double blurForAutomaticMode = 1.0;

        Mode mode = Mode::automatic;
        double blur = 1.0;

        bool mipmapForManualMode() const { return true; }
        double blurForManualMode() const { return blur; }
        // Whether the renderer samples through mipmaps, and the blur it builds the levels with.
        std::pair<bool, double> mipmapParams(bool isAnimated) const;

        bool operator==(const DeflickerValues &) const = default;
    };
    using DeflickerMode = DeflickerValues::Mode;

    enum class Key { imageWidth, imageHeight, imageOrientation, imagePOI, deflickerMode, deflickerBlur };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    SVImageObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Throws the decoder's error for a mistyped entry.
    explicit SVImageObject(const platform::StructuredDecoder &decoder);
    // Never fails: mistyped entries count as missing.
    SVImageObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    explicit SVImageObject(platform::KeyedUnarchiver &coder);
    ~SVImageObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // ---- Plain stores: no notice, no undo ----
    virtual std::optional<ImageValues> imageValues() const;
    virtual void setImageValues(const std::optional<ImageValues> &values);
    virtual const DeflickerValues &deflickerValues() const { return m_deflickerValues; }
    virtual void setDeflickerValues(const DeflickerValues &values) { m_deflickerValues = values; }
    virtual const std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> &poiAnalyzer() const { return m_poiAnalyzer; }
    virtual void setPoiAnalyzer(std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> analyzer)
    {
        m_poiAnalyzer = std::move(analyzer);
    }
    // A unit point of the picture. Every write sends the will-change notice; no lock test, no undo.
    virtual const std::optional<QPointF> &imagePOI() const { return m_imagePOI; }
    virtual void setImagePOI(const std::optional<QPointF> &point);

    // The mode new and read layers of this class start with: automatic here.
    virtual DeflickerMode defaultDeflickerMode() const { return m_defaultDeflickerMode; }

    // ---- Deflicker properties ----
    qint64 deflickerMode() const { return static_cast<qint64>(m_deflickerValues.mode); }
    // Ignored while locked, for the current mode and outside 0 … 2; undoable; invalidates nothing.
    void setDeflickerMode(qint64 mode);
    double deflickerBlur() const { return m_deflickerValues.blur; }
    void setDeflickerBlur(double blur);
    // 0 when off, the blur when manual, 1 when automatic.
    double effectiveDeflickerBlur() const;
    // Sets the blur whatever the mode.
    void setEffectiveDeflickerBlur(double blur) { setDeflickerBlur(blur); }
    bool deflickerLowpassEnabled() const { return m_deflickerValues.mode == DeflickerMode::manual; }

    // ---- Facts of the file; loaded (blocking) when not known, 0 x 0 and 0 when they cannot be ----
    QSizeF size() const override;
    qint64 orientation() const override;
    // False without a working file or type, and for JPEG files.
    bool allowTransparency() const override;
    bool allowSmartGroup() const override { return true; }
    // At most 256 pixels on the longer side, upright; a PDF's first page at 2.5 times its size.
    std::optional<QImage> createThumbnail(const ThumbnailSource &source) const override;
    using SVVisualObject::createThumbnail;
    QString legacyClassName() const override { return QStringLiteral("SVImageItem"); }

    // The credits shown for layers may name the new file.
    void workingFileRefDidChange() override;
    void loadAsyncValuesFrom(const QUrl &url) override;
    void discardAsyncValues() override { setImageValues(std::nullopt); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    // A layer read without its size starts loading it once it is owned: here, or when it gets a document.
    void setParent(const std::shared_ptr<platform::Object> &parent) override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    QStringList archiveClassChain() const override;
    static void registerArchiveClass();

protected:
    // Kinds that start with another deflicker mode (text layers: off) pass it to these.
    SVImageObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent,
                  DeflickerMode defaultMode);
    SVImageObject(const platform::StructuredDecoder &decoder, DeflickerMode defaultMode);
    SVImageObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent, DeflickerMode defaultMode);
    SVImageObject(platform::KeyedUnarchiver &coder, DeflickerMode defaultMode);

    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
    // Kinds whose credits do not come from their working file (text and map layers) answer false.
    virtual bool creditsFollowWorkingFile() const { return true; }

private:
    void readStructured(const platform::StructuredDecoder &decoder);
    void readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document);
    void readArchive(platform::KeyedUnarchiver &coder);
    void readStoredFacts(std::optional<double> width, std::optional<double> height, std::optional<qint64> orientation);
    // The facts, loading them first when they are not known.
    std::optional<ImageValues> loadedImageValues() const;
    // A reader asks for a load, which can start only once the layer is owned by a shared pointer.
    void startLoadAfterReading();

    std::optional<ImageValues> m_imageValues;
    DeflickerValues m_deflickerValues;
    std::shared_ptr<SVImageAI::PointOfInterestAnalyzer> m_poiAnalyzer;
    std::optional<QPointF> m_imagePOI;
    DeflickerMode m_defaultDeflickerMode = DeflickerMode::automatic;
    std::weak_ptr<SVDocument> m_loadAfterReadingDocument;
    bool m_loadAfterReading = false;
};
