/*
 * Runs a script together with its floating panel and keeps the two in step until either ends.
 * run() aborts the previous controller, numbers the steps, builds the panel, fills the shared slot
 * and only then starts the engine. The engine's notifications lead to willExecuteCommand(), which
 * sends m_changes, and the panel redraws a turn later. The slot holds a strong reference, while
 * the panel and the callbacks hold weak ones. An end, an abort and a closed panel all meet in
 * windowWillClose(), which stops the root engine if needed and empties the slot.
 */
#include "HVScriptWindowController.h"

#include "HVScriptControllerView.h"
#include "HVScriptEngine.h"
#include "overlay/HVOverlayViews.h"
#include "overlay/HVSubtitleWindowController.h"

#include "platform/foundation/UserDefaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

const QString muteAudioKey = QStringLiteral("HVScriptWindowController.muteAudio");

} // namespace

const QString HVScriptWindowController::muteAudioNotification = muteAudioKey;
bool HVScriptWindowController::autoMoveWindow = false;

// The floating control panel: never takes the focus, has no close button, and tells its controller when
// it closes, whoever closes it. It shows the mute and subtitle switches anew whenever they are assigned.
class HVScriptWindowController::Panel : public HVScriptControllerPanel {
public:
    explicit Panel(const std::shared_ptr<HVScriptWindowController> &controller) : m_controller(controller)
    {
        setObjectName(QStringLiteral("HVScriptControllerPanel"));
        m_view = new HVScriptControllerView(controller, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        // Its buttons take their clicks; a click beside them goes to the window below.
        setTakesClicksOnlyOnButtons();
        auto &center = platform::NotificationCenter::defaultCenter();
        for (const QString &name : {muteAudioNotification, HVSubtitleWindowController::displaySubtitlesNotification}) {
            // The guarded pointer makes a notification that arrives after the view is gone do
            // nothing.
            m_settingObservers.push_back(center.addObserver(
                name, nullptr, [view = QPointer<HVScriptControllerView>(m_view)](const platform::Notification &) {
                    if (view)
                        view->refresh();
                }));
        }
    }

    void refresh() { m_view->refresh(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        // The lock fails once the controller is being destroyed, so a late close does not call
        // back into it.
        if (const auto controller = m_controller.lock())
            controller->windowWillClose();
    }

private:
    std::weak_ptr<HVScriptWindowController> m_controller;
    HVScriptControllerView *m_view = nullptr;
    std::vector<platform::NotificationCenter::Token> m_settingObservers;
};

std::shared_ptr<HVScriptWindowController> &HVScriptWindowController::sharedSlot()
{
    // This reference keeps the running controller alive after run() has returned. Emptying the
    // slot may therefore destroy the controller, which is why abort() and windowWillClose() first
    // hold themselves.
    static std::shared_ptr<HVScriptWindowController> controller;
    return controller;
}

std::shared_ptr<HVScriptWindowController> HVScriptWindowController::shared()
{
    return sharedSlot();
}

HVScriptWindowController::HVScriptWindowController(const std::shared_ptr<HVScriptEngine> &engine, const QString &title)
    : m_rootEngine(engine), m_currentEngine(engine), m_title(title)
{
}

HVScriptWindowController::~HVScriptWindowController()
{
    // Later: the controller may go while one of the panel's own buttons is still being handled.
    if (QWidget *window = m_window.data())
        window->deleteLater();
}

std::shared_ptr<HVScriptWindowController> HVScriptWindowController::make(const std::shared_ptr<HVScriptEngine> &engine,
                                                                         const QString &title)
{
    // The private constructor is out of reach of std::make_shared. loadWindow() needs
    // shared_from_this(), which works only once a shared pointer owns the object, so the panel
    // cannot be built in the constructor. The steps are counted first so that the panel finds the
    // total.
    std::shared_ptr<HVScriptWindowController> controller(new HVScriptWindowController(engine, title));
    controller->prepare(engine->scriptCommands());
    controller->loadWindow();
    const std::weak_ptr<HVScriptWindowController> weak = controller;
    auto &center = platform::NotificationCenter::defaultCenter();
    // No engine is named here, since commands of sub-scripts count too; the end notification below
    // names the root engine, so that a sub-script's end does not close the panel.
    controller->m_subscribers.push_back(center.addObserver(HVScriptEngine::willExecuteCommandNotification, nullptr,
                                                           [weak](const platform::Notification &) {
                                                               if (const auto controller = weak.lock())
                                                                   controller->willExecuteCommand();
                                                           }));
    controller->m_subscribers.push_back(
        center.addObserver(HVScriptEngine::didEndNotification, engine.get(), [weak](const platform::Notification &) {
            if (const auto controller = weak.lock()) {
                // Set before the close, which reaches stopRootEngine() by way of closeEvent();
                // otherwise an engine that has already ended would be cancelled.
                controller->m_rootEngineEnded = true;
                if (QWidget *window = controller->window())
                    window->close();
            }
        }));
    return controller;
}

QString HVScriptWindowController::run(const std::shared_ptr<HVScriptEngine> &engine, const QString &title,
                                      const std::shared_ptr<platform::DispatchQueue> &queue)
{
    if (const auto running = shared())
        running->abort();
    const auto controller = make(engine, title);
    // The slot is filled before the engine starts, because commands may look for shared() within
    // the first step.
    sharedSlot() = controller;
    auto *panel = static_cast<Panel *>(controller->window());
    if (QGuiApplication::primaryScreen() && panel) {
        // The bottom right corner of the screen's visible area (or of the window it stands in), 48 points in.
        panel->adjustSize();
        panel->placeIn([panel](const QRect &area) {
            // QRect::right() is left + width - 1, hence the + 1 below. In an area of 1920x1080 at
            // (0, 0), right() is 1871 after the adjustment; a panel of 300x100 then lands at (1872
            // - 300, 1032 - 100) = (1572, 932).
            const QRect visible = area.adjusted(48, 48, -48, -48);
            return QRect(QPoint(visible.right() + 1 - panel->width(), visible.bottom() + 1 - panel->height()),
                         panel->size());
        });
    }
    // scriptID() stays empty until this call returns. The local `controller` keeps the object
    // alive for the assignment below even if the slot has been emptied by then.
    const QString id = engine->run(queue);
    // The script may have ended, and its panel closed, within its first step.
    controller->m_scriptID = id;
    return id;
}

// Gives each step two numbers: its place among the steps of the whole script, and its index among
// all commands of its own list, which restart() takes. For the list step, other command, run with
// one step, step, the global numbers are 0, 1, 2 and the local ones 0, 0, 3. m_stepCount carries
// on through the recursion and is not reset, so a controller is prepared once.
void HVScriptWindowController::prepare(const HVScriptCommandList &commands)
{
    for (qsizetype i = 0; i < qsizetype(commands.size()); ++i) {
        const HVAnyScriptCommand &command = commands[size_t(i)];
        if (const auto *step = command.as<HVScriptCommand_step>()) {
            step->helper->globalStepIndex = m_stepCount;
            step->helper->localCommandIndex = i;
            ++m_stepCount;
        } else if (const auto *run = command.as<HVScriptCommand_run>()) {
            prepare(run->scriptCommands);
        }
    }
}

void HVScriptWindowController::loadWindow()
{
    auto *panel = new Panel(shared_from_this());
    panel->setWindowTitle(m_title);
    // m_window only observes the panel; the deleteLater() calls in the destructor and in
    // windowWillClose() free it.
    m_window = panel;
    const std::weak_ptr<HVScriptWindowController> weak = weak_from_this();
    // The panel shows what changes, a turn later, once the change is made.
    m_changes
        .sink([weak] {
            platform::DispatchQueue::main().async([weak] {
                if (const auto controller = weak.lock()) {
                    if (auto *panel = static_cast<Panel *>(controller->window()))
                        panel->refresh();
                }
            });
        })
        .store(m_panelSubscriptions);
}

void HVScriptWindowController::setCurrentEngine(std::shared_ptr<HVScriptEngine> engine)
{
    m_currentEngine = std::move(engine);
}

void HVScriptWindowController::setCurrentStep(const HVScriptCommand_step &step)
{
    // Neither sends a change nor touches m_stepIndex; willExecuteCommand() does both at the next
    // command.
    m_currentStep = step;
}

void HVScriptWindowController::willExecuteCommand()
{
    if (auto *panel = static_cast<Panel *>(window()))
        panel->followHostWindow();
    // Before the first step there is no number to copy, but the panel has already followed its
    // host window.
    if (!m_currentStep)
        return;
    m_changes.send();
    m_stepIndex = m_currentStep->helper->globalStepIndex;
}

void HVScriptWindowController::setIsPaused(bool paused)
{
    m_changes.send();
    // The flag changes before the engine is told, so code that the engine runs in response reads
    // the new value.
    m_isPaused = paused;
    if (m_currentEngine)
        m_currentEngine->setIsPaused(paused);
}

bool HVScriptWindowController::muteAudio()
{
    return platform::prefs().boolValue(muteAudioKey);
}

// Works without a running controller as well. The value is stored before the notification goes
// out, so observers that call muteAudio() get the new one. Unmuting leaves the subtitles as they
// are.
void HVScriptWindowController::setMuteAudio(bool mute)
{
    if (const auto controller = shared())
        controller->m_changes.send();
    auto &defaults = platform::prefs();
    auto &center = platform::NotificationCenter::defaultCenter();
    defaults.setValue(muteAudioKey, mute);
    center.post(muteAudioNotification, nullptr, {{QStringLiteral("value"), mute}});
    if (mute && !HVSubtitleWindowController::displaySubtitles())
        HVSubtitleWindowController::setDisplaySubtitles(true);
}

float HVScriptWindowController::progressFraction() const
{
    // A script without steps shows no progress, rather than a fraction of nothing.
    if (m_stepCount <= 0)
        return 0.0f;
    // The current step counts as done: the fourth of eight (index 3) gives 0.5, and the last gives
    // 1.0 while it is still running.
    return float(double(m_stepIndex + 1) / double(m_stepCount));
}

QString HVScriptWindowController::currentStepName() const
{
    return m_currentStep ? m_currentStep->label : QString();
}

QString HVScriptWindowController::currentStepNumber() const
{
    if (m_stepCount <= 0)
        return QString();
    return QStringLiteral("%1/%2").arg(m_stepIndex + 1).arg(m_stepCount);
}

void HVScriptWindowController::repeatCurrentStep()
{
    if (!m_currentEngine || !m_currentStep)
        return;
    // The copy keeps the engine alive during the restart, in case a command calls
    // setCurrentEngine() meanwhile.
    const std::shared_ptr<HVScriptEngine> engine = m_currentEngine;
    engine->restart(m_currentStep->helper->localCommandIndex);
}

void HVScriptWindowController::stopRootEngine()
{
    // Once is enough: a stop closes the panel, and a script that ran off its end has cleaned up already.
    if (m_rootEngine->isCancelled() || m_rootEngineEnded)
        return;
    m_rootEngine->cancel();
}

void HVScriptWindowController::abort()
{
    const auto self = shared_from_this();
    stopRootEngine();
    // Closing runs windowWillClose() through closeEvent(), where stopRootEngine() finds the engine
    // cancelled and does nothing more. The slot check below still matters when the panel is
    // already gone.
    if (QWidget *window = m_window.data())
        window->close();
    if (sharedSlot() == self)
        sharedSlot().reset();
}

void HVScriptWindowController::windowWillClose()
{
    const auto self = shared_from_this();
    stopRootEngine();
    // Compared first, so that a controller closing late does not evict its successor.
    if (sharedSlot() == self)
        sharedSlot().reset();
    // Deferred, because the panel is still inside its own closeEvent().
    if (QWidget *window = m_window.data())
        window->deleteLater();
}

void HVScriptWindowController::addCriticalRegion(const QRectF &region)
{
    m_criticalRegions.push_back(region);
    // Every region is tested again, since moving off the new one may put the panel on an older
    // one. The loop uses a copy, so that changes to the list made during a move cannot invalidate
    // it.
    const std::vector<QRectF> regions = m_criticalRegions;
    for (const QRectF &each : regions)
        moveControllerWindowIfNecessary(each);
    HVSubtitleWindowController::shared().keepClearDidChange();
}

void HVScriptWindowController::removeCriticalRegion(const QRectF &region)
{
    // Drops every entry equal to the region, so a rectangle added twice goes with one call. The
    // panel is not moved back.
    std::erase(m_criticalRegions, region);
    HVSubtitleWindowController::shared().keepClearDidChange();
}

void HVScriptWindowController::clearCriticalRegions()
{
    m_criticalRegions.clear();
    HVSubtitleWindowController::shared().keepClearDidChange();
}

void HVScriptWindowController::moveControllerWindowIfNecessary(const QRectF &region)
{
    QWidget *window = m_window.data();
    // Screen regions: a panel standing in a window keeps its corner of the window.
    if (!autoMoveWindow || !window || !window->isWindow() || !window->screen())
        return;
    // Screen coordinates here grow downwards: "up" lowers y.
    const QRectF screen = window->screen()->geometry();
    const QRectF frame = window->frameGeometry();
    // The margin keeps the panel 32 away from the region. Afterwards the edges just touch, which
    // QRectF::intersects() does not count as overlap, so a repeated call leaves the panel in
    // place.
    const QRectF area = region.adjusted(-32, -32, 32, 32);
    if (!frame.intersects(area))
        return;
    const QPointF centre = frame.center();
    // The four distances bring the panel's near edge exactly to the area's edge. For a panel of
    // 300x100 at (1572, 932) and a region of 200x100 at (1500, 900), the area spans y 868 to 1032:
    // up is 1032 - 868 = 164 and down is 1032 - 932 = 100.
    const double up = std::abs(frame.bottom() - area.top());
    const double down = std::abs(frame.top() - area.bottom());
    const double left = std::abs(frame.right() - area.left());
    const double right = std::abs(frame.left() - area.right());
    const auto moved = [&](double dx, double dy) { return frame.translated(dx, dy); };
    const auto tryTake = [&](const QRectF &candidate) {
        // A move is taken only if the whole frame stays on the screen; otherwise the next
        // candidate is tried.
        if (!screen.contains(candidate))
            return false;
        window->move(candidate.topLeft().toPoint());
        return true;
    };
    // The shorter vertical move comes first. In the example above, down by 100 would end at 1132
    // on a 1080 high screen and is refused; the panel's centre is in the lower half, so up by 164
    // follows and puts it at (1572, 768).
    if (tryTake(up <= down ? moved(0, -up) : moved(0, down)))
        return;
    if (centre.y() <= screen.center().y() && tryTake(moved(0, down)))
        return;
    if (tryTake(moved(0, -up)))
        return;
    // Sideways moves are tried only when no vertical one fitted.
    if (tryTake(left <= right ? moved(-left, 0) : moved(right, 0)))
        return;
    if (screen.center().x() > centre.x() && tryTake(moved(right, 0)))
        return;
    // If this fails too, the panel stays where it is, overlapping the area.
    tryTake(moved(-left, 0));
}
