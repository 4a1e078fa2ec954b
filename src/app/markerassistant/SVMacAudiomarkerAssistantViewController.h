#pragma once

#include "controls/SVModalSheetController.h"

#include "audio/SVAudioPlayerDelegate.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"
#include "platform/foundation/UndoGesture.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include "HVScriptCommand.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HVMessageText;
class SVAudioObject;
class SVAudioPlayer;
class SVAudioWaveformBuffer;
class SVAuthoringDocument;
class SVMacAuthoringDocument;
struct SVPaneContext;
namespace platform {
class UndoManager;
}

// A value that announces itself: the owner's will-change subject fires before each assignment, then the
// subscribers hear the stored value. A new subscriber hears the current value at once. Main thread only.
template <class T> class SVPublished {
public:
    SVPublished(platform::Subject<> &willChange, T initial) : m_willChange(willChange), m_value(std::move(initial)) {}
    SVPublished(const SVPublished &) = delete;
    SVPublished &operator=(const SVPublished &) = delete;

    const T &value() const { return m_value; }
    void set(T value)
    {
        m_willChange.send();
        m_value = std::move(value);
        m_didSet.send(m_value);
    }
    [[nodiscard]] platform::Cancellable sink(typename platform::Publisher<T>::Handler handler)
    {
        handler(m_value);
        return m_didSet.sink(std::move(handler));
    }

private:
    platform::Subject<> &m_willChange;
    T m_value;
    platform::Subject<T> m_didSet;
};

// The sheet on which the markers of one audio item are timed: its waveform, playback, markers tapped by key
// or made from the detected beat, dragged, spread and switched. It edits copies; OK writes the markers back
// and lets the slides the item spans advance on them, as one undo step, while Cancel leaves the document as
// it was. The views bind to the five state objects and call the operations below. Main thread only.
class SVMacAudiomarkerAssistantViewController : public SVModalSheetController, public SVAudioPlayerDelegate {
public:
    // ---- State objects ----

    class General {
    public:
        enum class Mode : qint64 { automatic = 0, manual = 1 };
        static std::optional<Mode> modeFromRaw(qint64 raw);

        platform::Subject<> objectWillChange;

        qint64 authoringMode() const { return m_authoringMode.value(); }
        // Every assignment posts didSetMode, equal values included.
        void setAuthoringMode(qint64 mode);
        auto sinkAuthoringMode(platform::Publisher<qint64>::Handler handler) { return m_authoringMode.sink(handler); }
        // Waveform points per second of audio; what is not positive and finite is refused.
        double sampleRate() const { return m_sampleRate.value(); }
        void setSampleRate(double rate);
        auto sinkSampleRate(platform::Publisher<double>::Handler handler) { return m_sampleRate.sink(handler); }
        bool isPlaying() const { return m_isPlaying.value(); }
        void setPlaying(bool playing) { m_isPlaying.set(playing); }

    private:
        SVPublished<qint64> m_authoringMode{objectWillChange, 0};
        SVPublished<double> m_sampleRate{objectWillChange, 100.0};
        SVPublished<bool> m_isPlaying{objectWillChange, false};
    };

    class Markers {
    public:
        // One marker being edited; markers are told apart by identity, never by time.
        class Value {
        public:
            Value(double time, bool active, bool isAnchor = false);
            Value(const Value &) = delete;
            Value &operator=(const Value &) = delete;

            platform::Subject<> objectWillChange;

            double time() const { return m_time.value(); }
            void setTime(double time) { m_time.set(time); }
            bool active() const { return m_active.value(); }
            void setActive(bool active) { m_active.set(active); }
            bool isAnchor() const { return m_isAnchor.value(); }
            void setAnchor(bool anchor) { m_isAnchor.set(anchor); }
            // The slide the marker starts (see updateMarkerSlideIndexes()).
            qint64 index() const { return m_index.value(); }
            void setIndex(qint64 index) { m_index.set(index); }

            // For the marker views, which place themselves at the time.
            auto sinkTime(platform::Publisher<double>::Handler handler) { return m_time.sink(handler); }

        private:
            SVPublished<double> m_time;
            SVPublished<bool> m_active;
            SVPublished<bool> m_isAnchor;
            SVPublished<qint64> m_index{objectWillChange, 0};
        };
        using ValuePtr = std::shared_ptr<Value>;
        using Values = std::vector<ValuePtr>;

        platform::Subject<> objectWillChange;

        // In list order, which is not kept sorted by time: new markers are appended.
        const Values &values() const { return m_values.value(); }
        void setValues(Values values) { m_values.set(std::move(values)); }
        auto sinkValues(platform::Publisher<Values>::Handler handler) { return m_values.sink(handler); }
        const ValuePtr &anchor() const { return m_anchor.value(); }
        void setAnchor(ValuePtr anchor) { m_anchor.set(std::move(anchor)); }
        ValuePtr dragged;

        // The position of the value in the list, by identity.
        std::optional<size_t> position(const Value *value) const;

    private:
        SVPublished<Values> m_values{objectWillChange, {}};
        SVPublished<ValuePtr> m_anchor{objectWillChange, nullptr};
    };

    class Waveform {
    public:
        platform::Subject<> objectWillChange;

        std::shared_ptr<SVAudioWaveformBuffer> buffer;
        bool isLoading() const { return m_isLoading.value(); }
        void setLoading(bool loading) { m_isLoading.set(loading); }
        double width() const { return m_width.value(); }
        void setWidth(double width) { m_width.set(width); }

    private:
        SVPublished<bool> m_isLoading{objectWillChange, true};
        SVPublished<double> m_width{objectWillChange, 0.0};
    };

    class Automatic {
    public:
        // Tempi that make a grid; a typed tempo outside them is refused.
        static constexpr double minimumBpm = 10.0;
        static constexpr double maximumBpm = 1000.0;
        static bool isAcceptableBpm(double bpm);

        platform::Subject<> objectWillChange;

        // Off around programmatic changes, so that they make no markers.
        bool isEnabled = false;

        double bpm() const { return m_bpm.value(); }
        // Answers whether the tempo was taken: it must lie within minimumBpm and maximumBpm.
        bool setBpm(double bpm);
        auto sinkBpm(platform::Publisher<double>::Handler handler) { return m_bpm.sink(handler); }
        double offset() const { return m_offset.value(); }
        // Answers whether the offset was taken: it must be finite and, once the song's length is known,
        // no farther from 0 than that.
        bool setOffset(double offset);
        std::optional<double> maximumOffset;
        auto sinkOffset(platform::Publisher<double>::Handler handler) { return m_offset.sink(handler); }
        const std::vector<double> &beatMap() const { return m_beatMap.value(); }
        void setBeatMap(std::vector<double> beatMap) { m_beatMap.set(std::move(beatMap)); }
        auto sinkBeatMap(platform::Publisher<std::vector<double>>::Handler handler) { return m_beatMap.sink(handler); }
        // Every assignment posts didSetMeter and didSetInterval, equal values included.
        qint64 meter() const { return m_meter.value(); }
        void setMeter(qint64 meter);
        auto sinkMeter(platform::Publisher<qint64>::Handler handler) { return m_meter.sink(handler); }
        qint64 activateEvery() const { return m_activateEvery.value(); }
        void setActivateEvery(qint64 bars);
        auto sinkActivateEvery(platform::Publisher<qint64>::Handler handler) { return m_activateEvery.sink(handler); }
        bool isAnalyzing() const { return m_isAnalyzing.value(); }
        void setAnalyzing(bool analyzing) { m_isAnalyzing.set(analyzing); }

    private:
        SVPublished<double> m_bpm{objectWillChange, 0.0};
        SVPublished<double> m_offset{objectWillChange, 0.0};
        SVPublished<std::vector<double>> m_beatMap{objectWillChange, {}};
        SVPublished<qint64> m_meter{objectWillChange, 4};
        SVPublished<qint64> m_activateEvery{objectWillChange, 2};
        SVPublished<bool> m_isAnalyzing{objectWillChange, false};
    };

    class Playback {
    public:
        platform::Subject<> objectWillChange;

        std::shared_ptr<SVAudioPlayer> audioPlayer;
        bool didFireMarker() const { return m_didFireMarker.value(); }
        void setDidFireMarker(bool fired) { m_didFireMarker.set(fired); }
        auto sinkDidFireMarker(platform::Publisher<bool>::Handler handler) { return m_didFireMarker.sink(handler); }

    private:
        SVPublished<bool> m_didFireMarker{objectWillChange, false};
    };

    // ---- Notifications, posted with no object and no user information ----

    static const QString didJumpBy;
    static const QString didJumpTo;
    static const QString didJumpToStart;
    static const QString didJumpToEnd;
    static const QString didSetMode;
    static const QString didAddMarker;
    static const QString didDeleteMarker;
    static const QString didHoverMarker;
    static const QString didSetActive;
    static const QString didCreateMarkers;
    static const QString didSetMeter;
    static const QString didSetInterval;
    static const QString didFireMarker;
    static const QString didMoveMarker;
    static const QString didMoveMarkers;
    static const QString didMoveMarkersAfterPause;
    static const QString didSpreadMarkers;

    // The string table of the sheet's texts and the keys of its remembered settings.
    static const QString stringTable;
    // The text for `key` from the sheet's string table (the key itself, which is the English text, when
    // there is none).
    static QString localizedString(const QString &key);
    static const QString modePreferenceKey;
    static const QString meterPreferenceKey;
    static const QString activateEveryPreferenceKey;

    // ---- Opening ----

    // "slideshow.audiomarker-assistant", enabled while exactly one audio item is selected; none without an
    // authoring slideshow controller.
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
    // Opens the sheet over the item's document window. A file that cannot be played is named in an alert.
    static void showSheet(const std::shared_ptr<SVAudioObject> &audioObject);
    // None when the item has no working file or the file cannot be opened. `window` sizes the sheet.
    static std::shared_ptr<SVMacAudiomarkerAssistantViewController>
    make(const std::shared_ptr<SVAudioObject> &audioObject, const std::shared_ptr<SVAuthoringDocument> &document,
         QWidget *window);
    ~SVMacAudiomarkerAssistantViewController() override;

    // What closes the sheet from a running tutorial: answers whether one ran (and was aborted).
    static std::function<bool()> &tutorialAbortHook();

    const std::shared_ptr<SVAudioObject> &audioObject() const { return m_audioObject; }
    std::shared_ptr<SVAuthoringDocument> document() const { return m_document.lock(); }
    General &general() { return m_general; }
    Markers &markers() { return *m_markers; }
    const std::shared_ptr<Markers> &sharedMarkers() const { return m_markers; }
    Waveform &waveform() { return m_waveform; }
    Automatic &automatic() { return m_automatic; }
    Playback &playback() { return m_playback; }
    QWidget *hotkeyHandlerView() const { return m_hotkeyHandlerView.data(); }
    // The requested over the loaded waveform resolution; 1 before a waveform has loaded.
    double waveformScale() const;

    // ---- Waveform, markers and slides ----

    void loadAudioWaveform();
    void loadMarkers();
    // Numbers each marker with the slide that shows after it: the incoming slide's index + 1, plus one per
    // active marker up to and including it.
    void updateMarkerSlideIndexes();
    void restoreFirstResponder();
    void updateAudioPlayer();
    std::vector<double> markerTimes() const;

    // ---- Playback ----

    void playPause();
    void jumpToStart();
    void jumpToEnd();
    void jump(double by);
    void jumpTo(double seconds);

    void didChangeState(SVAudioPlayer &player, SVAudioPlayerState state) override;
    void didFireAudioMarker(SVAudioPlayer &player) override;
    void didFailToLoad(SVAudioPlayer &player, const QString &message) override;

    // ---- Editing (each step registers its inverse under the operation's name) ----

    void addMarker(bool active = true);
    void addMarker(const Markers::ValuePtr &value);
    void deleteMarker(const Markers::ValuePtr &value);
    // Asks first; nothing changes unless the answer is "Delete".
    void deleteAllMarkers();
    void setMarkers(const Markers::Values &values);
    void setMarker(const Markers::ValuePtr &value, double time);
    void moveMarker(const Markers::ValuePtr &value, double delta);
    void setMarkerTimes(const std::vector<double> &times);
    void moveAllMarkers(double delta);
    void moveMarkers(const Markers::ValuePtr &startingWithValue, double delta);
    // Spaces every marker evenly about the anchor, the dragged one landing at its time plus the drag.
    // Nothing without an anchor, with the anchor dragged, with either missing from the list or both at one
    // position.
    void spreadAllMarkers(const Markers::ValuePtr &dragged, double delta);
    void toggleActive(const Markers::ValuePtr &value);

    // One undo step around a drag of the markers, named by undoName when it ends; a drag already running
    // goes on unchanged.
    void beginUndoGrouping();
    void endUndoGrouping();
    const QString &undoName() const { return m_undoName; }
    void setUndoName(const QString &name) { m_undoName = name; }

    // ---- Automatic markers ----

    // Finds the beats of the working file on the shared serial queue; "No Markers Found" when there are none.
    void analyzeAudio();
    // A grid from the offset to the item's end; nothing for a tempo outside the accepted range or an
    // offset that is not finite or lies farther than the item's duration from 0.
    void createBeatMap(double bpm, double offset);
    bool shouldGenerateAutomaticMarkers() const;
    void setupUpdateAutomaticMarkers();
    // One marker per beat; beat k ≥ 1 is active when k is a multiple of meter × activateEvery (1 when that
    // is below 2), beat 0 when it lies at 1 s or later. Any thread.
    static Markers::Values markers(const std::vector<double> &beatMap, qint64 meter, qint64 activateEvery);
    // Tempo and offset, meter and interval from at least 9 markers, applied on the main queue.
    void guessBPM();
    void guessMeter();
    void guessAuthoringMode();
    // The pure parts of the guesses: none where nothing is to change.
    struct Tempo {
        double bpm;
        double offset;
    };
    static std::optional<Tempo> guessedTempo(const std::vector<double> &times);
    struct Rhythm {
        qint64 meter;
        qint64 activateEvery;
    };
    static std::optional<Rhythm> guessedRhythm(const std::vector<bool> &activeFlags, qint64 meter,
                                               qint64 activateEvery);

    // ---- For the sheet's views ----

    // A handler for the state objects' will-change announcements: it runs `refresh` once the change has
    // been made (on the main queue, many announcements in a row running it once), as long as `view` lives.
    static std::function<void()> refreshAfterChange(QWidget *view, std::function<void()> refresh);

    // ---- Closing ----

    // The audio item is locked: OK is off and refuses, since the item would keep its old markers.
    bool isAudioObjectLocked() const;
    bool canOK() const { return !isAudioObjectLocked(); }
    void ok() override;
    // Closes without writing anything (the base's cancel would go through ok()).
    void cancel() override;
    void dismiss() override;

    // The undo manager the sheet's steps go to: the document's.
    platform::UndoManager *undoManager() const;

    // ---- Tutorial ----

    // The title of the tutorial's script window; its texts come from the view's tutorial string table.
    static const QString tutorialTitle;
    static constexpr int tutorialChapterCount = 7;
    // Starts the tutorial at a chapter index from 0 to 6 in the script window; other indexes start nothing.
    void runTutorial(int chapter);
    // What starting does before the script runs: the environment's colours and pronunciation fixes, the
    // voice's handlers that turn the music down while it speaks, and the window speaking blocks.
    void prepareTutorial();
    // Puts the music back to full volume and lets go of the voice's handlers and of the blocked window.
    std::function<void()> tutorialCleanupHandler();
    // Each call builds a new list; each chapter ends by running the ones after it.
    HVScriptCommandList chapter1();
    HVScriptCommandList chapter2();
    HVScriptCommandList chapter3();
    HVScriptCommandList chapter4();
    HVScriptCommandList chapter5();
    HVScriptCommandList chapter6();
    HVScriptCommandList chapter7();
    // The green flash over the sheet, the success sound and a short pause.
    HVScriptCommandList feedbackOK();
    // A chapter's title card: shown at the centre of the screen for 3 s.
    static HVScriptCommandList displayChapterTitle(const QString &chapter, const QString &title);
    static HVMessageText chapterString(const QString &chapter, const QString &title);
    // The window of the sheet, and the views in it the bubbles point at; none while they are missing.
    QWidget *assistantWindow() const;
    QWidget *playheadView() const;
    QWidget *modeSwitch() const;
    QWidget *activeButton() const;
    QWidget *deleteButton() const;

protected:
    QWidget *loadView() override;

private:
    SVMacAudiomarkerAssistantViewController(std::shared_ptr<SVAudioObject> audioObject,
                                            std::weak_ptr<SVAuthoringDocument> document);
    std::shared_ptr<SVMacAudiomarkerAssistantViewController> self();
    // Finishes building once the controller is held by a shared pointer.
    void setUp(QWidget *window);
    // The sheet's steps change only its copies of the markers, yet the document counted each as a change:
    // its count goes back to what it was when the sheet opened. Once, before OK writes or as the sheet closes.
    void forgetSheetChanges();
    void post(const QString &name) const;
    QString timerIdentifier(const char *what) const;

    std::shared_ptr<SVAudioObject> m_audioObject;
    std::weak_ptr<SVAuthoringDocument> m_document;
    std::vector<platform::Cancellable> m_observers;
    QPointer<QWidget> m_hotkeyHandlerView;
    // The document window the sheet hangs on; the sheet's view asks for a width after it.
    QPointer<QWidget> m_window;
    General m_general;
    std::shared_ptr<Markers> m_markers = std::make_shared<Markers>();
    Waveform m_waveform;
    Automatic m_automatic;
    Playback m_playback;
    QString m_undoName;
    std::optional<platform::UndoGesture> m_dragStep;
    double m_sheetWidth = 1000.0;
    bool m_isDismissed = false;
    // The document's count of changes when the sheet opened; none once the sheet's steps are taken off it.
    std::optional<qint64> m_changeCountAtOpening;
};
