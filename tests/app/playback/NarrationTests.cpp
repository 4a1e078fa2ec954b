/*
 * Checks narration recording from the capture device to the audio object in the show and the AIFF
 * file behind it. A fake input delivers a computed sine on request, and a helper sends the
 * controller the state changes and advances that a playback engine would report, so the length of
 * a take and the times of its markers are exact. Other tests click the real buttons and step a
 * real recording engine. The inputs, the error presenter, the playback timeout and the preferences
 * are shared by the whole process, so they are installed before a show opens and put back
 * afterwards. The last tests take the file writer and the sample converter by themselves.
 */
#include "PlaybackFixtures.h"

#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacRecordNarrationController.h"
#include "playback/SVMacRecordNarrationView.h"
#include "playback/SVVUMeterView.h"
#include "window/SVMacDocumentWindowController.h"

#include "document/SVMediaFileRef.h"
#include "engine/SVPlaybackEngine.h"
#include "engine/SVRecordingEngine.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AiffWriter.h"
#include "platform/media/AudioCapture.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"
#include "platform/widgets/HVPopover.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

using Controller = SVMacRecordNarrationController;
using playbackfixtures::WindowShow;
using State = SVEngineState;

constexpr int rate = platform::AudioCapture::sampleRate;
constexpr double toneFrequency = 440.0;
constexpr double toneAmplitude = 0.5;

// The tone of the fake input: sample `frame` of a 440 Hz sine at half of full scale, both channels alike.
int16_t toneSample(qint64 frame)
{
    // Being a pure function of the frame number, the tone can be computed again when a recorded
    // file is checked. Frame 0 gives 0; frame 7 gives sin(0.4032) = 0.3923 of the peak 16383.5, so
    // 6428.
    return int16_t(std::lround(toneAmplitude * 32767.0 * std::sin(2.0 * M_PI * toneFrequency * double(frame) / rate)));
}

// An input that plays the tone when the test says so, and can fail.
class ToneCapture : public platform::AudioCapture {
public:
    explicit ToneCapture(std::function<void()> gone) : m_gone(std::move(gone)) {}
    // The callback takes the capture out of the map in FakeInputs, which is how a test sees that
    // the controller has released its input.
    ~ToneCapture() override { m_gone(); }
    void start() override { running = true; }
    void stop() override { running = false; }
    void play(double seconds)
    {
        // Half a second is 24000 frames and 48000 interleaved samples. The frame counter carries
        // on from call to call, so consecutive blocks join into one unbroken sine. It also
        // advances while the capture is stopped; that stretch of the tone is simply not delivered.
        const auto frames = qint64(std::lround(seconds * rate));
        std::vector<int16_t> samples(size_t(frames) * 2);
        for (qint64 frame = 0; frame < frames; ++frame)
            samples[size_t(frame) * 2] = samples[size_t(frame) * 2 + 1] = toneSample(played + frame);
        played += frames;
        if (running)
            deliver(samples.data(), frames);
    }
    void fail(const QString &reason) { reportFailure(reason); }

    bool running = false;
    qint64 played = 0;

private:
    std::function<void()> m_gone;
};

// The machine's inputs as a test lays them out.
class FakeInputs : public platform::AudioCaptureDevices {
public:
    std::vector<platform::AudioCaptureDevice> list;
    QByteArray defaultId;
    // The open capture of each device; it leaves the map when the controller lets it go.
    std::map<QByteArray, ToneCapture *> opened;

    std::vector<platform::AudioCaptureDevice> devices() const override { return list; }
    QByteArray defaultDeviceId() const override { return defaultId; }
    std::unique_ptr<platform::AudioCapture> open(const QByteArray &id) override
    {
        if (std::none_of(list.begin(), list.end(), [&](const auto &device) { return device.id == id; }))
            return nullptr;
        // The callback holds a bare pointer to these inputs, so they have to outlive the captures
        // they open. The map holds bare pointers too: ownership goes to the caller, and the entry
        // is erased when the capture is destroyed.
        auto capture = std::make_unique<ToneCapture>([this, id] { opened.erase(id); });
        opened[id] = capture.get();
        return capture;
    }
    void unplug(const QByteArray &id)
    {
        // The device leaves the list before the change is announced, so a listener that asks for
        // the devices in response already gets the shorter list.
        std::erase_if(list, [&](const auto &device) { return device.id == id; });
        announceChange();
    }
};

// The preferences a test may leave behind. They are removed both before and after it, so that a
// choice stored by one test does not steer the controller of the next.
const QStringList storedKeys{Controller::defaultWorkflowKey, Controller::defaultAudioDeviceKey,
                             Controller::defaultInputVolumeKey, Controller::defaultMuteAudioKey};

// The fake inputs installed and the errors collected for the length of a test; nothing stored before or after.
struct InstalledInputs {
    std::shared_ptr<FakeInputs> inputs = std::make_shared<FakeInputs>();
    QStringList errors;

    // Has to be constructed before the show, because the controller looks up its inputs and stored
    // choices when the popover opens. A test that wants a stored choice writes it after this
    // constructor, which clears them, and before the show is made. Declared first, it is also
    // destroyed last, after the controller has let go of its capture.
    explicit InstalledInputs(std::vector<platform::AudioCaptureDevice> devices = {{"mic", "Microphone"}},
                             QByteArray defaultId = "mic")
    {
        inputs->list = std::move(devices);
        inputs->defaultId = std::move(defaultId);
        forgetStoredChoices();
        Controller::setInputDevices(inputs);
        Controller::setErrorPresenter([this](const QString &message) { errors << message; });
    }
    ~InstalledInputs()
    {
        Controller::setInputDevices(nullptr);
        Controller::setErrorPresenter(nullptr);
        forgetStoredChoices();
    }
    // The error presenter captures this object's address, and the destructor uninstalls what is
    // shared by the process. A copy would leave the presenter pointing at the wrong object and
    // uninstall twice.
    InstalledInputs(const InstalledInputs &) = delete;
    InstalledInputs &operator=(const InstalledInputs &) = delete;

    static void forgetStoredChoices()
    {
        for (const QString &key : storedKeys)
            platform::prefs().removeObject(key);
    }
    // Throws std::out_of_range when the device has no open capture, so a test that calls it also
    // requires the controller to have opened the input.
    ToneCapture &capture(const QByteArray &id = "mic") const { return *inputs->opened.at(id); }
};

// A show of `slides` slides with the narration popover open on its first.
struct NarrationShow {
    WindowShow show;
    std::shared_ptr<SVRecordingEngine> engine;

    // The engine made here is not started. It serves as the sender of the reports in begin() and
    // end(), and tests call didAdvance themselves in between. The overrideTiming flag belongs to
    // the engine; the controller's workflow is set separately, and a test that depends on both has
    // to keep them in step.
    explicit NarrationShow(int slides = 3, bool overrideTiming = false) : show(slides)
    {
        // Each registration a step of its own, as nothing ends the event loop's turn here.
        show.document->undoManager()->setGroupsByEvent(false);
        // Recording starts at the playhead, so it is put on the first slide before the popover
        // opens.
        show.controller().setPlayhead(0, false, false);
        Controller::present(show.document);
        engine = SVEngine::make<SVRecordingEngine>(show.document, overrideTiming, true);
    }
    std::shared_ptr<Controller> controller() const
    {
        return show.document->windowController()->recordNarrationController();
    }
    platform::UndoManager &undo() const { return *show.document->undoManager(); }
    std::shared_ptr<SVAudioObject> narrationOn(int slide) const
    {
        // Narration lives on track 2. The result is null for a slide where no narration starts,
        // even if one that began on an earlier slide is still playing over it.
        return show.controller().slideObjects()[size_t(slide)]->audioObjectWithTrackIndex(2);
    }
    QString tmpFolder() const
    {
        return QDir(show.document->workingDirectoryURL()->toLocalFile()).filePath(QStringLiteral("tmp"));
    }
    // The engine's reports of a playback that starts on the first slide.
    void begin() const
    {
        // The order matters: the advance to slide 0 comes between initializing and playing, and
        // with these three reports handled the placeholder exists and the controller is recording.
        // Sound played before them belongs to no take.
        controller()->didChangeState(engine, State::initializing);
        controller()->didAdvance(engine, 0);
        controller()->didChangeState(engine, State::playing);
    }
    void end() const
    {
        controller()->didChangeState(engine, State::stopping);
        controller()->didChangeState(engine, State::stopped);
    }
};

// Reads a finished recording at fixed offsets, which hold for the chunk order the tests expect: a
// 12-byte FORM header, COMM from 12 to 38, then SSND with 16 bytes of its own before the samples
// at 54. A file that cannot be opened leaves the bytes empty, and the accessors do no bounds
// check.
struct Aiff {
    QByteArray bytes;
    explicit Aiff(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    quint32 u32(int at) const { return qFromBigEndian<quint32>(bytes.constData() + at); }
    quint16 u16(int at) const { return qFromBigEndian<quint16>(bytes.constData() + at); }
    int16_t sample(qint64 frame, int channel) const
    {
        // A stereo frame of 16-bit samples takes four bytes. Frame 7 of the right channel is at 54
        // + 28 + 2 = 84.
        return qFromBigEndian<int16_t>(bytes.constData() + 54 + frame * 4 + channel * 2);
    }
};

TEST(Narration, AThreeSlideTakeOfAToneBecomesOneAiffNarrationOnTrackTwoUndoneInOneStep)
{
    // Both workflows make the same recording; they differ in the markers. With the slides' timing
    // kept, the advances leave none, while new timing puts one at each advance after the first
    // slide.
    const struct Case {
        Controller::Workflow workflow;
        std::vector<double> markers;
    } cases[] = {
        {Controller::Workflow::keepTiming, {}},
        {Controller::Workflow::newTiming, {0.5, 0.75}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(int(test.workflow));
        InstalledInputs installed;
        NarrationShow narration(3, test.workflow == Controller::Workflow::newTiming);
        const auto controller = narration.controller();
        ASSERT_TRUE(controller);
        controller->setWorkflow(test.workflow);
        ASSERT_EQ(controller->selectedAudioDevice()->id, "mic");
        ToneCapture &tone = installed.capture();

        narration.begin();
        // The placeholder sits in the slide's audio objects like a real narration, so the show can
        // draw the take while it grows. Its lifetime counts the slides it spans: 1 here, 3 after
        // two advances.
        const auto placeholder = narration.narrationOn(0);
        ASSERT_TRUE(placeholder) << "the placeholder shows the take on the narration track";
        EXPECT_EQ(placeholder, controller->tmpAudioObject());
        EXPECT_EQ(placeholder->lifetime(), 1);
        EXPECT_FALSE(narration.undo().canUndo()) << "the placeholder is not an edit";
        EXPECT_TRUE(controller->isRecording());

        // The sound delivered so far is the clock of the take. The first advance comes after 0.5 s
        // and the second after 0.75 s, which gives the two markers, and the last quarter brings
        // the recording to exactly one second.
        tone.play(0.5);
        controller->didAdvance(narration.engine, 1);
        tone.play(0.25);
        controller->didAdvance(narration.engine, 2);
        EXPECT_EQ(placeholder->lifetime(), 3);
        EXPECT_FALSE(narration.undo().canUndo()) << "nor is its growing";
        tone.play(0.25);
        narration.end();

        EXPECT_TRUE(installed.errors.isEmpty()) << installed.errors.join(u'\n').toStdString();
        EXPECT_FALSE(controller->isRecording());
        EXPECT_FALSE(controller->tmpAudioObject());
        const auto audio = narration.narrationOn(0);
        ASSERT_TRUE(audio);
        // The finished narration is a new object that takes the placeholder's place, not the
        // placeholder itself. It covers three slides from slide 0, so slide 1 has no narration of
        // its own.
        EXPECT_NE(audio, placeholder);
        EXPECT_EQ(audio->lifetime(), 3);
        EXPECT_TRUE(audio->lockedTiming());
        EXPECT_EQ(audio->trackIndex(), 2);
        EXPECT_FALSE(narration.narrationOn(1));
        std::vector<double> markers;
        for (const auto &marker : audio->audioMarkers()) {
            markers.push_back(marker->time());
            EXPECT_TRUE(marker->active());
        }
        EXPECT_EQ(markers, test.markers) << "markers at the advances, in seconds of the recording";

        ASSERT_TRUE(audio->workingFileRef() && audio->workingFileRef()->url());
        const QString path = audio->workingFileRef()->url()->toLocalFile();
        // The take's temporary file is gone once it is in the show: the narration names only the show's copy.
        EXPECT_FALSE(audio->originalFileRef()) << "a location that is gone after quitting";
        EXPECT_EQ(audio->bestOriginalURL(), audio->workingFileRef()->url());
        EXPECT_EQ(audio->workingFileRef()->sourceURL(), audio->workingFileRef()->url()) << "not the removed take";
        EXPECT_EQ(audio->workingFileRef()->originalURL(), audio->workingFileRef()->url()) << "not the removed take";
        const Aiff aiff(path);
        ASSERT_GE(aiff.bytes.size(), 54);
        EXPECT_EQ(aiff.bytes.left(4), "FORM");
        EXPECT_EQ(aiff.bytes.mid(8, 4), "AIFF");
        // The size in the FORM header leaves out its own eight bytes. One second is 54 + 48000 · 4
        // = 192054 bytes, so the field reads 192046.
        EXPECT_EQ(aiff.u32(4), quint32(aiff.bytes.size() - 8));
        EXPECT_EQ(aiff.bytes.mid(12, 4), "COMM");
        EXPECT_EQ(aiff.u16(20), 2) << "stereo";
        EXPECT_EQ(aiff.u32(22), quint32(rate)) << "one second of frames";
        EXPECT_EQ(aiff.u16(26), 16) << "16-bit";
        EXPECT_EQ(aiff.bytes.mid(28, 10).toHex(), "400ebb80000000000000") << "48 kHz";
        EXPECT_EQ(aiff.bytes.mid(38, 4), "SSND");
        EXPECT_EQ(aiff.bytes.size(), 54 + rate * 4);
        // Frame 24013 lies 13 frames into the second delivered block, and 47999 is the last one. A
        // block that was dropped, repeated or reordered would put the sine out of step at one of
        // these frames.
        for (const qint64 frame : {qint64(0), qint64(7), qint64(rate / 2 + 13), qint64(rate - 1)}) {
            EXPECT_EQ(aiff.sample(frame, 0), toneSample(frame)) << "big-endian, frame " << frame;
            EXPECT_EQ(aiff.sample(frame, 1), toneSample(frame)) << "big-endian, frame " << frame;
        }
        // A second reading through the decoder, which does not depend on the offsets used above.
        platform::AudioFileDecoder decoder(path, {0, 2, platform::AudioFileDecoder::SampleFormat::float32});
        EXPECT_EQ(decoder.sourceSampleRate(), rate);
        EXPECT_EQ(decoder.sourceChannelCount(), 2);
        EXPECT_NEAR(decoder.duration(), 1.0, 1e-3);

        EXPECT_TRUE(QDir(narration.tmpFolder()).entryList(QDir::Files).isEmpty()) << "the take's own file is gone";
        ASSERT_TRUE(narration.undo().canUndo());
        EXPECT_EQ(narration.undo().undoActionName(), QStringLiteral("Record Narration"));
        // One undo has to take the narration away and leave nothing more to undo. A stray
        // registration from the placeholder or from the growing would show up here as a second
        // step.
        narration.undo().undo();
        EXPECT_FALSE(narration.narrationOn(0));
        EXPECT_FALSE(narration.undo().canUndo()) << "the narration was one step";
    }
}

// The same take as above, made with the buttons and a real engine. The advances now come from
// stepping the playback, so the test has to wait for each before it delivers sound.
TEST(Narration, TheRecordAndContinueButtonsTakeNarrationOverTheRunningPreview)
{
    InstalledInputs installed;
    NarrationShow narration(3);
    const auto controller = narration.controller();
    controller->setWorkflow(Controller::Workflow::newTiming);
    auto *view = static_cast<SVMacRecordNarrationView *>(controller->view());
    view->recordButton()->click();
    const auto stage = narration.show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    const auto engine = stage->playbackEngine();
    ASSERT_TRUE(std::dynamic_pointer_cast<SVRecordingEngine>(engine));
    playbackfixtures::FrameStepper frames{engine};
    const auto stepUntil = [&](const std::function<bool()> &done) { return frames.until(done); };
    // Waits until the placeholder covers the given number of slides while recording. Sound played
    // before the advance has arrived would count towards the earlier slide and move its marker.
    const auto spans = [&](qint64 slides) {
        return stepUntil([&] {
            const auto placeholder = controller->tmpAudioObject();
            return placeholder && placeholder->lifetime() == slides && controller->isRecording();
        });
    };
    ASSERT_TRUE(spans(1)) << "the first advance begins the take";
    installed.capture().play(0.5);
    view->continueButton()->click();
    ASSERT_TRUE(spans(2));
    installed.capture().play(0.25);
    view->continueButton()->click();
    ASSERT_TRUE(spans(3));
    installed.capture().play(0.25);
    // Offscreen nothing runs the fade-out: the stop ends playback once it has waited that long.
    const auto savedTimeout = SVDocumentPlayback::playbackStartTimeout();
    SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
    view->recordButton()->click();
    EXPECT_TRUE(stepUntil([&] { return !narration.show.document->windowController()->playbackStageViewController(); }));
    SVDocumentPlayback::setPlaybackStartTimeout(savedTimeout);
    testsupport::drainMainQueue();

    EXPECT_TRUE(installed.errors.isEmpty()) << installed.errors.join(u'\n').toStdString();
    const auto audio = narration.narrationOn(0);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->lifetime(), 3);
    std::vector<double> markers;
    for (const auto &marker : audio->audioMarkers())
        markers.push_back(marker->time());
    EXPECT_EQ(markers, (std::vector<double>{0.5, 0.75}));
    EXPECT_EQ(Aiff(audio->workingFileRef()->url()->toLocalFile()).u32(22), quint32(rate));
    EXPECT_EQ(narration.undo().undoActionName(), QStringLiteral("Record Narration"));
}

// An input can be lost in two ways: its device leaves the list, or the capture reports a failure
// while its device is still listed. Both must end the take in the same way.
TEST(Narration, AnInputThatVanishesOrFailsMidTakeEndsItKeepingWhatWasRecorded)
{
    const struct Case {
        const char *name;
        std::function<void(InstalledInputs &)> lose;
    } cases[] = {
        {"unplugged", [](InstalledInputs &installed) { installed.inputs->unplug("mic"); }},
        {"failed",
         [](InstalledInputs &installed) { installed.capture().fail(QStringLiteral("the server went away")); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The second device is there so that a replacement could be picked. Falling back to it
        // unasked would go on recording from a microphone the user did not choose.
        InstalledInputs installed({{"mic", "Microphone"}, {"usb", "Headset"}});
        NarrationShow narration(4);
        const auto controller = narration.controller();
        narration.begin();
        installed.capture().play(0.5);
        controller->didAdvance(narration.engine, 1);
        installed.capture().play(0.25);
        test.lose(installed);
        // Runs what the loss has queued before the results are read.
        testsupport::drainMainQueue();

        ASSERT_EQ(installed.errors.size(), 1) << "the user is told";
        EXPECT_FALSE(controller->selectedAudioDevice()) << "no other input is chosen in its place";
        const auto audio = narration.narrationOn(0);
        ASSERT_TRUE(audio) << "what was recorded is kept";
        EXPECT_EQ(audio->lifetime(), 2);
        ASSERT_TRUE(audio->workingFileRef() && audio->workingFileRef()->url());
        // 0.5 s and 0.25 s had arrived before the input was lost: 36000 frames.
        EXPECT_EQ(Aiff(audio->workingFileRef()->url()->toLocalFile()).u32(22), quint32(rate * 3 / 4));
        EXPECT_EQ(narration.undo().undoActionName(), QStringLiteral("Record Narration"));

        // The playback's later reports begin no silent take.
        controller->didAdvance(narration.engine, 2);
        EXPECT_FALSE(controller->tmpAudioObject());
        narration.end();
        EXPECT_FALSE(narration.narrationOn(2));
        EXPECT_EQ(audio, narration.narrationOn(0));
        EXPECT_EQ(installed.errors.size(), 1);
        // The narration covers slides 0 and 1. On slide 3 nothing is in the way of a new take, so
        // the refusal can be put down to the missing input.
        narration.show.controller().setPlayhead(3, false, false);
        EXPECT_FALSE(controller->canRecord()) << "without an input until one is chosen";
    }
}

// A plain file where a folder belongs makes creating that folder fail. Blocking tmp stops the
// recording itself; blocking Files lets the take be recorded and stops it on its way into the
// show.
TEST(Narration, AFileThatCannotBeWrittenOrImportedIsReportedOnceAndLeavesTheShowAsItWas)
{
    const struct Case {
        const char *name;
        // A file in the working directory where a folder must go.
        QString blocked;
    } cases[] = {
        {"import", QStringLiteral("Files")},
        {"recording", QStringLiteral("tmp")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        InstalledInputs installed;
        NarrationShow narration;
        const QString blocker =
            QDir(narration.show.document->workingDirectoryURL()->toLocalFile()).filePath(test.blocked);
        // The folder may exist already, and then a file of the same name could not be created.
        QDir(blocker).removeRecursively();
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        const auto controller = narration.controller();
        narration.begin();
        installed.capture().play(0.3);
        controller->didAdvance(narration.engine, 1);
        // Sound and advances go on arriving after a blocked recording has failed. They must add no
        // further message, hence the single error expected below.
        installed.capture().play(0.3);
        controller->didAdvance(narration.engine, 2);
        narration.end();

        EXPECT_EQ(installed.errors.size(), 1) << installed.errors.join(u'\n').toStdString();
        for (int slide = 0; slide < 3; ++slide)
            EXPECT_FALSE(narration.narrationOn(slide)) << "no narration and no placeholder on slide " << slide;
        EXPECT_FALSE(narration.undo().canUndo()) << narration.undo().undoActionName().toStdString();
        if (const auto url = controller->fileURL()) {
            EXPECT_FALSE(QFile::exists(url->toLocalFile())) << "the take's file is removed";
        }
        QFile::remove(blocker);
    }
}

// The cases walk down the order of preference: the stored device if it is present, then the
// system's default, then the first in the list, and silence when there is no input. In the second
// case the stored "gone" is not listed, so the default "mic" is taken.
TEST(Narration, TheStoredInputIsChosenWhenThereAndEveryChoiceIsStored)
{
    const platform::AudioCaptureDevice mic{"mic", "Microphone"};
    const platform::AudioCaptureDevice usb{"usb", "Headset"};
    const struct Case {
        const char *name;
        std::vector<platform::AudioCaptureDevice> devices;
        QByteArray defaultId;
        QString stored;
        QByteArray chosen;
    } cases[] = {
        {"stored one", {mic, usb}, "mic", "usb", "usb"},
        {"stored one gone", {mic, usb}, "mic", "gone", "mic"},
        {"nothing stored", {mic, usb}, "usb", {}, "usb"},
        {"no default", {mic, usb}, {}, {}, "mic"},
        {"no inputs", {}, {}, "usb", Controller::silenceDeviceId},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        InstalledInputs installed(test.devices, test.defaultId);
        if (!test.stored.isEmpty())
            platform::prefs().setValue(Controller::defaultAudioDeviceKey, test.stored);
        NarrationShow narration;
        const auto controller = narration.controller();
        // The silent choice is added after the real devices, so two inputs make three entries, and
        // the list is not empty even on a machine without inputs.
        ASSERT_EQ(controller->audioDevices().size(), test.devices.size() + 1);
        EXPECT_EQ(controller->audioDevices().back().name, QStringLiteral("No input (silence)"));
        ASSERT_TRUE(controller->selectedAudioDevice());
        EXPECT_EQ(controller->selectedAudioDevice()->id, test.chosen);
        EXPECT_TRUE(controller->canRecord());

        // The picker shows the choice and passes the user's on.
        auto *view = static_cast<SVMacRecordNarrationView *>(controller->view());
        QComboBox *picker = view->sourcePicker();
        ASSERT_EQ(picker->count(), int(controller->audioDevices().size()));
        EXPECT_EQ(picker->currentIndex(), controller->selectedAudioDeviceIndex());
        const int last = picker->count() - 1;
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand. The last entry is silence; in the case without inputs it is the current
        // one already, and choosing it still has to leave it stored.
        picker->setCurrentIndex(last);
        emit picker->activated(last);
        EXPECT_EQ(controller->selectedAudioDevice()->id, Controller::silenceDeviceId);
        EXPECT_EQ(platform::prefs().stringValue(Controller::defaultAudioDeviceKey),
                  QString::fromUtf8(Controller::silenceDeviceId));
    }
}

// With no capture delivering blocks, the length of the take has to come from the passing of time.
// The test therefore waits in real time and checks a lower bound: 0.2 s is 9600 frames, and a slow
// machine records more.
TEST(Narration, WithoutAnyInputTheSilentChoiceRecordsSilenceAsTimePasses)
{
    InstalledInputs installed({}, {});
    NarrationShow narration;
    const auto controller = narration.controller();
    ASSERT_EQ(controller->audioDevices().size(), 1u);
    ASSERT_EQ(controller->selectedAudioDevice()->id, Controller::silenceDeviceId);
    narration.begin();
    ASSERT_TRUE(testsupport::spinUntil([&] { return controller->currentTime() >= 0.2; }));
    controller->idle();
    EXPECT_EQ(controller->decibels(), Controller::minimumDecibels);
    narration.end();

    EXPECT_TRUE(installed.errors.isEmpty()) << installed.errors.join(u'\n').toStdString();
    const auto audio = narration.narrationOn(0);
    ASSERT_TRUE(audio);
    const Aiff aiff(audio->workingFileRef()->url()->toLocalFile());
    const quint32 frames = aiff.u32(22);
    EXPECT_GE(frames, quint32(rate / 5));
    // The size in the header and the size of the file have to agree whatever the length turned out
    // to be, and the sample data from byte 54 on is zeros.
    EXPECT_EQ(aiff.bytes.size(), 54 + qsizetype(frames) * 4);
    EXPECT_EQ(aiff.bytes.mid(54), QByteArray(qsizetype(frames) * 4, '\0'));
}

TEST(Narration, TheMachinesOwnInputsAreListedWithTheSilentOneLast)
{
    InstalledInputs::forgetStoredChoices();
    // Without installed inputs the controller uses the machine's own, so the outcome depends on
    // where the test runs. The list is compared with what the system reports, not with fixed
    // names.
    Controller::setInputDevices(nullptr);
    QStringList errors;
    Controller::setErrorPresenter([&](const QString &message) { errors << message; });
    const auto system = platform::AudioCaptureDevices::system()->devices();
    {
        NarrationShow narration;
        const auto controller = narration.controller();
        ASSERT_EQ(controller->audioDevices().size(), system.size() + 1);
        for (size_t index = 0; index < system.size(); ++index)
            EXPECT_EQ(controller->audioDevices()[index], system[index]);
        EXPECT_EQ(controller->audioDevices().back().id, Controller::silenceDeviceId);
        testsupport::drainMainQueue();
        // A machine without sound, or one whose input will not start, still leaves a choice to record.
        if (!controller->selectedAudioDevice()) {
            EXPECT_FALSE(errors.isEmpty()) << "an input that fails to start is reported";
        }
    }
    Controller::setErrorPresenter(nullptr);
    InstalledInputs::forgetStoredChoices();
}

// Text that is no number gives full gain, not the 0 that a failed conversion would yield and that
// would silence the recording. NaN needs a check of its own, as its comparisons with the limits
// are false and clamping alone would not settle it. 2.5 and -1 go to the nearer end.
TEST(Narration, AStoredVolumeThatIsNoNumberOrOutOfRangeGivesAGainWithinZeroAndOne)
{
    const struct Case {
        QVariant stored;
        double volume;
    } cases[] = {
        {QStringLiteral("loud"), 1.0}, {2.5, 1.0}, {-1.0, 0.0}, {std::nan(""), 1.0}, {0.4, 0.4},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.stored.toString().toStdString());
        InstalledInputs installed;
        platform::prefs().setValue(Controller::defaultInputVolumeKey, test.stored);
        NarrationShow narration;
        EXPECT_EQ(narration.controller()->inputVolume(), test.volume);
    }
}

// The first show is closed before the second opens, so the choices can reach the second controller
// through the preferences alone. The installed inputs stay outside that scope because their
// destructor erases the same keys.
TEST(Narration, TheChosenWorkflowVolumeAndMutingComeBackAndGoIntoTheRecordingEngine)
{
    const struct Case {
        Controller::Workflow workflow;
        double volume;
        bool mute;
    } cases[] = {
        {Controller::Workflow::newTiming, 0.25, false},
        {Controller::Workflow::keepTiming, 1.0, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(int(test.workflow));
        InstalledInputs installed;
        {
            NarrationShow first;
            first.controller()->setWorkflow(test.workflow);
            first.controller()->setInputVolume(test.volume);
            first.controller()->setMuteAudio(test.mute);
        }
        EXPECT_EQ(platform::prefs().integerValue(Controller::defaultWorkflowKey), qint64(test.workflow));
        // A plain window show is enough, since the engine under test is the one the record button
        // makes.
        WindowShow show(2);
        show.controller().setPlayhead(0, false, false);
        Controller::present(show.document);
        const auto controller = show.document->windowController()->recordNarrationController();
        EXPECT_EQ(controller->workflow(), test.workflow);
        EXPECT_EQ(controller->inputVolume(), test.volume);
        EXPECT_EQ(controller->muteAudio(), test.mute);
        auto *view = static_cast<SVMacRecordNarrationView *>(controller->view());
        // The slider counts in thousandths: a volume of 0.25 stands at 250.
        EXPECT_EQ(view->levelSlider()->value(), int(test.volume * 1000));
        EXPECT_EQ(view->muteToggle()->isChecked(), test.mute);

        // The record button starts the preview on a recording engine made with the choices.
        view->recordButton()->click();
        const auto stage = show.document->windowController()->playbackStageViewController();
        ASSERT_TRUE(stage);
        EXPECT_TRUE(stage->forRecordingNarration());
        const auto engine = std::dynamic_pointer_cast<SVRecordingEngine>(stage->playbackEngine());
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->overrideTiming(), test.workflow == Controller::Workflow::newTiming);
        EXPECT_EQ(engine->muteAudio(), test.mute);
        const auto saved = SVDocumentPlayback::playbackStartTimeout();
        SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
        show.playback().stopPlayback();
        EXPECT_TRUE(
            testsupport::spinUntil([&] { return !show.document->windowController()->playbackStageViewController(); }));
        SVDocumentPlayback::setPlaybackStartTimeout(saved);
        testsupport::drainMainQueue();
    }
}

// Sound is played here without a take, because the meter also follows the input while nothing is
// being recorded. The gain is applied before the power is measured.
TEST(Narration, TheLevelIsThePowerOfTheSoundSinceTheLastTickAfterTheGain)
{
    const struct Case {
        const char *name;
        double volume;
        double seconds;
        double decibels;
    } cases[] = {
        // A sine of amplitude a has the mean power a² / 2.
        {"full gain", 1.0, 0.1, 10.0 * std::log10(0.5 * 0.5 / 2.0)},
        {"half gain", 0.5, 0.1, 10.0 * std::log10(0.25 * 0.25 / 2.0)},
        {"no gain", 0.0, 0.1, Controller::minimumDecibels},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        InstalledInputs installed;
        NarrationShow narration;
        const auto controller = narration.controller();
        EXPECT_EQ(controller->decibels(), 0.0) << "the top of the scale before the first tick";
        controller->setInputVolume(test.volume);
        installed.capture().play(test.seconds);
        controller->idle();
        EXPECT_NEAR(controller->decibels(), test.decibels, 0.05);
        auto *view = static_cast<SVMacRecordNarrationView *>(controller->view());
        EXPECT_EQ(view->meter()->decibels(), controller->decibels());
    }
}

TEST(Narration, TheMeterLightsItsDotsFromTheLeftInGreenYellowAndRed)
{
    // The whole number of dots with their gaps that fit the width: 162 / 6.95 = 23.3 gives 23. A
    // dot and gap of zero would divide by zero, so that gives no dots.
    EXPECT_EQ(SVVUMeterView::dotCount(162, 5, 1.95), 23);
    EXPECT_EQ(SVVUMeterView::dotCount(6.9, 5, 2), 0) << "narrower than one dot and its gap";
    EXPECT_EQ(SVVUMeterView::dotCount(162, 0, 0), 0);

    const QColor primary(Qt::white);
    // The pairs lie 0.2 dB either side of the level at which a dot lights. The scale is not linear
    // in decibels: dot 11, near the middle, needs about -15 dB, while dot 0 is lit down to about
    // -113.7 dB. The figures fit 20 · ln(position): for 0.475 of the width that is -14.9. A level
    // that is not a number lights nothing.
    const struct Case {
        double decibels;
        int dot;
        bool lit;
    } cases[] = {
        {0.0, 0, true},   {0.0, 22, true},   {-113.6, 0, true},  {-113.8, 0, false},
        {-61.4, 1, true}, {-61.6, 1, false}, {-14.8, 11, true},  {-15.0, 11, false},
        {-1.0, 22, true}, {-1.2, 22, false}, {-160.0, 0, false}, {std::nan(""), 0, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << test.decibels << " dB, dot " << test.dot);
        EXPECT_EQ(SVVUMeterView::dot(test.dot, test.decibels, 162, 5, 1.95, primary).lit, test.lit);
    }
    int lit = 0;
    for (int index = 0; index < 23; ++index)
        lit += SVVUMeterView::dot(index, 0.0, 162, 5, 1.95, primary).lit;
    EXPECT_EQ(lit, 23) << "0 dB lights them all";

    // From left to right red rises first while green stays full, which leads to yellow, and then
    // green falls until red is left. The colours are read at 0 dB, where the dots are lit; an
    // unlit dot has a colour that does not depend on its place.
    const struct Colour {
        int dot;
        double red;
        double green;
    } colours[] = {
        {0, 0.0, 1.0},   // 0.3 % of the width: green
        {10, 0.0, 1.0},  // 43 %
        {11, 0.1, 1.0},  // 47.5 %: the first with some red
        {16, 0.96, 1.0}, // 69 %: nearly yellow
        {18, 1.0, 0.70}, // 78 %: towards red
        {22, 1.0, 0.0},  // 93 %: red
    };
    for (const Colour &test : colours) {
        SCOPED_TRACE(test.dot);
        const QColor colour = SVVUMeterView::dot(test.dot, 0.0, 162, 5, 1.95, primary).color;
        EXPECT_NEAR(colour.redF(), test.red, 0.02);
        EXPECT_NEAR(colour.greenF(), test.green, 0.02);
        EXPECT_EQ(colour.blueF(), 0.0);
        EXPECT_EQ(colour.alphaF(), 1.0);
    }
    const QColor unlit = SVVUMeterView::dot(5, -160.0, 162, 5, 1.95, primary).color;
    // An unlit dot is the primary colour at a fifth of its opacity. rgb() leaves the alpha out, so
    // the two are compared separately.
    EXPECT_EQ(unlit.rgb(), primary.rgb());
    EXPECT_NEAR(unlit.alphaF(), 0.2, 0.01);
}

TEST(Narration, TheViewsButtonsFollowTheWorkflowTheRecordingAndTheTrack)
{
    InstalledInputs installed;
    NarrationShow narration(3, true);
    const auto controller = narration.controller();
    auto *view = static_cast<SVMacRecordNarrationView *>(controller->view());
    const QColor primary = view->palette().color(QPalette::WindowText);

    controller->setWorkflow(Controller::Workflow::keepTiming);
    // isHidden tells whether the button itself was hidden, which does not depend on its parents
    // being on screen as isVisible does.
    EXPECT_TRUE(view->continueButton()->isHidden());
    controller->setWorkflow(Controller::Workflow::newTiming);
    EXPECT_FALSE(view->continueButton()->isHidden());
    EXPECT_FALSE(view->continueButton()->isEnabled()) << "until a recording runs";
    EXPECT_EQ(view->recordButton()->text(), QStringLiteral("Start Recording"));
    EXPECT_TRUE(view->recordButton()->isEnabled());
    EXPECT_EQ(view->recordIndicatorColor(), SVMacRecordNarrationView::recordIconColor(false, primary));
    EXPECT_NEAR(SVMacRecordNarrationView::recordIconColor(false, primary).alphaF(), 0.33, 0.01);
    EXPECT_EQ(SVMacRecordNarrationView::recordIconColor(true, primary), QColor(Qt::red));

    narration.begin();
    EXPECT_EQ(view->recordButton()->text(), QStringLiteral("Stop Recording"));
    EXPECT_TRUE(view->recordButton()->isEnabled()) << "it stops the recording";
    EXPECT_TRUE(view->continueButton()->isEnabled());
    // The dot is red for the first 1 / 1.33 s of the take, then dimmed for as long.
    const struct Blink {
        double seconds;
        bool red;
    } blinks[] = {{0.1, true}, {0.6, true}, {0.2, false}, {0.5, false}, {0.2, true}};
    for (const Blink &blink : blinks) {
        installed.capture().play(blink.seconds);
        controller->idle();
        SCOPED_TRACE(controller->currentTime());
        EXPECT_EQ(controller->isIndicatorHilited(), blink.red);
        EXPECT_EQ(view->recordIndicatorColor(), SVMacRecordNarrationView::recordIconColor(blink.red, primary));
    }
    narration.end();
    EXPECT_FALSE(controller->isIndicatorHilited());

    // The first slide now has narration: no second take over it, but one on the slide after it.
    EXPECT_FALSE(controller->canRecord());
    EXPECT_FALSE(view->recordButton()->isEnabled());
    // Moving the playhead to a slide without narration makes a take possible again, and the tick
    // brings the button up to date.
    narration.show.controller().setPlayhead(1, false, false);
    controller->idle();
    EXPECT_TRUE(view->recordButton()->isEnabled());
}

TEST(Narration, AnAdvanceOntoASlideWithNarrationEndsTheTakeOverTheSlidesPlayed)
{
    InstalledInputs installed;
    NarrationShow narration(4);
    const auto controller = narration.controller();
    // The obstacle is a narration one slide long on the third slide. Clearing the history leaves
    // its insertion out of the undo steps.
    auto existing = controller->createAudioObject(1);
    narration.show.controller().insert(existing, narration.show.controller().slideObjects()[2], 2);
    narration.undo().removeAllActions();

    narration.begin();
    installed.capture().play(0.2);
    controller->didAdvance(narration.engine, 1);
    installed.capture().play(0.2);
    // The advance onto the occupied slide stops the growth at two slides. The placeholder is still
    // there at this point; the finished narration replaces it when the playback has ended, and the
    // object already on slide 2 is left alone.
    controller->didAdvance(narration.engine, 2);
    EXPECT_EQ(controller->tmpAudioObject()->lifetime(), 2) << "the slide with narration is not spanned";
    narration.end();
    const auto audio = narration.narrationOn(0);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->lifetime(), 2);
    EXPECT_EQ(narration.narrationOn(2), existing);
}

TEST(Narration, ClosingThePopoverOrOpeningItAgainLetsTheControllerGo)
{
    InstalledInputs installed;
    NarrationShow narration;
    // Held weakly, as a shared pointer in the test would keep the controller alive and hide
    // whether it was released.
    const std::weak_ptr<Controller> first = narration.controller();
    ASSERT_TRUE(first.lock()->popover());
    EXPECT_TRUE(first.lock()->document());

    // The menu item opens it again.
    auto *window = qobject_cast<QMainWindow *>(narration.show.document->windowController()->window());
    ASSERT_TRUE(window && window->menuBar());
    const QList<QAction *> items = hvMenuItems(*window->menuBar(), Controller::menuItemIdentifier);
    ASSERT_FALSE(items.isEmpty());
    items.front()->trigger();
    std::weak_ptr<Controller> second = narration.controller();
    EXPECT_NE(second.lock(), first.lock());
    // The first controller is released by way of the main queue, so its pointer is checked after
    // the queue has run.
    testsupport::drainMainQueue();
    EXPECT_TRUE(first.expired()) << "the first one is unregistered and released";
    ASSERT_FALSE(second.expired());
    EXPECT_TRUE(second.lock()->document());

    auto *popover = second.lock()->popover();
    ASSERT_TRUE(popover->isShown()) << "at the playhead's handle";
    // It follows the playhead.
    const int before = popover->frame()->geometry().center().x();
    narration.show.controller().setPlayhead(2, false, false);
    testsupport::drainMainQueue();
    EXPECT_GT(popover->frame()->geometry().center().x(), before);

    // Closing works like reopening: once the queue has run, the window has no controller and
    // nothing else keeps it alive.
    static_cast<SVMacRecordNarrationView *>(second.lock()->view())->closeButton()->click();
    testsupport::drainMainQueue();
    EXPECT_FALSE(narration.controller());
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(installed.inputs->opened.empty()) << "the input stops with the popover";
}

// AIFF stores the rate as an 80-bit float: an exponent offset by 16383, then a 64-bit mantissa
// with its leading one written out. 8000 lies between 2^12 and 2^13, so the exponent is 16395, or
// 400b, and 8000 shifted up to fill the top 16 bits is 64000, or fa00.
TEST(NarrationInput, TheSampleRateIsWrittenAsAnExtendedFloat)
{
    const struct Case {
        int rate;
        QByteArray bytes;
    } cases[] = {
        {48000, QByteArray::fromHex("400ebb80000000000000")},
        {44100, QByteArray::fromHex("400eac44000000000000")},
        {8000, QByteArray::fromHex("400bfa00000000000000")},
        {1, QByteArray::fromHex("3fff8000000000000000")},
    };
    for (const Case &test : cases)
        EXPECT_EQ(platform::AiffWriter::extendedSampleRate(test.rate).toHex(), test.bytes.toHex()) << test.rate;
}

// Linux's /dev/full opens normally and refuses what is written for lack of space. The writer
// reports the first failure, ignores later writes without counting their frames, and throws again
// from finish, so a caller that missed the first error cannot take the file for a complete one.
TEST(NarrationInput, AWriterOnAFullDiskFailsItsWritesAndItsFinishNeverLooksDone)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_FAIL() << "the test needs /dev/full";
    platform::AiffWriter writer(QStringLiteral("/dev/full"));
    writer.open();
    const std::vector<int16_t> second(size_t(rate) * 2, 100);
    EXPECT_THROW(writer.write(second.data(), rate), platform::FileError);
    EXPECT_EQ(writer.framesWritten(), 0);
    EXPECT_NO_THROW(writer.write(second.data(), rate)) << "nothing more is tried";
    EXPECT_THROW(writer.finish(), platform::FileError);
    EXPECT_FALSE(writer.isOpen());
}

TEST(NarrationInput, AnInputsFramesBecomeStereoAt48kHzAcrossBlocks)
{
    using Format = platform::AudioCaptureConverter::SampleFormat;
    // Mono 24 kHz: each input frame becomes two, the second halfway to the next input frame.
    platform::AudioCaptureConverter mono(24000, 1, Format::int16);
    const int16_t ramp[] = {0, 1000, 2000, 3000};
    // Three bytes are one whole frame and half of the next. The odd byte has to be kept until the
    // second block brings its other half, or the samples after it would be put together from the
    // wrong bytes.
    std::vector<int16_t> out = mono.convert(reinterpret_cast<const char *>(ramp), 3);
    const std::vector<int16_t> firstPart = mono.convert(reinterpret_cast<const char *>(ramp) + 3, 5);
    out.insert(out.end(), firstPart.begin(), firstPart.end());
    // Four input frames give seven output frames, not eight: the one halfway past 3000 needs a
    // fifth input frame to lead to.
    const std::vector<int16_t> expected{0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2500, 2500, 3000, 3000};
    EXPECT_EQ(out, expected) << "a frame split between blocks waits for its rest";

    // Float stereo at 48 kHz keeps its frames; out-of-range samples are clipped.
    platform::AudioCaptureConverter stereo(48000, 2, Format::float32);
    const float samples[] = {0.5f, -0.5f, 2.0f, -2.0f};
    const std::vector<int16_t> same = stereo.convert(reinterpret_cast<const char *>(samples), sizeof samples);
    // Floats are scaled by 32768, so 0.5 becomes 16384. The 16-bit range is not symmetric, which
    // is why 2 and -2 end at 32767 and -32768.
    EXPECT_EQ(same, (std::vector<int16_t>{16384, -16384, 32767, -32768}));

    // Six channels at 96 kHz: the first two, every other frame.
    platform::AudioCaptureConverter surround(96000, 6, Format::int32);
    // The second channel is negated to tell it from the first. Frame 2 holds 2 · 2^28 = 2^29,
    // whose upper 16 bits are 8192; frames 1 and 3 drop out as the rate is halved, and channels 2
    // to 5 are ignored.
    std::vector<int32_t> frames;
    for (int frame = 0; frame < 4; ++frame)
        for (int channel = 0; channel < 6; ++channel)
            frames.push_back((channel == 1 ? -1 : 1) * frame * (1 << 28));
    const std::vector<int16_t> two =
        surround.convert(reinterpret_cast<const char *>(frames.data()), qint64(frames.size() * sizeof(int32_t)));
    EXPECT_EQ(two, (std::vector<int16_t>{0, 0, 8192, -8192}));
}

} // namespace
