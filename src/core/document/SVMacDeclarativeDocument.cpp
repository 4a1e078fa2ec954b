#include "SVMacDeclarativeDocument.h"

#include "SVAbsoluteFileRef.h"
#include "SVDefaultAnimationProtocol.h"
#include "SVDocumentConstants.h"
#include "SVDocumentError.h"
#include "SVDocumentFileWriter.h"
#include "SVMediaFileRef.h"
#include "SVProgress.h"
#include "SVTypeIdentifier.h"

#include "controllers/SVControllerProtocol.h"
#include "controllers/SVSlideshowController.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVPreviewStageView.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/coding/PlistValue.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/LogCategories.h"
#include "platform/media/AudioTagsReader.h"
#include "platform/media/ImageMetadataReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

const QString SVMacDeclarativeDocument::animationControllerKey = QStringLiteral("SVSlideshowAnimationController");

namespace {

QString pathOf(const QUrl &url)
{
    return QDir::cleanPath(url.toLocalFile());
}

platform::PlistDictionary dictionaryOf(const QVariantMap &map)
{
    const platform::PlistValue value = platform::PlistValue::fromVariant(map);
    const platform::PlistDictionary *dictionary = value.dictionaryIf();
    return dictionary ? *dictionary : platform::PlistDictionary();
}

void copyColor(const SVColor::Values &from, const std::shared_ptr<SVColor> &to)
{
    if (!to)
        return;
    to->setR(from.r);
    to->setG(from.g);
    to->setB(from.b);
    to->setA(from.a);
}

void applyGeometry(const std::shared_ptr<SVTransform> &transform, const SVMacDeclarativeDocument::Geometry &geometry)
{
    if (!transform)
        return;
    transform->setX(geometry.x);
    transform->setY(geometry.y);
    transform->setZoom(geometry.zoom);
    transform->setRotation(geometry.rotation);
}

} // namespace

SVMacDeclarativeDocument::AnimationControllerFactory &SVMacDeclarativeDocument::animationControllerFactory()
{
    static AnimationControllerFactory factory;
    return factory;
}

std::shared_ptr<SVMacDeclarativeDocument> SVMacDeclarativeDocument::make(qint64 width, qint64 height)
{
    auto document = create<SVMacDeclarativeDocument>();
    document->SVDocument::settings()->setWidth(width);
    document->SVDocument::settings()->setHeight(height);
    return document;
}

SVMacDeclarativeDocument::SVMacDeclarativeDocument()
{
    setAllowSaving(true);
    setUsesSeparateWorkingDirectory(true);
}

SVMacDeclarativeDocument::~SVMacDeclarativeDocument()
{
    // A document dropped without closing still takes its temporary folder with it.
    deleteWorkingDirectory();
}

void SVMacDeclarativeDocument::makeBackendControllers()
{
    SVMacDocument::makeBackendControllers();
    if (const AnimationControllerFactory &factory = animationControllerFactory()) {
        if (std::shared_ptr<SVControllerProtocol> controller = factory())
            controller->setDocument(std::static_pointer_cast<SVDocument>(shared_from_this()));
    }
}

std::shared_ptr<SVMacDeclarativeDocument> SVMacDeclarativeDocument::self()
{
    return std::static_pointer_cast<Self>(shared_from_this());
}

// ---- Settings ----

SVMacDeclarativeDocument &SVMacDeclarativeDocument::settings(const StageSettings &stage)
{
    const std::shared_ptr<SVSettings> &target = settings();
    if (stage.width)
        target->setWidth(*stage.width);
    if (stage.height)
        target->setHeight(*stage.height);
    if (stage.backgroundColor)
        target->setBackgroundColor(stage.backgroundColor);
    if (stage.loops)
        target->setLoops(*stage.loops);
    if (stage.resizeBehavior)
        target->setResizeBehavior(static_cast<qint64>(*stage.resizeBehavior));
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::settings(const InfoSettings &info)
{
    const std::shared_ptr<SVSettings> &target = settings();
    const std::pair<const std::optional<QString> &, void (SVSettings::*)(const QString &)> fields[] = {
        {info.title, &SVSettings::setTitle},
        {info.subtitle, &SVSettings::setSubtitle},
        {info.notes, &SVSettings::setNotes},
        {info.author, &SVSettings::setAuthor},
        {info.organization, &SVSettings::setOrganization},
        {info.copyright, &SVSettings::setCopyright},
        {info.url, &SVSettings::setUrl},
        {info.email, &SVSettings::setEmail},
    };
    for (const auto &[value, setter] : fields) {
        if (value)
            (*target.*setter)(*value);
    }
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::foreground(const StagePicture &picture)
{
    setStagePicture(picture, &SVSettings::setForegroundFile, &SVSettings::setForegroundOpacity,
                    &SVSettings::setForegroundTransform);
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::background(const StagePicture &picture)
{
    setStagePicture(picture, &SVSettings::setBackgroundFile, &SVSettings::setBackgroundOpacity,
                    &SVSettings::setBackgroundTransform);
    return *this;
}

void SVMacDeclarativeDocument::setStagePicture(const StagePicture &picture,
                                               void (SVSettings::*setFile)(const std::shared_ptr<SVMediaFileRef> &),
                                               void (SVSettings::*setOpacity)(double),
                                               void (SVSettings::*setTransform)(const std::shared_ptr<SVTransform> &))
{
    SVSettings &target = *settings();
    const std::shared_ptr<SVMediaFileRef> file = picture.fileURL ? importQuietly(*picture.fileURL) : nullptr;
    (target.*setFile)(file);
    // A picture that could not be imported keeps the placement of the one before.
    if (!file)
        return;
    (target.*setOpacity)(picture.opacity);
    (target.*setTransform)(
        std::make_shared<SVTransform>(SVTransform::Values{picture.x, picture.y, picture.zoom, picture.rotation}));
}

// ---- Slides and layers ----

std::shared_ptr<SVSlideObject> SVMacDeclarativeDocument::appendSlide(const SlideOptions &options)
{
    const std::shared_ptr<Self> document = self();
    auto slide = SVModelObject::make<SVSlideObject>(document, document);
    // The slide's own children (transition, effects) learn the document too.
    slide->setDocument(document);
    slide->setAnimated(options.animated);
    slide->setDuration(options.duration);
    slide->setContinueType(options.continueType);
    slide->setTransient(false);
    slide->transitionObject()->setType(options.transitionType);
    slide->transitionObject()->setDuration(options.transitionDuration);
    if (m_currentChapterObject) {
        slide->setChapterObject(m_currentChapterObject);
        m_currentChapterObject->setParent(slide);
        m_currentChapterObject.reset();
    }
    if (m_currentSlideObject)
        m_currentSlideObject->setSucc(slide);
    slide->setPrev(m_currentSlideObject);
    std::vector<std::shared_ptr<SVSlideObject>> slides = slideObjects();
    slides.push_back(slide);
    setSlideObjects(std::move(slides));
    m_currentSlideObject = slide;
    return slide;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::slide(const SlideOptions &options)
{
    appendSlide(options);
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::slide(const QUrl &url, const SlideOptions &options)
{
    appendSlide(options);
    return layer(url);
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::slide(const SVAttributedString &text, const SlideOptions &options)
{
    appendSlide(options);
    return layer(text);
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::slides(const QList<QUrl> &urls, const SlideOptions &options)
{
    std::shared_ptr<SVSlideObject> first;
    for (const QUrl &url : urls) {
        std::shared_ptr<SVSlideObject> made = appendSlide(options);
        if (!first)
            first = std::move(made);
        layer(url);
    }
    m_currentSlideObject = first;
    return *this;
}

std::shared_ptr<SVMediaFileRef> SVMacDeclarativeDocument::importQuietly(const QUrl &url)
{
    try {
        return importMediaFile(url);
    } catch (const std::exception &error) {
        platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".importMediaFile(from:)    ") +
                                    QString::fromUtf8(error.what()));
        return nullptr;
    }
}

std::shared_ptr<SVVisualObject> SVMacDeclarativeDocument::visualObject(const QUrl &url)
{
    const QString identifier = url.toString();
    const std::shared_ptr<SVAbsoluteFileRef> original = SVAbsoluteFileRef::make(url);
    const std::optional<QString> type = url.isLocalFile() ? SVTypeIdentifier::forFile(pathOf(url)) : std::nullopt;
    if (!type)
        return nullptr;
    const std::shared_ptr<SVMediaFileRef> imported = importQuietly(url);
    if (!imported)
        return nullptr;
    std::shared_ptr<SVVisualObject> layer;
    platform::PlistDictionary metadata;
    const std::shared_ptr<Self> document = self();
    if (SVTypeIdentifier::conforms(*type, SVTypeIdentifier::image)) {
        layer = SVModelObject::make<SVImageObject>(document, m_currentSlideObject);
        metadata = dictionaryOf(platform::media::ImageMetadataReader::metadata(pathOf(url)));
    } else if (SVTypeIdentifier::conforms(*type, SVTypeIdentifier::movie)) {
        layer = SVModelObject::make<SVVideoObject>(document, m_currentSlideObject);
        if (const QStringList whereFroms = platform::media::ImageMetadataReader::whereFroms(pathOf(url));
            !whereFroms.isEmpty())
            metadata.insert(QStringLiteral("whereFroms"), platform::PlistValue::fromVariant(whereFroms));
    } else {
        // The imported copy stays where the import put it.
        return nullptr;
    }
    layer->setWorkingFileRef(imported);
    layer->setOriginalFileRef(original);
    layer->setMediaFileIdentifier(identifier);
    layer->setMetadata(metadata);
    return layer;
}

void SVMacDeclarativeDocument::insertOnTop(const std::shared_ptr<SVVisualObject> &layer)
{
    m_currentSlideObject->insertObjectInVisualObjects(layer, m_currentSlideObject->countOfVisualObjects());
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::layer(const std::optional<QUrl> &url)
{
    if (!url || !m_currentSlideObject)
        return *this;
    const std::shared_ptr<SVVisualObject> made = visualObject(*url);
    if (!made)
        return *this;
    insertOnTop(made);
    // The default placement is in place before any geometry call; the slide keeps its own animated flag.
    const ControllerPointer controller = controllers().value(animationControllerKey);
    if (auto *animation = dynamic_cast<SVDefaultAnimationProtocol *>(controller.get()))
        animation->applyDefaultAnimation({made}, false);
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::layer(const SVAttributedString &text)
{
    if (!m_currentSlideObject)
        return *this;
    auto made = SVModelObject::make<SVTextObject>(self(), m_currentSlideObject);
    made->setText(text);
    insertOnTop(made);
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::layers(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls)
        layer(url);
    return *this;
}

std::shared_ptr<SVVisualObject> SVMacDeclarativeDocument::lastLayer() const
{
    if (!m_currentSlideObject || m_currentSlideObject->visualObjects().empty())
        return nullptr;
    return m_currentSlideObject->visualObjects().back();
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::geometry(const Geometry &geometry)
{
    return startGeometry(geometry).finishGeometry(geometry);
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::startGeometry(const Geometry &geometry)
{
    if (const std::shared_ptr<SVVisualObject> layer = lastLayer(); layer && layer->countOfTransforms() > 0)
        applyGeometry(layer->objectInTransformsAtIndex(0), geometry);
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::finishGeometry(const Geometry &geometry)
{
    if (const std::shared_ptr<SVVisualObject> layer = lastLayer(); layer && layer->countOfTransforms() > 1)
        applyGeometry(layer->objectInTransformsAtIndex(1), geometry);
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::backgroundEffect(const BackgroundEffect &effect)
{
    const std::shared_ptr<SVVisualObject> layer = lastLayer();
    const std::shared_ptr<SVBackgroundEffectObject> target = layer ? layer->effectBackground() : nullptr;
    if (!target)
        return *this;
    target->setEnabled(effect.enabled);
    target->setShape(SVBackgroundShape(SVBackgroundShape::box).rawValue());
    target->setPaddingX(effect.paddingX);
    target->setPaddingY(effect.paddingY);
    copyColor(effect.color, target->color());
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::strokeEffect(const StrokeEffect &effect)
{
    const std::shared_ptr<SVVisualObject> layer = lastLayer();
    const std::shared_ptr<SVStrokeEffectObject> target = layer ? layer->effectStroke() : nullptr;
    if (!target)
        return *this;
    target->setEnabled(effect.enabled);
    target->setWidth(effect.width);
    target->setPlacement(static_cast<qint64>(effect.placement));
    copyColor(effect.color, target->color());
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::shadowEffect(const ShadowEffect &effect)
{
    const std::shared_ptr<SVVisualObject> layer = lastLayer();
    const std::shared_ptr<SVShadowEffectObject> target = layer ? layer->effectShadow() : nullptr;
    if (!target)
        return *this;
    target->setEnabled(effect.enabled);
    target->setBlurRadius(effect.blurRadius);
    if (const std::shared_ptr<SVPoint> offset = target->offset()) {
        offset->setX(effect.offsetX);
        offset->setY(effect.offsetY);
    }
    copyColor(effect.color, target->color());
    return *this;
}

// ---- Audio and chapters ----

std::shared_ptr<SVAudioObject> SVMacDeclarativeDocument::audioObject(const QUrl &url,
                                                                     const std::shared_ptr<SVSlideObject> &slide,
                                                                     qint64 trackIndex, qint64 lifetime)
{
    const std::shared_ptr<SVMediaFileRef> imported = importQuietly(url);
    if (!imported)
        return nullptr;
    auto audio = SVModelObject::make<SVAudioObject>(self(), slide);
    audio->setWorkingFileRef(imported);
    audio->setOriginalFileRef(SVAbsoluteFileRef::make(url));
    audio->setMediaFileIdentifier(url.toString());
    audio->setTag((trackIndex + 1) * 10);
    audio->setLifetime(lifetime);

    // The sound file's own tags and the addresses it was downloaded from; a remote file has neither.
    platform::media::AudioTags tags;
    QStringList whereFroms;
    if (url.isLocalFile()) {
        const QString path = pathOf(url);
        tags = platform::media::AudioTagsReader::tags(path);
        whereFroms = platform::media::ImageMetadataReader::whereFroms(path);
    }
    audio->setName(tags.title.isEmpty() ? url.fileName() : tags.title);
    audio->setArtists(tags.artists.isEmpty() ? QStringList{QString()} : tags.artists);
    audio->setAlbum(tags.album);
    audio->setUrls(whereFroms);

    audio->applyTrackSettings(trackIndex);
    return audio;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::audioTrack(const std::optional<QUrl> &url,
                                                               const AudioTrackOptions &options)
{
    std::shared_ptr<SVSlideObject> target = m_currentSlideObject;
    if (options.slideIndex) {
        const std::shared_ptr<SVSlideshowController> &controller = slideshowController();
        if (!controller)
            return *this;
        target = controller->objectInSlideObjectsAtIndex(*options.slideIndex);
    }
    if (!target || !url)
        return *this;
    // The tag (track + 1) × 10 must fit the stored integer.
    constexpr qint64 largestTrack = std::numeric_limits<qint64>::max() / 10 - 1;
    constexpr qint64 smallestTrack = std::numeric_limits<qint64>::min() / 10 - 1;
    if (options.trackIndex > largestTrack || options.trackIndex < smallestTrack)
        return *this;
    const std::shared_ptr<SVAudioObject> audio = audioObject(*url, target, options.trackIndex, options.slideCount);
    if (audio)
        target->insertObjectInAudioObjects(audio, target->countOfAudioObjects());
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::chapter(const QString &name, const ChapterOptions &options)
{
    auto made = SVModelObject::make<SVChapterObject>(self(), nullptr);
    made->setName(name);
    made->setExpanded(options.expanded);
    made->setColor(options.color);
    made->setNotes(options.notes);
    made->setLoops(options.loops);
    m_currentChapterObject = std::move(made);
    return *this;
}

SVMacDeclarativeDocument &SVMacDeclarativeDocument::finish()
{
    qint64 last = 0;
    const std::vector<std::shared_ptr<SVSlideObject>> &slides = slideObjects();
    for (size_t index = 0; index < slides.size(); ++index) {
        for (const std::shared_ptr<SVAudioObject> &audio : slides[index]->audioObjects())
            last = std::max(last, qint64(index) + audio->lifetime() - 1);
    }
    while (qint64(slideObjects().size()) <= last)
        appendSlide({.animated = false});
    return *this;
}

// ---- Working directory ----

std::optional<QUrl> SVMacDeclarativeDocument::workingDirectoryURL() const
{
    const std::lock_guard lock(m_workingDirectoryLock);
    if (std::optional<QUrl> known = SVDocument::workingDirectoryURL())
        return known;
    auto &self = const_cast<SVMacDeclarativeDocument &>(*this);
    const std::optional<QUrl> created = self.createWorkingDirectory();
    self.setWorkingDirectoryURL(created);
    return created;
}

std::optional<QUrl> SVMacDeclarativeDocument::createWorkingDirectory()
{
    const std::lock_guard lock(m_workingDirectoryLock);
    const std::optional<QUrl> file = fileURL();

    if (const std::optional<QUrl> known = SVDocument::workingDirectoryURL()) {
        const QString knownPath = pathOf(*known);
        if (QFileInfo(knownPath).isDir() && (!file || isOnSameVolume(pathOf(*file), knownPath)))
            return known;
        deleteWorkingDirectory();
    }

    // On the volume of the package, so that files are hard-linked between the two; a document that has
    // never been saved works in the temporary folder.
    const std::optional<QString> created = makeWorkingFolder(file);
    if (!created) {
        platform::logFileIO().error(instanceIdentifier() +
                                    QStringLiteral(".createWorkingDirectory()    no folder could be made for ") +
                                    (file ? pathOf(*file) : QStringLiteral("a new document")));
        return std::nullopt;
    }
    m_ownWorkingDirectory = *created;
    return QUrl::fromLocalFile(*created);
}

void SVMacDeclarativeDocument::deleteWorkingDirectory()
{
    const std::lock_guard lock(m_workingDirectoryLock);
    const std::optional<QUrl> known = SVDocument::workingDirectoryURL();
    if (!known)
        return;
    const QString path = pathOf(*known);
    if (m_ownWorkingDirectory && *m_ownWorkingDirectory == path) {
        removeWorkingFolder(path, instanceIdentifier());
        m_ownWorkingDirectory.reset();
    }
    setWorkingDirectoryURL(std::nullopt);
}

// ---- Reading, saving, closing ----

void SVMacDeclarativeDocument::readFromURL(const QUrl &url, const QString &typeName)
{
    platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".read(from:ofType:)    uti=") + typeName);
    // A foreign type is refused before any file is touched.
    if (!isDocumentUTI(typeName) && !isPlayerUTI(typeName))
        throw SVDocumentException(SVDocumentError::unknownFileFormat, typeName);
    const std::optional<QUrl> previous = packageURL();
    setPackageURL(url);
    try {
        linkMediaFilesFromDocumentPackageToWorkingDirectory();
        linkCacheFilesFromDocumentPackageToWorkingDirectory();
        SVMacDocument::readFromURL(url, typeName);
    } catch (const SVDocumentException &) {
        setPackageURL(previous);
        throw;
    } catch (const std::exception &error) {
        setPackageURL(previous);
        throw SVDocumentException(SVDocumentError::corruptedFileFormat, QString::fromUtf8(error.what()));
    }
}

bool SVMacDeclarativeDocument::volumeSupportsHardLinks(const QUrl &folder) const
{
    const QString path = pathOf(folder);
    if (!QFileInfo(path).isDir())
        return true;
    QByteArray probe = QFile::encodeName(QDir(path).filePath(QStringLiteral(".Slidovia-link-XXXXXX")));
    const int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0)
        return true;
    ::close(descriptor);
    const QByteArray link = probe + ".link";
    const bool linked = ::link(probe.constData(), link.constData()) == 0;
    const int code = errno;
    ::unlink(link.constData());
    ::unlink(probe.constData());
    return linked || (code != EPERM && code != EXDEV && code != ENOTSUP && code != EOPNOTSUPP && code != EMLINK);
}

void SVMacDeclarativeDocument::save(const QUrl &url, const QString &typeName, SaveOperation operation,
                                    SaveCompletion completion)
{
    platform::logFileIO().debug(QStringLiteral("save(to:ofType:for:completionHandler:)   path=\"%1\"    uti=%2  "
                                               "operation=%3")
                                    .arg(pathOf(url), typeName)
                                    .arg(static_cast<int>(operation)));
    finish();
    const QUrl folder = url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
    if (!volumeSupportsHardLinks(folder)) {
        const QString message = QStringLiteral("Performance Warning");
        const QString informative = QStringLiteral("You are trying to save onto a volume that yields very bad "
                                                   "performance. You should consider saving to an internal volume "
                                                   "instead.");
        const bool saveAnyway = m_performanceWarningHandler ? m_performanceWarningHandler(message, informative) : true;
        if (!m_performanceWarningHandler)
            platform::logFileIO().warning(message + QStringLiteral(": ") + informative);
        if (!saveAnyway) {
            // Nothing was written, and the caller hears so.
            if (completion)
                completion(SaveResult{});
            return;
        }
    }
    if (operation == SaveOperation::saveAs)
        settings()->resetUUID();
    m_isSaving.store(true);
    std::weak_ptr<platform::Object> weak = weak_from_this();
    SVMacDocument::save(url, typeName, operation, [weak, completion = std::move(completion)](const SaveResult &result) {
        if (const auto strong = std::static_pointer_cast<Self>(weak.lock()))
            strong->m_isSaving.store(false);
        if (completion)
            completion(result);
    });
}

bool SVMacDeclarativeDocument::writesBesidePlace(const QUrl &url, SaveOperation operation) const
{
    return SVMacDocument::writesBesidePlace(url, operation) || QFileInfo(pathOf(url)).isDir();
}

void SVMacDeclarativeDocument::writeSafely(const QUrl &url, const QString &typeName, SaveOperation operation)
{
    Q_UNUSED(operation);
    platform::logFileIO().debug(
        QStringLiteral("write(to:ofType:)    path=\"%1\"    uti=%2").arg(pathOf(url), typeName));
    const InstallSaveProgress install = m_installCustomSaveProgress;
    const RemoveSaveProgress remove = m_removeCustomSaveProgress;
    const std::shared_ptr<SVProgress> progress = SVProgress::makeDiscrete(0);
    // Shared with the install callback, which keeps its observation tokens here until the save ends.
    auto tokens = std::make_shared<std::vector<platform::Cancellable>>();
    platform::DispatchQueue::main().async([install, progress, tokens] {
        if (install)
            install(progress, *tokens);
    });
    std::exception_ptr error;
    try {
        performFullSave(url, typeName, false, progress);
    } catch (...) {
        error = std::current_exception();
    }
    platform::DispatchQueue::main().async([remove, tokens] {
        if (remove)
            remove();
        tokens->clear();
    });
    if (error)
        std::rethrow_exception(error);
}

std::shared_ptr<SVPreviewStageView> SVMacDeclarativeDocument::stageView(const SVSettings &settings, int maxEdge)
{
    const double width = double(settings.width());
    const double height = double(settings.height());
    if (!(width > 0.0) || !(height > 0.0) || maxEdge <= 0)
        return nullptr;
    const double scale = std::min(1.0, double(maxEdge) / std::max(width, height));
    const QSize size(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
    return SVPreviewStageView::make(size);
}

void SVMacDeclarativeDocument::willSave()
{
    SVMacDocument::willSave();
    if (const std::shared_ptr<SVSettings> &current = settings()) {
        SVSlideObject::setPreviewStageView(stageView(*current, 512));
        SVSlideObject::setLargePreviewStageView(stageView(*current, 1920));
    }
}

void SVMacDeclarativeDocument::didSave(const std::exception_ptr &error)
{
    SVMacDocument::didSave(error);
    SVSlideObject::setPreviewStageView(nullptr);
    SVSlideObject::setLargePreviewStageView(nullptr);
}

bool SVMacDeclarativeDocument::windowShouldClose()
{
    prepareForClosing();
    return true;
}

void SVMacDeclarativeDocument::documentWillClose()
{
    SVMacDocument::documentWillClose();
    deleteWorkingDirectory();
}

void SVMacDeclarativeDocument::setPerformanceWarningHandler(PerformanceWarningHandler handler)
{
    m_performanceWarningHandler = std::move(handler);
}

void SVMacDeclarativeDocument::setInstallCustomSaveProgress(InstallSaveProgress callback)
{
    m_installCustomSaveProgress = std::move(callback);
}

void SVMacDeclarativeDocument::setRemoveCustomSaveProgress(RemoveSaveProgress callback)
{
    m_removeCustomSaveProgress = std::move(callback);
}

// ---- Quick Look images ----

qint64 SVMacDeclarativeDocument::posterFrame() const
{
    const platform::PlistValue *value = optionalData().find(QStringLiteral("posterFrameIndex"));
    return value && value->type() == platform::PlistValue::Type::integer ? value->toInteger() : 0;
}

void SVMacDeclarativeDocument::setPosterFrame(qint64 index)
{
    platform::PlistDictionary data = optionalData();
    data.insert(QStringLiteral("posterFrameIndex"), index);
    setOptionalData(data);
}

std::optional<QUrl> SVMacDeclarativeDocument::quicklookFolderURL() const
{
    std::optional<QUrl> folder = packageURL();
    if (!folder)
        folder = workingDirectoryURL();
    if (!folder)
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(pathOf(*folder)).filePath(quickLookFolderName));
}

std::optional<QUrl> SVMacDeclarativeDocument::quicklookThumbnailURL() const
{
    const std::optional<QUrl> folder = quicklookFolderURL();
    return folder ? std::optional(QUrl::fromLocalFile(QDir(pathOf(*folder)).filePath(thumbnailFileName)))
                  : std::nullopt;
}

std::optional<QUrl> SVMacDeclarativeDocument::quicklookPreviewURL() const
{
    const std::optional<QUrl> folder = quicklookFolderURL();
    return folder ? std::optional(QUrl::fromLocalFile(QDir(pathOf(*folder)).filePath(previewFileName))) : std::nullopt;
}

namespace {

std::optional<QImage> readImage(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    QImage image(pathOf(*url));
    return image.isNull() ? std::nullopt : std::optional(image);
}

} // namespace

std::optional<QImage> SVMacDeclarativeDocument::quicklookThumbnailImage() const
{
    return readImage(quicklookThumbnailURL());
}

std::optional<QImage> SVMacDeclarativeDocument::quicklookPreviewImage() const
{
    return readImage(quicklookPreviewURL());
}

void SVMacDeclarativeDocument::setQuicklookThumbnailImage(const std::optional<QImage> &image)
{
    setQuicklookImage(thumbnailFileName, image);
}

void SVMacDeclarativeDocument::setQuicklookPreviewImage(const std::optional<QImage> &image)
{
    setQuicklookImage(previewFileName, image);
}

void SVMacDeclarativeDocument::setQuicklookImage(const QString &filename, const std::optional<QImage> &image)
{
    for (const std::optional<QUrl> &folder : {packageURL(), workingDirectoryURL()}) {
        try {
            saveImage(image, folder, filename);
        } catch (const std::exception &error) {
            platform::logFileIO().debug(instanceIdentifier() + QStringLiteral(".save(image:in:filename:)    ") +
                                        QString::fromUtf8(error.what()));
        }
    }
}

void SVMacDeclarativeDocument::saveImage(const std::optional<QImage> &image, const std::optional<QUrl> &folder,
                                         const QString &filename)
{
    if (!folder)
        throw platform::FileError(ENOENT, QStringLiteral("Error in SVMacDeclarativeDocument: You must save the "
                                                         "document before setting custom QuickLook images"));
    const QString quickLook = QDir(pathOf(*folder)).filePath(quickLookFolderName);
    SVDocumentFileWriter::makeRealFolder(quickLook);
    const QString target = QDir(quickLook).filePath(filename);
    if (image) {
        SVDocumentFileWriter::writeImage(target, *image, "JPEG", quickLookJPEGQuality);
        return;
    }
    if (::unlink(QFile::encodeName(target).constData()) != 0 && errno != ENOENT)
        throw platform::FileError::fromErrno(errno, QStringLiteral("Cannot remove"), target);
}

void SVMacDeclarativeDocument::logDataModel()
{
    std::printf("\n%s\n", dataModelDescription().toLocal8Bit().constData());
    std::fflush(stdout);
}
