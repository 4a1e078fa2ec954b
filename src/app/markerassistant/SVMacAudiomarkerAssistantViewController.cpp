/*
 * Runs the sheet on which the markers of one audio item are edited, working on copies in m_markers
 * until ok() writes them back and retimes the item's slides. showSheet() gets the controller from
 * make(), which checks the file and builds the player before setUp() connects settings, waveform
 * and markers. Values changed on the sheet are announced through named notifications and
 * observable state objects. The sheet's views hold the controller strongly, so delayed work holds
 * it weakly and dismiss() has to break the cycle. While the sheet is open its edits count as
 * document changes and undo steps; both are taken back when it closes.
 */
#include "SVMacAudiomarkerAssistantViewController.h"
#include "SVMacAudiomarkerAssistantView.h"

#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVMacModalPrompts.h"
#include "pane/SVPaneHandlers.h"

#include "SVAppearance.h"
#include "SVAuthoringDocument.h"
#include "SVSlideshowAudioCommands.h"
#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowMediaCommands.h"
#include "audio/SVAudioPlayer.h"
#include "audio/SVEngineError.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVAudioWaveformBuffer.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

using namespace std::chrono_literals;

namespace {

// Starts the notification names as well as the timer identifiers, which keeps both apart from
// those of other classes.
const QString namePrefix = QStringLiteral("SVMacAudiomarkerAssistantViewController.");

// Gives the fallback both for a key that was never stored and for a value that does not convert:
// "4" yields 4, "abc" yields the fallback. The range is not checked here.
qint64 storedInteger(const QString &key, qint64 fallback)
{
    const QVariant stored = platform::prefs().value(key);
    bool isNumber = false;
    const qint64 value = stored.toLongLong(&isNumber);
    return stored.isValid() && isNumber ? value : fallback;
}

std::optional<QUrl> workingFileURL(const SVAudioObject &audioObject)
{
    const auto &fileRef = audioObject.workingFileRef();
    if (!fileRef)
        return std::nullopt;
    return fileRef->url();
}

// Asks the sheet for the size it opens at.
class SheetView : public QWidget {
public:
    explicit SheetView(QSize size) : m_size(size) {}
    // The layout system asks for this size, so the width worked out from the parent window reaches
    // the sheet without being fixed.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Names the item's file, and what went wrong when that is known.
void alertUnplayable(const SVAudioObject &audioObject, QWidget *parent, const QString &detail)
{
    const auto url = workingFileURL(audioObject);
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("audiomarkerAssistant.unplayable");
    alert.message =
        SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("The audio file can't be played."));
    // An item without a working file has no file name to show, so its display name stands in.
    alert.informativeText = url ? QFileInfo(url->toLocalFile()).fileName() : audioObject.displayName();
    if (!detail.isEmpty())
        alert.informativeText += u'\n' + detail;
    alert.buttons = {SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("OK"))};
    alert.parent = parent;
    SVMacModalPrompts::runAlert(alert);
}

} // namespace

// These names are built from namePrefix while the program starts. Statics in one source file are
// initialised in the order they are defined, so the prefix has to stay above them.
const QString SVMacAudiomarkerAssistantViewController::didJumpBy = namePrefix + QStringLiteral("didJumpBy");
const QString SVMacAudiomarkerAssistantViewController::didJumpTo = namePrefix + QStringLiteral("didJumpTo");
const QString SVMacAudiomarkerAssistantViewController::didJumpToStart = namePrefix + QStringLiteral("didJumpToStart");
const QString SVMacAudiomarkerAssistantViewController::didJumpToEnd = namePrefix + QStringLiteral("didJumpToEnd");
const QString SVMacAudiomarkerAssistantViewController::didSetMode = namePrefix + QStringLiteral("didSetMode");
const QString SVMacAudiomarkerAssistantViewController::didAddMarker = namePrefix + QStringLiteral("didAddMarker");
const QString SVMacAudiomarkerAssistantViewController::didDeleteMarker = namePrefix + QStringLiteral("didDeleteMarker");
const QString SVMacAudiomarkerAssistantViewController::didHoverMarker = namePrefix + QStringLiteral("didHoverMarker");
const QString SVMacAudiomarkerAssistantViewController::didSetActive = namePrefix + QStringLiteral("didSetActive");
const QString SVMacAudiomarkerAssistantViewController::didCreateMarkers =
    namePrefix + QStringLiteral("didCreateMarkers");
const QString SVMacAudiomarkerAssistantViewController::didSetMeter = namePrefix + QStringLiteral("didSetMeter");
const QString SVMacAudiomarkerAssistantViewController::didSetInterval = namePrefix + QStringLiteral("didSetInterval");
const QString SVMacAudiomarkerAssistantViewController::didFireMarker = namePrefix + QStringLiteral("didFireMarker");
const QString SVMacAudiomarkerAssistantViewController::didMoveMarker = namePrefix + QStringLiteral("didMoveMarker");
const QString SVMacAudiomarkerAssistantViewController::didMoveMarkers = namePrefix + QStringLiteral("didMoveMarkers");
const QString SVMacAudiomarkerAssistantViewController::didMoveMarkersAfterPause =
    namePrefix + QStringLiteral("didMoveMarkersAfterPause");
const QString SVMacAudiomarkerAssistantViewController::didSpreadMarkers =
    namePrefix + QStringLiteral("didSpreadMarkers");

const QString SVMacAudiomarkerAssistantViewController::stringTable = QStringLiteral("SVMacAudiomarkerAssistantView");
// The preference keys are what earlier sessions stored their values under. Changing one makes
// setUp() fall back to its default for everyone who had a value saved.
const QString SVMacAudiomarkerAssistantViewController::modePreferenceKey = QStringLiteral("audiomarkerAssistantMode");
const QString SVMacAudiomarkerAssistantViewController::meterPreferenceKey = QStringLiteral("audiomarkerAssistantMeter");
const QString SVMacAudiomarkerAssistantViewController::activateEveryPreferenceKey =
    QStringLiteral("audiomarkerAssistantActivateEvery");

QString SVMacAudiomarkerAssistantViewController::localizedString(const QString &key)
{
    return platform::localized(key, stringTable, QString());
}

// ---- State objects ----

std::optional<SVMacAudiomarkerAssistantViewController::General::Mode>
SVMacAudiomarkerAssistantViewController::General::modeFromRaw(qint64 raw)
{
    // Stored modes are plain integers, so this check comes before the cast: 0 and 1 are modes,
    // while 2 or -1 gives nothing.
    if (raw == 0 || raw == 1)
        return Mode(raw);
    return std::nullopt;
}

void SVMacAudiomarkerAssistantViewController::General::setAuthoringMode(qint64 mode)
{
    // The raw number is kept as it comes; modeFromRaw() decides whether it names a mode. It is set
    // before the post, so that an observer reading the mode back gets the new one.
    m_authoringMode.set(mode);
    platform::NotificationCenter::defaultCenter().post(didSetMode);
}

void SVMacAudiomarkerAssistantViewController::General::setSampleRate(double rate)
{
    // A rate that is zero, negative or not finite is dropped and the previous one stays, since
    // waveformScale() and the waveform loader both work from this value.
    if (std::isfinite(rate) && rate > 0.0)
        m_sampleRate.set(rate);
}

// All three properties report through the marker's one objectWillChange, so a view needs a single
// subscription per marker. The slide index is not set here; updateMarkerSlideIndexes() assigns it.
SVMacAudiomarkerAssistantViewController::Markers::Value::Value(double time, bool active, bool isAnchor)
    : m_time(objectWillChange, time), m_active(objectWillChange, active), m_isAnchor(objectWillChange, isAnchor)
{
}

std::optional<size_t> SVMacAudiomarkerAssistantViewController::Markers::position(const Value *value) const
{
    const auto &list = values();
    // Compares addresses, not times, so two markers at the same time are still told apart. A
    // marker that has left the list gives nullopt.
    const auto found = std::find_if(list.begin(), list.end(), [value](const ValuePtr &v) { return v.get() == value; });
    if (found == list.end())
        return std::nullopt;
    return size_t(found - list.begin());
}

bool SVMacAudiomarkerAssistantViewController::Automatic::isAcceptableBpm(double bpm)
{
    // Both limits are themselves acceptable; NaN and the infinities are not.
    return std::isfinite(bpm) && bpm >= minimumBpm && bpm <= maximumBpm;
}

bool SVMacAudiomarkerAssistantViewController::Automatic::setBpm(double bpm)
{
    // On refusal the old tempo stays and the caller learns of it from the result.
    if (!isAcceptableBpm(bpm))
        return false;
    m_bpm.set(bpm);
    return true;
}

bool SVMacAudiomarkerAssistantViewController::Automatic::setOffset(double offset)
{
    // The offset may lie either way by up to maximumOffset, which setUp() takes from the item's
    // duration. With 180 s, -180 is accepted and 180.5 refused; with no maximum set, any finite
    // offset passes.
    if (!std::isfinite(offset) || (maximumOffset && std::abs(offset) > *maximumOffset))
        return false;
    m_offset.set(offset);
    return true;
}

void SVMacAudiomarkerAssistantViewController::Automatic::setMeter(qint64 meter)
{
    m_meter.set(meter);
    platform::NotificationCenter::defaultCenter().post(didSetMeter);
}

void SVMacAudiomarkerAssistantViewController::Automatic::setActivateEvery(qint64 bars)
{
    m_activateEvery.set(bars);
    platform::NotificationCenter::defaultCenter().post(didSetInterval);
}

// ---- Opening ----

HVMenuItemHandlers SVMacAudiomarkerAssistantViewController::menuItemHandlers(const SVPaneContext &context)
{
    if (!context.slideshowController())
        return {};
    return {panehandlers::handler(
        context, QStringLiteral("slideshow.audiomarker-assistant"),
        [](const SVPaneContext &context, QAction &) {
            // Looked up again when the item is chosen, since the controller and the selection may
            // have changed since the menu was built.
            const auto controller = context.slideshowController();
            if (!controller)
                return;
            const auto audioObjects = controller->audioObjectsController()->selectedObjectsOf<SVAudioObject>();
            if (!audioObjects.empty())
                showSheet(audioObjects.front());
        },
        [](const SVPaneContext &context, QAction &) {
            const auto controller = context.slideshowController();
            // Enabled for exactly one selected object of whatever kind; the action itself then
            // picks out the audio object and does nothing if there is none.
            return controller && controller->audioObjectsController()->selectedObjectCount() == 1;
        })};
}

void SVMacAudiomarkerAssistantViewController::showSheet(const std::shared_ptr<SVAudioObject> &audioObject)
{
    if (!audioObject)
        return;
    // The sheet needs a window to hang on, and the alert below needs the same one as its parent.
    // An item outside such a document, or a document without a window, therefore opens nothing.
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(audioObject->document());
    QWidget *window = document ? document->paneContext().window.data() : nullptr;
    if (!window)
        return;
    const auto controller = make(audioObject, document, window);
    if (!controller) {
        // Say which file would not play rather than opening nothing without a word.
        alertUnplayable(*audioObject, window, QString());
        return;
    }
    if (document->hooks().reportEvent)
        document->hooks().reportEvent(QStringLiteral("show.audiomarkerAssistant"), {});
    controller->presentAsSheet(window);
}

std::shared_ptr<SVMacAudiomarkerAssistantViewController>
SVMacAudiomarkerAssistantViewController::make(const std::shared_ptr<SVAudioObject> &audioObject,
                                              const std::shared_ptr<SVAuthoringDocument> &document, QWidget *window)
{
    if (!audioObject)
        return nullptr;
    // Checked before anything is built: the file has to be a local one that can be read, because
    // the player and the waveform buffer both open it by this URL.
    const auto url = workingFileURL(*audioObject);
    if (!url || !url->isLocalFile() || !QFileInfo(url->toLocalFile()).isReadable())
        return nullptr;
    std::vector<SVAudioMarker::Values> values;
    for (const auto &marker : audioObject->audioMarkers()) {
        // Leaves out the same markers as loadMarkers() does, so the player starts with the set the
        // sheet shows.
        if (marker && std::isfinite(marker->time()))
            values.push_back(marker->values());
    }
    // The player comes before the controller, so a file it rejects ends here with a null result,
    // which showSheet() turns into an alert. Failures it reports later arrive through
    // didFailToLoad().
    std::shared_ptr<SVAudioPlayer> player;
    try {
        player = std::make_shared<SVAudioPlayer>(*url, false, std::nullopt, std::nullopt, values);
    } catch (const SVEngineError &) {
        return nullptr;
    }
    std::shared_ptr<SVMacAudiomarkerAssistantViewController> controller(
        new SVMacAudiomarkerAssistantViewController(audioObject, document));
    // The buffer and the player have to be in place before setUp(), which uses both. setUp() is a
    // separate step because it calls self(), and shared_from_this() works only once a shared_ptr
    // owns the object, which is not yet so in the constructor.
    controller->m_waveform.buffer = std::make_shared<SVAudioWaveformBuffer>(*url);
    controller->m_playback.audioPlayer = player;
    controller->setUp(window);
    return controller;
}

SVMacAudiomarkerAssistantViewController::SVMacAudiomarkerAssistantViewController(
    std::shared_ptr<SVAudioObject> audioObject, std::weak_ptr<SVAuthoringDocument> document)
    : m_audioObject(std::move(audioObject)), m_document(std::move(document))
{
}

SVMacAudiomarkerAssistantViewController::~SVMacAudiomarkerAssistantViewController()
{
    // The player is shared and may outlive the controller, so it is told to stop reporting here.
    if (m_playback.audioPlayer)
        m_playback.audioPlayer->setDelegate({});
}

std::function<bool()> &SVMacAudiomarkerAssistantViewController::tutorialAbortHook()
{
    // One hook serves all sheets. It is created on first use and empty until somebody assigns it,
    // which is why dismiss() tests it before calling.
    static std::function<bool()> hook;
    return hook;
}

std::shared_ptr<SVMacAudiomarkerAssistantViewController> SVMacAudiomarkerAssistantViewController::self()
{
    return std::static_pointer_cast<SVMacAudiomarkerAssistantViewController>(shared_from_this());
}

QString SVMacAudiomarkerAssistantViewController::timerIdentifier(const char *what) const
{
    // The object's address in hexadecimal makes the identifier this sheet's own, so the debounced
    // work of two sheets open at once does not replace each other's.
    return namePrefix + QString::number(quintptr(this), 16) + u'.' + QLatin1String(what);
}

void SVMacAudiomarkerAssistantViewController::setUp(QWidget *window)
{
    // Taken before anything below can touch the document. forgetSheetChanges() later winds the
    // count back to this number.
    if (const auto document = m_document.lock())
        m_changeCountAtOpening = document->changeCount();
    auto &player = *m_playback.audioPlayer;
    player.setUpdateUserInterfaceInterval(1.0 / 60.0);
    player.setDelegate(std::static_pointer_cast<SVAudioPlayerDelegate>(self()));

    // The defaults 0, 4 and 2 apply where nothing usable is stored. These settings come before
    // loadMarkers(), whose guesses are made afterwards from the item's own markers.
    m_general.setAuthoringMode(storedInteger(modePreferenceKey, 0));
    m_automatic.setMeter(storedInteger(meterPreferenceKey, 4));
    m_automatic.setActivateEvery(storedInteger(activateEveryPreferenceKey, 2));

    if (const double duration = m_audioObject->duration(); std::isfinite(duration) && duration > 0.0)
        m_automatic.maximumOffset = duration;
    m_window = window;
    // Three quarters of the parent window, but at least 1000: a window 1600 wide gives 1200, one
    // 1200 wide gives 1000 instead of 900. loadView() reads this, so it has to be set before the
    // view is loaded.
    if (window)
        m_sheetWidth = std::max(1000.0, 0.75 * window->frameGeometry().width());

    loadAudioWaveform();
    const std::weak_ptr<SVMacAudiomarkerAssistantViewController> weak = self();
    // Shared between calls of the observer below to remember the last rate seen. It starts empty,
    // which equals no rate, so the first report gets through and repeats of the same rate are
    // skipped.
    auto previous = std::make_shared<std::optional<double>>();
    m_observers.push_back(m_general.sinkSampleRate([weak, previous](const double &rate) {
        if (*previous == rate)
            return;
        *previous = rate;
        const auto controller = weak.lock();
        if (!controller)
            return;
        // Rates that follow each other quickly, as during a continuous zoom, lead to one reload
        // after 100 ms of quiet. Until then waveformScale() stretches what is already loaded.
        platform::DispatchQueue::main().debounce(controller->timerIdentifier("sampleRate"), 100ms, [weak] {
            if (const auto controller = weak.lock())
                controller->loadAudioWaveform();
        });
    }));
    loadMarkers();
    setupUpdateAutomaticMarkers();

    // Held weakly: a sheet closed in the meantime, or a program that ends, does not wait for it.
    platform::DispatchQueue::main().asyncAfter(500ms, [weak] {
        const auto controller = weak.lock();
        QWidget *view = controller ? controller->viewIfLoaded() : nullptr;
        if (!view || !view->window() || !view->isVisible())
            return;
        // loadView() makes the root view the focus proxy, so that is the widget remembered here.
        // restoreFirstResponder() later returns the keyboard to it.
        controller->m_hotkeyHandlerView = view->focusProxy() ? view->focusProxy() : view;
        controller->m_hotkeyHandlerView->setFocus(Qt::OtherFocusReason);
        view->window()->activateWindow();
    });
}

QWidget *SVMacAudiomarkerAssistantViewController::loadView()
{
    // The sheet's views are put on this one; it carries the size the sheet opens at.
    auto *view = new SheetView(QSize(int(m_sheetWidth), 500));
    view->setObjectName(QStringLiteral("SVMacAudiomarkerAssistantView"));
    view->setFocusPolicy(Qt::StrongFocus);
    view->setMinimumWidth(1000);
    view->setFixedHeight(500);
    view->resize(view->sizeHint());
    // The root view is given a strong reference to this controller. That closes a cycle,
    // controller to view and back, which lasts until dismiss() detaches the root.
    auto *root =
        new SVMacAudiomarkerAssistantView(m_window, m_audioObject->displayName(), self(), SVAppearance::shared(), view);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root, 0, Qt::AlignTop);
    // The keys go to the root view, which turns them into commands.
    view->setFocusProxy(root);
    return view;
}

void SVMacAudiomarkerAssistantViewController::post(const QString &name) const
{
    platform::NotificationCenter::defaultCenter().post(name);
}

platform::UndoManager *SVMacAudiomarkerAssistantViewController::undoManager() const
{
    const auto document = m_document.lock();
    // The document is held weakly, so callers have to expect null once it is closed.
    return document ? document->undoManager() : nullptr;
}

// ---- For the sheet's views ----

std::function<void()> SVMacAudiomarkerAssistantViewController::refreshAfterChange(QWidget *view,
                                                                                  std::function<void()> refresh)
{
    // The view is guarded twice because it may go away before the notification comes, or between
    // the notification and the deferred refresh. Changes arriving together share one key and so
    // end in one refresh, which runs after the change rather than in the middle of it.
    const QPointer<QWidget> guard = view;
    return [guard, refresh = std::move(refresh)] {
        if (!guard)
            return;
        platform::performCoalesced(guard.data(), QStringLiteral("refreshAfterChange"), std::chrono::milliseconds(0),
                                   [guard, refresh] {
                                       if (guard)
                                           refresh();
                                   });
    };
}

// ---- Waveform, markers and slides ----

double SVMacAudiomarkerAssistantViewController::waveformScale() const
{
    // Ratio of the wanted rate to the loaded one: a buffer loaded at 50 and shown at 100 is drawn
    // at twice its width. Before anything is loaded the rate is 0, and 1.0 avoids the division.
    const double loaded = m_waveform.buffer ? m_waveform.buffer->sampleRate() : 0.0;
    return loaded > 0.0 ? m_general.sampleRate() / loaded : 1.0;
}

void SVMacAudiomarkerAssistantViewController::loadAudioWaveform()
{
    const auto buffer = m_waveform.buffer;
    if (!buffer)
        return;
    const std::weak_ptr<SVMacAudiomarkerAssistantViewController> weak = self();
    try {
        // The callback does the same whether or not an error is passed, so the loading state ends
        // either way. It holds the controller weakly, as loading may take longer than the sheet
        // stays open.
        buffer->load(m_general.sampleRate(), [weak](const std::optional<SVEngineError> &) {
            const auto controller = weak.lock();
            if (!controller)
                return;
            // One unit of width per loaded sample.
            controller->m_waveform.setWidth(double(controller->m_waveform.buffer->sampleCount()));
            controller->m_waveform.setLoading(false);
        });
    } catch (const SVEngineError &) {
        // A load that throws at once has to clear the loading state here, or the views would go on
        // showing it.
        m_waveform.setLoading(false);
    }
}

void SVMacAudiomarkerAssistantViewController::loadMarkers()
{
    Markers::Values values;
    std::vector<double> times;
    for (const auto &marker : m_audioObject->audioMarkers()) {
        // A time that is no number cannot be shown or played; such markers are left out, and so dropped on OK.
        if (!marker || !std::isfinite(marker->time()))
            continue;
        values.push_back(std::make_shared<Markers::Value>(marker->time(), marker->active()));
        times.push_back(marker->time());
    }
    m_markers->setValues(std::move(values));
    // Both lists are filled in the same pass, so entry i of the beat map is the time of marker i.
    // The guesses follow once both are in place.
    m_automatic.setBeatMap(std::move(times));
    guessBPM();
    guessMeter();
    guessAuthoringMode();
    updateMarkerSlideIndexes();
}

void SVMacAudiomarkerAssistantViewController::updateMarkerSlideIndexes()
{
    // Numbers each marker with the slide showing once it has passed. With an incoming slide of
    // index 3 the count starts at 4; markers that are active, inactive and active then get 5, 5
    // and 6, as an inactive one changes no slide. Without an incoming slide or index it starts at
    // 1.
    qint64 counter = 0;
    if (const auto slide = m_audioObject->incomingSlideObject())
        counter = slide->index().value_or(0);
    counter += 1;
    for (const auto &value : m_markers->values()) {
        if (value->active())
            ++counter;
        value->setIndex(counter);
    }
}

void SVMacAudiomarkerAssistantViewController::restoreFirstResponder()
{
    if (m_hotkeyHandlerView && m_hotkeyHandlerView->window() && m_hotkeyHandlerView->isVisible())
        m_hotkeyHandlerView->setFocus(Qt::OtherFocusReason);
}

void SVMacAudiomarkerAssistantViewController::updateAudioPlayer()
{
    std::vector<SVAudioMarker::Values> values;
    values.reserve(m_markers->values().size());
    for (const auto &value : m_markers->values())
        values.push_back({value->time(), value->active(), std::nullopt});
    // The player has its own copy of the markers, so edits are not heard until this runs. The list
    // is replaced first, then the observers are renewed to match it.
    m_playback.audioPlayer->setAudioMarkers(std::move(values));
    m_playback.audioPlayer->updateAudioMarkerObservers();
}

std::vector<double> SVMacAudiomarkerAssistantViewController::markerTimes() const
{
    std::vector<double> times;
    times.reserve(m_markers->values().size());
    for (const auto &value : m_markers->values())
        times.push_back(value->time());
    return times;
}

// ---- Playback ----

void SVMacAudiomarkerAssistantViewController::playPause()
{
    auto &player = *m_playback.audioPlayer;
    if (player.state() == SVAudioPlayerState::playing)
        player.pause();
    else
        player.play();
}

void SVMacAudiomarkerAssistantViewController::jumpToStart()
{
    // This and the other jumps move the player before they post, so an observer that asks for the
    // position gets the new one.
    m_playback.audioPlayer->setCurrentTime(0.0);
    post(didJumpToStart);
}

void SVMacAudiomarkerAssistantViewController::jumpToEnd()
{
    m_playback.audioPlayer->setCurrentTime(m_playback.audioPlayer->duration());
    post(didJumpToEnd);
}

void SVMacAudiomarkerAssistantViewController::jump(double by)
{
    // A negative value goes back: at 12 s, jump(-5) asks for 7 s.
    m_playback.audioPlayer->setCurrentTime(m_playback.audioPlayer->currentTime() + by);
    post(didJumpBy);
}

void SVMacAudiomarkerAssistantViewController::jumpTo(double seconds)
{
    m_playback.audioPlayer->setCurrentTime(seconds);
    post(didJumpTo);
}

void SVMacAudiomarkerAssistantViewController::didChangeState(SVAudioPlayer &player, SVAudioPlayerState)
{
    // The state is read here, on the calling thread, and carried along as a plain bool, so the
    // main thread need not touch the player.
    const bool playing = player.state() == SVAudioPlayerState::playing;
    // The player may report from its loader; the flag is the views' and lives on the main thread.
    if (platform::DispatchQueue::isMainThread()) {
        m_general.setPlaying(playing);
        return;
    }
    // Held weakly from here on: the last reference must not go on this thread.
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, playing] {
        if (const auto controller = std::static_pointer_cast<SVMacAudiomarkerAssistantViewController>(weak.lock()))
            controller->m_general.setPlaying(playing);
    });
}

void SVMacAudiomarkerAssistantViewController::didFireAudioMarker(SVAudioPlayer &)
{
    // Raises the flag for 130 ms, long enough to be seen as a flash. The delayed reset holds the
    // controller weakly and so does not keep a closed sheet alive.
    m_playback.setDidFireMarker(true);
    const std::weak_ptr<SVMacAudiomarkerAssistantViewController> weak = self();
    platform::DispatchQueue::main().asyncAfter(130ms, [weak] {
        if (const auto controller = weak.lock())
            controller->m_playback.setDidFireMarker(false);
    });
    post(didFireMarker);
}

void SVMacAudiomarkerAssistantViewController::didFailToLoad(SVAudioPlayer &, const QString &message)
{
    // weak_from_this() yields an empty pointer when no owner is left, where self() would throw.
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    platform::DispatchQueue::main().asyncIfNeeded([weak, message] {
        const auto controller = std::static_pointer_cast<SVMacAudiomarkerAssistantViewController>(weak.lock());
        // A failure reported after the sheet was closed is of no interest any more, so no alert
        // appears. Otherwise the alert comes first, and cancel() then closes the sheet without
        // writing markers.
        if (!controller || controller->m_isDismissed)
            return;
        alertUnplayable(*controller->m_audioObject, controller->window(), message);
        controller->cancel();
    });
}

// ---- Undo grouping ----

void SVMacAudiomarkerAssistantViewController::beginUndoGrouping()
{
    const auto document = m_document.lock();
    // A second begin during a drag joins the step already open instead of nesting another. Without
    // a document or undo manager no step is opened, and endUndoGrouping() then finds nothing to
    // commit.
    if (!document || !document->undoManager() || m_dragStep)
        return;
    m_dragStep.emplace(document->sharedUndoManager());
    m_dragStep->begin();
}

void SVMacAudiomarkerAssistantViewController::endUndoGrouping()
{
    if (!m_dragStep)
        return;
    // Taken out first: what the step's end tells its observers may start the next drag.
    std::optional<platform::UndoGesture> step = std::exchange(m_dragStep, std::nullopt);
    step->commit(m_undoName);
}

// ---- Closing ----

bool SVMacAudiomarkerAssistantViewController::isAudioObjectLocked() const
{
    return m_audioObject->locked();
}

void SVMacAudiomarkerAssistantViewController::ok()
{
    // A locked item keeps its markers; retiming the slides on those would not be what the sheet shows.
    if (isAudioObjectLocked())
        return;
    // A copy of the list is sorted, so the order on the sheet stays as it is. The stable sort
    // keeps markers with equal times in their present order.
    auto sorted = m_markers->values();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Markers::ValuePtr &a, const Markers::ValuePtr &b) { return a->time() < b->time(); });
    std::vector<std::shared_ptr<SVAudioMarker>> audioMarkers;
    audioMarkers.reserve(sorted.size());
    for (const auto &value : sorted) {
        if (std::isfinite(value->time()))
            audioMarkers.push_back(std::make_shared<SVAudioMarker>(value->time(), value->active(), std::nullopt));
    }

    // Has to come before the item is written. Run afterwards, it would also take back the change
    // made by OK itself, and the document would look unmodified.
    forgetSheetChanges();
    const auto itemDocument = m_audioObject->document();
    {
        // The markers and the slide timing undo together, whatever else this turn of the event loop records.
        const platform::UndoGroupGuard step(
            itemDocument ? itemDocument->undoManager() : nullptr,
            SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("Audiomarkers")));
        m_audioObject->setAudioMarkers(audioMarkers);

        auto slides = m_audioObject->slideObjects();
        // The last slide keeps its continue type, so the markers drive the changes within this
        // item's run of slides: four slides have three such changes.
        if (!slides.empty())
            slides.pop_back();
        // Counted after setAudioMarkers(), so the new markers are what counts. The out point may
        // be infinite, for a range with an open end, but not NaN; the in point has to be finite.
        const double inPoint = m_audioObject->inPoint(), outPoint = m_audioObject->outPoint();
        qint64 count = 0;
        // A range whose in point lies after its out point holds no marker.
        if (std::isfinite(inPoint) && !std::isnan(outPoint) && inPoint <= outPoint)
            count = qint64(m_audioObject->activeAudioMarkersIn(SVAudioObject::Range(inPoint, outPoint)).size());
        if (m_audioObject->loops())
            count *= 1000;

        const auto document = m_document.lock();
        const auto audio = slideshowCommands<SVSlideshowAudioCommands>(document.get());
        const auto media = slideshowCommands<SVSlideshowMediaCommands>(document.get());
        if (audio && media) {
            // The first `count` slides wait for a marker and the rest run on their own duration.
            // With five slides and 2 active markers, four slides are left after the pop: 0 and 1
            // follow markers, 2 and 3 their duration. The types have to be set before the
            // durations are adjusted to the markers.
            for (size_t i = 0; i < slides.size(); ++i)
                slides[i]->setContinueType(qint64(i) < count ? SVSlideObject::ContinueType::audioMarker
                                                             : SVSlideObject::ContinueType::slideDuration);
            audio->adjustSlideDurationsToAudioMarkers(slides);
            media->updateAuthoringState(slides);
        }
    }
    // Called outside the block above, so the undo step is closed before the sheet is.
    SVModalSheetController::ok();
}

void SVMacAudiomarkerAssistantViewController::forgetSheetChanges()
{
    // Taking the number out makes this work once. When ok() has called it, the call in dismiss()
    // does nothing and the change made by OK stays counted.
    const auto opening = std::exchange(m_changeCountAtOpening, std::nullopt);
    const auto document = m_document.lock();
    if (!opening || !document)
        return;
    // Only down: a count that went below (the document was saved meanwhile) holds no change of the sheet.
    while (document->changeCount() > *opening)
        document->updateChangeCount(SVMacDocument::ChangeType::undone);
}

void SVMacAudiomarkerAssistantViewController::cancel()
{
    dismiss();
}

void SVMacAudiomarkerAssistantViewController::dismiss()
{
    if (m_isDismissed)
        return;
    // Set before anything else runs, so that a second call coming out of the hook or the closing
    // steps returns at once. didFailToLoad() reads it too.
    m_isDismissed = true;
    if (const auto &abort = tutorialAbortHook())
        abort();
    auto &prefs = platform::prefs();
    // Mode, meter and interval are remembered however the sheet is closed, cancelling included,
    // unlike the markers.
    prefs.setValue(modePreferenceKey, m_general.authoringMode());
    prefs.setValue(meterPreferenceKey, m_automatic.meter());
    prefs.setValue(activateEveryPreferenceKey, m_automatic.activateEvery());
    m_playback.audioPlayer->stop();
    // A drag left open by a view that went away closes before its steps go.
    if (m_dragStep)
        std::exchange(m_dragStep, std::nullopt)->commit();
    if (auto *manager = undoManager()) {
        // The undo manager belongs to the document and outlives the sheet. Steps aimed at this
        // controller or its marker list would otherwise stay in the Undo menu with nothing left to
        // act on. An open drag is committed first so that its steps are among those removed.
        manager->removeAllActions(this);
        manager->removeAllActions(m_markers.get());
    }
    forgetSheetChanges();
    SVModalSheetController::dismiss();
    // The sheet's views hold on to this controller; a dismissed sheet never shows again, so they go, and
    // with them the hold. Later, since a click on one of them may have brought us here. They leave the
    // host first, which goes with the controller, and the controller outlives them by one turn, since
    // they let go of its state objects as they go.
    if (QWidget *view = viewIfLoaded()) {
        // The local reference keeps the controller alive through the loop, even if the views held
        // the last other ones.
        const auto keep = self();
        for (auto *root : platform::childrenOfType<SVMacAudiomarkerAssistantView>(*view, Qt::FindDirectChildrenOnly)) {
            root->hide();
            root->setParent(nullptr);
            // The destroyed signal is sent while the view is still being torn down. The empty
            // timer callback carries the reference into the next turn of the event loop and lets
            // go of it there.
            QObject::connect(root, &QObject::destroyed, [keep] { QTimer::singleShot(0, [keep] {}); });
            root->deleteLater();
        }
    }
}
