/*
 * Carries one run of the sharing assistant from a chosen destination to a movie or a player.
 * share() waits for the sounds' facts, then make() and setUp() give a fresh coordinator its
 * document, settings and step list. The pages change its state through setters that call
 * willChange() first, and goForward() schedules the job that belongs to the step it reaches.
 * Progress reports hop to the main queue before they change anything, and the end of a job moves
 * the run on, or to the finish step with an error. Subclasses supply default settings, steps and
 * names.
 */
#include "SVMacSharingCoordinator.h"

#include "SVExportSettingsFields.h"

#include "SVMacSharingAssistantPages.h"
#include "SVMacSharingAssistantViewController.h"
#include "SVMacSharingDestinations.h"
#include "SVMacSharingSteps.h"
#include "SVSharingSizeTrial.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneContext.h"
#include "playback/SVSleepInhibition.h"
#include "preferences/SVPrefs.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "SVExportController.h"
#include "SVExportError.h"
#include "SVExportStep.h"
#include "controllers/SVSlideObjectsController.h"
#include "document/SVProgress.h"
#include "layers/SVVideoObject.h"
#include "player/SVPlayerMakerController.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/AbsoluteTime.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

QString sharingText(const char *key, const char *english)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacSharingAssistantView"),
                               QStringLiteral("-custom"), QString(), QString::fromUtf8(english));
}

SVMacSharingCoordinator::~SVMacSharingCoordinator()
{
    // If anything else still holds the controller, it no longer has this object as its delegate.
    if (m_exportController)
        m_exportController->setDelegate({});
}

std::optional<SVMacSharingCoordinator::Step> SVMacSharingCoordinator::stepFromRaw(int raw)
{
    // The raw number is a position in the step table, not in this run's list of steps. A negative
    // or too large one gives no step.
    const auto steps = SVMacSharingStep::all();
    if (raw < 0 || raw >= int(steps.size()))
        return std::nullopt;
    return steps[size_t(raw)].step;
}

QString SVMacSharingCoordinator::stepName(Step step)
{
    const SVMacSharingStep &row = SVMacSharingStep::of(step);
    return sharingText(row.titleKey, row.title);
}

// ---- The destinations ----

QIcon SVMacSharingCoordinator::icon() const
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-send"));
    if (!themed.isNull())
        return themed;
    return qApp ? QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton) : QIcon();
}

namespace {

// The documents whose assistant waits for their sounds' facts.
std::set<std::weak_ptr<SVAuthoringDocument>, std::owner_less<std::weak_ptr<SVAuthoringDocument>>> &waitingShares()
{
    // Ordered by owner, not by address: an entry can still be found and erased once its document
    // has expired.
    static std::set<std::weak_ptr<SVAuthoringDocument>, std::owner_less<std::weak_ptr<SVAuthoringDocument>>> waiting;
    return waiting;
}

// One round of whenMediaFactsKnown(): starts the reads that are needed and calls `ready` once they have all
// arrived. Items added to the show meanwhile get a round of their own; an item whose read has been asked for
// once is not asked again, so that a file whose facts cannot be had ends the wait.
void awaitMediaFacts(const std::weak_ptr<SVAuthoringDocument> &weakDocument, std::function<void()> ready,
                     std::shared_ptr<std::set<const SVAudioObject *>> asked)
{
    // When the document has gone, `ready` is dropped, not called.
    const auto document = weakDocument.lock();
    if (!document)
        return;
    std::vector<std::shared_ptr<SVAudioObject>> reading;
    if (const auto controller =
            std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController())) {
        for (const auto &slide : controller->slideObjects()) {
            for (const auto &object : slide->mediaObjects()) {
                const auto audio = std::dynamic_pointer_cast<SVAudioObject>(object);
                // The insert comes last in the test, so a sound known to be protected is not
                // marked as asked, and a sound met a second time is passed over.
                if (!audio || audio->knownProtectedMediaFile() || !asked->insert(audio.get()).second)
                    continue;
                audio->loadAsyncValuesWith(document);
                // Equal counts mean that no answer is outstanding, so such a sound needs no
                // waiting.
                if (audio->asyncValuesRequestCount() != audio->asyncValuesReceiveCount())
                    reading.push_back(audio);
            }
        }
    }
    // This can happen within the very first round, so `ready` may run before whenMediaFactsKnown()
    // returns.
    if (reading.empty()) {
        ready();
        return;
    }
    // The callbacks arrive on the main queue, so a plain shared counter will do. With three sounds
    // it goes 2, 1, 0, and the last callback starts another round; that round skips the three
    // already asked and calls `ready` unless new sounds have to be read.
    auto remaining = std::make_shared<std::size_t>(reading.size());
    for (const auto &audio : reading) {
        audio->notifyAfterAsyncValues(platform::DispatchQueue::main(), [weakDocument, ready, asked, remaining] {
            if (--*remaining == 0)
                awaitMediaFacts(weakDocument, ready, asked);
        });
    }
}

} // namespace

void SVMacSharingCoordinator::whenMediaFactsKnown(const std::shared_ptr<SVAuthoringDocument> &document,
                                                  std::function<void()> ready)
{
    awaitMediaFacts(document, std::move(ready), std::make_shared<std::set<const SVAudioObject *>>());
}

void SVMacSharingCoordinator::share(const SVPaneContext &context) const
{
    const auto document = context.lockedDocument();
    // The insert both tests and marks: a second request for the same document during the wait ends
    // here. It has to come before whenMediaFactsKnown(), whose callback may run at once and
    // removes the mark.
    if (!document || !isEnabled() || !waitingShares().insert(document).second)
        return;
    const std::weak_ptr<SVAuthoringDocument> weakDocument = document;
    whenMediaFactsKnown(document, [kind = kind(), window = context.window, weakDocument] {
        // Removed before the checks, so that an early return does not block later requests for the
        // document.
        waitingShares().erase(weakDocument);
        const auto document = weakDocument.lock();
        if (!document || !window)
            return;
        // This coordinator only lends its kind. The sheet gets a coordinator of its own, with no
        // state left from an earlier run.
        const auto coordinator = make(kind, document);
        if (!coordinator)
            return;
        coordinator->presenter = window;
        SVMacSharingAssistantViewController::showSheet(document, coordinator);
    });
}

std::shared_ptr<SVMacSharingCoordinator> SVMacSharingCoordinator::make(const QString &kind)
{
    const SVMacSharingDestination *destination = SVMacSharingDestination::of(kind);
    return destination ? destination->make() : nullptr;
}

// Runs setUp() outside the constructor, where its calls to defaultSettings() and steps() reach the
// subclass. An unknown kind or a missing document gives null.
std::shared_ptr<SVMacSharingCoordinator>
SVMacSharingCoordinator::make(const QString &kind, const std::shared_ptr<SVAuthoringDocument> &document)
{
    auto coordinator = make(kind);
    if (coordinator && document)
        coordinator->setUp(document);
    return document ? coordinator : nullptr;
}

void SVMacSharingCoordinator::setUp(const std::shared_ptr<SVAuthoringDocument> &document)
{
    m_startTime = platform::absoluteTime();
    const SVExportSettings defaults = defaultSettings();
    m_document = document;
    m_settings = defaults;
    m_exportController.reset();
    m_steps = steps(*document);
    // An empty list leaves the current step as it was; showSheet() then refuses to open the sheet.
    if (!m_steps.empty())
        setCurrentStep(m_steps.front());
}

// Takes over only size, frame rate, mode and the aliasing choice from the stored defaults. ok()
// stores the settings of whichever destination ran last, so copying everything would let the codec
// of a ProRes run turn up in a tablet movie.
SVExportSettings SVMacSharingCoordinator::baseDefaultSettings()
{
    const SVExportSettings stored = SVPrefs::shared().exportDefaults();
    SVExportSettings settings;
    settings.render.width = stored.render.width;
    settings.render.height = stored.render.height;
    settings.render.framerate = stored.render.framerate;
    settings.render.mode = stored.render.mode;
    settings.render.reduceAliasingArtefacts = stored.render.reduceAliasingArtefacts;
    return settings;
}

SVExportSettings SVMacSharingCoordinator::defaultSettings() const
{
    return baseDefaultSettings();
}

// The steps whose condition holds for this show come first, in the order of the table, then the
// fixed ones. With one such step the base list becomes that step, options, destination, render,
// finish. Without an authoring controller the list is empty and no sheet opens.
std::vector<SVMacSharingCoordinator::Step>
SVMacSharingCoordinator::stepsAfterWarnings(const SVAuthoringDocument &document, std::initializer_list<Step> steps)
{
    const auto controller = std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document.slideshowController());
    if (!controller)
        return {};
    std::vector<Step> list;
    for (const SVMacSharingStep &row : SVMacSharingStep::all())
        if (row.needed && row.needed(*controller))
            list.push_back(row.step);
    list.insert(list.end(), steps);
    return list;
}

std::vector<SVMacSharingCoordinator::Step> SVMacSharingCoordinator::steps(const SVAuthoringDocument &document) const
{
    return stepsAfterWarnings(document, {Step::options, Step::destination, Step::render, Step::finish});
}

// ---- State ----

void SVMacSharingCoordinator::setExportRange(const SVExportRange &range)
{
    // The notice goes out before the value changes, here and in the other setters; code that runs
    // inside willChange() still reads the old value.
    willChange();
    m_exportRange = range;
}

void SVMacSharingCoordinator::setSettings(const SVExportSettings &settings)
{
    willChange();
    m_settings = settings;
}

void SVMacSharingCoordinator::modifySettings(const std::function<void(SVExportSettings &)> &change)
{
    // One notice covers however many fields the callback changes.
    willChange();
    change(m_settings);
}

void SVMacSharingCoordinator::setError(const std::optional<SVExportErrorInfo> &error)
{
    willChange();
    m_error = error;
}

SVMacSharingCoordinator::Step SVMacSharingCoordinator::step(int index) const
{
    // Indexes out of range are pulled to the nearest end: of five steps, -1 gives the first and 9
    // the last.
    const int last = std::max(countOfSteps() - 1, 0);
    return m_steps.empty() ? Step::options : m_steps[size_t(std::clamp(index, 0, last))];
}

// Does not ask whether the current step may be left, which lets an error go straight to the finish
// step from wherever the run stands. A step missing from this run's list is accepted too, and
// currentIndex() is then -1.
void SVMacSharingCoordinator::setCurrentStep(Step step)
{
    const Step old = m_currentStep;
    willChange();
    m_currentStep = step;
    setTransition(old, step);
}

int SVMacSharingCoordinator::currentIndex() const
{
    const auto found = std::find(m_steps.begin(), m_steps.end(), m_currentStep);
    return found == m_steps.end() ? -1 : int(found - m_steps.begin());
}

void SVMacSharingCoordinator::setCurrentIndex(int index)
{
    // An index outside the list is ignored: goBack() on the first step asks for -1 and stays where
    // it is.
    if (index < 0 || index >= countOfSteps())
        return;
    setCurrentStep(m_steps[size_t(index)]);
}

void SVMacSharingCoordinator::setTransition(Step oldStep, Step newStep)
{
    // Compares the order in which the steps are declared, not their places in this run's list.
    // Setting the same step again counts as a move back.
    m_viewTransition = oldStep < newStep ? Transition::fromBottom : Transition::fromTop;
}

// ---- Navigation ----

QString SVMacSharingCoordinator::cancelButtonTitle() const
{
    return sharingText("Cancel", "Cancel");
}

QString SVMacSharingCoordinator::backButtonTitle() const
{
    return sharingText("Back", "Back");
}

QString SVMacSharingCoordinator::forwardButtonTitle() const
{
    // The finish step is also where goForward() calls okHandler, so the title and the action
    // change together.
    return m_currentStep == Step::finish ? sharingText("Done", "Done") : sharingText("Continue", "Continue");
}

bool SVMacSharingCoordinator::canCancel() const
{
    return m_currentStep != Step::finish;
}

void SVMacSharingCoordinator::cancel()
{
    // The view controller's make() installs this handler and okHandler; both must be set before
    // the buttons are used.
    cancelHandler();
}

bool SVMacSharingCoordinator::canGoBack() const
{
    // An index above 0 rules out the first step and also a step that is not in the list, whose
    // index is -1.
    return currentIndex() > 0 && !SVMacSharingStep::of(m_currentStep).busy;
}

void SVMacSharingCoordinator::goBack()
{
    // The turn counter is left alone here. A job still waiting is held off because the current
    // step is no longer the one it was scheduled for.
    setCurrentIndex(currentIndex() - 1);
    platform::NotificationCenter::defaultCenter().post(didGoBackNotification, this);
}

bool SVMacSharingCoordinator::canLeaveForward(Step step) const
{
    using Leave = SVMacSharingStep::Leave;
    // The rule comes from the step table. goForward() does not ask it, so the end of a job can
    // move the run on from a step the user cannot leave; buttons and keys have to ask
    // canGoForward() first.
    switch (SVMacSharingStep::of(step).leave) {
    case Leave::always:
        return true;
    case Leave::withoutError:
        return !m_error;
    case Leave::withDestination:
        return m_settings.file.dstFileURL.has_value();
    case Leave::never:
        return false;
    }
    return false;
}

bool SVMacSharingCoordinator::canGoForward() const
{
    return canLeaveForward(m_currentStep);
}

void SVMacSharingCoordinator::goForward()
{
    // okHandler closes the sheet, yet the lines below still run. dismiss() keeps the view
    // controller, and with it this coordinator, until a later turn of the main queue. It has also
    // cleared the open flag, so the job scheduled below does nothing.
    if (m_currentStep == Step::finish)
        okHandler();
    else
        setCurrentIndex(currentIndex() + 1);
    // Only the destination step shows the estimate: a size trial still under way gives way to the export at
    // once, and winds down during the render step's wait instead of beside the export.
    if (m_currentStep == Step::render)
        m_sizeTrial.reset();
    // The job of the new step starts once its page is on screen, and only while the sheet is still open: a
    // Cancel in between ends the run. Only the latest move forward counts, and only while its step is still
    // the current one, so that quick key presses through several steps start each job once.
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    const Step arrived = m_currentStep;
    // Three quick moves give the turns 1, 2 and 3. When the first two callbacks arrive the counter
    // stands at 3, so only the third may start a job.
    const quint64 turn = ++m_forwardTurn;
    platform::DispatchQueue::main().asyncAfter(jobDelay, [weak, arrived, turn] {
        if (const auto self = weak.lock(); self && self->m_forwardTurn == turn && self->m_currentStep == arrived)
            self->runDeferredJob();
    });
    platform::NotificationCenter::defaultCenter().post(didGoForwardNotification, this);
}

void SVMacSharingCoordinator::runDeferredJob()
{
    if (!m_sheetOpen)
        return;
    // A step whose table entry names no job starts nothing.
    if (const auto job = SVMacSharingStep::of(m_currentStep).job)
        (this->*job)();
}

bool SVMacSharingCoordinator::jump(Step step)
{
    // Jumps stay among the steps declared before render, so a jump can neither leave the render
    // step nor enter it.
    const auto isBeforeRender = [](Step s) { return s < Step::render; };
    if (!isBeforeRender(m_currentStep) || !isBeforeRender(step))
        return false;
    const auto target = std::find(m_steps.begin(), m_steps.end(), step);
    if (target == m_steps.end())
        return false;
    // Going forward passes the steps in between as Continue would: each of them must allow it.
    for (int index = currentIndex(); index >= 0 && index < int(target - m_steps.begin()); ++index) {
        // From index 0 to index 2, the steps 0 and 1 are both asked. On the way back the index
        // starts beyond the target, so the loop makes no pass and no step is asked.
        if (!canLeaveForward(m_steps[size_t(index)]))
            return false;
    }
    // Unlike goForward(), this schedules no job and posts no notification.
    setCurrentStep(step);
    return true;
}

// ---- The jobs ----

std::shared_ptr<SVAuthoringSlideshowController> SVMacSharingCoordinator::authoringController() const
{
    const auto document = this->document();
    return document ? std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController())
                    : nullptr;
}

// For the whole show the list is empty, and the callers deal with that: exportMovie() takes the
// document itself and asks for no list, measureFileSize() fills in the indexes, and fileSizeKey()
// adds nothing to the key.
std::vector<qsizetype> SVMacSharingCoordinator::exportedSlideIndexes() const
{
    const auto controller = authoringController();
    if (!controller)
        return {};
    std::vector<qsizetype> indexes;
    switch (m_exportRange.kind) {
    case SVExportRange::Kind::wholeSlideshow:
        break;
    case SVExportRange::Kind::selectedSlides:
        for (const auto &object : controller->slideObjectsController()->selectedObjects()) {
            if (const auto slide = std::dynamic_pointer_cast<SVSlideObject>(object))
                if (const auto index = slide->index())
                    indexes.push_back(qsizetype(*index));
        }
        // Puts the selection into show order, which measureFileSize() needs when it takes the
        // slide before a sampled one.
        std::sort(indexes.begin(), indexes.end());
        break;
    case SVExportRange::Kind::chapter: {
        const auto &chapter = m_exportRange.chapterObject;
        // Both ends belong to the chapter: start 4 and end 6 give 4, 5, 6. A missing start falls
        // back to the first slide, a missing end to the last.
        const qsizetype first = chapter && chapter->startIndex() ? *chapter->startIndex() : 0;
        const qsizetype last =
            chapter && chapter->endIndex() ? *chapter->endIndex() : controller->countOfSlideObjects() - 1;
        for (qsizetype index = first; index <= last; ++index)
            indexes.push_back(index);
        break;
    }
    }
    return indexes;
}

void SVMacSharingCoordinator::exportMovie()
{
    const auto document = this->document();
    const auto controller = authoringController();
    if (!document || !controller)
        return;
    std::shared_ptr<SVDocument> exported = document;
    // A partial range is exported from a clone that holds just those slides. If cloning fails no
    // export has started, and the error takes the run to the finish step.
    if (m_exportRange.kind != SVExportRange::Kind::wholeSlideshow) {
        try {
            exported = controller->clone(
                [] { return std::static_pointer_cast<SVDocument>(SVMacDocument::create<SVAuthoringDocument>()); },
                exportedSlideIndexes());
        } catch (const std::exception &failure) {
            setExportError({QString::fromLatin1(SVExportError::domain), int(SVExportError::Code::loadFailed),
                            QString::fromUtf8(failure.what())});
            return;
        }
    }
    // The size trial gives way to the export itself.
    m_sizeTrial.reset();
    // An earlier controller could still report; cut off, it can no longer change the progress
    // shown for the new export.
    if (m_exportController)
        m_exportController->setDelegate({});
    m_exportController = SVExportController::create(m_settings);
    m_exportController->setDocument(exported);
    m_exportController->setDelegate(weak_from_this());
    // Set before exportMovie(), because the reports of an export's end clear it: should the export
    // fail inside the call, a later assignment would leave the flag on.
    m_exportRunning = true;
    m_exportController->exportMovie();
    // The usage event: the stored settings it carries, as their table gives them.
    platform::logGeneral().debug([&] {
        QString event = QStringLiteral("usage event document.export");
        for (const auto &[key, value] : SVExportSettingsField::usageProperties(m_settings))
            event += u' ' + key + u'=' + value;
        return event;
    });
}

void SVMacSharingCoordinator::upload()
{
}

void SVMacSharingCoordinator::beginActivity(const QString &reason, bool keepDisplayAwake)
{
    // The new inhibition is created before the old one is released, so replacing it leaves no gap.
    m_activity = std::make_unique<SVSleepInhibition>(reason, keepDisplayAwake);
}

void SVMacSharingCoordinator::endActivity()
{
    m_activity.reset();
}

// Asks a running export to stop and answers whether there was one. True tells the caller to leave
// the document's mode alone, since exportEnded() sets it once the export is over.
bool SVMacSharingCoordinator::stopExport()
{
    if (!m_exportController || !m_exportRunning)
        return false;
    // Cancel closes the sheet and lets go of the view controller, which owns the coordinator. This
    // reference to itself bridges the time until the export reports its end. It must be in place
    // before cancel(), in case that reports at once.
    m_keptUntilExportEnds = shared_from_this();
    m_exportController->cancel();
    return true;
}

void SVMacSharingCoordinator::exportEnded()
{
    // Set only by stopExport(). After an export that was not stopped the sheet is still open, and
    // ok() or cancel() restores the mode.
    if (!m_keptUntilExportEnds)
        return;
    // Moving the pointer out breaks the cycle. The local may be the last owner, so the object may
    // live only to the end of this method, and callers must not touch members afterwards.
    const auto keep = std::move(m_keptUntilExportEnds);
    if (const auto document = this->document())
        document->setMode(SVControllerMode::authoring);
}

void SVMacSharingCoordinator::releaseExport()
{
    endActivity();
    if (m_exportController) {
        m_exportController->setDelegate({});
        m_exportController.reset();
    }
}

// ---- Export reports ----

void SVMacSharingCoordinator::willStartExporting()
{
    willChange();
    // How far the export has come is unknown until the video step or a first progress report, so
    // the bar starts without a share.
    m_progressIndeterminate = true;
    m_progressFraction = 0.0;
    m_progressThumbnail = QImage();
    m_startTime = platform::absoluteTime();
    beginActivity(QStringLiteral("Avoid screensaver and system sleep during export"));
}

void SVMacSharingCoordinator::setExportStep(int64_t step)
{
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    platform::DispatchQueue::main().asyncIfNeeded([weak, step] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->willChange();
        // Each stage restarts the clock, so a remaining time worked out from it concerns the
        // current stage only.
        self->m_startTime = platform::absoluteTime();
        // The numeric order decides: steps up to renderAudio count as preparation, renderVideo has
        // a share to show, and what follows is finishing, for which the fraction goes back to 0.
        if (step <= toRaw(SVExportStep::renderAudio)) {
            self->m_progressMessage = sharingText("Prepare.title", "Preparing…");
            self->m_progressIndeterminate = true;
        } else if (step == toRaw(SVExportStep::renderVideo)) {
            self->m_progressMessage.clear();
            self->m_progressIndeterminate = false;
        } else {
            self->m_progressMessage = sharingText("Finish.title", "Finishing…");
            self->m_progressIndeterminate = true;
            self->m_progressFraction = 0.0;
        }
    });
}

void SVMacSharingCoordinator::setExportProgress(double progress)
{
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    platform::DispatchQueue::main().asyncIfNeeded([weak, progress] {
        if (const auto self = weak.lock()) {
            self->willChange();
            // A report with a share ends the indeterminate state, whichever stage it comes from.
            self->m_progressIndeterminate = false;
            self->m_progressFraction = progress;
        }
    });
}

void SVMacSharingCoordinator::setExportThumbnail(const QByteArray &jpeg)
{
    // Decoded on the calling thread, before the hop to the main queue. Data that is no image is
    // dropped, and the last thumbnail stays.
    const QImage image = QImage::fromData(jpeg);
    if (image.isNull())
        return;
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    platform::DispatchQueue::main().asyncIfNeeded([weak, image] {
        if (const auto self = weak.lock()) {
            self->willChange();
            self->m_progressThumbnail = image;
        }
    });
}

void SVMacSharingCoordinator::setExportError(const SVExportErrorInfo &error)
{
    // The export has ended: sleep is allowed again at once, not only when the sheet closes.
    m_exportRunning = false;
    endActivity();
    // The error is in place before the finish step becomes current, so the page that appears finds
    // it. exportEnded() comes last, because after a Cancel it may give up the last reference to
    // this object.
    setError(error);
    setCurrentStep(Step::finish);
    exportEnded();
}

void SVMacSharingCoordinator::didFinishExporting()
{
    m_exportRunning = false;
    releaseExport();
    // A stopped export can still reach its end before the stop takes effect. The sheet is closed
    // by then, so the run ends here instead of moving on.
    if (m_keptUntilExportEnds) {
        exportEnded();
        return;
    }
    goForward();
}

// ---- What the pages show ----

bool SVMacSharingCoordinator::showPlaybackVariants() const
{
    const auto controller = authoringController();
    return controller && controller->hasMultiplePlaybackVariants();
}

std::optional<QString> SVMacSharingCoordinator::playbackVariant() const
{
    const auto document = this->document();
    return document ? document->settings()->playbackVariant() : std::nullopt;
}

void SVMacSharingCoordinator::setPlaybackVariant(const std::optional<QString> &variant)
{
    willChange();
    // The variant belongs to the document's settings, not to those of the run, so a choice made
    // here stays after Cancel.
    if (const auto document = this->document())
        document->settings()->setPlaybackVariant(variant);
}

QStringList SVMacSharingCoordinator::allVariants() const
{
    const auto document = this->document();
    return document ? document->settings()->allVariants() : QStringList();
}

bool SVMacSharingCoordinator::showExportRangePicker() const
{
    const auto controller = authoringController();
    if (!controller)
        return false;
    if (!controller->allChapterObjects().empty())
        return true;
    const auto selected = qsizetype(controller->slideObjectsController()->selectedObjects().size());
    // Without chapters, a selection counts only as a real part of the show: of 10 slides, 3
    // selected ones bring up the picker, while 1 or all 10 do not.
    return selected > 1 && selected != controller->countOfSlideObjects();
}

QString SVMacSharingCoordinator::defaultExportFilename() const
{
    // Only the last suffix is taken off: trip.day1.xyz becomes trip.day1 plus the extension of the
    // chosen format. A document without a local file is called Untitled.
    QString base = QStringLiteral("Untitled");
    if (const auto document = this->document())
        if (const auto url = document->fileURL(); url && url->isLocalFile())
            base = QFileInfo(url->toLocalFile()).completeBaseName();
    return base + u'.' + SVExportSettings::fileExtension(m_settings.video.fileFormat);
}

int64_t SVMacSharingCoordinator::estimatedFileSize() const
{
    const auto document = this->document();
    if (!document)
        return 0;
    // A measured size counts only while the settings and slides are those it was measured for;
    // after a change the figure comes from rate times duration again.
    if (m_measuredFileSize && m_sizeTrialKey == fileSizeKey())
        return *m_measuredFileSize;
    // Adding 0.5 makes the cast below round to the nearest whole number: a rate of 1001 over 2.5
    // seconds is 2502.5 and gives 2503. The upper limit lies below the largest int64_t, about
    // 9.22e18, so the cast cannot overflow.
    const double size = double(m_settings.totalDataRate()) * document->duration() + 0.5;
    if (!std::isfinite(size) || size < 0 || size > 9.0e18)
        return 0;
    return int64_t(size);
}

QByteArray SVMacSharingCoordinator::fileSizeKey() const
{
    // What the movie's size depends on: the settings (not where it goes) and the slides exported.
    SVExportSettings settings = m_settings;
    // Cleared so that choosing another folder or name does not discard a measurement.
    settings.file = {};
    QByteArray key = settings.data().value_or(QByteArray());
    // The space keeps the lists apart: the slides 1 and 12 would otherwise give the same digits as
    // 11 and 2.
    for (const qsizetype index : exportedSlideIndexes())
        key += ' ' + QByteArray::number(index);
    return key;
}

// Estimates the movie's size from a trial on a few of its slides. It picks them, clones them into
// a document of their own, shortens them there and starts the trial. The figure arrives later
// through the callback, and until then estimatedFileSize() works from the rates.
void SVMacSharingCoordinator::measureFileSize()
{
    const auto document = this->document();
    const auto controller = authoringController();
    if (m_style != Style::video || !document || !controller || m_exportRunning)
        return;
    const QByteArray key = fileSizeKey();
    // The same key needs no new trial while one is held or a figure is there. After a failure
    // there is neither, so the next call tries again.
    if (key == m_sizeTrialKey && (m_sizeTrial || m_measuredFileSize))
        return;
    m_sizeTrial.reset();
    m_measuredFileSize.reset();
    m_sizeTrialKey = key;
    std::vector<qsizetype> exported = exportedSlideIndexes();
    if (exported.empty())
        for (qsizetype index = 0; index < controller->countOfSlideObjects(); ++index)
            exported.push_back(index);
    // The exported slides' times, and whether any sound plays under them (the sound's own or a video's).
    std::vector<std::pair<double, double>> times;
    bool hasSound = false;
    for (const qsizetype index : exported) {
        const auto slide = controller->objectInSlideObjectsAtIndex(index);
        if (!slide)
            continue;
        const auto transition = slide->transitionObject();
        times.emplace_back(slide->effectiveDuration(), transition ? transition->duration() : 0.0);
        hasSound = hasSound || !slide->audioObjects().empty() ||
                   std::any_of(slide->visualObjects().begin(), slide->visualObjects().end(),
                               [](const auto &layer) { return bool(std::dynamic_pointer_cast<SVVideoObject>(layer)); });
    }
    const SVSharingSizeTrial::Times showTimes = SVSharingSizeTrial::timesOf(times, m_settings.render.fadeDuration);
    const double soundSeconds = showTimes.changing + showTimes.standing;
    // The sampled slides, each after the one before it in the show: the first of them then changes from a
    // picture as it does in the show, not from black (the lead-in is encoded, not measured).
    const std::vector<qsizetype> positions = SVSharingSizeTrial::sampledSlides(qsizetype(exported.size()));
    if (positions.empty())
        return;
    std::vector<qsizetype> sampled;
    // The positions count within the exported slides, not the show. With slides 4 to 7 exported
    // and position 2 sampled, slide 6 is cloned with slide 5 before it. Position 0 has no slide
    // before it in the movie, so it gets no lead-in.
    const bool leadIn = positions.front() > 0;
    if (leadIn)
        sampled.push_back(exported[size_t(positions.front() - 1)]);
    for (const qsizetype position : positions)
        sampled.push_back(exported[size_t(position)]);
    std::shared_ptr<SVDocument> sample;
    try {
        sample = controller->clone(
            [] { return std::static_pointer_cast<SVDocument>(SVMacDocument::create<SVAuthoringDocument>()); }, sampled);
    } catch (const std::exception &failure) {
        // A failed clone is only logged: the estimate from the rates remains, and the run goes on
        // without an error.
        platform::logExport().error(QStringLiteral("SVMacSharingCoordinator.measureFileSize() ") +
                                    QString::fromUtf8(failure.what()));
        return;
    }
    // The lead-in only needs to stand long enough to be changed from; each sampled slide is cut (as Split
    // cuts it, its motion as fast as in the show) after its transition and a second standing, so that the
    // short trial sees every one of them.
    if (const auto cutter =
            sample ? std::dynamic_pointer_cast<SVAuthoringSlideshowController>(sample->slideshowController())
                   : nullptr) {
        // A copy of the list, because splitting and deleting change the sample's own slides during
        // the loop.
        const std::vector<std::shared_ptr<SVSlideObject>> slides = sample->slideObjects();
        for (size_t index = 0; index < slides.size(); ++index) {
            const auto &slide = slides[index];
            const double transition = slide->transitionObject() ? slide->transitionObject()->duration() : 0.0;
            // With a transition of 2 seconds, a sampled slide keeps 3 seconds and the lead-in
            // keeps 2.
            const double keep = index == 0 && leadIn ? transition : transition + 1.0;
            // A slide that exceeds this by no more than 0.25 seconds stays whole: 3.2 seconds
            // against 3 are not cut.
            if (!(slide->duration() > keep + 0.25))
                continue;
            // Brought up to date before each cut: the cuts already made have moved the starts of
            // the slides after them, and split() is given a time in the whole sample, not within
            // the slide.
            sample->updateCheckpointTimesIfNeeded();
            const SVCheckpointTimes checkpoints = sample->checkpointTimes();
            if (const auto position = slide->index(); position && size_t(*position) < checkpoints.size())
                if (const auto halves = cutter->split(slide, checkpoints[size_t(*position)].time + keep))
                    cutter->deleteObject(halves->second);
        }
    }
    const std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    m_sizeTrial = SVSharingSizeTrial::start(sample, leadIn, m_settings, showTimes, soundSeconds, hasSound,
                                            [weak, key](std::optional<int64_t> estimate) {
                                                const auto self = weak.lock();
                                                // A trial started for other settings or slides may
                                                // answer late. Its key no longer matches, and its
                                                // figure is ignored.
                                                if (!self || self->m_sizeTrialKey != key)
                                                    return;
                                                self->willChange();
                                                self->m_measuredFileSize = estimate;
                                                // A trial that failed leaves the rates' figure in place.
                                                if (!estimate)
                                                    self->m_sizeTrial.reset();
                                            });
}

int64_t SVMacSharingCoordinator::volumeAvailableSpace() const
{
    // A result of 0 can mean unknown as well as full: no destination yet, one that is not a local
    // file, or a volume that is not ready.
    const auto &destination = m_settings.file.dstFileURL;
    if (!destination || !destination->isLocalFile())
        return 0;
    // The volume of the folder that receives the file (the file itself need not exist yet).
    QStorageInfo volume(QFileInfo(destination->toLocalFile()).absolutePath());
    if (!volume.isValid() || !volume.isReady())
        return 0;
    return std::max<int64_t>(volume.bytesAvailable(), 0);
}

// ---- The destinations' own values ----

QString SVMacSharingCoordinatorPlayer::localizedName() const
{
    return sharingText("share.player.name", "Player Application");
}

SVExportSettings SVMacSharingCoordinatorDevice::defaultSettings() const
{
    SVExportSettings settings = baseDefaultSettings();
    // Switched on for devices whatever the stored defaults say.
    settings.render.reduceAliasingArtefacts = true;
    return settings;
}

void SVMacSharingCoordinatorPlayer::setUp(const std::shared_ptr<SVAuthoringDocument> &document)
{
    // The base comes first, since it fills in the document, settings and steps. The style set
    // after it makes measureFileSize() return at once, so no size trial is run for a player.
    SVMacSharingCoordinator::setUp(document);
    m_style = Style::player;
    // A player expires 30 days from now unless the author has chosen a date already, which stays.
    if (const auto settings = document ? document->settings() : nullptr;
        settings && settings->expirationType() != qint64(SVSettings::Values::ExpirationType::date))
        settings->setExpirationDateTime(QDateTime::currentDateTimeUtc().addSecs(2592000));
}

std::vector<SVMacSharingCoordinator::Step>
SVMacSharingCoordinatorPlayer::steps(const SVAuthoringDocument &document) const
{
    // Saving the player takes the place of the render step, and createPlayer() moves on to the
    // finish step when it has succeeded.
    return stepsAfterWarnings(document, {Step::playerInfo, Step::destination, Step::playerSave, Step::finish});
}

QString SVMacSharingCoordinatorPlayer::defaultExportFilename() const
{
    QString base = QStringLiteral("Untitled");
    if (const auto document = this->document())
        if (const auto url = document->fileURL(); url && url->isLocalFile())
            base = QFileInfo(url->toLocalFile()).completeBaseName();
    // The video format plays no part in the name of a player.
    return base + QStringLiteral(".app");
}

void SVMacSharingCoordinatorPlayer::customSaveProgress(const std::shared_ptr<SVProgress> &progress,
                                                       std::vector<platform::Cancellable> &observers)
{
    if (!progress)
        return;
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    // Weak, because a strong pointer held by the progress's own observer would keep the progress
    // alive.
    const std::weak_ptr<SVProgress> weakProgress = progress;
    // Any thread reports; the published values change on the main queue.
    observers.push_back(progress->observe([weak, weakProgress] {
        const auto report = weakProgress.lock();
        if (!report)
            return;
        // Read before the hop to the main queue, so that what is published is the state at the
        // time of the report. A negative total means that the amount of work is not known.
        const bool indeterminate = report->totalUnitCount() < 0;
        const double fraction = report->fractionCompleted();
        const QString message = report->localizedDescription();
        platform::DispatchQueue::main().asyncIfNeeded([weak, indeterminate, fraction, message] {
            const auto self = std::static_pointer_cast<SVMacSharingCoordinatorPlayer>(weak.lock());
            if (!self)
                return;
            self->willChange();
            self->m_progressIndeterminate = indeterminate;
            self->m_progressFraction = fraction;
            self->m_progressMessage = message;
        });
    }));
}

void SVMacSharingCoordinatorPlayer::createPlayer()
{
    const auto document = this->document();
    const auto &destination = settings().file.dstFileURL;
    // One save at a time: the flag stays on until the completion below has reached the main queue.
    if (!document || !destination || m_saving)
        return;
    m_saving = true;
    willChange();
    m_progressIndeterminate = true;
    m_progressFraction = 0.0;
    m_startTime = platform::absoluteTime();
    const QUrl scratch = settings().file.tmpFolderURL.value_or(
        QUrl::fromLocalFile(QDir(destination->toLocalFile()).filePath(QStringLiteral(".SlidoviaShare-player"))));
    const auto maker = std::make_shared<SVPlayerMakerController>(document, scratch);
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    // The document's save into the player reports here instead of showing its own progress.
    const auto authoring = std::dynamic_pointer_cast<SVMacAuthoringDocument>(document);
    // Both hooks are set on the document itself and outlast this call, so the completion has to
    // take them off again.
    if (authoring) {
        authoring->customShowSaveProgress = [weak](const std::shared_ptr<SVProgress> &progress,
                                                   std::vector<platform::Cancellable> &observers) {
            if (const auto self = std::static_pointer_cast<SVMacSharingCoordinatorPlayer>(weak.lock()))
                self->customSaveProgress(progress, observers);
        };
        authoring->customHideSaveProgress = [] {};
    }
    const std::weak_ptr<SVMacAuthoringDocument> weakDocument = authoring;
    // The completion holds the maker, so the maker lives at least as long as the completion does.
    maker->save(*destination, false, [weak, maker, weakDocument](std::exception_ptr failure) {
        platform::DispatchQueue::main().asyncIfNeeded([weak, failure, weakDocument] {
            // Comes before the check for the coordinator: the hooks must leave the document even
            // if the sheet and its coordinator are gone.
            if (const auto owner = weakDocument.lock()) {
                owner->customShowSaveProgress = nullptr;
                owner->customHideSaveProgress = nullptr;
            }
            const auto self = std::static_pointer_cast<SVMacSharingCoordinatorPlayer>(weak.lock());
            if (!self)
                return;
            self->m_saving = false;
            // A null exception pointer means success. On failure the text stays empty if the
            // thrown object is none of the types caught by name.
            if (failure) {
                QString text;
                try {
                    std::rethrow_exception(failure);
                } catch (const SVPlayerMakerController::Error &error) {
                    text = error.code() == SVPlayerMakerController::Error::Code::playerExists
                               ? sharingText("Finish.error-player-exists",
                                             "A player of this name is already in the folder; it was left as it was.")
                               : QString::fromUtf8(error.what());
                } catch (const std::exception &error) {
                    text = QString::fromUtf8(error.what());
                } catch (...) {
                }
                // As in setExportError(), the error is set before the finish step becomes current.
                self->setError(SVExportErrorInfo{QStringLiteral("SlidoviaShare.player"), 0, text});
                self->setCurrentStep(Step::finish);
                return;
            }
            self->goForward();
        });
    });
}

QString SVMacSharingCoordinatorTV::localizedName() const
{
    return sharingText("share.tv.name", "TV");
}

QString SVMacSharingCoordinatoriPad::localizedName() const
{
    return sharingText("share.iPad.name", "Tablet");
}

QString SVMacSharingCoordinatoriPhone::localizedName() const
{
    return sharingText("share.iPhone.name", "Phone");
}

QString SVMacSharingCoordinatorProRes::localizedName() const
{
    return sharingText("share.prores.name", "ProRes Movie");
}

SVExportSettings SVMacSharingCoordinatorProRes::defaultSettings() const
{
    SVExportSettings settings = baseDefaultSettings();
    settings.video.codec = SVExportSettings::Video::Codec::ProRes422;
    // The file format also decides the extension that defaultExportFilename() appends.
    settings.video.fileFormat = SVExportSettings::Video::FileFormat::mov;
    return settings;
}

QString SVMacSharingCoordinatorCustom::localizedName() const
{
    return sharingText("share.custom.name", "Custom Movie");
}

SVExportSettings SVMacSharingCoordinatorCustom::defaultSettings() const
{
    // Takes the stored defaults whole, codec and file format included, unlike
    // baseDefaultSettings(). A custom movie so begins with what ok() last stored, whichever
    // destination that run had.
    return SVPrefs::shared().exportDefaults();
}
