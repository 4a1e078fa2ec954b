#include "SVMacRecordNarrationController.h"

#include "SVDocumentPlayback.h"
#include "SVMacPlaybackStageViewController.h"
#include "SVMacRecordNarrationView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneHandlers.h"

#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowEditingCommands.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngine.h"
#include "engine/SVRecordingEngine.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AiffWriter.h"
#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVPopover.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace {

using Controller = SVMacRecordNarrationController;

std::shared_ptr<platform::AudioCaptureDevices> &installedInputDevices()
{
    static std::shared_ptr<platform::AudioCaptureDevices> devices;
    return devices;
}

Controller::ErrorPresenter &installedErrorPresenter()
{
    static Controller::ErrorPresenter presenter;
    return presenter;
}

} // namespace

QString SVMacRecordNarrationController::localizedText(const QString &key, const QString &english)
{
    return platform::localized(key, tableName, QStringLiteral("-custom"), QString(), english);
}

namespace {

QString text(const QString &key, const QString &english = QString())
{
    return Controller::localizedText(key, english);
}

platform::AudioCaptureDevice silenceDevice()
{
    return {Controller::silenceDeviceId, text(QStringLiteral("No input (silence)"))};
}

// The stage of the show that plays in the document's window; none outside playback.
std::shared_ptr<SVMacPlaybackStageViewController>
playbackStageOf(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    const auto playback = SVDocumentPlayback::of(document);
    return playback ? playback->playbackStageViewController() : nullptr;
}

// The document's slideshow controller while it is the authoring one, whose editing commands place the
// narration; else none.
std::shared_ptr<SVSlideshowController> authoringSlideshowOf(const SVMacAuthoringDocument *document)
{
    return slideshowCommands<SVSlideshowEditingCommands>(document) ? document->slideshowController() : nullptr;
}

// The placeholder's changes are no edits of the user's: they stay off the undo stack.
void withoutUndo(const SVMacAuthoringDocument *document, const std::function<void()> &changes)
{
    if (platform::UndoManager *undo = document ? document->undoManager() : nullptr)
        undo->makeChangesWithoutUndoRegistration(changes);
    else
        changes();
}

} // namespace

// ---- workflow ----

std::optional<Controller::Workflow> Controller::workflowFromRaw(qint64 raw)
{
    switch (raw) {
    case 0:
        return Workflow::keepTiming;
    case 1:
        return Workflow::newTiming;
    default:
        return std::nullopt;
    }
}

QString Controller::localizedName(Workflow workflow)
{
    return workflow == Workflow::keepTiming ? text(QStringLiteral("SVMacRecordNarrationView.workflow.keepTiming"),
                                                   QStringLiteral("Keep slide timing"))
                                            : text(QStringLiteral("SVMacRecordNarrationView.workflow.newTiming"),
                                                   QStringLiteral("Time slides by narration"));
}

// ---- class-level ----

void Controller::setInputDevices(std::shared_ptr<platform::AudioCaptureDevices> devices)
{
    installedInputDevices() = std::move(devices);
}

std::shared_ptr<platform::AudioCaptureDevices> Controller::inputDevices()
{
    const auto &installed = installedInputDevices();
    return installed ? installed : platform::AudioCaptureDevices::system();
}

void Controller::setErrorPresenter(ErrorPresenter presenter)
{
    installedErrorPresenter() = std::move(presenter);
}

HVMenuItemHandlers Controller::menuItemHandlers(const SVPaneContext &context)
{
    return {panehandlers::handler(context, menuItemIdentifier, [](const SVPaneContext &context, QAction &) {
        present(std::dynamic_pointer_cast<SVMacAuthoringDocument>(context.lockedDocument()));
    })};
}

void Controller::present(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    const auto playback = SVDocumentPlayback::of(document);
    if (!playback)
        return;
    close(document);

    auto controller = std::make_shared<Controller>();
    SVEngine::logAudio().debug(controller->instanceIdentifier() + QStringLiteral(".init()"));
    auto &prefs = platform::prefs();
    const QVariant storedWorkflow = prefs.value(defaultWorkflowKey);
    controller->setWorkflow(
        workflowFromRaw(storedWorkflow.isValid() ? storedWorkflow.toLongLong() : 0).value_or(Workflow::keepTiming));
    // A stored volume that is no number would record silence: full gain instead.
    bool isNumber = false;
    const double storedVolume = prefs.value(defaultInputVolumeKey).toDouble(&isNumber);
    controller->setInputVolume(isNumber ? storedVolume : 1.0);
    const QVariant storedMute = prefs.value(defaultMuteAudioKey);
    controller->setMuteAudio(storedMute.isValid() ? storedMute.toBool() : true);

    playback->setRecordNarrationController(controller);
    controller->setDocument(document);

    QWidget *window = documentWindow(*document);
    const auto scheme = HVColorTheme::colorSchemeOf(window) == HVColorScheme::light
                            ? platform::HVPopover::ColorScheme::light
                            : platform::HVPopover::ColorScheme::dark;
    QWidget *content = controller->view();
    content->setMinimumSize(320, 140);
    // Application-defined: it stays open when the user clicks elsewhere, also while recording.
    controller->m_popover =
        std::make_unique<platform::HVPopover>(content, 0, scheme, platform::HVPopover::Behavior::applicationDefined);
    controller->m_popover->willClose = [weak = std::weak_ptr<Controller>(controller)] {
        if (const auto self = weak.lock())
            self->popoverWillClose();
    };
    controller->positionPopover();
    controller->announceChange();
    if (document->hooks().reportEvent)
        document->hooks().reportEvent(QStringLiteral("show.recordNarrationAssistant"), {});
}

void Controller::close(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    const auto playback = SVDocumentPlayback::of(document);
    const auto controller = playback ? playback->recordNarrationController() : nullptr;
    if (!controller)
        return;
    if (controller->m_popover && controller->m_popover->isShown())
        controller->m_popover->close();
    else
        controller->popoverWillClose();
}

void Controller::popoverWillClose()
{
    // Keeps itself alive while it lets go of its window's slot.
    const auto self = std::static_pointer_cast<Controller>(shared_from_this());
    const auto document = authoringDocument();
    // A take still running keeps what it has: it is not left on the track as a placeholder.
    if (m_tmpAudioObject) {
        m_takeEndedEarly = true;
        endRecording();
        if (const auto stage = playbackStageOf(document))
            stage->stop();
    }
    setDocument(nullptr);
    if (const auto playback = SVDocumentPlayback::of(document);
        playback && playback->recordNarrationController() == self)
        playback->setRecordNarrationController(nullptr);
}

// ---- instance ----

Controller::SVMacRecordNarrationController() = default;

Controller::~SVMacRecordNarrationController()
{
    stopCapture();
    m_writer.reset();
    if (m_popover) {
        m_popover->willClose = nullptr;
        m_popover.reset();
    }
    SVEngine::logAudio().debug(instanceIdentifier() + QStringLiteral(".deinit"));
}

QWidget *Controller::loadView()
{
    return new SVMacRecordNarrationView(std::static_pointer_cast<Controller>(shared_from_this()));
}

void Controller::prepare()
{
    const auto document = authoringDocument();
    const auto controller = authoringSlideshowOf(document.get());
    if (!controller)
        return;
    SVEngine::logAudio().debug(instanceIdentifier() + QStringLiteral(".prepare()"));
    reloadAudioDevices();
    setupCaptureSession();

    const std::weak_ptr<Controller> weak = std::static_pointer_cast<Controller>(shared_from_this());
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(100);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, [weak] {
        if (const auto self = weak.lock())
            self->idle();
    });
    m_timer->start();
    m_observers.insert(inputDevices()->devicesDidChange().sink([weak] {
        if (const auto self = weak.lock())
            self->reloadAudioDevices();
    }));
    m_observers.insert(controller->playheadDidChange([weak](qint64) {
        platform::DispatchQueue::main().async([weak] {
            if (const auto self = weak.lock())
                self->positionPopover();
        });
    }));
}

void Controller::cleanup()
{
    SVEngine::logAudio().debug(instanceIdentifier() + QStringLiteral(".cleanup()"));
    stopCapture();
    if (m_writer) {
        // A take cut off by the closing: its file goes with it.
        m_writer.reset();
        removeTakeFile();
    }
    m_selectedDevice.reset();
    m_audioDevices.clear();
    m_observers.cancelAll();
    m_timer.reset();
    if (m_popover) {
        // Not from inside the popover's own close().
        m_popover->willClose = nullptr;
        platform::DispatchQueue::main().async(
            [popover = std::shared_ptr<platform::HVPopover>(std::move(m_popover))]() mutable { popover.reset(); });
    }
    announceChange();
}

void Controller::positionPopover()
{
    const auto document = authoringDocument();
    const SVPaneContext context = document ? document->paneContext() : SVPaneContext();
    QRect anchor;
    QWidget *viewport = context.playheadAnchor ? context.playheadAnchor(anchor) : nullptr;
    if (!viewport || !m_popover)
        return;
    m_popover->show(anchor, *viewport, platform::HVPopover::Edge::top);
}

void Controller::startStopRecording()
{
    const auto playback = SVDocumentPlayback::of(authoringDocument());
    if (!playback)
        return;
    if (const auto stage = playback->playbackStageViewController())
        stage->stop();
    else
        playback->requestPreviewPlayback(true);
}

void Controller::continueToNextSlide()
{
    if (const auto stage = playbackStageOf(authoringDocument()))
        stage->jumpToSuccSlide();
}

void Controller::setWorkflow(Workflow workflow)
{
    m_workflow = workflow;
    platform::prefs().setValue(defaultWorkflowKey, toRaw(workflow));
    announceChange();
}

void Controller::setInputVolume(double volume)
{
    m_inputVolume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
    platform::prefs().setValue(defaultInputVolumeKey, m_inputVolume);
    announceChange();
}

void Controller::setMuteAudio(bool mute)
{
    m_muteAudio = mute;
    platform::prefs().setValue(defaultMuteAudioKey, mute);
    announceChange();
}

// ---- inputs ----

void Controller::reloadAudioDevices()
{
    m_audioDevices = inputDevices()->devices();
    m_audioDevices.push_back(silenceDevice());
    if (m_selectedDevice &&
        std::none_of(m_audioDevices.begin(), m_audioDevices.end(),
                     [&](const platform::AudioCaptureDevice &device) { return device.id == m_selectedDevice->id; })) {
        // No other input is chosen in its place: the user sees that there is none.
        if (m_writer)
            inputDidFail(text(QStringLiteral("The input \"%1\" is no longer available.")).arg(m_selectedDevice->name));
        else
            setSelectedAudioDevice(std::nullopt);
    }
    announceChange();
}

void Controller::setupCaptureSession()
{
    // The stored choice when that input is still there, else the system's default, else the first listed.
    const auto listed = [this](const QByteArray &id) -> std::optional<platform::AudioCaptureDevice> {
        for (const auto &device : m_audioDevices)
            if (!id.isEmpty() && device.id == id)
                return device;
        return std::nullopt;
    };
    const std::optional<QString> stored = platform::prefs().stringValue(defaultAudioDeviceKey);
    std::optional<platform::AudioCaptureDevice> choice = listed(stored ? stored->toUtf8() : QByteArray());
    if (!choice)
        choice = listed(inputDevices()->defaultDeviceId());
    if (!choice && !m_audioDevices.empty())
        choice = m_audioDevices.front();
    setSelectedAudioDevice(choice);
}

void Controller::setSelectedAudioDevice(const std::optional<platform::AudioCaptureDevice> &device)
{
    if (m_writer && (!device || !m_selectedDevice || device->id != m_selectedDevice->id)) {
        // Another input in the middle of a take would splice two sources into one file.
        presentError(text(QStringLiteral("The input cannot be changed while narration is being recorded.")));
        announceChange();
        return;
    }
    stopCapture();
    m_selectedDevice.reset();
    if (device) {
        std::unique_ptr<platform::AudioCapture> capture = device->id == silenceDeviceId
                                                              ? std::make_unique<platform::SilentAudioCapture>()
                                                              : inputDevices()->open(device->id);
        if (capture) {
            const std::weak_ptr<Controller> weak = std::static_pointer_cast<Controller>(shared_from_this());
            capture->setSamplesHandler([weak](const int16_t *samples, qint64 frames) {
                if (const auto self = weak.lock())
                    self->didReceiveSamples(samples, frames);
            });
            capture->setFailureHandler([weak](const QString &reason) {
                platform::DispatchQueue::main().async([weak, reason] {
                    if (const auto self = weak.lock())
                        self->inputDidFail(reason);
                });
            });
            m_capture = std::move(capture);
            m_selectedDevice = device;
            platform::prefs().setValue(defaultAudioDeviceKey, QString::fromUtf8(device->id));
            m_capture->start();
        }
    }
    announceChange();
}

int Controller::selectedAudioDeviceIndex() const
{
    if (!m_selectedDevice)
        return -1;
    for (size_t index = 0; index < m_audioDevices.size(); ++index)
        if (m_audioDevices[index].id == m_selectedDevice->id)
            return int(index);
    return -1;
}

void Controller::stopCapture()
{
    if (m_capture) {
        m_capture->stop();
        m_capture.reset();
    }
    m_levelSum = 0.0;
    m_levelCount = 0;
}

void Controller::didReceiveSamples(const int16_t *samples, qint64 frames)
{
    const qint64 count = frames * platform::AudioCapture::channelCount;
    std::vector<int16_t> gained(samples, samples + count);
    if (m_inputVolume < 1.0)
        for (int16_t &sample : gained)
            sample = int16_t(std::lround(double(sample) * m_inputVolume));
    for (const int16_t sample : gained) {
        const double value = double(sample) / 32768.0;
        m_levelSum += value * value;
    }
    m_levelCount += count;
    if (!m_writer)
        return;
    try {
        m_writer->write(gained.data(), frames);
    } catch (const std::exception &error) {
        // Not from inside the input's own delivery: ending the take stops that input.
        const QString message =
            text(QStringLiteral("The narration could not be written: %1")).arg(QString::fromUtf8(error.what()));
        platform::DispatchQueue::main().async(
            [weak = std::weak_ptr<Controller>(std::static_pointer_cast<Controller>(shared_from_this())), message] {
                if (const auto self = weak.lock())
                    self->inputDidFail(message);
            });
    }
}

void Controller::inputDidFail(const QString &message)
{
    const auto self = std::static_pointer_cast<Controller>(shared_from_this());
    platform::logAuthoring().error(QStringLiteral("SVMacRecordNarrationController.inputDidFail() ") + message);
    stopCapture();
    m_selectedDevice.reset();
    const bool hadTake = m_writer && m_tmpAudioObject;
    QString shown = message;
    if (hadTake) {
        shown += u'\n' + text(QStringLiteral("Recording has stopped; the narration recorded up to now is kept."));
        m_takeEndedEarly = true;
        endRecording();
        if (const auto stage = playbackStageOf(authoringDocument()))
            stage->stop();
    }
    presentError(shown);
    announceChange();
}

void Controller::idle()
{
    if (m_levelCount > 0) {
        const double power = m_levelSum / double(m_levelCount);
        m_decibels = power > 0.0 ? std::max(minimumDecibels, 10.0 * std::log10(power)) : minimumDecibels;
    } else if (!m_capture) {
        m_decibels = minimumDecibels;
    }
    m_levelSum = 0.0;
    m_levelCount = 0;
    if (m_isRecording)
        m_isIndicatorHilited = qint64(std::floor(currentTime() * 1.33)) % 2 == 0;
    announceChange();
}

double Controller::currentTime() const
{
    return m_writer ? m_writer->secondsWritten() : 0.0;
}

bool Controller::canRecord() const
{
    const auto document = authoringDocument();
    const auto controller = authoringSlideshowOf(document.get());
    if (!controller)
        return false;
    if (m_isRecording)
        return true;
    if (!m_capture)
        return false;
    const auto active = controller->activeAudioObjects(qsizetype(controller->playhead()));
    return std::none_of(active.begin(), active.end(),
                        [](const auto &audio) { return audio && audio->trackIndex() == narrationTrack; });
}

// ---- the recording cycle ----

void Controller::didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex)
{
    if (!std::dynamic_pointer_cast<SVRecordingEngine>(engine))
        return;
    const auto document = authoringDocument();
    const auto controller = authoringSlideshowOf(document.get());
    if (!controller)
        return;
    if (!m_tmpAudioObject) {
        if (!m_takeEndedEarly)
            beginRecording();
        return;
    }
    const auto slide = controller->objectInSlideObjectsAtIndex(slideIndex);
    if (slide && slide->audioObjectWithTrackIndex(narrationTrack)) {
        // The next slide has narration of its own: the take ends here.
        if (const auto stage = playbackStageOf(document))
            stage->stop();
        return;
    }
    didContinueToNextSlide();
}

void Controller::didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state)
{
    if (!std::dynamic_pointer_cast<SVRecordingEngine>(engine))
        return;
    m_isRecording =
        state == SVEngineState::playing || state == SVEngineState::paused || state == SVEngineState::stopping;
    if (state == SVEngineState::stopped) {
        endRecording();
        m_takeEndedEarly = false;
    }
    announceChange();
}

void Controller::beginRecording()
{
    const auto document = authoringDocument();
    const auto controller = authoringSlideshowOf(document.get());
    const auto editing = slideshowCommands<SVSlideshowEditingCommands>(document.get());
    const std::optional<QUrl> workingDirectory = document ? document->workingDirectoryURL() : std::nullopt;
    if (!controller || !editing || !workingDirectory)
        return;
    const QString folder = QDir(workingDirectory->toLocalFile()).filePath(QStringLiteral("tmp"));
    m_slideObject = controller->objectInSlideObjectsAtIndex(qsizetype(controller->playhead()));
    if (!m_slideObject)
        return;
    const auto fail = [&](const QString &reason) {
        // Told once: the playback's later advances do not try again.
        m_takeEndedEarly = true;
        platform::logAuthoring().error(QStringLiteral("SVMacRecordNarrationController.beginRecording() ERROR ") +
                                       reason);
        presentError(text(QStringLiteral("Narration cannot be recorded: %1")).arg(reason));
    };
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
        return;
    }
    m_fileURL = QUrl::fromLocalFile(
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".aif")));
    m_tmpAudioObject = createAudioObject(1);
    withoutUndo(document.get(), [&] { editing->insert(m_tmpAudioObject, m_slideObject, narrationTrack); });
    m_audioMarkers.clear();
    if (!m_capture) {
        fail(text(QStringLiteral("no input is chosen")));
        return;
    }
    auto writer = std::make_unique<platform::AiffWriter>(m_fileURL->toLocalFile(), platform::AudioCapture::sampleRate,
                                                         platform::AudioCapture::channelCount);
    try {
        writer->open();
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    m_writer = std::move(writer);
    announceChange();
}

void Controller::didContinueToNextSlide()
{
    if (const auto placeholder = m_tmpAudioObject)
        withoutUndo(authoringDocument().get(), [&] { placeholder->setLifetime(placeholder->lifetime() + 1); });
    if (m_workflow == Workflow::newTiming)
        m_audioMarkers.push_back(std::make_shared<SVAudioMarker>(currentTime(), true, std::nullopt));
}

void Controller::removeTakeFile() const
{
    if (m_fileURL)
        QFile::remove(m_fileURL->toLocalFile());
}

void Controller::endRecording()
{
    const auto document = authoringDocument();
    const auto editing = slideshowCommands<SVSlideshowEditingCommands>(document.get());
    if (!editing || !m_slideObject || !m_tmpAudioObject || !m_fileURL)
        return;
    const auto slide = m_slideObject;
    const auto placeholder = m_tmpAudioObject;
    m_tmpAudioObject.reset();
    m_slideObject.reset();
    m_isIndicatorHilited = false;

    std::optional<QString> problem;
    qint64 frames = 0;
    if (const auto writer = std::move(m_writer)) {
        try {
            writer->finish();
        } catch (const std::exception &error) {
            problem = QString::fromUtf8(error.what());
        }
        frames = writer->framesWritten();
    }
    const qint64 lifetime = placeholder->lifetime();
    withoutUndo(document.get(), [&] { editing->deleteObject(placeholder); });

    const QString path = m_fileURL->toLocalFile();
    if (!QFile::exists(path)) {
        announceChange();
        return;
    }
    if (!problem && frames == 0)
        problem = text(QStringLiteral("no sound was recorded"));
    SVDocument::MediaFileRefPointer reference;
    if (!problem) {
        try {
            reference = document->importMediaFile(*m_fileURL);
            if (!reference)
                problem = text(QStringLiteral("the recorded file could not be added to the document"));
        } catch (const std::exception &error) {
            problem = QString::fromUtf8(error.what());
        }
    }
    if (problem) {
        platform::logAuthoring().error(QStringLiteral("SVMacRecordNarrationController.endRecording() ERROR ") +
                                       *problem);
        QFile::remove(path);
        presentError(text(QStringLiteral("The narration could not be added: %1")).arg(*problem));
        announceChange();
        return;
    }
    const auto audio = createAudioObject(lifetime);
    // The take's file in the "tmp" folder is removed below: the show's copy is the only file it has, so the
    // reference names that copy (in the package once the show has one) as where it came from, and no
    // original location that would point at nothing after quitting.
    const std::optional<QString> subPath = reference->subPath();
    const std::optional<QUrl> package = document->packageURL();
    const std::optional<QUrl> ownCopy = package && subPath
                                            ? QUrl::fromLocalFile(QDir(package->toLocalFile()).filePath(*subPath))
                                            : reference->urlOfOwnCopy();
    reference->setSourceURL(ownCopy);
    reference->setOriginalURL(ownCopy);
    audio->setWorkingFileRef(reference);
    // Markers first: they are the item's own from the start, before its timing is locked.
    audio->setLockedTiming(false);
    audio->setAudioMarkers(m_audioMarkers);
    audio->setLockedTiming(true);
    {
        platform::UndoGroupGuard group(document->undoManager(), text(QStringLiteral("Record Narration")));
        editing->insert(audio, slide, narrationTrack);
    }
    QFile::remove(path);
    announceChange();
}

std::shared_ptr<SVAudioObject> Controller::createAudioObject(qint64 lifetime) const
{
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setName(text(QStringLiteral("SVMacRecordNarrationView.narration"), QStringLiteral("Narration")));
    audio->setLifetime(lifetime);
    audio->setLockedTiming(true);
    audio->setDuckingEnabled(true);
    audio->setFadeinAutomatic(false);
    audio->setFadeinOffset(0.0);
    audio->setFadeinDuration(0.0);
    audio->setFadeoutAutomatic(false);
    audio->setFadeoutOffset(0.0);
    audio->setFadeoutDuration(0.0);
    return audio;
}

void Controller::presentError(const QString &message) const
{
    if (message.isEmpty())
        return;
    platform::logAuthoring().error(instanceIdentifier() + QStringLiteral(".presentError(_:) ") + message);
    if (const auto &presenter = installedErrorPresenter()) {
        presenter(message);
        return;
    }
    const auto document = authoringDocument();
    platform::DispatchQueue::main().async(
        [window = QPointer<QWidget>(document ? documentWindow(*document) : nullptr), message] {
            auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, window);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
}
