#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "engine/SVEngineState.h"

#include "platform/foundation/CancellableSet.h"
#include "platform/foundation/Subject.h"
#include "platform/media/AudioCapture.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class SVAudioMarker;
class SVAudioObject;
class SVEngineProtocol;
class SVMacAuthoringDocument;
class SVSlideObject;
namespace platform {
class AiffWriter;
class HVPopover;
} // namespace platform

// Records narration onto the narration track (track 2) while the show plays in the preview stage. It lives
// while its popover at the storyboard's playhead is open: the chosen input runs for the level meter, and
// from the first advance of a recording engine until that engine stops the input is written into an AIFF
// file in the working directory's "tmp", shown on the track as a placeholder that grows by a slide at
// every advance. When playback stops the file is imported and becomes one narration item, undoable as one
// step "Record Narration". With newTiming every advance is also kept as an audio marker at the time of the
// recording, so the narration times the slides from then on.
//
// A failing input never passes for a narration: when the chosen input goes away or fails during a take,
// the take ends, what was recorded up to then is kept, playback stops and the user is told. An import
// that fails is reported and its file removed.
class SVMacRecordNarrationController : public SVMacDocumentViewController {
public:
    enum class Workflow { keepTiming = 0, newTiming = 1 };
    static std::optional<Workflow> workflowFromRaw(qint64 raw);
    static qint64 toRaw(Workflow workflow) { return qint64(workflow); }
    static QString localizedName(Workflow workflow);
    // The text of the key from the view's table; `english` where the table has none.
    static QString localizedText(const QString &key, const QString &english = QString());

    static inline const QString tableName = QStringLiteral("SVMacRecordNarrationView");
    static inline const QString menuItemIdentifier = QStringLiteral("slideshow.narration-assistant");
    static inline const QString defaultWorkflowKey = QStringLiteral("recordNarrationDefaultWorkflow");
    static inline const QString defaultAudioDeviceKey = QStringLiteral("recordNarrationDefaultAudioDevice");
    static inline const QString defaultInputVolumeKey = QStringLiteral("recordNarrationDefaultInputVolume");
    static inline const QString defaultMuteAudioKey = QStringLiteral("recordNarrationDefaultMuteAudio");
    // The input that records silence: listed after the machine's inputs, and the only one when it has none.
    static inline const QByteArray silenceDeviceId = QByteArrayLiteral("com.halvorn.slidovia.no-input");
    // The quietest level the meter is given, in decibels.
    static constexpr double minimumDecibels = -160.0;
    static constexpr int narrationTrack = 2;

    // The inputs to list and record from: the system's unless a test installs its own (none: the system's).
    static void setInputDevices(std::shared_ptr<platform::AudioCaptureDevices> devices);
    static std::shared_ptr<platform::AudioCaptureDevices> inputDevices();
    // How errors reach the user: by default an alert over the document window (and the log). Tests put
    // their own here; none restores the default.
    using ErrorPresenter = std::function<void(const QString &message)>;
    static void setErrorPresenter(ErrorPresenter presenter);

    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
    // Opens the popover at the playhead, closing the document's earlier one first; nothing without a document.
    static void present(const std::shared_ptr<SVMacAuthoringDocument> &document);
    // Closes the popover of the document's narration controller, which then lets the document go.
    static void close(const std::shared_ptr<SVMacAuthoringDocument> &document);

    SVMacRecordNarrationController();
    ~SVMacRecordNarrationController() override;

    platform::HVPopover *popover() const { return m_popover.get(); }
    void positionPopover();
    // The view's two buttons: start the recording preview or stop the running one; on to the next slide.
    void startStopRecording();
    void continueToNextSlide();

    Workflow workflow() const { return m_workflow; }
    void setWorkflow(Workflow workflow);
    // Gain of the recording, 0 … 1; stored at once.
    double inputVolume() const { return m_inputVolume; }
    void setInputVolume(double volume);
    bool muteAudio() const { return m_muteAudio; }
    void setMuteAudio(bool mute);

    // The machine's inputs in the order the system lists them, then the silent one.
    const std::vector<platform::AudioCaptureDevice> &audioDevices() const { return m_audioDevices; }
    std::optional<platform::AudioCaptureDevice> selectedAudioDevice() const { return m_selectedDevice; }
    // Runs the device as the input and stores its identifier; none (or a device that cannot be opened)
    // leaves no input.
    void setSelectedAudioDevice(const std::optional<platform::AudioCaptureDevice> &device);
    // The position of the selected device in audioDevices(), or -1.
    int selectedAudioDeviceIndex() const;
    void reloadAudioDevices();
    void setupCaptureSession();
    // Every 0.1 s while open: the level of the sound since the last call, and the indicator's phase.
    void idle();

    // The level in decibels, 0 at full scale, no lower than minimumDecibels.
    double decibels() const { return m_decibels; }
    bool isRecording() const { return m_isRecording; }
    bool isIndicatorHilited() const { return m_isIndicatorHilited; }
    // Seconds of sound in the file of the current take: the clock of its markers; 0 outside a take.
    double currentTime() const;
    bool canRecord() const;

    // The take in progress, and after it the file and markers of the last one until the next begins.
    std::optional<QUrl> fileURL() const { return m_fileURL; }
    std::shared_ptr<SVSlideObject> slideObject() const { return m_slideObject; }
    std::shared_ptr<SVAudioObject> tmpAudioObject() const { return m_tmpAudioObject; }
    const std::vector<std::shared_ptr<SVAudioMarker>> &audioMarkers() const { return m_audioMarkers; }

    void beginRecording();
    void didContinueToNextSlide();
    void endRecording();
    std::shared_ptr<SVAudioObject> createAudioObject(qint64 lifetime) const;

    // Reports of the recording engine (any other engine is ignored), on the main queue.
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state);
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex);

    void presentError(const QString &message) const;

    // After every change the view shows.
    platform::Publisher<> &didChange() { return m_didChange; }

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    void announceChange() const { m_didChange.send(); }
    void didReceiveSamples(const int16_t *samples, qint64 frames);
    // The input failed or went away: a take in progress ends with what it has, and playback stops.
    void inputDidFail(const QString &message);
    void stopCapture();
    void removeTakeFile() const;
    void popoverWillClose();

    std::unique_ptr<platform::HVPopover> m_popover;
    platform::CancellableSet m_observers;
    std::unique_ptr<QTimer> m_timer;
    Workflow m_workflow = Workflow::keepTiming;
    std::vector<platform::AudioCaptureDevice> m_audioDevices;
    double m_inputVolume = 1.0;
    bool m_muteAudio = true;
    std::optional<platform::AudioCaptureDevice> m_selectedDevice;
    std::unique_ptr<platform::AudioCapture> m_capture;
    std::unique_ptr<platform::AiffWriter> m_writer;
    double m_decibels = 0.0;
    // The sound since the last idle(): the sum of the squared samples and their number.
    double m_levelSum = 0.0;
    qint64 m_levelCount = 0;
    bool m_isRecording = false;
    bool m_isIndicatorHilited = false;
    // Set when a take ended before its playback did: later advances of that playback begin none.
    bool m_takeEndedEarly = false;
    std::optional<QUrl> m_fileURL;
    std::shared_ptr<SVSlideObject> m_slideObject;
    std::shared_ptr<SVAudioObject> m_tmpAudioObject;
    std::vector<std::shared_ptr<SVAudioMarker>> m_audioMarkers;
    platform::Subject<> m_didChange;
};
