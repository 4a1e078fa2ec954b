/*
 * Runs the remote control's web server: it serves the pages, turns their taps into playback calls
 * and pushes the show's progress back to them. A page request renders the page, which registers
 * its toolbar's actions; a tap then arrives in didReceiveMessage() and runs the action under its
 * id. In the other direction, engine reports become JSON commands sent over the WebSockets. The
 * current document is the shared state behind playhead, engine and pages, and enabled() is checked
 * at nearly every entry, so a switched-off remote neither answers nor sends. Page addresses go to
 * companion devices through the Bonjour controller.
 */
#include "SVRemoteWebServer.h"

#include "SVRemoteMessage.h"
#include "SVRemotePages.h"

#include "pane/SVMacAuthoringDocument.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVDocumentTransport.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "preferences/SVPrefs.h"

#include "controllers/SVSlideshowController.h"
#include "engine/SVEnginePublicAPI.h"
#include "engine/SVEngineValues.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

// Matches the elapsed bar inside the element marked primary, so the same command fits the phone
// page with its single bar and the tablet page with one bar per slide.
const QString progressSelector = QStringLiteral(".primary .progress-elapsed");

// The companion app's store page, unless the user default names another.
const QString builtInAppStoreURL = QStringLiteral("https://www.halvorn.com/slidovia/remote");

// The pages' script, style sheets and icons, built into the program.
const QString remoteAssetsFolder = QStringLiteral(":/slidovia/TeleprompterRemoteAssets");

QString errorText(const std::exception_ptr &error)
{
    // An exception_ptr gives no access to what it holds except by throwing it again. The pointer
    // must not be null, as rethrowing a null one is undefined; the caller passes
    // current_exception() from inside a handler.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The slide navigation of the document's window; none without a window.
std::shared_ptr<SVDocumentTransport> transportOf(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // A null document gives a default context. The context's transport is itself a function that
    // may be unset, hence the test before the call.
    const SVPaneContext context = document ? document->paneContext() : SVPaneContext();
    return context.transport ? context.transport() : nullptr;
}

} // namespace

QByteArray SVRemoteWebServer::HTMLCommandInfo::json() const
{
    // A bar at 43 % goes out as {"command":"setWidth","id":".primary
    // .progress-elapsed","offset":0,"value":"43%"}; QJsonObject sorts its keys, so the order
    // written here does not reach the page.
    return QJsonDocument(QJsonObject{{QStringLiteral("command"), command},
                                     {QStringLiteral("id"), id},
                                     {QStringLiteral("value"), value},
                                     {QStringLiteral("offset"), offset}})
        .toJson(QJsonDocument::Compact);
}

SVRemoteWebServer &SVRemoteWebServer::shared()
{
    // Built on the first call, which the language guards against two threads making it at once.
    static SVRemoteWebServer server;
    return server;
}

SVRemoteWebServer::SVRemoteWebServer()
    : SVWebServer(std::nullopt, std::nullopt), m_localNameProbe(new HVLocalNameProbe(this))
{
    setAssetsFolder(remoteAssetsFolder);
    HVBonjourController::shared().setDelegate(this);
    m_portObservation = platform::prefs().observe(SVPrefs::remotePortKey, [this](const QString &, const QVariant &) {
        // A running server moves when the port really changed (registering the defaults tells of the value
        // too), and one that could not start tries the new port; one never started stays so.
        const bool moves = isRunning() ? port() != listeningPort() : !startProblem().isEmpty();
        // With an override in place listeningPort() ignores the preference, so there is nothing to
        // move to. Otherwise a server on port 8080 whose preference turns to 9090 stops and starts
        // on 9090.
        if (enabled() && !m_listeningPortOverride && moves) {
            stop();
            start(listeningPort());
        }
    });
}

int SVRemoteWebServer::listeningPort() const
{
    return m_listeningPortOverride ? *m_listeningPortOverride : SVPrefs::remotePort();
}

// ---- switching on and off ----

bool SVRemoteWebServer::enabled() const
{
    const QVariant stored = platform::prefs().value(QString::fromLatin1(enabledKey));
    // A value never stored counts as on; it takes a stored false to switch the remote off.
    return stored.isValid() ? stored.toBool() : true;
}

void SVRemoteWebServer::setEnabled(bool enabled)
{
    // Sent before the value is stored, so an observer that reads enabled() at once still sees the
    // old setting.
    notifyWillChange();
    platform::prefs().setValue(QString::fromLatin1(enabledKey), enabled);
    // The parameter hides the method, hence this->. The setting is read back from the store, so
    // the branch follows what start() will see when it asks enabled() itself.
    if (this->enabled()) {
        start(listeningPort());
        return;
    }
    // Switched off, the phones shown the address lose it: their connections close, and the key they hold
    // pairs no longer once it is on again.
    stop();
    renewPairingKey();
}

bool SVRemoteWebServer::start(std::optional<int> port)
{
    if (!enabled())
        return false;
    // Kept before the attempt and also when it fails, because startProblem() names this port in
    // its message.
    m_attemptedPort = port;
    const bool listening = HVWebServer::start(port);
    // Companion devices hear only an address that answers.
    if (listening) {
        sendURL();
        probeLocalName();
    }
    return listening;
}

QString SVRemoteWebServer::startProblem() const
{
    // No text when the remote is off on purpose, when it runs, or when no start has left an error.
    // The observer in the constructor relies on this to tell a failed start from none.
    if (!enabled() || isRunning() || startError().isEmpty())
        return {};
    const QString port = QString::number(m_attemptedPort.value_or(0));
    if (startErrorKind() == QAbstractSocket::AddressInUseError)
        return platform::localized(QStringLiteral("Remote.portInUse"), QStringLiteral("SVMacPlaybackAssistantView"),
                                   QStringLiteral("-custom"), QString(),
                                   QStringLiteral("The remote control is off: port %1 is in use by another program, "
                                                  "perhaps a second Slidovia."))
            .arg(port);
    // Both values go into one arg() call, which fills the places in a single pass; with chained
    // calls a "%2" inside the first value would be replaced as well.
    return platform::localized(QStringLiteral("Remote.startFailed"), QStringLiteral("SVMacPlaybackAssistantView"),
                               QStringLiteral("-custom"), QString(),
                               QStringLiteral("The remote control is off: it could not listen on port %1 (%2)."))
        .arg(port, startError());
}

void SVRemoteWebServer::followMainWindows()
{
    // Later calls do nothing, so the signal is connected once. The flag is set only after the test
    // for the application, so a call that comes too early can be repeated.
    if (m_followsMainWindows || !qGuiApp)
        return;
    m_followsMainWindows = true;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        // Null means that no window of the program has the focus, for instance while another
        // program is in front; the remote then stays with its document.
        if (!window)
            return;
        for (const auto &document : SVMacAuthoringDocument::openDocuments()) {
            QWidget *documentWindow = document->paneContext().window;
            // The signal names the native window, the document its widget, so the two are compared
            // through windowHandle(), which is null until the widget has a native window. The
            // first match ends the search.
            if (documentWindow && documentWindow->windowHandle() == window)
                return documentWindowDidBecomeMain(document);
        }
    });
}

void SVRemoteWebServer::documentWindowDidBecomeMain(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // While a show runs the remote stays with it, even if the user clicks another document's
    // window. Returning to the document already current causes no reload either.
    if (!document || engine() || currentDocument() == document)
        return;
    setCurrentDocument(document);
    // The connection to the former document's window has to go first, or closing that window later
    // would still call the check below.
    QObject::disconnect(m_currentWindowGone);
    if (QWidget *window = document->paneContext().window)
        m_currentWindowGone = QObject::connect(window, &QObject::destroyed, this, [this] {
            // Asked of the document current at that moment: if it has a window by then, the pages
            // still have something to show and are left alone.
            if (!currentDocument() || !currentDocument()->paneContext().window)
                reload();
        });
    reload();
}

// ---- routes ----

void SVRemoteWebServer::setupRoutes()
{
    // Switched off, not even the routes of the base class are set up.
    if (!enabled())
        return;
    // The handler keeps its own copy of the page name, since it is called long after the loop
    // variable is gone.
    for (const QString &page : {iPhoneHTML, iPadHTML})
        addRoute("GET", u'/' + page, Access::paired,
                 SyncHandler([this, page](const HVHttpRequest &) { return pageResponse(page); }));
    SVWebServer::setupRoutes();
}

HVHttpResponse SVRemoteWebServer::pageResponse(const QString &page)
{
    // Asked again for each request, because the setting can change after the routes were set up.
    if (!enabled())
        return HVHttpResponse::empty(404);
    // pageAddress() puts the page last asked for into the addresses it builds, so after a tablet
    // has fetched its page they name the tablet page.
    m_remoteHTML = page;
    const auto document = currentDocument();
    QString html;
    if (document) {
        // The page that connects next hears which slide is current once it has loaded.
        QMetaObject::invokeMethod(
            this, [this] { setSlideIndex(playhead()); }, Qt::QueuedConnection);
        // The state of this moment, not the one at the last start.
        html = page == iPadHTML ? SVRemoteiPadHTML::html(document, m_state, m_fontSize)
                                : SVRemoteiPhoneHTML::html(document, m_state, m_fontSize);
    } else {
        html = SVRemoteEmptyHTML::html();
    }
    HVHttpResponse response{200, html.toUtf8(), "text/html; charset=utf-8", {}};
    // Pages change with the show: never from a cache.
    response.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return response;
}

// ---- messages ----

std::pair<QString, QString> SVRemoteWebServer::parsedMessage(const QString &text)
{
    SVRemoteMessage message = SVRemoteMessage::parsed(text);
    return {std::move(message.id), std::move(message.value)};
}

QString SVRemoteWebServer::loggableMessage(const QString &message)
{
    return SVRemoteMessage::loggable(message);
}

void SVRemoteWebServer::didReceiveMessage(WebSocketID, const QString &message)
{
    if (!enabled())
        return;
    platform::logPlayback().debug([&] {
        return className() + QStringLiteral(".didReceiveMessage(webSocket:message:) ") + loggableMessage(message);
    });
    const auto [id, value] = parsedMessage(message);
    if (executeAction(id, value))
        return;
    // A page that sends nonsense as fast as it can must not fill the log.
    const qint64 now = m_unknownMessageClock.isValid() ? m_unknownMessageClock.elapsed() : 0;
    if (!m_unknownMessageClock.isValid() || now - m_unknownMessageWindowStart >= 1000) {
        if (!m_unknownMessageClock.isValid())
            m_unknownMessageClock.start();
        m_unknownMessageWindowStart = now;
        m_unknownMessagesLogged = 0;
    }
    if (m_unknownMessagesLogged >= maxUnknownMessagesLoggedPerSecond) {
        // Counted across windows, not reset with them, until an entry is logged that can tell the
        // number.
        ++m_unknownMessagesNotLogged;
        return;
    }
    ++m_unknownMessagesLogged;
    QString entry = className() +
                    QStringLiteral(".didReceiveMessage(webSocket:message:) Could not handle unknown message: '") +
                    loggableMessage(message) + u'\'';
    // The exchange reads the count and clears it in one step, so each suppressed message is
    // reported once.
    if (const qint64 left = std::exchange(m_unknownMessagesNotLogged, 0))
        entry += QStringLiteral(" (%1 more not logged)").arg(left);
    platform::logPlayback().error(entry);
}

void SVRemoteWebServer::registerAction(const QString &id, Action action)
{
    const std::lock_guard lock(m_actionsLock);
    // An empty action clears the id, which is how a button that runs a script in the page gets rid
    // of an action left from an earlier rendering. A filled one replaces what stood there.
    if (action)
        m_actions.insert(id, std::move(action));
    else
        m_actions.remove(id);
}

bool SVRemoteWebServer::executeAction(const QString &id, const QString &value)
{
    const std::lock_guard lock(m_actionsLock);
    // False means only that the id has no action, and didReceiveMessage() then logs the message as
    // unknown. Whether the action achieved anything is not reported.
    const auto found = m_actions.constFind(id);
    if (found == m_actions.constEnd())
        return false;
    // A copy: the action may replace itself.
    const Action action = *found;
    action(value);
    return true;
}

bool SVRemoteWebServer::hasAction(const QString &id) const
{
    const std::lock_guard lock(m_actionsLock);
    return m_actions.contains(id);
}

// ---- commands ----

void SVRemoteWebServer::send(const QString &command, const QString &id, const QString &value, qint64 offset)
{
    if (!enabled())
        return;
    sendMessage(QString::fromUtf8(HTMLCommandInfo{command, id, value, offset}.json()));
}

void SVRemoteWebServer::setState(SVEngineState state)
{
    // Kept and published even when the remote is off, so that a page rendered later starts from
    // the right state; only the commands to the pages are held back.
    m_state = state;
    m_statePublisher.send(state);
    if (!enabled())
        return;
    for (const HTMLCommandInfo &command : stateCommands(state))
        sendMessage(QString::fromUtf8(command.json()));
}

std::vector<SVRemoteWebServer::HTMLCommandInfo> SVRemoteWebServer::stateCommands(SVEngineState state)
{
    // Initializing already shows the pause picture, as the show is about to play, but cannot be
    // stopped yet. Waiting shows the play picture, allows the stop and makes the next button
    // pulse.
    const bool showsPause = state == SVEngineState::initializing || state == SVEngineState::playing;
    const bool canStop =
        state == SVEngineState::playing || state == SVEngineState::paused || state == SVEngineState::waiting;
    // The element ids must be those of the toolbar's buttons. The pulse is taken away in every
    // state but waiting, so it cannot outlast the wait.
    return {{QStringLiteral("setInnerHTML"), QStringLiteral("button-play-pause"),
             showsPause ? QStringLiteral("<img src='pause.png'>") : QStringLiteral("<img src='play.png'>"), 0},
            {QStringLiteral("setEnabled"), QStringLiteral("button-stop"),
             canStop ? QStringLiteral("true") : QStringLiteral("false"), 0},
            {state == SVEngineState::waiting ? QStringLiteral("addClass") : QStringLiteral("removeClass"),
             QStringLiteral("button-succ"), QStringLiteral("pulse"), 0}};
}

void SVRemoteWebServer::setFontSize(double size)
{
    m_fontSize = size;
    m_fontSizePublisher.send(size);
    // The size is part of the rendered page, so the pages must be fetched again. Sent directly and
    // not through reload(), which does nothing while an engine is there.
    if (enabled())
        send(QStringLiteral("reload"), QString());
}

std::vector<SVRemoteWebServer::HTMLCommandInfo> SVRemoteWebServer::slideCommands(qint64 index) const
{
    const auto document = currentDocument();
    // Made signed before one is subtracted: for an empty show the unsigned size would wrap to a
    // huge number instead of -1.
    const qint64 count = document ? qint64(document->slideObjects().size()) : 0;
    // Without slides the pages are shown slide 0, whose preview answers 404.
    const qint64 current = std::max<qint64>(0, std::min(index, count - 1));
    platform::logPlayback().debug(
        [&] { return className() + QStringLiteral(".setSlideIndex(_:) index = ") + QString::number(current); });
    const QString number = QString::number(current);
    // The order matters: makePrimary comes before setWidth, whose selector looks inside the
    // primary element. The other way round the bar of the slide just left would be set to zero.
    std::vector<HTMLCommandInfo> commands{
        {QStringLiteral("setInnerHTML"), QStringLiteral("thumbnail"),
         QStringLiteral("<IMG src='/document/current/slides/") + number + QStringLiteral("/preview'>")},
        {QStringLiteral("makePrimary"), QStringLiteral("slide-") + number, {}},
        {QStringLiteral("scrollTo"), QStringLiteral("slide-") + number, {}},
        {QStringLiteral("setWidth"), progressSelector, QStringLiteral("0%")}};
    const auto controller = document ? document->slideshowController() : nullptr;
    if (const auto slide = controller ? controller->objectInSlideObjectsAtIndex(qsizetype(current)) : nullptr) {
        // A slide before the first chapter has none and selects the start item, whose id is
        // "startChapter". Without a controller or slide no chapter command is sent, and the page's
        // selection stays as it was.
        const auto chapter = slide->currentChapter();
        commands.push_back(
            {QStringLiteral("selectChapter"), chapter ? chapter->uuid() : QStringLiteral("startChapter"), {}});
    }
    return commands;
}

void SVRemoteWebServer::setSlideIndex(qint64 index)
{
    // Stored as given, even when the remote is off; the limits are applied only in
    // slideCommands().
    m_slideIndex = index;
    if (!enabled())
        return;
    for (const HTMLCommandInfo &command : slideCommands(index))
        sendMessage(QString::fromUtf8(command.json()));
}

void SVRemoteWebServer::didConnectWebSocket(WebSocketID socket)
{
    // The page's own follow-up comes while its script has not connected yet: a page that connects hears the
    // current slide itself.
    if (!enabled() || !currentDocument())
        return;
    // Sent to the new socket alone, so the pages already open are not scrolled because another
    // device joins.
    for (const HTMLCommandInfo &command : slideCommands(playhead()))
        sendMessage(socket, QString::fromUtf8(command.json()));
    // So do the controls of a show that plays: a page served while the engine started, and connected after it
    // told the pages it plays, would show it standing.
    if (engine())
        for (const HTMLCommandInfo &command : stateCommands(m_state))
            sendMessage(socket, QString::fromUtf8(command.json()));
}

std::optional<int> SVRemoteWebServer::masterVolumePercentage(double volume)
{
    // NaN and infinity have no percentage, and converting NaN to int is undefined, so the caller
    // gets no value.
    if (!std::isfinite(volume))
        return std::nullopt;
    // Adding a half and cutting off rounds to the nearest whole: 0.756 gives 75.6, then 76.1, then
    // 76.
    const double percentage = std::trunc(volume * 100.0 + 0.5);
    // Out-of-range volumes still give a number the pages can show, never an overflow.
    return int(
        std::clamp(percentage, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

QString SVRemoteWebServer::progressWidth(double fraction)
{
    // Tested before the clamp, which would let NaN through to the conversion below.
    if (!std::isfinite(fraction))
        return QStringLiteral("0%");
    // A slide held past its end, or waiting for its click, goes on counting beyond 1.
    const double percentage = std::trunc(std::clamp(fraction, 0.0, 1.0) * 100.0 + 0.5);
    return QString::number(int(percentage)) + u'%';
}

double SVRemoteWebServer::shownSlideFraction(const std::shared_ptr<SVEnginePublicAPI> &engine)
{
    if (!engine)
        return 0.0;
    const SVEngineValues values = engine->currentValues();
    // In the remaining states, such as initializing or stopped, the engine's fraction is not used
    // and the bar stands at zero.
    const bool timeRuns = values.state == SVEngineState::playing || values.state == SVEngineState::paused ||
                          values.state == SVEngineState::waiting;
    return timeRuns ? values.currentSlideFraction : 0.0;
}

void SVRemoteWebServer::updateMasterVolumeSlider(double volume)
{
    const auto percentage = masterVolumePercentage(volume);
    // The slider in the pages keeps its last position then.
    if (!percentage) {
        platform::logGeneral().warning(
            QStringLiteral("SVRemoteWebServer.updateMasterVolumeSlider(_:) volume is not finite"));
        return;
    }
    send(QStringLiteral("updateSliderValue"), QStringLiteral("volumeSlider"), QString::number(*percentage));
}

void SVRemoteWebServer::reload()
{
    // An open page is not fetched anew in the middle of a running show; slide and state commands
    // keep it up to date meanwhile.
    if (!enabled() || engine())
        return;
    sendURL();
    send(QStringLiteral("reload"), QString());
}

// ---- playback controls ----

void SVRemoteWebServer::handlePlayPause()
{
    const auto playback = enabled() ? SVDocumentPlayback::of(currentDocument()) : nullptr;
    if (!playback)
        return;
    // With a stage present the tap toggles the running show; without one it starts playback. A
    // stage that has no engine yet ignores the tap, so an impatient second tap does not start
    // another playback.
    if (playback->playbackStageViewController()) {
        const auto running = engine();
        if (!running)
            return;
        // The engine may throw from these calls. The error ends here in the log and does not
        // travel on through executeAction() into the message handling.
        try {
            if (running->canPlay())
                running->play();
            else if (running->canPause())
                running->pause();
        } catch (...) {
            platform::logPlayback().error(className() + QStringLiteral(".handlePlayPause() ") +
                                          errorText(std::current_exception()));
        }
        return;
    }
    // A second screen gets the show in full screen; with none to be found it plays as a preview.
    if (QScreen *screen = bestPlaybackScreen())
        playback->prepareFullscreenPlayback(screen);
    else
        playback->preparePreviewPlayback(false);
}

void SVRemoteWebServer::handleStop()
{
    const auto playback = enabled() ? SVDocumentPlayback::of(currentDocument()) : nullptr;
    // A playback without a stage has nothing to stop, so the tap passes without effect.
    if (const auto stage = playback ? playback->playbackStageViewController() : nullptr)
        stage->stop();
}

void SVRemoteWebServer::handlePrev()
{
    // Goes through the transport of the document's window, as the next button and the jump to a
    // slide do; when the remote is off or there is no window, the tap does nothing.
    if (const auto transport = enabled() ? transportOf(currentDocument()) : nullptr)
        transport->jumpToPrevSlide();
}

void SVRemoteWebServer::handleSucc()
{
    if (const auto transport = enabled() ? transportOf(currentDocument()) : nullptr)
        transport->jumpToSuccSlide();
}

void SVRemoteWebServer::jumpToSlide(qint64 index)
{
    if (const auto transport = enabled() ? transportOf(currentDocument()) : nullptr)
        transport->jumpToSlide(index);
}

double SVRemoteWebServer::masterVolume(const QString &value)
{
    return SVRemoteMessage::masterVolume(value);
}

void SVRemoteWebServer::setMasterVolume(const QString &value)
{
    const auto document = currentDocument();
    if (!enabled() || !document)
        return;
    // The context is kept in a local for the length of the call, and its setter is tested first
    // because a document need not offer one.
    if (const SVPaneContext context = document->paneContext(); context.setMasterVolume)
        context.setMasterVolume(masterVolume(value));
}

// ---- engine reports ----

void SVRemoteWebServer::didChangeState(const std::shared_ptr<SVEngineProtocol> &, SVEngineState state)
{
    if (!enabled())
        return;
    // Repeated reports of the same state send no button commands, but the steps below still run
    // for them.
    if (m_state != state)
        setState(state);
    // The pages are fetched again at the start of a show, and pageResponse() then renders them
    // with the state stored just above.
    if (state == SVEngineState::initializing)
        send(QStringLiteral("reload"), QString());
    if (state == SVEngineState::stopped) {
        const auto document = currentDocument();
        const auto controller = document ? document->slideshowController() : nullptr;
        // The controller is asked directly, since playhead() would prefer the engine's slide as
        // long as the stage still holds one. After the stop the pages thus return to the slide
        // selected for editing.
        setSlideIndex(controller ? controller->playhead() : 0);
        send(QStringLiteral("setWidth"), progressSelector, QStringLiteral("0%"));
    }
}

void SVRemoteWebServer::didAdvance(const std::shared_ptr<SVEngineProtocol> &, int slideIndex)
{
    if (!enabled())
        return;
    platform::logPlayback().debug(
        [&] { return className() + QStringLiteral(".didAdvance(engine:to:) index = ") + QString::number(slideIndex); });
    setSlideIndex(slideIndex);
}

void SVRemoteWebServer::displayProgress(const std::shared_ptr<SVEngineProtocol> &, const SVTime &)
{
    if (!enabled())
        return;
    // Both arguments are left aside: the fraction is read from the engine of the current document,
    // and when that has none the width is "0%".
    send(QStringLiteral("setWidth"), progressSelector, progressWidth(shownSlideFraction(engine())));
}

// ---- the current document's playback ----

std::shared_ptr<SVEnginePublicAPI> SVRemoteWebServer::engine() const
{
    // A missing document, playback or stage ends in null. Callers such as reload() and
    // documentWindowDidBecomeMain() take a non-null result as the sign that a show is on.
    const auto playback = SVDocumentPlayback::of(currentDocument());
    const auto stage = playback ? playback->playbackStageViewController() : nullptr;
    return stage ? stage->engine() : nullptr;
}

qint64 SVRemoteWebServer::playhead() const
{
    // The running show decides before the slide selected for editing; without either the answer is
    // 0, so callers need no test of their own.
    if (const auto running = engine())
        return running->currentValues().currentSlideIndex;
    const auto document = currentDocument();
    const auto controller = document ? document->slideshowController() : nullptr;
    return controller ? controller->playhead() : 0;
}

QScreen *SVRemoteWebServer::bestPlaybackScreen() const
{
    const auto document = currentDocument();
    QWidget *window = document ? document->paneContext().window.data() : nullptr;
    QScreen *windowScreen = window ? window->screen() : nullptr;
    if (!windowScreen)
        return nullptr;
    // The first screen other than the one with the document's window. Null when there is just one
    // screen or no window, which makes handlePlayPause() choose the preview.
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != windowScreen)
            return screen;
    return nullptr;
}

// ---- addresses ----

QString SVRemoteWebServer::remoteProtocol() const
{
    // It takes both the identity and the CA certificate for https; with one of them missing the
    // addresses say http.
    return identity() && caCertificate() ? QStringLiteral("https") : QStringLiteral("http");
}

QString SVRemoteWebServer::pageAddress(const QString &host) const
{
    // The port is the one the server has, not the one from the preferences. An IPv6 host must
    // arrive in brackets already, or its colons would run into the port. The key in the query lets
    // the device that opens the address pair.
    return remoteProtocol() + QStringLiteral("://") + host + u':' + QString::number(port()) + u'/' + m_remoteHTML +
           u'?' + QString::fromLatin1(pairingQueryName) + u'=' + pairingKey();
}

QString SVRemoteWebServer::remoteAddress() const
{
    return pageAddress(host());
}

QUrl SVRemoteWebServer::remoteURL() const
{
    return QUrl(remoteAddress(), QUrl::StrictMode);
}

namespace {

// Each address of the interfaces that are up and running, loopback left out, of the one protocol.
QList<QHostAddress> interfaceAddresses(QAbstractSocket::NetworkLayerProtocol protocol)
{
    QList<QHostAddress> addresses;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            QHostAddress address = entry.ip();
            // A link-local IPv6 address needs its interface named, which browsers do not take.
            if (address.isLoopback() || address.protocol() != protocol ||
                (protocol == QAbstractSocket::IPv6Protocol && address.isLinkLocal()))
                continue;
            // The scope would appear in the address text after a percent sign. It is cleared
            // before the search for duplicates, so the same address with and without it counts
            // once.
            address.setScopeId(QString());
            if (!addresses.contains(address))
                addresses.append(address);
        }
    }
    return addresses;
}

} // namespace

QList<QHostAddress> SVRemoteWebServer::reachableIPv4Addresses() const
{
    return interfaceAddresses(QAbstractSocket::IPv4Protocol);
}

QList<QUrl> SVRemoteWebServer::pageURLs() const
{
    QList<QUrl> urls;
    // Without a running server there is no address that answers, so the list stays empty.
    if (!isRunning())
        return urls;
    QStringList hosts;
    // IPv4 goes in before IPv6, and the order is kept to the end: phonePageURL() takes the first
    // entry.
    for (const QHostAddress &address : reachableIPv4Addresses())
        hosts << address.toString();
    for (const QHostAddress &address : interfaceAddresses(QAbstractSocket::IPv6Protocol))
        hosts << u'[' + address.toString() + u']';
    for (const QString &host : std::as_const(hosts)) {
        const QUrl url(pageAddress(host), QUrl::StrictMode);
        if (url.isValid() && !urls.contains(url))
            urls.append(url);
    }
    return urls;
}

QString SVRemoteWebServer::localName() const
{
    // Only the part before the first dot is kept: "desk.home" becomes "desk.local", and a plain
    // "desk" gives the same.
    return host().section(u'.', 0, 0) + QStringLiteral(".local");
}

std::optional<QUrl> SVRemoteWebServer::localNameURL() const
{
    // The name is offered only after the probe has heard it answered, and no longer once the
    // server has stopped, even though the flag itself stays set.
    if (!isRunning() || !m_localNameAnswers)
        return std::nullopt;
    const QUrl url(pageAddress(localName()), QUrl::StrictMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

QList<QUrl> SVRemoteWebServer::offeredURLs() const
{
    QList<QUrl> urls = pageURLs();
    // Put in front, so that phonePageURL() prefers the name to the bare addresses.
    if (const auto local = localNameURL())
        urls.prepend(*local);
    return urls;
}

QUrl SVRemoteWebServer::phonePageURL() const
{
    const QList<QUrl> urls = offeredURLs();
    // Gives the address with the host name when nothing is on offer, so the result can also be a
    // page that does not answer at present.
    return urls.isEmpty() ? remoteURL() : urls.front();
}

void SVRemoteWebServer::setLocalNameResponder(const QHostAddress &address, quint16 port)
{
    m_localNameProbe->setResponder(address, port);
}

void SVRemoteWebServer::probeLocalName()
{
    // Until the answer comes the pages are offered at the addresses, as when none comes.
    const auto heard = [this](bool answered) {
        // The exchange stores the new answer and returns the old one, so observers are told only
        // when it changes.
        if (std::exchange(m_localNameAnswers, answered) != answered)
            notifyWillChange();
    };
    // Clears the answer of an earlier start before asking again; otherwise the old name would stay
    // on offer until the new probe reports.
    heard(false);
    m_localNameProbe->probe(localName(), reachableIPv4Addresses(), heard);
}

QUrl SVRemoteWebServer::appStoreURL() const
{
    if (const auto stored = platform::prefs().stringValue(QString::fromLatin1(appStoreURLKey)))
        return QUrl(*stored);
    return QUrl(builtInAppStoreURL);
}

void SVRemoteWebServer::sendURL()
{
    if (!enabled())
        return;
    if (!currentDocument())
        return sendURLs({});
    // The address with the host name comes first, followed by one for each of the machine's IPv4
    // addresses that gives a valid URL.
    QList<QUrl> urls{remoteURL()};
    urls += generateURLs(remoteURL(), resolveIPAddresses(host()));
    sendURLs(urls);
}

QStringList SVRemoteWebServer::resolveIPAddresses(const QString &) const
{
    QStringList addresses;
    if (!enabled())
        return addresses;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        const QString text = address.toString();
        // The host name passed in is not used: the list holds the IPv4 addresses of this machine's
        // interfaces, each once.
        if (address.protocol() != QAbstractSocket::IPv4Protocol || text.contains(u':') || addresses.contains(text))
            continue;
        addresses.append(text);
    }
    return addresses;
}

QList<QUrl> SVRemoteWebServer::generateURLs(const QUrl &url, const QStringList &addresses) const
{
    QList<QUrl> urls;
    if (!enabled())
        return urls;
    const QString text = url.toString(QUrl::FullyEncoded);
    for (const QString &address : addresses) {
        QString replaced = text;
        // The URL passed in has to contain host(); if it does not, nothing is replaced and each
        // result equals the URL itself.
        replaced.replace(host(), address);
        const QUrl generated(replaced, QUrl::StrictMode);
        // Texts that strict parsing rejects are dropped, so the result can be shorter than the
        // list of addresses.
        if (generated.isValid())
            urls.append(generated);
    }
    return urls;
}

QByteArray SVRemoteWebServer::urlsMessage(const QList<QUrl> &urls)
{
    // No URLs give {"urls":[]}: the key is there in either case, and a receiver can tell an empty
    // list from another kind of message.
    QJsonArray list;
    for (const QUrl &url : urls)
        list.append(url.toString(QUrl::FullyEncoded));
    return QJsonDocument(QJsonObject{{QStringLiteral("urls"), list}}).toJson(QJsonDocument::Compact);
}

void SVRemoteWebServer::sendURLs(const QList<QUrl> &urls)
{
    if (!enabled())
        return;
    const QByteArray message = urlsMessage(urls);
    // Logged without the pairing key, which only the devices shown the address may know.
    platform::logGeneral().debug(className() + QStringLiteral(".sendURLs(_:) ") +
                                 QString::fromUtf8(message).replace(pairingKey(), QStringLiteral("…")));
    HVBonjourController::shared().send(message);
}

void SVRemoteWebServer::didConnect(const QByteArray &)
{
    // A device that joins after the last sendURL() would otherwise hear no address until the next
    // start or reload.
    if (enabled())
        sendURL();
}
