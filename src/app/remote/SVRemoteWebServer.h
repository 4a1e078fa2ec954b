#pragma once

#include "HVBonjourController.h"
#include "SVRemoteMessage.h"
#include "SVWebServer.h"

#include "webserver/HVLocalNameProbe.h"

#include "engine/SVEngineState.h"
#include "engine/SVTime.h"
#include "platform/foundation/Subject.h"
#include "platform/foundation/UserDefaults.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QScreen;
class SVEngineProtocol;
class SVEnginePublicAPI;
class SVMacAuthoringDocument;

// The remote-control server: a phone or tablet on the network loads its page, follows the running show
// and steers it. Pages and WebSockets need the pairing key of this run, which the announced address (and
// so its QR code) carries; the page routes render the state of the moment of the request. Everything here
// runs on the main thread: requests and WebSocket messages arrive there from the server thread.
class SVRemoteWebServer : public SVWebServer, public HVBonjourControllerDelegate {
public:
    static SVRemoteWebServer &shared();

    // One command to the pages, as JSON.
    struct HTMLCommandInfo {
        QString command;
        QString id;
        QString value;
        qint64 offset = 0;
        QByteArray json() const;
    };

    using Action = std::function<void(const QString &value)>;

    static constexpr const char *enabledKey = "enabled";
    static constexpr const char *appStoreURLKey = "remoteAppStoreURL";
    static constexpr int defaultPort = 50000;
    static constexpr double fontSizeSmall = 16.0;
    static constexpr double fontSizeMedium = 22.0;
    static constexpr double fontSizeLarge = 32.0;
    static inline const QString iPhoneHTML = QStringLiteral("remote-iphone.html");
    static inline const QString iPadHTML = QStringLiteral("remote-ipad.html");

    // ---- Switching on and off ----
    // The user default "enabled" (true unless stored otherwise).
    bool enabled() const;
    // Announces, stores, then starts on listeningPort(), or stops (closing every connection) and makes a new
    // pairing key.
    void setEnabled(bool enabled);
    // The port that switching on listens on: the preference "remotePort" (50000 unless moved), or the one a
    // test chose. A change of the preference moves a running remote control there.
    int listeningPort() const;
    void setListeningPort(std::optional<int> port) { m_listeningPortOverride = port; }
    // Only while enabled: listens, then announces the address. False when listening failed (startError()).
    bool start(std::optional<int> port = std::nullopt) override;
    // Why the remote control, switched on, does not listen, in words for the user; empty while it listens or
    // is switched off.
    QString startProblem() const;

    // From now on a document window that comes to the front makes its document the current one (not while
    // the current one plays), and the pages reload; so do they once the current document's window is gone.
    void followMainWindows();
    // A document window came to the front.
    void documentWindowDidBecomeMain(const std::shared_ptr<SVMacAuthoringDocument> &document);

    // ---- State shown in the pages ----
    SVEngineState state() const { return m_state; }
    // Stores the state, then (while enabled) sends the play icon, the stop item and the next-slide pulse.
    void setState(SVEngineState state);
    platform::Publisher<SVEngineState> &statePublisher() { return m_statePublisher; }
    double fontSize() const { return m_fontSize; }
    // Stores the size, then (while enabled) asks the pages to reload.
    void setFontSize(double size);
    platform::Publisher<double> &fontSizePublisher() { return m_fontSizePublisher; }
    // The page named in the announced address: the one requested last.
    QString remoteHTML() const { return m_remoteHTML; }

    // ---- Actions the pages' elements run ----
    // Stores the action under the id, replacing one stored before; none removes the entry.
    void registerAction(const QString &id, Action action);
    // Runs the action stored under the id with the value; false when there is none.
    bool executeAction(const QString &id, const QString &value);
    bool hasAction(const QString &id) const;
    // A page's message split into id and value: "id=value" with exactly two non-empty fields, else the whole
    // text as the id and an empty value.
    static std::pair<QString, QString> parsedMessage(const QString &text);
    // A page's message as the log shows it: about its first 80 characters once control and format characters
    // and quotes are escaped, and the whole length when it is cut.
    static QString loggableMessage(const QString &message);
    static constexpr qsizetype loggedMessageCharacters = SVRemoteMessage::loggedCharacters;
    static constexpr int maxUnknownMessagesLoggedPerSecond = 5;

    // ---- Commands to the pages ----
    void send(const QString &command, const QString &id, const QString &value = QString(), qint64 offset = 0);
    // The slide the pages show as current: its thumbnail, its notes, no progress yet, its chapter.
    void setSlideIndex(qint64 index);
    // The index last handed to setSlideIndex, as told; none before the first.
    std::optional<qint64> slideIndex() const { return m_slideIndex; }
    // Sends the slider's position for the master volume (0 … 1).
    void updateMasterVolumeSlider(double volume);
    // The master volume as the whole percentage the pages' slider shows; none for a volume that is not finite.
    static std::optional<int> masterVolumePercentage(double volume);
    // A progress fraction as the width of the elapsed bar, held to 0 … 100 %: "43%"; "0%" for one that is
    // not finite.
    static QString progressWidth(double fraction);
    // How far the engine is into its current slide, as the pages show it: its fraction while it plays,
    // pauses or waits; 0 before its time runs (it counts from no start yet), once it stops, and without it.
    static double shownSlideFraction(const std::shared_ptr<SVEnginePublicAPI> &engine);
    // Sends the address again and asks the pages to reload; nothing while playback runs.
    void reload();

    // ---- Playback controls ----
    void handlePlayPause();
    void handleStop();
    void handlePrev();
    void handleSucc();
    void jumpToSlide(qint64 index);
    // The slider's text (0 … 100) as the master volume; 0.01 for a text that is no number, numbers outside
    // the range and infinities held to 0 … 1.
    void setMasterVolume(const QString &value);
    static double masterVolume(const QString &value);

    // ---- Engine reports (the document hands them on while the server runs) ----
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state);
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex);
    void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime);

    // ---- The current document's playback ----
    // The running engine of the current document; none outside playback.
    std::shared_ptr<SVEnginePublicAPI> engine() const;
    // The engine's current slide while playing, else the authoring playhead, else 0.
    qint64 playhead() const;
    // For a start from a remote: the first screen that is not the document window's; none when there is none.
    QScreen *bestPlaybackScreen() const;

    // ---- Addresses ----
    QString remoteProtocol() const;
    // protocol://host:port/page?key=pairing key
    QString remoteAddress() const;
    QUrl remoteURL() const;
    // The page's address at each address of this machine a phone on the network can reach: one per IPv4
    // address of every interface that is up (loopback left out), then its global and unique-local IPv6
    // addresses; each with the port and the key. Empty while not listening.
    QList<QUrl> pageURLs() const;
    // The machine's name in multicast DNS: the first label of its host name, then ".local".
    QString localName() const;
    // The page at localName() while a multicast DNS responder answers for that name with one of this
    // machine's IPv4 addresses (asked at every start, the answer awaited for a second); none otherwise.
    std::optional<QUrl> localNameURL() const;
    // What a phone is offered, best first: localNameURL() when there is one, then pageURLs().
    QList<QUrl> offeredURLs() const;
    // The address the codes for a phone carry, in the preferences and the playback assistant alike: the first
    // offered one, else (nothing offered) remoteURL().
    QUrl phonePageURL() const;
    // Where the question for localName() goes: the multicast DNS group, unless a test names its responder.
    void setLocalNameResponder(const QHostAddress &address, quint16 port);
    // The user default "remoteAppStoreURL" when set, else the companion app's store page.
    QUrl appStoreURL() const;
    // Announces the page's addresses to companion devices: the host name's, then one per IPv4 address.
    void sendURL();
    void sendURLs(const QList<QUrl> &urls);
    // The IPv4 addresses of this machine, each once, in the platform's order.
    QStringList resolveIPAddresses(const QString &host) const;
    QList<QUrl> generateURLs(const QUrl &url, const QStringList &addresses) const;
    // The message sendURLs hands to the peer link: {"urls":[…]}.
    static QByteArray urlsMessage(const QList<QUrl> &urls);

    // A companion device connected: it hears the address (while enabled).
    void didConnect(const QByteArray &peer) override;

    QString className() const override { return QStringLiteral("SVRemoteWebServer"); }

protected:
    void setupRoutes() override;
    void didReceiveMessage(WebSocketID socket, const QString &message) override;
    void didConnectWebSocket(WebSocketID socket) override;

private:
    SVRemoteWebServer();
    HVHttpResponse pageResponse(const QString &page);
    // protocol://host:port/page?key=pairing key
    QString pageAddress(const QString &host) const;
    // The IPv4 addresses of the interfaces that are up, loopback left out, each once.
    QList<QHostAddress> reachableIPv4Addresses() const;
    // Asks whether a responder answers for localName(); observers hear when the answer changes.
    void probeLocalName();
    // The commands that make the slide at the index (held to the show) the pages' current one.
    std::vector<HTMLCommandInfo> slideCommands(qint64 index) const;
    // What the pages' play, stop and next buttons show in the state.
    static std::vector<HTMLCommandInfo> stateCommands(SVEngineState state);

    SVEngineState m_state = SVEngineState::initializing;
    double m_fontSize = fontSizeMedium;
    QString m_remoteHTML = iPhoneHTML;
    std::optional<int> m_listeningPortOverride;
    std::optional<int> m_attemptedPort;
    platform::UserDefaults::Observation m_portObservation;
    std::optional<qint64> m_slideIndex;
    HVLocalNameProbe *m_localNameProbe = nullptr;
    bool m_localNameAnswers = false;
    bool m_followsMainWindows = false;
    QMetaObject::Connection m_currentWindowGone;
    QElapsedTimer m_unknownMessageClock;
    qint64 m_unknownMessageWindowStart = 0;
    int m_unknownMessagesLogged = 0;
    qint64 m_unknownMessagesNotLogged = 0;
    QHash<QString, Action> m_actions;
    mutable std::recursive_mutex m_actionsLock;
    platform::Subject<SVEngineState> m_statePublisher;
    platform::Subject<double> m_fontSizePublisher;
};
