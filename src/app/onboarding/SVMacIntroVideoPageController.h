#pragma once

#include "SVMacOnboardingPageController.h"

#include <QImage>
#include <QUrl>
#include <QWidget>
#include <functional>

class QMediaPlayer;

// A player of one movie that starts at once, stops on its last frame and says when it has ended.
class HVVideoPlayerView : public QWidget {
public:
    HVVideoPlayerView(const QUrl &url, bool autoPlay, std::function<void()> onEnded, QWidget *parent = nullptr);
    // Stops the movie and lets go of its decoder and frames before the video widget goes.
    ~HVVideoPlayerView() override;

    QMediaPlayer *player() const { return m_player; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMediaPlayer *m_player = nullptr;
    QImage m_frame;
};

// The intro video, shown once per user on the first start. Its forward button skips it; the end of the
// movie takes the same step. It is offered only where there is a movie to show: the address under
// "introVideoURL" (http, https or file), else the address the build was configured with.
class SVMacIntroVideoPageController : public SVMacOnboardingPageController {
public:
    static constexpr const char *prefsKey = "SVMacIntroVideoPageController.didShow";
    // While the page was never shown and there is a movie to show.
    static bool shouldShow();
    static void didShow();
    // The movie's address; none when neither the user defaults nor the build give a usable one.
    static std::optional<QUrl> introVideoURL();
    // The address the build was configured with; empty when none.
    static QString builtInVideoAddress();
    // Whether an address may be played: an http, https or file address.
    static bool isPlayableAddress(const QUrl &url);

    QString title() const override;
    QWidget *view() override;
    bool wantsCancelButton() const override { return false; }
    bool canCancel() const override { return false; }
    bool wantsGoBackButton() const override { return false; }
    bool canGoBack() const override { return false; }
    bool wantsGoForwardButton() const override { return true; }
    std::optional<QString> goForwardButtonTitle() const override;
    bool canGoForward() const override { return true; }
};
