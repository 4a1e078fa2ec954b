/*
 * Attaches the shared context and the undo names of option sections to widgets as dynamic
 * properties and finds them again by walking up the parents. Edits build on that lookup:
 * performEdit() names a finished write, while the gesture keeps a step open from begin() to end().
 * Both find manager and name through the control, so it has to be, or sit below, the widget that
 * carries them.
 */
#include "SVOptionsContext.h"

#include "SVAuthoringSlideshowController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVideoObjectsController.h"
#include "document/SVDocument.h"
#include "model/SVModelObject.h"
#include "platform/foundation/UndoManager.h"

#include <QVariant>
#include <QWidget>

namespace {

using ContextPointer = std::shared_ptr<const SVOptionsContext>;

constexpr const char *contextProperty = "_sv_optionsContext";
constexpr const char *undoNameProperty = "_sv_optionsUndoName";

} // namespace

void SVOptionsContext::install(QWidget *widget, std::shared_ptr<const SVOptionsContext> context)
{
    // The property holds a shared pointer, so the widget keeps the context alive; installing again
    // replaces it.
    if (widget)
        widget->setProperty(contextProperty, QVariant::fromValue(ContextPointer(std::move(context))));
}

void SVOptionsContext::installForObject(QWidget *widget, const SVModelObject &object)
{
    // Installed even when the object has no document: the empty context then hides one further up,
    // so edits here do not reach that one's undo manager.
    auto context = std::make_shared<SVOptionsContext>();
    if (const auto document = object.document())
        context->undoManager = document->sharedUndoManager();
    install(widget, std::move(context));
}

std::shared_ptr<const SVOptionsContext> SVOptionsContext::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(contextProperty);
        if (value.canConvert<ContextPointer>()) {
            // A null context counts as not installed, and the search goes on with the parent.
            if (auto context = value.value<ContextPointer>())
                return context;
        }
    }
    return nullptr;
}

std::shared_ptr<platform::UndoManager> SVOptionsContext::undoManagerOf(const QWidget *widget)
{
    const auto context = of(widget);
    // The nearest context decides alone: if its manager is gone, no ancestor is asked.
    return context ? context->undoManager.lock() : nullptr;
}

void SVOptionsContext::setUndoName(QWidget *widget, const QString &name)
{
    if (widget)
        widget->setProperty(undoNameProperty, name);
}

QString SVOptionsContext::undoNameOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(undoNameProperty);
        // An empty string is still a valid value, so a widget given one hides the names above it.
        if (value.isValid())
            return value.toString();
    }
    return {};
}

void SVOptionsContext::useControllersOf(const std::shared_ptr<SVAuthoringSlideshowController> &controller)
{
    authoringController = controller;
    if (!controller)
        return;
    slideObjectsController = controller->slideObjectsController();
    transitionObjectsController = controller->transitionObjectsController();
    imageObjectsController = controller->imageObjectsController();
    mapObjectsController = controller->mapObjectsController();
    textObjectsController = controller->textObjectsController();
    videoObjectsController = controller->videoObjectsController();
    audioObjectsController = controller->audioObjectsController();
}

std::shared_ptr<SVSlideshowController> SVOptionsContext::slideshowController() const
{
    // Locking gives the caller shared ownership of the authoring controller, seen through its
    // base.
    return authoringController.lock();
}

std::shared_ptr<SVSlideshowEditingCommands> SVOptionsContext::editingCommands() const
{
    return authoringController.lock();
}

std::shared_ptr<SVSlideshowSmartGroupCommands> SVOptionsContext::smartGroupCommands() const
{
    return authoringController.lock();
}

std::shared_ptr<SVSlideshowTextFormattingCommands> SVOptionsContext::textFormattingCommands() const
{
    return authoringController.lock();
}

bool SVOptionsContext::listsPseudo3D(const QWidget *widget)
{
    const auto context = of(widget);
    // The function is tested before the call because calling an empty std::function throws.
    return context && context->showsPseudo3D && context->showsPseudo3D();
}

void SVOptionsContext::performEdit(const QWidget *control, const std::function<void()> &onBegan,
                                   const std::function<void()> &write, const std::function<void()> &onEnded)
{
    if (onBegan)
        onBegan();
    if (write)
        write();
    // Looked up after the write, so the write must not destroy the control. This names a step but
    // opens none.
    if (const auto undo = undoManagerOf(control))
        undo->setActionName(undoNameOf(control));
    if (onEnded)
        onEnded();
}

void SVOptionsEditGesture::begin(const QWidget *control, const std::function<void()> &onBegan)
{
    // A begin() during a running gesture is dropped together with its onBegan, so one gesture
    // stays one step.
    if (m_undo)
        return;
    m_undo.emplace(SVOptionsContext::undoManagerOf(control));
    m_undo->begin();
    if (onBegan)
        onBegan();
}

void SVOptionsEditGesture::end(const QWidget *control, const std::function<void()> &onEnded)
{
    if (!m_undo)
        return;
    // Runs before the commit so that changes made by onEnded still fall into the step. The name is
    // looked up after it, not at begin().
    if (onEnded)
        onEnded();
    m_undo->commit(SVOptionsContext::undoNameOf(control));
    m_undo.reset();
}
