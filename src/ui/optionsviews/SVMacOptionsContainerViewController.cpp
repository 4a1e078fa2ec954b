/*
 * Hosts the options view in a tab and opens the sections that match the selection. Each showing by
 * the program leads through ShowWatcher to viewWillAppear(), which registers the transitions'
 * property controllers, builds the hosting view if there is none, and then sets the expansion
 * flags and renews the observers. That order matters, since installView() fetches the "duration"
 * controller registered just before. The flags and the disabled state live in m_state, which the
 * hosting view is built on. documentWillClose() takes the view and the observers down again.
 */
#include "SVMacOptionsContainerViewController.h"

#include "HVColorFavorites.h"
#include "SVColorPickerConfig.h"
#include "SVMacOptionsView.h"
#include "SVOptionsContext.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVideoObjectsController.h"
#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QEvent>
#include <QVBoxLayout>
#include <chrono>

// Calls viewWillAppear() when the controller's view is shown by the program (not when the window system
// shows it again, as after a minimised window comes back).
class SVMacOptionsContainerViewController::ShowWatcher : public QObject {
public:
    // The watcher belongs to the view, so it holds the controller weakly: it neither keeps it
    // alive nor calls it once it is gone.
    ShowWatcher(QObject *parent, std::weak_ptr<platform::ViewController> owner)
        : QObject(parent), m_owner(std::move(owner))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            // The static cast is valid because loadView() passes the weak pointer of this very
            // class.
            if (const auto owner = std::static_pointer_cast<SVMacOptionsContainerViewController>(m_owner.lock()))
                owner->viewWillAppear();
        }
        // QObject's filter returns false, so the view still gets its show event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::weak_ptr<platform::ViewController> m_owner;
};

namespace {

using Flag = SVMacOptionsContainerViewControllerState::Flag;

// One kind of selection that auto-expansion follows: its name in the coalescing identifier, its flag and its
// selection controller.
struct ExpansionKind {
    // Becomes the end of the coalescing identifier, so it must differ from kind to kind.
    const char *name;
    Flag flag;
    // A plain function pointer, so the lambdas in the table can capture nothing; the slideshow
    // controller is handed in instead. The result may be null, and both loops over the table allow
    // for that.
    std::shared_ptr<HVSelectionController> (*controller)(const SVAuthoringSlideshowController &);
};

// In the order in which the flags are set and the observers added.
const std::array<ExpansionKind, 7> &expansionKinds()
{
    // The size is written out, so a new kind needs a larger number too; a number larger than the
    // rows would leave an entry with a null function that the loops would call.
    static const std::array<ExpansionKind, 7> kinds{{
        {"slide", Flag::isSlideExpanded,
         [](const SVAuthoringSlideshowController &c) -> std::shared_ptr<HVSelectionController> {
             return c.slideObjectsController();
         }},
        {"transition", Flag::isTransitionExpanded,
         [](const SVAuthoringSlideshowController &c) -> std::shared_ptr<HVSelectionController> {
             return c.transitionObjectsController();
         }},
        {"image", Flag::isImageExpanded,
         [](const SVAuthoringSlideshowController &c) -> std::shared_ptr<HVSelectionController> {
             return c.imageObjectsController();
         }},
        {"video", Flag::isVideoExpanded,
         [](const SVAuthoringSlideshowController &c) -> std::shared_ptr<HVSelectionController> {
             return c.videoObjectsController();
         }},
        {"text", Flag::isTextExpanded,
         [](const SVAuthoringSlideshowController &c) -> std::shared_ptr<HVSelectionController> {
             return c.textObjectsController();
         }},
        {"map", Flag::isMapExpanded,
         [](const SVAuthoringSlideshowController &c) -> std::shared_ptr<HVSelectionController> {
             return c.mapObjectsController();
         }},
        {"audio", Flag::isAudioExpanded,
         [](const SVAuthoringSlideshowController &c) -> std::shared_ptr<HVSelectionController> {
             return c.audioObjectsController();
         }},
    }};
    return kinds;
}

// A property controller over the transition selection's values at the key, the selection held weakly.
template <class Value>
std::shared_ptr<SVPropertyController<Value>>
transitionProperty(const std::shared_ptr<SVTransitionObjectsController> &selection, const QString &key)
{
    // The selection keeps this property controller, so a strong pointer back to the selection
    // would make a cycle that frees neither. The binding is asked for anew each time the function
    // runs.
    return std::make_shared<SVPropertyController<Value>>(
        [weak = std::weak_ptr<SVTransitionObjectsController>(selection), key] {
            if (const auto held = weak.lock())
                return held->template binding<Value>(key);
            // Once the selection is gone, reading gives an empty list and writing does nothing, so
            // a view that still holds the property controller can go on using it.
            return platform::Binding<std::vector<Value>>([] { return std::vector<Value>{}; }, [](const auto &) {});
        });
}

template <class Value>
void registerTransitionProperty(const std::shared_ptr<SVTransitionObjectsController> &selection, const QString &key,
                                bool announcesSelection)
{
    selection->setPropertyController<Value>(
        transitionProperty<Value>(selection, key), key,
        [announcesSelection](SVModelObjectsController &owner, SVPropertyController<Value> &property) {
            // The selection's own announcement is switched off; the lock and the type still change every
            // view of the selection, so they announce on its behalf.
            if (announcesSelection)
                owner.platform::Object::publishObjectWillChange();
            // Sent for every key. A change of "angle" thus reaches only those who watch its own
            // property controller, while a change of "type" is announced by the selection as well.
            property.willChange();
        });
}

} // namespace

// A key added here also needs its value type chosen in registerTransitionPropertyControllers(),
// where a key that is not named is taken for a double.
const QStringList &SVMacOptionsContainerViewController::transitionPropertyKeys()
{
    static const QStringList keys{"locked",   "type",          "duration",       "angle",
                                  "softness", "amount",        "direction",      "option",
                                  "color",    "pageCurlAngle", "pageCurlShadow", "pageCurlBacksideColor"};
    return keys;
}

// For "image" this gives "SVMacOptionsContainerViewController.autoExpand.image". With an
// identifier per kind, a pending update for images is not merged with one for texts.
QString SVMacOptionsContainerViewController::autoExpandIdentifier(const QString &kind)
{
    return QStringLiteral("SVMacOptionsContainerViewController.autoExpand.") + kind;
}

SVMacOptionsContainerViewController::SVMacOptionsContainerViewController() = default;

SVMacOptionsContainerViewController::~SVMacOptionsContainerViewController() = default;

QWidget *SVMacOptionsContainerViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacOptionsContainerViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The watcher is a child of the view and is deleted with it. weak_from_this() is empty until a
    // shared pointer owns the controller, so this could not be done in the constructor.
    view->installEventFilter(new ShowWatcher(view, weak_from_this()));
    return view;
}

void SVMacOptionsContainerViewController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Locked before m_document is overwritten: with a null document this is the only way left to
    // reach the one the controller has to be removed from.
    const auto before = m_document.lock();
    m_document = document;
    if (document) {
        document->addController(std::dynamic_pointer_cast<SVControllerProtocol>(shared_from_this()));
    } else if (before) {
        before->removeController(*this);
    }
}

void SVMacOptionsContainerViewController::setMode(SVControllerMode mode)
{
    m_mode = mode;
    // Every mode other than playback enables the options again.
    m_state->setIsDisabled(mode == SVControllerMode::playback);
}

void SVMacOptionsContainerViewController::setIsClosing(bool closing)
{
    m_isClosing = closing;
    m_state->setIsDisabled(true);
}

void SVMacOptionsContainerViewController::documentWillClose()
{
    m_state->setIsDisabled(true);
    // The cleanup handler from installView() may call cleanupView() a second time through
    // m_handlers below; it then finds no hosting view and changes nothing.
    cleanupView();
    // Besides ending the observation, the empty list tells updates still waiting in the main queue
    // to leave the state alone.
    m_observers.clear();
    m_handlers.cleanup();
}

void SVMacOptionsContainerViewController::viewWillAppear()
{
    // A closing document gets no new view and no new observers.
    if (m_isClosing)
        return;
    optimizeTransitionOptions();
    installView();
    setupAutoExpand();
}

void SVMacOptionsContainerViewController::installView()
{
    // The view and its context are built once and kept over later showings. Each early return
    // below leaves m_hostingView empty, so the next showing tries again.
    if (m_hostingView)
        return;
    const auto document = std::dynamic_pointer_cast<SVAuthoringDocument>(m_document.lock());
    if (!document)
        return;
    const auto settings = document->settings();
    if (!settings)
        return;
    const auto controller = authoringSlideshowController(*document);
    if (!controller)
        return;
    const auto transitions = controller->transitionObjectsController();

    auto context = std::make_shared<SVOptionsContext>();
    context->undoManager = document->sharedUndoManager();
    context->modifierKeys = &HVModifierKeys::shared();
    context->colorPickerConfig = &SVColorPickerConfig::shared();
    context->colorFavorites = &HVColorFavorites::shared();
    context->settings = settings;
    context->useControllersOf(controller);
    // Asked for as double, the type under which "duration" was registered; without transitions the
    // context's field stays as it was created.
    if (transitions)
        context->transitionDurationController = transitions->propertyController<double>(QStringLiteral("duration"));
    context->mediaFileActions = m_mediaFileActions;
    context->showsPseudo3D = m_showsPseudo3D;
    context->windowActions = m_windowActions;

    auto *hosting = new SVMacOptionsView(m_state);
    hosting->setObjectName(QStringLiteral("SVMacOptionsView"));
    // Installed before the view joins the tab, because the groups inside look the context up when
    // they are shown or refreshed. The context is moved away here, so its fields must be filled in
    // above.
    SVOptionsContext::install(hosting, std::move(context));
    // The hosting view fills the tab.
    view()->layout()->addWidget(hosting);
    m_hostingView = hosting;
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    // The handler is stored in this controller's own m_handlers, so a strong pointer in it would
    // keep the controller alive through itself.
    m_handlers.registerCleanup(weak, [weak] {
        if (const auto owner = std::static_pointer_cast<SVMacOptionsContainerViewController>(weak.lock()))
            owner->cleanupView();
    });
}

void SVMacOptionsContainerViewController::cleanupView()
{
    if (SVMacOptionsView *hosting = m_hostingView.data()) {
        // Hidden and taken out of the tab at once, but deleted only from the event loop, so the
        // call may come from code of the view that is still running. Clearing the pointer
        // afterwards lets installView() build a new view.
        hosting->hide();
        hosting->setParent(nullptr);
        hosting->deleteLater();
    }
    m_hostingView.clear();
}

void SVMacOptionsContainerViewController::setupAutoExpand()
{
    const auto document = m_document.lock();
    const auto controller = document ? authoringSlideshowController(*document) : nullptr;
    if (!controller)
        return;
    for (const ExpansionKind &kind : expansionKinds()) {
        const auto selection = kind.controller(*controller);
        // Set on every showing, whatever the user had opened or closed: with only an image
        // selected, the image section opens and the other six close. A missing selection
        // controller counts as no selection.
        m_state->setValue(kind.flag, selection && selection->hasSelection());
    }
    // Each showing of the tab replaces the observers of the one before, so that there are never more than
    // seven, whatever the number of showings.
    m_observers.clear();
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    for (const ExpansionKind &kind : expansionKinds()) {
        const auto selection = kind.controller(*controller);
        if (!selection)
            continue;
        const QString identifier = autoExpandIdentifier(QString::fromLatin1(kind.name));
        const Flag flag = kind.flag;
        // The block holds the selection strongly, so the observed object stays alive as long as
        // its observer does, and the controller weakly, as the controller owns the observers.
        m_observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, selection.get(),
            [weak, selection, identifier, flag](const platform::Notification &) {
                // Changes that follow each other closely lead to one update. If an image is
                // deselected and another selected in the same go, the flag is set once, from the
                // selection at the time the update runs, and the section need not close in
                // between.
                platform::DispatchQueue::main().coalesce(
                    identifier, std::chrono::milliseconds(0), [weak, selection, flag] {
                        const auto owner = std::static_pointer_cast<SVMacOptionsContainerViewController>(weak.lock());
                        // The update runs later than the change, so the controller may be gone or
                        // its observers cleared by then, as when the document closes.
                        if (owner && !owner->m_observers.empty())
                            owner->m_state->setValue(flag, selection->hasSelection());
                    });
            }));
    }
}

void SVMacOptionsContainerViewController::optimizeTransitionOptions()
{
    const auto document = m_document.lock();
    const auto controller = document ? authoringSlideshowController(*document) : nullptr;
    // Without a document or slideshow controller null is passed on, and the method returns without
    // doing anything.
    registerTransitionPropertyControllers(controller ? controller->transitionObjectsController() : nullptr);
}

void SVMacOptionsContainerViewController::registerTransitionPropertyControllers(
    const std::shared_ptr<SVTransitionObjectsController> &transitions)
{
    if (!transitions)
        return;
    // With the selection's own announcement off, a change of one value no longer redraws every
    // view of the selection. The property controllers registered below announce instead, so each
    // key whose changes should show needs one.
    transitions->setShouldPublishObjectWillChange(false);
    for (const QString &key : transitionPropertyKeys()) {
        const bool announcesSelection = key == QLatin1String("locked") || key == QLatin1String("type");
        // The value type is a template argument and has to be fixed in the code, hence a branch
        // for each type. "duration" matches none of the names and ends in the last branch as
        // double; "pageCurlBacksideColor" is a colour, while "pageCurlShadow" is a double as well.
        if (key == QLatin1String("locked"))
            registerTransitionProperty<bool>(transitions, key, announcesSelection);
        else if (key == QLatin1String("type") || key == QLatin1String("direction") || key == QLatin1String("option"))
            registerTransitionProperty<qint64>(transitions, key, announcesSelection);
        else if (key == QLatin1String("color") || key == QLatin1String("pageCurlBacksideColor"))
            registerTransitionProperty<std::shared_ptr<SVColor>>(transitions, key, announcesSelection);
        else
            registerTransitionProperty<double>(transitions, key, announcesSelection);
    }
}
