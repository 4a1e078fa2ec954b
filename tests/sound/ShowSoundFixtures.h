#pragma once

// Shows that play in the program's window or full screen while the speakers are recorded: slides of one
// colour each joined by cuts, sound items on the tracks beneath them, and the playback started and watched as
// the window tests do.

#include "PlaybackFixtures.h"
#include "ScreenWatch.h"
#include "SoundFixtures.h"

#include "playback/SVMacPlaybackStageViewController.h"
#include "remote/SVRemoteWebServer.h"
#include "window/SVMacDocumentWindowController.h"

#include "audio/SVAudioPlayer.h"
#include "engine/SVEnginePublicAPI.h"
#include "engine/SVPlaybackEngine.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVTransitionObject.h"
#include "stageview/SVMetalStageView.h"

#include "platform/foundation/UndoManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace showsound {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline const std::vector<QColor> slideColours{QColor(220, 30, 30),  QColor(30, 200, 40),  QColor(40, 60, 230),
                                              QColor(230, 220, 30), QColor(200, 40, 210), QColor(30, 210, 220),
                                              QColor(250, 140, 20), QColor(240, 240, 240)};

enum class Where { window, fullScreen };

inline const char *toString(Where where)
{
    return where == Where::window ? "in the window" : "full screen";
}

// Slides of one colour each (slideColours, in order), each `slideSeconds` long, still, and joined by cuts, in
// a document window that covers the screen.
struct SoundShow : playbackfixtures::WindowShow {
    SoundShow(int slides, double slideSeconds) : WindowShow(slides, slideColours)
    {
        document->undoManager()->makeChangesWithoutUndoRegistration([&] {
            for (const auto &slide : controller().slideObjects()) {
                slide->setAnimated(false);
                slide->transitionObject()->setTypeValue(0);
                slide->transitionObject()->setDuration(0.0);
                slide->setDuration(slideSeconds);
            }
        });
        document->updateCheckpointTimes();
        document->undoManager()->removeAllActions();
    }
    ~SoundShow()
    {
        if (document->windowController()->playbackStageViewController())
            stop();
        SVRemoteWebServer::shared().setCurrentDocument(nullptr);
        if (QWidget *window = document->windowController()->window())
            window->hide();
    }

    std::shared_ptr<SVSlideObject> slide(int index) const { return controller().slideObjects()[size_t(index)]; }

    // The sound file of `seconds` on the track (0 music, 1 effects, 2 narration) from the slide, `lifetime`
    // slides long, fading in and out over `fade` seconds at its ends, set up further by `configure`.
    std::shared_ptr<SVAudioObject> addSound(const QString &path, double seconds, int slideIndex, qint64 track,
                                            qint64 lifetime, double fade = 0.02,
                                            const std::function<void(SVAudioObject &)> &configure = {})
    {
        auto sound = authoringfixtures::mediaFrom<SVAudioObject>(*document, path);
        document->undoManager()->makeChangesWithoutUndoRegistration([&] {
            sound->setExternalDurationValue(seconds);
            sound->setTag((track + 1) * 10);
            sound->setLifetime(lifetime);
            sound->setFadeinAutomatic(false);
            sound->setFadeinOffset(0.0);
            sound->setFadeinDuration(fade);
            sound->setFadeoutAutomatic(false);
            sound->setFadeoutOffset(0.0);
            sound->setFadeoutDuration(fade);
            sound->setVolume(1.0);
            if (configure)
                configure(*sound);
            slide(slideIndex)->insertObjectInAudioObjects(sound, slide(slideIndex)->countOfAudioObjects());
        });
        document->updateCheckpointTimes();
        document->undoManager()->removeAllActions();
        return sound;
    }

    // Every slide but the last goes on at the next of the sound's markers (at those times of the file).
    void advanceByMarkers(SVAudioObject &sound, const std::vector<double> &times)
    {
        document->undoManager()->makeChangesWithoutUndoRegistration([&] {
            std::vector<std::shared_ptr<SVAudioMarker>> markers;
            for (const double time : times)
                markers.push_back(std::make_shared<SVAudioMarker>(time, true, std::nullopt));
            sound.setAudioMarkers(markers);
            const auto slides = controller().slideObjects();
            for (size_t index = 0; index + 1 < slides.size(); ++index)
                slides[index]->setContinueType(SVSlideObject::ContinueType::audioMarker);
        });
        document->updateCheckpointTimes();
        document->undoManager()->removeAllActions();
    }

    // The window over the whole screen, in front.
    void showWindow() const
    {
        document->showWindows();
        QWidget *window = document->windowController()->window();
        window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window->activateWindow();
        EXPECT_TRUE(testsupport::spinUntil([&] { return window->isActiveWindow(); }, 10s));
    }

    std::shared_ptr<SVEnginePublicAPI> engine() const
    {
        const auto stage = document->windowController()->playbackStageViewController();
        return stage ? stage->engine() : nullptr;
    }
    bool playing() const
    {
        const auto running = engine();
        return running && running->currentValues().state == SVEngineState::playing;
    }

    // Plays from the first slide; answers once the engine plays.
    bool play(Where where)
    {
        controller().setPlayhead(0, false, false);
        if (where == Where::window)
            playback().preparePreviewPlayback();
        else
            playback().prepareFullscreenPlayback(QGuiApplication::primaryScreen());
        return testsupport::spinUntil([&] { return playing(); }, 20s);
    }
    // The middle of the playing stage on the screen.
    QPoint stageCentre() const
    {
        const auto stage = document->windowController()->playbackStageViewController();
        QWidget *view = stage ? stage->viewIfLoaded() : nullptr;
        return view ? view->mapToGlobal(view->rect().center()) : QPoint();
    }
    // When the listener hears the moment of the show, `seconds` from the start of the first slide: as the
    // frame that stands for it is seen, its system time (the steady clock's) and the stage's delay to the
    // screen after it. The playing stage draws on the main thread, where its engine's clock is read.
    Clock::time_point heardAt(double seconds) const
    {
        const auto stage = document->windowController()->playbackStageViewController();
        const auto engine = stage ? stage->playbackEngine() : nullptr;
        if (!engine || !stage->stageView())
            return {};
        const double systemSeconds = engine->originSystemTime().seconds() + seconds;
        return Clock::time_point(
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(systemSeconds))) +
               std::chrono::duration_cast<Clock::duration>(stage->stageView()->presentationDelay());
    }
    // Runs the main loop for the time given.
    static void runFor(std::chrono::milliseconds span)
    {
        testsupport::spinUntil([] { return false; }, span);
    }
    bool stop()
    {
        playback().stopPlayback();
        return testsupport::spinUntil([&] { return !document->windowController()->playbackStageViewController(); },
                                      20s);
    }
};

// The master volume stored for the length of a test; the one before it comes back after.
struct MasterVolume {
    double before = SVAudioPlayer::masterVolume();
    explicit MasterVolume(double volume) { SVAudioPlayer::setMasterVolume(volume); }
    ~MasterVolume() { SVAudioPlayer::setMasterVolume(before); }
    MasterVolume(const MasterVolume &) = delete;
    MasterVolume &operator=(const MasterVolume &) = delete;
};

} // namespace showsound
