#include "SVMacIntroVideoPageController.h"

#include "SVMacOnboardingPages.h"
#include "SVMacOnboardingWindowController.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/UserDefaults.h"

#include <QAudioOutput>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

#ifndef SLIDOVIA_INTRO_VIDEO_URL
#define SLIDOVIA_INTRO_VIDEO_URL ""
#endif

HVVideoPlayerView::HVVideoPlayerView(const QUrl &url, bool autoPlay, std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent)
{
    // Qt's FFmpeg media backend plays the movie: the program decodes its own media with FFmpeg too, and the
    // GStreamer backend crashes on an address it cannot load. Chosen only where nothing chose before (the
    // backend is fixed with the first player, video sink or audio device of the process).
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    setObjectName(QStringLiteral("HVVideoPlayerView"));
    // The frames are painted here, kept to their aspect: the player's own video widget keeps a window of its
    // own behind, with its backing store, after it goes.
    auto *video = new QVideoSink(this);
    connect(video, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_frame = frame.toImage();
        update();
    });
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(new QAudioOutput(m_player));
    m_player->setVideoOutput(video);
    // At its end the player stops on the last frame and the page moves on.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [onEnded = std::move(onEnded)](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && onEnded)
                    onEnded();
            });
    m_player->setSource(url);
    if (autoPlay)
        m_player->play();
}

void HVVideoPlayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QSize shown = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), shown);
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}

HVVideoPlayerView::~HVVideoPlayerView()
{
    m_player->stop();
    m_player->setVideoOutput(nullptr);
    m_player->setSource(QUrl());
}

bool SVMacIntroVideoPageController::shouldShow()
{
    return !platform::prefs().checkedValue(SVAppPreferences::shared().introVideoPageDidShow).toBool() &&
           introVideoURL().has_value();
}

void SVMacIntroVideoPageController::didShow()
{
    platform::prefs().setValue(SVAppPreferences::shared().introVideoPageDidShow, true);
}

bool SVMacIntroVideoPageController::isPlayableAddress(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("file"))
        return !url.toLocalFile().isEmpty();
    return (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !url.host().isEmpty();
}

QString SVMacIntroVideoPageController::builtInVideoAddress()
{
    return QString::fromUtf8(SLIDOVIA_INTRO_VIDEO_URL);
}

std::optional<QUrl> SVMacIntroVideoPageController::introVideoURL()
{
    // A stored address of another type or scheme is passed over: the build's own address serves then.
    const QVariant stored = platform::prefs().value(SVAppPreferences::shared().introVideoURL);
    if (stored.typeId() == QMetaType::QString) {
        const QUrl url(stored.toString().trimmed(), QUrl::StrictMode);
        if (isPlayableAddress(url))
            return url;
    }
    const QUrl builtIn(builtInVideoAddress(), QUrl::StrictMode);
    if (isPlayableAddress(builtIn))
        return builtIn;
    return std::nullopt;
}

QString SVMacIntroVideoPageController::title() const
{
    return onboarding::text("intro.title-short");
}

std::optional<QString> SVMacIntroVideoPageController::goForwardButtonTitle() const
{
    return onboarding::text("intro.button.skip");
}

QWidget *SVMacIntroVideoPageController::view()
{
    auto *page = new onboarding::PageView([] { didShow(); });
    page->setObjectName(QStringLiteral("SVMacIntroVideoPageController.view"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(onboarding::headerLabel(onboarding::text("intro.title")));
    const std::optional<QUrl> url = introVideoURL();
    if (url) {
        layout->addWidget(
            new HVVideoPlayerView(*url, true, [] { SVMacOnboardingWindowController::shared().goForward(); }));
    }
    layout->addStretch(1);
    return page;
}
