#pragma once

#include "AudioFixtures.h"
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "../../../bench/BenchWavFile.h"

#include "document/SVMediaFileRef.h"
#include "engine/SVAudioWaveformBuffer.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardRootView.h"

#include <QDir>
#include <QElapsedTimer>

namespace audioitemfixtures {

// A 16-bit stereo WAV at 8 kHz in the folder: a full-scale square wave for `loud` seconds, then silence for
// `silent`.
inline QString writeSong(const QString &folder, double loud, double silent, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    constexpr int rate = 8000;
    const int loudFrames = int(loud * rate);
    bench::writeWav(path, rate, 2, int((loud + silent) * rate), [loudFrames](int frame, int) {
        return int16_t(frame >= loudFrames ? 0 : (frame / 20) % 2 ? 30000 : -30000);
    });
    return path;
}

// A document with its window and a show of slides of the given durations joined by cuts, put in place without
// undo as a read document is, in a shown storyboard.
struct SongShow {
    std::shared_ptr<SVMacWindowedAuthoringDocument> document;
    std::shared_ptr<SVAuthoringSlideshowController> controller;
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    QString folder = testsupport::temporaryFolder();

    explicit SongShow(std::vector<double> durations)
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        controller = document->authoringController();
        const std::vector<std::shared_ptr<SVSlideObject>> slides = audiofixtures::slidesJoinedByCuts(durations);
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->updateCheckpointTimes();
        document->makeWindowControllers();
        testsupport::drainMainQueue();
        storyboard = document->windowController()->storyboardViewController();
        storyboardfixtures::showScene(document, *storyboard, QSize(900, 320));
        storyboardfixtures::settle(*storyboard);
        undo().setGroupsByEvent(false);
        undo().removeAllActions();
    }
    ~SongShow() { appfixtures::closeWithoutAsking(*document); }
    SongShow(const SongShow &) = delete;
    SongShow &operator=(const SongShow &) = delete;

    platform::UndoManager &undo() const { return *document->undoManager(); }
    std::shared_ptr<SVSlideObject> slide(qsizetype index) const
    {
        return controller->objectInSlideObjectsAtIndex(index);
    }
    // An item on the track from the slide, `lifetime` slides long, without a file unless given one.
    std::shared_ptr<SVAudioObject> addAudio(qsizetype slideIndex, qint64 track, qint64 lifetime,
                                            const QString &file = {})
    {
        auto audio = audiofixtures::audioItem(track, lifetime);
        undo().makeChangesWithoutUndoRegistration([&] {
            if (!file.isEmpty())
                audio->setWorkingFileRef(document->importMediaFile(QUrl::fromLocalFile(file)));
            controller->insert(audio, slide(slideIndex), track);
        });
        document->updateCheckpointTimes();
        storyboardfixtures::settle(*storyboard);
        undo().removeAllActions();
        return audio;
    }
    SVMacStoryboardAudioView *item(const std::shared_ptr<SVAudioObject> &audio) const
    {
        return storyboard->audioObjectView(audio);
    }
    void timeline(double scale = 1.0)
    {
        storyboard->setViewMode(SVMacStoryboardViewMode::timeline);
        storyboard->setTimelineScale(scale);
        storyboardfixtures::settle(*storyboard, 400);
    }
    QString song(double loud, double silent, const QString &name = QStringLiteral("song.wav")) const
    {
        return writeSong(folder, loud, silent, name);
    }
    // Runs the main loop until the item's waveform was read or its file failed (or 5 s passed).
    static void waitForWaveform(const SVMacStoryboardAudioView &item)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && !item.waveformLoadFailed() &&
               !(item.audioWaveform() && item.audioWaveform()->sampleRate() > 0.0)) {
            platform::DispatchQueue::main().runPending();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        testsupport::drainMainQueue();
    }
};

// The name of the gesture that a left press at the point of the root view (with the keys) starts; empty when
// none takes it. Nothing runs: the press is only offered.
inline QString gestureTakingPress(const SVMacStoryboardViewController &storyboard, QPointF at,
                                  Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    SVMacStoryboardRootView *root = storyboard.rootView();
    const QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, keys);
    root->clearActiveGesture();
    root->setActiveGesture(press);
    const QString name = root->activeGesture() ? root->activeGesture()->name : QString();
    root->clearActiveGesture();
    return name;
}

// The cursor rectangles the item's gesture of that name offers now.
inline std::vector<SVMacGesture::CursorRect> cursorRectsOf(const SVMacStoryboardAudioView &item, const QString &name)
{
    for (const SVMacGesture &gesture : item.potentialAuthoringGestures())
        if (gesture.name == name && gesture.cursorRects)
            return gesture.cursorRects();
    return {};
}

} // namespace audioitemfixtures
