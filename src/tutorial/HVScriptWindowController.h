#pragma once

#include "HVScriptCommands.h"

#include "platform/foundation/CancellableSet.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Subject.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class HVScriptEngine;

// Runs a tutorial script with its small floating control panel and follows it: the current step's name and
// number, a progress bar, Repeat, Pause and Stop Tutorial. At most one script runs with a panel: its
// controller is `shared()`, through which the step and run commands, the overlays and speech reach the panel.
// Closing the panel stops the root engine unless it has ended or was stopped already, so that the script's
// cleanup handler runs once however the tutorial ends. Main thread only.
class HVScriptWindowController : public std::enable_shared_from_this<HVScriptWindowController> {
public:
    // Posted with the new value (a bool under "value") whenever muteAudio is assigned.
    static const QString muteAudioNotification; // "HVScriptWindowController.muteAudio"

    // Stops the tutorial that runs with a panel, shows a new panel for `engine` at the bottom right of the
    // main screen and runs the engine on `queue`. Answers the script's id.
    static QString run(const std::shared_ptr<HVScriptEngine> &engine, const QString &title,
                       const std::shared_ptr<platform::DispatchQueue> &queue);
    // The controller of the script that runs with a panel, or null.
    static std::shared_ptr<HVScriptWindowController> shared();

    // Numbers the script's steps and builds the panel (not shown).
    static std::shared_ptr<HVScriptWindowController> make(const std::shared_ptr<HVScriptEngine> &engine,
                                                          const QString &title);
    ~HVScriptWindowController();

    const std::shared_ptr<HVScriptEngine> &rootEngine() const { return m_rootEngine; }
    // The engine whose commands run now: the root engine or that of a running sub-script.
    const std::shared_ptr<HVScriptEngine> &currentEngine() const { return m_currentEngine; }
    void setCurrentEngine(std::shared_ptr<HVScriptEngine> engine);
    const QString &title() const { return m_title; }
    const QString &scriptID() const { return m_scriptID; }

    // Position of the current step among all steps of the script, sub-scripts included, from 0.
    qint64 stepIndex() const { return m_stepIndex; }
    qint64 stepCount() const { return m_stepCount; }
    const std::optional<HVScriptCommand_step> &currentStep() const { return m_currentStep; }
    void setCurrentStep(const HVScriptCommand_step &step);

    // Pauses or continues the current engine.
    bool isPaused() const { return m_isPaused; }
    void setIsPaused(bool paused);

    // The user default "HVScriptWindowController.muteAudio"; muting switches subtitles on.
    static bool muteAudio();
    static void setMuteAudio(bool mute);

    float progressFraction() const;
    QString currentStepName() const;
    QString currentStepNumber() const;

    // Copies the current step's number into stepIndex.
    void willExecuteCommand();
    // Starts the current engine again at the current step command, once: what the replaced run had going
    // no longer moves the engine on.
    void repeatCurrentStep();
    // Stops the tutorial and closes the panel.
    void abort();

    // Screen areas that overlays cover.
    const std::vector<QRectF> &criticalRegions() const { return m_criticalRegions; }
    void addCriticalRegion(const QRectF &region);
    void removeCriticalRegion(const QRectF &region);
    void clearCriticalRegions();
    // Moves the panel away from critical regions; off unless changed.
    static bool autoMoveWindow;

    // The panel, or null once it is gone.
    QWidget *window() const { return m_window.data(); }
    // Sent before every change that the panel shows.
    platform::Publisher<> &changes() { return m_changes; }

    HVScriptWindowController(const HVScriptWindowController &) = delete;
    HVScriptWindowController &operator=(const HVScriptWindowController &) = delete;

private:
    class Panel;
    HVScriptWindowController(const std::shared_ptr<HVScriptEngine> &engine, const QString &title);
    void prepare(const HVScriptCommandList &commands);
    void loadWindow();
    void windowWillClose();
    // Cancels the root engine unless it was cancelled or has ended already.
    void stopRootEngine();
    void moveControllerWindowIfNecessary(const QRectF &region);
    static std::shared_ptr<HVScriptWindowController> &sharedSlot();

    std::shared_ptr<HVScriptEngine> m_rootEngine;
    std::shared_ptr<HVScriptEngine> m_currentEngine;
    QString m_title;
    QString m_scriptID;
    qint64 m_stepIndex = 0;
    qint64 m_stepCount = 0;
    std::optional<HVScriptCommand_step> m_currentStep;
    std::vector<platform::NotificationCenter::Token> m_subscribers;
    bool m_isPaused = false;
    bool m_rootEngineEnded = false;
    std::vector<QRectF> m_criticalRegions;
    QPointer<QWidget> m_window;
    platform::Subject<> m_changes;
    platform::CancellableSet m_panelSubscriptions;
};
