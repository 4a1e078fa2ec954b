#pragma once

#include "SVImageObject.h"

#include "text/SVAttributedString.h"
#include "text/SVTextBackgroundShapes.h"
#include "text/SVTextShapeStyle.h"

#include "platform/foundation/DebounceScheduler.h"
#include "platform/foundation/DispatchGroup.h"

#include "platform/foundation/RateLimiter.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SVTextTokenObserver;

// A text layer (a title): a styled text with an optional fixed width, drawn into a bitmap at the layer's
// largest zoom over the background shape its background effect asks for. To the rest of the system it is
// an image whose picture is that bitmap; the bitmap is kept in memory and as the PNG working file
// "Files/title-<uuid>.png", which is shown after opening until the text is drawn again.
//
// Renders read the model on the main thread into a snapshot and draw it on the shared serial queue; the
// bitmap and its scale are guarded by a lock of their own, since the getter may be asked on any thread.
class SVTextObject : public SVImageObject {
public:
    struct TextValues {
        std::optional<SVAttributedString> text;
        // None: the width follows the text.
        std::optional<double> width;
    };

    enum class Key { text, attributedString, width, cachedImageScale, cachedImageFile, cachedImageFillColor };
    friend QString toString(Key key);

    // The folder of the rendered files below the working directory and the package.
    static constexpr QLatin1String filesFolderName{"Files"};
    // Stage width × this is the wrap width of texts without a fixed width.
    static constexpr double wrapFactor = 0.9;
    static constexpr std::chrono::milliseconds throttleInterval{100};
    static constexpr std::chrono::milliseconds coalescingInterval{10};

    SVTextObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Text data that cannot be read gives a layer without text (or with the plain characters when only the
    // attributes are unreadable); a mistyped width or scale fails with the decoder's error.
    explicit SVTextObject(const platform::StructuredDecoder &decoder);
    SVTextObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                 const std::shared_ptr<platform::Object> &parent);
    explicit SVTextObject(platform::KeyedUnarchiver &coder);
    ~SVTextObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // ---- Stored values ----
    // The record as it is: no notice, no undo.
    const TextValues &textValues() const { return m_textValues; }
    void setTextValues(TextValues values) { m_textValues = std::move(values); }
    const std::optional<SVAttributedString> &text() const { return m_textValues.text; }
    // Undoable; asks for a new bitmap and drops text data carried for missing fonts. Ignored while locked
    // or held for missing fonts.
    void setText(const std::optional<SVAttributedString> &text);
    // 0 when there is none.
    double width() const { return m_textValues.width.value_or(0.0); }
    // Values of 0 or less store none.
    void setWidth(double width);
    const std::optional<double> &storedWidth() const { return m_textValues.width; }
    void setStoredWidth(const std::optional<double> &width);
    // The plain characters; none without text.
    std::optional<QString> string() const;
    bool containsLocalizedToken() const;
    // Lets the localized-text tokens be replaced in a copy and writes it back through setText().
    void localizeText();

    bool isEditingText() const { return m_isEditingText; }
    void setEditingText(bool editing) { m_isEditingText = editing; }

    // ---- Fonts ----
    const QStringList &usedFontNames() const { return m_usedFontNames; }
    const QStringList &missingFontNames() const { return m_missingFontNames; }
    bool hasMissingFonts() const { return !m_missingFontNames.isEmpty(); }
    // A layer read with missing fonts is held: its text is kept as stored, it is not drawn again and its
    // text cannot be changed, while its lock flag stays as the user set it. Unlocking releases the hold.
    bool isHeldForMissingFonts() const { return m_heldForMissingFonts; }
    const std::optional<QByteArray> &savedTextDataWithMissingFonts() const { return m_savedTextData; }
    void setLocked(bool locked) override;

    // ---- Bitmap ----
    // The last bitmap and the scale it was drawn at; reading them never renders. Any thread.
    std::optional<QImage> storedBitmapImage() const;
    double bitmapScale() const;
    // The bitmap; when none is in memory, the cached PNG file (when it exists) or a render on the calling
    // thread. None when neither gives one. Never waits for the render queue.
    std::optional<QImage> bitmapImage();
    qint64 renderRequest() const { return m_renderRequest; }
    // Throttled: one render per throttle interval, the latest request winning; else at once.
    void render(bool throttled = true);
    // Coalesced: one render on the serial queue after the interval for all requests within it; else at once.
    void render(bool coalesced, std::chrono::milliseconds interval);
    // Asks for a render when the bitmap was never drawn or was drawn at another scale than the largest zoom;
    // one drawn at that scale whose file is missing waits until it is shown. Never blocks (it waits for the
    // document's file work by a notification).
    void checkBitmapImage();
    // True when the largest zoom differs from the bitmap's scale by more than a factor of 1.1 (or 0.66).
    bool zoomChangesRequireRendering() const;
    // One bitmap update once requests have stopped for the delay, when the document allows saving.
    void setNeedsUpdateBitmapImage(std::chrono::milliseconds delay = std::chrono::milliseconds(100));
    void updateBitmapImage();
    // A copy of the text with its tokens replaced; none without text.
    std::optional<SVAttributedString> textForRendering() const;

    // ---- Geometry of the background shape ----
    SVTextShapeStyle shapeStyle() const;
    double autoWrapWidth() const;
    QSizeF effectiveTextInset() const { return shapeStyle().effectiveTextInset(); }
    QSizeF effectiveBackgroundShapeMargin() const { return shapeStyle().effectiveBackgroundShapeMargin(); }
    SVBackgroundShape effectiveBackgroundShape() const { return shapeStyle().effectiveBackgroundShape(); }
    double effectiveStrokeWidth() const { return shapeStyle().effectiveStrokeWidth(); }
    double effectiveStrokeWidthOutsideShape() const { return shapeStyle().effectiveStrokeWidthOutsideShape(); }
    QRectF shapeBoundsRect(const QRectF &frame, double scale) const
    {
        return shapeStyle().shapeBoundsRect(frame, scale);
    }
    QRectF textBoundsRect(const QRectF &frame, double scale) const { return shapeStyle().textBoundsRect(frame, scale); }
    SVTextBackgroundShapes::Handler drawBackgroundHandler() const;
    QPointF pointerTipLocation() const;
    QRectF pointerAnchorRect(double insetFactor = 0.0) const;

    // ---- Rendered PNG file ----
    // "title-<uuid>.png".
    QString uniqueFilename() const;
    std::optional<QUrl> workingFileURL() const;
    std::optional<QUrl> packageFileURL() const;
    // The working file reference's URL, else workingFileURL().
    std::optional<QUrl> urlForAsyncValues() const override;
    // Writes the bitmap in the background (a temporary file renamed into place) inside the document's
    // file-I/O group, then records it as the working file on the main queue. Nothing without a document,
    // working directory, permission to save or bitmap.
    void saveToDisk(const std::optional<QImage> &bitmapImage, double scale);
    // Deletes the file and forgets the bitmap.
    void discardRenderedPNG();

    // ---- Image object members ----
    QSizeF size() const override;
    QSizeF logicalSize() const override;
    qint64 orientation() const override { return 0; }
    bool allowTransparency() const override { return true; }
    bool allowSmartGroup() const override { return true; }
    bool isMissingMediaFile() const override { return false; }
    // The rendered title is no picture anybody credits: recording it must not wake the credits tokens,
    // whose render would record it again.
    bool creditsFollowWorkingFile() const override { return false; }
    // The bitmap (rendered when needed) scaled to fit 256 × 256, small bitmaps enlarged.
    std::optional<QImage> createThumbnail(const ThumbnailSource &source) const override;
    using SVImageObject::createThumbnail;
    QString legacyClassName() const override { return QStringLiteral("SVTitleItem"); }
    QString description() const override;

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void didSetDocument() override;
    void documentWillClose() override;
    // The bitmap option only asks for a throttled render; other options go to the image object.
    void update(UpdateOptions updates = {}) override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    QStringList archiveClassChain() const override;
    static void registerArchiveClass();
    // A text read from the legacy RTF "text" is written as the archive from now on.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

    // ---- Text tokens ----
    // One observer of each token kind, made with the layer, in a fixed order. Each replaces its tokens in
    // the copy that is drawn and asks for a new bitmap when a value its text shows may have changed.
    const std::vector<std::shared_ptr<SVTextTokenObserver>> &textTokenObservers() const { return m_textTokenObservers; }
    // Appended after the layer's own observers, following the layer's document from now on.
    void addTextTokenObserver(const std::shared_ptr<SVTextTokenObserver> &observer);
    // Whether the text shows an audio credits token.
    bool containsAudioCreditToken() const;

    void setParentOfChildObjects() override;
    // Also waits for a render in progress, whose bitmap becomes the layer's picture.
    void waitForAsyncValues() const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // Recording or forgetting the rendered file is no edit of the user's and never an undo step.
    void setWorkingFileRefWithoutUndo(const std::shared_ptr<SVMediaFileRef> &fileRef);
    // What one render needs of the model, read on the main thread.
    struct RenderInput {
        SVAttributedString text;
        double width = 0.0;
        std::optional<double> autoWrapWidth;
        QSizeF textInset;
        double requestedScale = 1.0;
        SVTextShapeStyle style;
    };
    struct RenderOutput {
        std::optional<QImage> image;
        double scale = 1.0;
    };

    std::optional<RenderInput> renderInput() const;
    static RenderOutput draw(const RenderInput &input);
    // Immediate render on the calling thread.
    std::optional<QImage> renderNow();
    // Snapshot here, drawing on the serial queue, publication on the main queue.
    void renderOnSerialQueue();
    // Nothing when a newer render was stored already; otherwise whether the picture changed.
    std::optional<bool> storeBitmap(quint64 generation, const RenderOutput &output);
    // Main thread: notices, thumbnails and the PNG file.
    void publishBitmap(quint64 generation, const RenderOutput &output, bool changed);
    quint64 nextGeneration();
    void setupThrottledRendering();
    void setupTextTokens();
    void noteAudioCreditsObserver(const SVTextTokenObserver *observer);
    void readTextData(const std::optional<QByteArray> &archive, const std::optional<QByteArray> &rtf, bool checkFonts);
    void checkFonts(const QByteArray &data, bool fromRTF);

    TextValues m_textValues;
    std::vector<std::shared_ptr<SVTextTokenObserver>> m_textTokenObservers;
    // The first of them that watches the audio credits, null without one: asked of every text of the show
    // after each paste, it is found once, not among the dozens of observers each time.
    const SVTextTokenObserver *m_audioCreditsObserver = nullptr;
    platform::DebounceScheduler::Handle m_updateBitmapImageTask;
    // Entered for each drawing of the bitmap.
    platform::DispatchGroup m_renderGroup;
    qint64 m_renderRequest = 0;
    std::unique_ptr<platform::Throttler> m_renderThrottle;
    bool m_isEditingText = false;
    QStringList m_usedFontNames;
    QStringList m_missingFontNames;
    std::optional<QByteArray> m_savedTextData;
    bool m_savedTextDataIsRTF = false;
    bool m_heldForMissingFonts = false;
    bool m_textReadFromRTF = false;

    mutable std::mutex m_bitmapLock;
    std::optional<QImage> m_bitmapImage;
    double m_bitmapScale = 1.0;
    quint64 m_storedGeneration = 0;
    quint64 m_generationCounter = 0;
};
