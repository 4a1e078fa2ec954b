#pragma once

#include "engine/SVEngineDelegate.h"
#include "engine/SVEngineState.h"

#include "platform/foundation/Subject.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QKeyEvent;
class QWidget;
class SVMacDocument;
class SVPlaybackEngine;
class SVStageViewProtocol;

// The snippet preview panel: a floating tool window that plays a snippet package without opening it as a
// document of the program. It reads the package on a worker into a document of its own (never registered,
// never saved, looping in memory), drives a playback engine of its own on its stage, and publishes what its
// toolbar shows: title, stage size, slide count, duration, time, engine state, slide and the audio-marker
// flash. A snippet opens paused on its first slide; playback starts only with the toolbar's play button, and
// the jumps, keys and scrubs also step a paused snippet. One panel serves the process.
//
// Switching snippets while an engine runs stops that engine first; the requested snippet loads once it has
// stopped. Of loads in flight only the latest request's document is applied, and a document is touched only
// on the main thread once the worker has handed it over. Hiding or closing the panel stops and cleans up
// its engine in whatever state it is (paused and waiting included) and lets the snippet go. Main thread only;
// the engine's reports come to the main thread before they touch anything.
class SVMacSnippetPreviewPanel : public SVEngineDelegate,
                                 public std::enable_shared_from_this<SVMacSnippetPreviewPanel> {
public:
    // The toolbar's height and the title bar's, in points: the panel keeps the snippet's aspect above them.
    static constexpr int toolbarHeight = 32;
    static constexpr int titleBarHeight = 18;
    static constexpr double preloadInterval = 6.0;
    static constexpr int audioMarkerFlashMilliseconds = 150;

    // What the engine draws on, and the widget that shows it in the panel (none: nothing shown).
    struct Stage {
        std::shared_ptr<SVStageViewProtocol> view;
        QWidget *host = nullptr;
    };
    using StageFactory = std::function<Stage()>;

    // Runs an engine command; a refused one changes nothing, and nothing is said.
    template <class Work> static void ignoringRefusal(Work &&work)
    {
        try {
            work();
        } catch (const std::exception &) {
        }
    }

    // The panel of the process, made on first use.
    static const std::shared_ptr<SVMacSnippetPreviewPanel> &shared();
    // A panel with its window; the stage is the snippet stage view unless the factory gives another.
    static std::shared_ptr<SVMacSnippetPreviewPanel> instantiate(const StageFactory &stage = {});
    ~SVMacSnippetPreviewPanel() override;

    // Shows the snippet of the package: its name titles the panel at once; it loads once the running
    // engine has stopped (at once when none runs).
    void loadDocument(const QUrl &url, bool showWindow = true);
    void show();
    void hide();
    // Quick Look on a visual snippet: hides the panel when it is on screen, else shows that snippet.
    void toggle(const QUrl &url);
    // The media browser selected another visual snippet (the local file of the first selected object, none
    // for a selection that starts with anything else): the panel on screen shows it, a hidden one nothing.
    void browserDidSelectSnippet(const std::optional<QUrl> &url);
    // `fraction` of the duration (not limited to 0 … 1). While dragging, the shown time follows the
    // fraction and the engine's reports are ignored; on release the engine jumps to the slide there.
    void scrub(double fraction, bool commit);
    // The panel's keys: Space hides, the arrows go to the previous or next slide (with Alt to the first
    // or last). False for a key the panel leaves to others; every key is swallowed without an engine.
    bool keyDown(const QKeyEvent &event);
    // Whether the engine stands on the last slide of a loop, from where the next slide and the last-slide
    // command both lead round to the first.
    bool standsOnLastSlideOfLoop() const;
    // The frame size for a proposed one: its width, the height that keeps the snippet's aspect.
    QSize windowWillResize(const QSize &proposed) const;
    // The window is closing.
    void windowWillClose();

    // ---- What the panel shows; every change is announced after it by didChange() ----
    bool isVisible() const { return m_isVisible; }
    const QString &title() const { return m_title; }
    QSizeF stageSize() const { return m_stageSize; }
    int slideCount() const { return m_slideCount; }
    double duration() const { return m_duration; }
    double time() const { return m_time; }
    SVEngineState engineState() const { return m_engineState; }
    int slideIndex() const { return m_slideIndex; }
    bool didFireAudioMarker() const { return m_didFireAudioMarker; }
    bool isDraggingPlayhead() const { return m_isDraggingPlayhead; }
    platform::Publisher<> &didChange() { return m_didChange; }

    const std::optional<QUrl> &requestedDocumentURL() const { return m_requestedDocumentURL; }
    const std::shared_ptr<SVMacDocument> &snippetDocument() const { return m_snippetDocument; }
    const std::shared_ptr<SVPlaybackEngine> &engine() const { return m_engine; }
    const std::shared_ptr<SVStageViewProtocol> &stageView() const { return m_stage.view; }
    QWidget *window() const { return m_window.data(); }

    // ---- SVEngineDelegate: any thread; the work moves to the main thread ----
    void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime) override;
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex) override;
    void didHandleAudioMarker(const std::shared_ptr<SVEngineProtocol> &engine) override;
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state) override;

private:
    SVMacSnippetPreviewPanel() = default;
    void build(const StageFactory &stage);
    void loadSnippet(const QUrl &url);
    // On the main thread: the worker's document for the load numbered `serial`.
    void applyLoadedDocument(quint64 serial, std::shared_ptr<SVMacDocument> document);
    void createEngine(const std::shared_ptr<SVMacDocument> &document);
    // Stops the engine in whatever state, cleans it up and lets it go; it reports nothing more.
    void retireEngine();
    // Runs `work` on the main thread while the panel lives: at once when called there.
    void onMainThread(std::function<void(SVMacSnippetPreviewPanel &)> work);
    bool isCurrent(const std::shared_ptr<SVEngineProtocol> &engine) const;
    void changed() { m_didChange.send(); }
    void setPaused(bool paused);
    // The time set on the main thread by other than a report: the reports made before it are not shown.
    void setTime(double seconds);

    std::optional<QUrl> m_requestedDocumentURL;
    std::shared_ptr<SVMacDocument> m_snippetDocument;
    Stage m_stage;
    std::shared_ptr<SVPlaybackEngine> m_engine;
    QPointer<QWidget> m_window;
    bool m_isVisible = false;
    QString m_title;
    QSizeF m_stageSize{3840, 2160};
    int m_slideCount = 0;
    double m_duration = 0.0;
    double m_time = 0.0;
    SVEngineState m_engineState = SVEngineState::initializing;
    int m_slideIndex = 0;
    bool m_didFireAudioMarker = false;
    // Read by the engine's frames on their thread.
    std::atomic<bool> m_isDraggingPlayhead = false;
    // Numbers the engine's progress reports as they come; the main thread shows none older than the last
    // shown, nor one made before the time was set otherwise (a drag, a new engine).
    std::atomic<quint64> m_progressReports = 0;
    quint64 m_shownProgressReport = 0;
    // Numbers the loads: only the latest one's document is applied.
    quint64 m_loadSerial = 0;
    platform::Subject<> m_didChange;
};
