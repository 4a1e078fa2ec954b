#pragma once

#include "SVMacDocument.h"

#include "effects/SVStrokeEffectObject.h"
#include "model/SVColor.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionType.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/Cancellable.h"

#include <QImage>
#include <QList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SVChapterObject;
class SVControllerProtocol;
class SVMediaFileRef;
class SVProgress;
class SVTransform;
class SVVisualObject;

// The arguments of the builder calls of SVMacDeclarativeDocument, each field with its default.
namespace SVDeclarative {

struct StageSettings {
    std::optional<qint64> width{};
    std::optional<qint64> height{};
    std::shared_ptr<SVColor> backgroundColor{};
    std::optional<bool> loops{};
    std::optional<SVSettings::ResizeBehavior> resizeBehavior{};
};
struct InfoSettings {
    std::optional<QString> title{};
    std::optional<QString> subtitle{};
    std::optional<QString> notes{};
    std::optional<QString> author{};
    std::optional<QString> organization{};
    std::optional<QString> copyright{};
    std::optional<QString> url{};
    std::optional<QString> email{};
};
// A picture over (foreground) or under (background) every slide; none clears it.
struct StagePicture {
    std::optional<QUrl> fileURL{};
    double opacity = 1.0;
    double x = 0.0;
    double y = 0.0;
    double zoom = 1.0;
    double rotation = 0.0;
};
struct SlideOptions {
    bool animated = true;
    double duration = 6.0;
    SVSlideObject::ContinueType continueType = SVSlideObject::ContinueType::slideDuration;
    SVTransitionType transitionType = SVTransitionType::dissolve;
    double transitionDuration = 1.0;
};
// Units of SVTransform: zoom as a factor, rotation in degrees.
struct Geometry {
    double x = 0.0;
    double y = 0.0;
    double zoom = 1.0;
    double rotation = 0.0;
};
struct BackgroundEffect {
    bool enabled = true;
    double paddingX = 0.0;
    double paddingY = 0.0;
    SVColor::Values color{0.0, 0.0, 0.0, 0.5};
};
struct StrokeEffect {
    bool enabled = true;
    double width = 10.0;
    SVStrokeEffectObject::Placement placement = SVStrokeEffectObject::Placement::centered;
    SVColor::Values color{1.0, 1.0, 1.0, 1.0};
};
struct ShadowEffect {
    bool enabled = true;
    double blurRadius = 10.0;
    double offsetX = 0.0;
    double offsetY = 10.0;
    SVColor::Values color{0.0, 0.0, 0.0, 1.0};
};
struct AudioTrackOptions {
    qint64 trackIndex = 0;
    // None: the current slide.
    std::optional<qint64> slideIndex{};
    // The slides the item spans, its own included.
    qint64 slideCount = 1;
};
struct ChapterOptions {
    bool expanded = true;
    std::shared_ptr<SVColor> color{};
    std::optional<SVAttributedString> notes{};
    bool loops = false;
};

} // namespace SVDeclarative

// A slideshow document put together in code rather than opened from disk: a chain of builder calls
// describes settings, slides with their transitions, layers with their start and finish geometry and
// three decorations, audio items on tracks and chapters; then the document is saved as an ordinary
// package. It has no window and no undo, and keeps its media files in a temporary working directory of
// its own, which it removes when it closes.
//
//     auto show = SVMacDeclarativeDocument::make(1920, 1080);
//     show->slide({.duration = 4.0}).layer(photoURL).startGeometry({.zoom = 1.2}).chapter("Day one");
//     show->slides(morePhotos).audioTrack(songURL, {.slideCount = 3});
//     show->save(packageURL, SVDocumentFileUTI, SVMacDocument::SaveOperation::saveAs, completion);
//
// Every builder call returns the document. Calls on one document must not overlap; main thread.
class SVMacDeclarativeDocument : public SVMacDocument {
public:
    using Self = SVMacDeclarativeDocument;

    using StageSettings = SVDeclarative::StageSettings;
    using InfoSettings = SVDeclarative::InfoSettings;
    using StagePicture = SVDeclarative::StagePicture;
    using SlideOptions = SVDeclarative::SlideOptions;
    using Geometry = SVDeclarative::Geometry;
    using BackgroundEffect = SVDeclarative::BackgroundEffect;
    using StrokeEffect = SVDeclarative::StrokeEffect;
    using ShadowEffect = SVDeclarative::ShadowEffect;
    using AudioTrackOptions = SVDeclarative::AudioTrackOptions;
    using ChapterOptions = SVDeclarative::ChapterOptions;

    // The builder's stand-in for the user's answer to the warning about a volume without hard links:
    // true saves anyway. Without a handler the save goes on (there is nobody to ask) and the warning is
    // logged.
    using PerformanceWarningHandler = std::function<bool(const QString &message, const QString &informativeText)>;
    using InstallSaveProgress =
        std::function<void(const std::shared_ptr<SVProgress> &, std::vector<platform::Cancellable> &)>;
    using RemoveSaveProgress = std::function<void()>;
    // Makes the controller registered under "SVSlideshowAnimationController"; none registers nothing.
    using AnimationControllerFactory = std::function<std::shared_ptr<SVControllerProtocol>()>;

    static const QString animationControllerKey; // "SVSlideshowAnimationController"

    // A document with a stage of width × height.
    static std::shared_ptr<Self> make(qint64 width = 3840, qint64 height = 2160);
    static AnimationControllerFactory &animationControllerFactory();

    // Use make().
    SVMacDeclarativeDocument();
    ~SVMacDeclarativeDocument() override;

    // ---- Builder ----

    using SVDocument::settings;
    // Each field that is given is set.
    Self &settings(const StageSettings &stage);
    Self &settings(const InfoSettings &info);
    // Imports the picture; a failed import clears the picture and keeps opacity and transform.
    Self &foreground(const StagePicture &picture);
    Self &background(const StagePicture &picture);

    // A new slide after the last; it takes the pending chapter and becomes the current slide.
    Self &slide(const SlideOptions &options = {});
    Self &slide(const QUrl &url, const SlideOptions &options = {});
    Self &slide(const SVAttributedString &text, const SlideOptions &options = {});
    // One slide with one layer per URL; the first of them is the current slide afterwards (none for an
    // empty list).
    Self &slides(const QList<QUrl> &urls, const SlideOptions &options = {});
    // A picture or movie layer on top of the current slide, with the default animation; nothing without a
    // current slide, for a file that is neither picture nor movie, or when the import fails.
    Self &layer(const std::optional<QUrl> &url);
    Self &layer(const SVAttributedString &text);
    Self &layers(const QList<QUrl> &urls);
    // On the last layer of the current slide: both keyframes, the first, or the second.
    Self &geometry(const Geometry &geometry = {});
    Self &startGeometry(const Geometry &geometry = {});
    Self &finishGeometry(const Geometry &geometry = {});
    Self &backgroundEffect(const BackgroundEffect &effect = {});
    Self &strokeEffect(const StrokeEffect &effect = {});
    Self &shadowEffect(const ShadowEffect &effect = {});
    // Nothing for a slide index out of range, a URL given as none, or a failed import.
    Self &audioTrack(const std::optional<QUrl> &url, const AudioTrackOptions &options = {});
    // Waits for the next slide; a chapter that no slide took is replaced.
    Self &chapter(const QString &name, const ChapterOptions &options = {});
    // Appends still slides until every audio item ends within the slides; a document without slides gets
    // one. Every save runs it first.
    Self &finish();

    const std::shared_ptr<SVSlideObject> &currentSlideObject() const { return m_currentSlideObject; }
    void setCurrentSlideObject(const std::shared_ptr<SVSlideObject> &slide) { m_currentSlideObject = slide; }
    const std::shared_ptr<SVChapterObject> &currentChapterObject() const { return m_currentChapterObject; }
    void setCurrentChapterObject(const std::shared_ptr<SVChapterObject> &chapter) { m_currentChapterObject = chapter; }

    // ---- Working directory ----

    // Made on first use, on the volume of the package when it can be (so that files are hard-linked);
    // any thread.
    std::optional<QUrl> workingDirectoryURL() const override;
    // A usable working directory (the known one when it is on the package's volume), not stored.
    virtual std::optional<QUrl> createWorkingDirectory();
    // Removes the folder this document made, before it returns, and forgets it.
    virtual void deleteWorkingDirectory();

    // ---- Reading, saving, closing ----

    platform::UndoManager *undoManager() const override { return nullptr; }
    void makeWindowControllers() override {}
    void makeBackendControllers() override;
    static bool canConcurrentlyReadDocuments(const QString &typeName)
    {
        Q_UNUSED(typeName);
        return true;
    }
    bool shouldRunSavePanelWithAccessoryView() const { return false; }
    // The package's "Files" and "Cache" into the working directory, then the property list. Throws
    // SVDocumentException; the document stays as it was.
    void readFromURL(const QUrl &url, const QString &typeName) override;
    // finish(), the volume warning (a refusal is reported as not written), a new settings identity for
    // Save As, then the document class's save. The file moves to the target only when the save succeeds.
    void save(const QUrl &url, const QString &typeName, SaveOperation operation,
              SaveCompletion completion = {}) override;
    // The full save with a progress that the install callback receives on the main queue; the remove
    // callback is queued when the save has returned or thrown.
    void writeSafely(const QUrl &url, const QString &typeName, SaveOperation operation) override;
    // Every save over a package that is there is written beside it and exchanged with it: the full write
    // replaces files of the same names (title pictures, thumbnails, previews).
    bool writesBesidePlace(const QUrl &url, SaveOperation operation) const override;
    // The shared preview stage views exist from here to didSave(), so that the save renders the Quick
    // Look images.
    void willSave() override;
    void didSave(const std::exception_ptr &error) override;
    // Prepares for closing and allows it.
    bool windowShouldClose();
    // The closing sequence, then the working directory goes.
    void documentWillClose() override;

    bool isSaving() const { return m_isSaving.load(); }
    const PerformanceWarningHandler &performanceWarningHandler() const { return m_performanceWarningHandler; }
    void setPerformanceWarningHandler(PerformanceWarningHandler handler);
    const InstallSaveProgress &installCustomSaveProgress() const { return m_installCustomSaveProgress; }
    void setInstallCustomSaveProgress(InstallSaveProgress callback);
    const RemoveSaveProgress &removeCustomSaveProgress() const { return m_removeCustomSaveProgress; }
    void setRemoveCustomSaveProgress(RemoveSaveProgress callback);

    // Whether files can be hard-linked in the folder; a folder that cannot be tested counts as able.
    virtual bool volumeSupportsHardLinks(const QUrl &folder) const;

    // ---- Quick Look images ----

    // "posterFrameIndex" of the optional data; 0 when absent or not an integer.
    qint64 posterFrame() const;
    void setPosterFrame(qint64 index);
    // The package's "QuickLook", else the working directory's.
    std::optional<QUrl> quicklookFolderURL() const;
    std::optional<QUrl> quicklookThumbnailURL() const;
    std::optional<QUrl> quicklookPreviewURL() const;
    std::optional<QImage> quicklookThumbnailImage() const;
    std::optional<QImage> quicklookPreviewImage() const;
    // Written into the package and the working directory (none removes both files); a failure of either
    // is ignored. Every full save renders both images again, so set them after the save.
    void setQuicklookThumbnailImage(const std::optional<QImage> &image);
    void setQuicklookPreviewImage(const std::optional<QImage> &image);

    // The data model on standard output.
    void logDataModel();

    // An offscreen preview view for the stage of the settings, its longer edge at most maxEdge.
    static std::shared_ptr<SVPreviewStageView> stageView(const SVSettings &settings, int maxEdge);

private:
    std::shared_ptr<Self> self();
    std::shared_ptr<SVSlideObject> appendSlide(const SlideOptions &options);
    std::shared_ptr<SVVisualObject> lastLayer() const;
    std::shared_ptr<SVVisualObject> visualObject(const QUrl &url);
    std::shared_ptr<class SVAudioObject> audioObject(const QUrl &url, const std::shared_ptr<SVSlideObject> &slide,
                                                     qint64 trackIndex, qint64 lifetime);
    void insertOnTop(const std::shared_ptr<SVVisualObject> &layer);
    void setStagePicture(const StagePicture &picture,
                         void (SVSettings::*setFile)(const std::shared_ptr<SVMediaFileRef> &),
                         void (SVSettings::*setOpacity)(double),
                         void (SVSettings::*setTransform)(const std::shared_ptr<SVTransform> &));
    // None when the import throws or yields nothing.
    std::shared_ptr<SVMediaFileRef> importQuietly(const QUrl &url);
    void setQuicklookImage(const QString &filename, const std::optional<QImage> &image);
    // Throws platform::FileError.
    static void saveImage(const std::optional<QImage> &image, const std::optional<QUrl> &folder,
                          const QString &filename);

    std::shared_ptr<SVSlideObject> m_currentSlideObject;
    std::shared_ptr<SVChapterObject> m_currentChapterObject;
    std::atomic<bool> m_isSaving{false};
    PerformanceWarningHandler m_performanceWarningHandler;
    InstallSaveProgress m_installCustomSaveProgress;
    RemoveSaveProgress m_removeCustomSaveProgress;
    // Creation and removal of the working directory take turns, whichever thread asks.
    mutable std::recursive_mutex m_workingDirectoryLock;
    // Only a folder this document made is ever removed.
    std::optional<QString> m_ownWorkingDirectory;
};
