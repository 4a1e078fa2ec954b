/*
 * Edits a text layer in place on the stage. beginEditing lays an editor widget over the layer,
 * hides the drawn layer and takes a copy of the text as a baseline; endEditing undoes all of that.
 * Typing reaches the text object late: changes are gathered into a delayed commit, which compares
 * the view with the baseline and writes any difference as one undo step. Leaving the editor or
 * undoing writes waiting typing at once, so the commit must run while the view and the text object
 * are still set. Callbacks that can outlive an edit hold the controller weakly and check the
 * editing state again when they run.
 */
#include "SVMacAuthoringStageViewController.h"

#include "SVMacAuthoringStageView.h"
#include "SVMacAuthoringTextControlPoint.h"
#include "SVMacAuthoringTextFrameView.h"
#include "SVMacAuthoringTextView.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowSmartGroupCommands.h"
#include "SVSlideshowTextFormattingCommands.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "editingrenderers/SVAuthoringStageRenderer.h"
#include "effects/SVBackgroundEffectObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "gpustage/SVTextureTileCache.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "tokens/SVTextTokenObserver.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGesture.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QTextCursor>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

QString localized(const QString &key)
{
    return platform::Localization::shared().localized(key, QStringLiteral("SVMacAuthoringStageViewController"),
                                                      QStringLiteral("-custom"));
}

// Names the delayed commit, together with the address of m_pendingTextActionName as its owner.
// Cancelling goes by that owner address alone, so scheduling and cancelling must use the same
// member.
const QString commitKey = QStringLiteral("coalescedUpdateTextObject()");

// Each word with an upper-case first letter and the rest in lower case.
QString capitalized(const QString &text)
{
    // Empty parts are kept by split and skipped in the loop, so repeated spaces survive the join.
    QStringList words = text.split(u' ');
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

// The photographer a stock photo's file name gives, none for other names.
std::optional<QString> stockPhotoCredit(QString name)
{
    // The name is a by-value parameter because remove changes it in place. For example,
    // "first-last-x1-unsplash.jpg" splits into four parts and gives "First Last"; with fewer than
    // three parts no name can be told from the rest.
    if (name.contains(QStringLiteral("unsplash"))) {
        const QStringList parts = name.remove(QStringLiteral(".jpg")).split(u'-');
        if (parts.size() < 3)
            return std::nullopt;
        return capitalized(parts[0]) + u' ' + capitalized(parts[1]);
    }
    // Here the site's name comes first. "pexels-first-last-123.jpg" has four parts and gives
    // "First Last", while "pexels-first-123.jpg" has three and gives "First".
    if (name.contains(QStringLiteral("pexels"))) {
        const QStringList parts = name.remove(QStringLiteral(".jpg")).split(u'-');
        if (parts.size() < 2)
            return std::nullopt;
        if (parts.size() == 4)
            return capitalized(parts[1]) + u' ' + capitalized(parts[2]);
        return capitalized(parts[1]);
    }
    return std::nullopt;
}

// Prefers the file the media was first taken from and falls back to the URL recorded with the
// working file. Layers that are not media, or that have neither, give no name.
std::optional<QString> fileNameOf(const SVVisualObject &layer)
{
    const auto *media = dynamic_cast<const SVMediaObject *>(&layer);
    if (!media)
        return std::nullopt;
    if (const auto &original = media->originalFileRef())
        if (const auto path = original->path(); path && !path->isEmpty())
            return QFileInfo(*path).fileName();
    if (const auto &working = media->workingFileRef())
        if (const auto url = working->originalURL())
            return url->fileName();
    return std::nullopt;
}

} // namespace

// One handler shared by all stages, not one per controller. Callers assign through the returned
// reference; it starts empty, so it is tested before each call.
std::function<void()> &SVMacAuthoringStageViewController::willBeginTextEditingHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void()> &SVMacAuthoringStageViewController::didEndTextEditingHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The text view pointer is the single sign of a running edit. endEditing clears it before it calls
// the end handler, so that handler already sees false.
bool SVMacAuthoringStageViewController::isEditing() const
{
    return m_editingTextView != nullptr;
}

bool SVMacAuthoringStageViewController::canInsertPlaceholder() const
{
    return isEditing();
}

// Compares the texts instead of using the uncommitted flag, so typing a letter and deleting it
// again counts as no change.
bool SVMacAuthoringStageViewController::hasTextEditingChanges() const
{
    return m_editingTextView && m_editingTextObject && m_editingTextView->textStorage() != m_editingTextBaseline;
}

SVMacAuthoringTextView *SVMacAuthoringStageViewController::editingTextView() const
{
    return m_editingTextView;
}

SVMacAuthoringTransformView *SVMacAuthoringStageViewController::editingTransformView() const
{
    return m_editingTransformView;
}

// Opens the editor for one text at the current keyframe. All refusals come before any state is
// touched, so a call that cannot start leaves a running edit as it was. Callers learn the result
// from isEditing().
void SVMacAuthoringStageViewController::beginEditing(const std::shared_ptr<SVTextObject> &textObject,
                                                     const std::shared_ptr<SVLayerRendererProtocol> &layerRenderer)
{
    const auto formatting = slideshowCommands<SVSlideshowTextFormattingCommands>(document().get());
    if (!formatting || !textObject || !viewIfLoaded())
        return;
    const auto transform = textObject->objectInTransformsAtIndex(m_keyframeIndex);
    if (!transform)
        return;
    // One edit at a time on a stage.
    if (isEditing())
        endEditing();
    // Set only after a former edit has ended, since endEditing writes to and then clears these
    // same members.
    m_editingTextObject = textObject;
    m_editingLayerRenderer = layerRenderer;
    m_hasUncommitedTextEditingChanges = false;
    m_pendingTextActionName.clear();
    // The order matters: the text view's carrier goes into the transform view, and the frame and
    // both handles are made as children of that carrier.
    addTransformView();
    addTextView(textObject);
    formatting->routeTextFormatting(m_editingTextView->formattingView());
    addFrameView();
    // The factor's sign turns an outward drag into growth on either side. Moving the left handle
    // 10 units to the left changes the width by -2 * -10 = 20; the right handle gets the same from
    // 2 * 10.
    addControlPoint(QPointF(0.0, 0.5), -2.0);
    addControlPoint(QPointF(1.0, 0.5), 2.0);
    updateTransformView();
    m_editingTextView->resizeSubviews();

    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    m_textEditingObservers.push_back(transform->objectWillChange().sink([weakSelf] {
        // Announced before the change: the new placement is read on the next turn.
        platform::DispatchQueue::main().async([weakSelf] {
            const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
            if (!self)
                return;
            // The edit may have ended before this turn came. updateTransformView returns by itself
            // when no text is being edited, so only the text view needs a check here.
            self->updateTransformView();
            if (self->m_editingTextView)
                self->m_editingTextView->resizeSubviews();
        });
    }));
    observeTextEditingSelection();

    // The editor now shows the text, so the drawn layer is hidden until endEditing shows it again.
    // A renderer without the mixin, or a null one, is left alone.
    if (auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(layerRenderer.get()))
        mixin->setHidden(true);
    SVAuthoringStageRenderer::redraw(m_stageView);
    // The cache is shared, so this reaches beyond this stage. Each successful start must be
    // matched by an endEditing, which turns it on again.
    SVTextureTileCache::shared().setEnabled(false);
    if (const auto &handler = willBeginTextEditingHandler())
        handler();
}

// Qt marks the Enter key of the number pad with KeypadModifier, so that modifier is ignored.
// Return with Shift, Control or another modifier does not count.
bool SVMacAuthoringStageViewController::isEditTextKey(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Starts editing the container's target object if it is an unlocked text in authoring mode.
// Returns true only when an editor has really opened, so a caller can pass the key on otherwise.
bool SVMacAuthoringStageViewController::beginEditingTargetText()
{
    const auto container = containerViewController();
    if (!container || isEditing() || mode() != SVControllerMode::authoring)
        return false;
    const auto text = std::dynamic_pointer_cast<SVTextObject>(container->targetVisualObject());
    if (!text || text->locked())
        return false;
    for (const auto &entry : layerRenderers()) {
        // An entry without the mixin is passed over, because its layer could not be hidden beneath
        // the editor.
        if (entry.layer.lock() != text || !entry.mixin())
            continue;
        beginEditing(text, entry.renderer);
        // beginEditing can refuse without saying so, for instance when the text has no transform
        // at this keyframe.
        if (!isEditing())
            return false;
        if (const auto show = windowActions().showOptionsSidebar)
            show();
        return true;
    }
    return false;
}

void SVMacAuthoringStageViewController::addTransformView()
{
    auto *transformView = new SVMacAuthoringTransformView(viewIfLoaded());
    // Presses next to the text go on to the stage beneath.
    transformView->setViewBeneath(m_stageView.get());
    m_editingTransformView = transformView;
}

void SVMacAuthoringStageViewController::addTextView(const std::shared_ptr<SVTextObject> &textObject)
{
    // The carrier is the common parent of the text view, the frame and the handles, so placing the
    // transform view's content moves them together.
    auto *carrier = new QWidget;
    carrier->setObjectName(QStringLiteral("SVMacAuthoringTextView.carrier"));
    carrier->setAttribute(Qt::WA_TranslucentBackground);
    carrier->setStyleSheet(QStringLiteral("QWidget#SVMacAuthoringTextView\\.carrier { background: transparent; }"));
    auto *textView = new SVMacAuthoringTextView(carrier);
    textView->setTextObject(textObject);
    m_editingTextView = textView;
    m_editingTransformView->setContent(carrier);

    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // The handlers are stored in the view and take the controller weakly, so they do not keep it
    // alive; once it is gone they do nothing.
    const auto self = [weakSelf] {
        return std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
    };
    textView->endEditingHandler = [self] {
        if (const auto stage = self())
            stage->endEditing();
    };
    textView->textDidChangeHandler = [self] {
        if (const auto stage = self())
            stage->textDidChange();
    };
    textView->selectionDidChangeHandler = [self] {
        if (const auto stage = self())
            stage->textViewDidChangeSelection();
    };
    textView->didEndEditingHandler = [self] {
        if (const auto stage = self())
            stage->textDidEndEditing();
    };
    // Undo takes typing back only once it is a step of its own.
    textView->willUndoOrRedoHandler = [self] {
        if (const auto stage = self())
            stage->textDidEndEditing();
    };
    // What undo put into the view is the text object's text: no change to write back.
    textView->didReloadTextHandler = [self] {
        if (const auto stage = self(); stage && stage->m_editingTextView)
            stage->m_editingTextBaseline = stage->m_editingTextView->textStorage();
    };

    // Inset and size are set before the text, and layout is forced only after all three, so it
    // works from the final values.
    textView->setTextContainerInset(textObject->effectiveTextInset());
    const QSizeF size = textObject->logicalSize();
    textView->setFrameSize(size);
    textView->setTextStorage(textObject->text().value_or(SVAttributedString()));
    // As the view holds it: what was there is never written back as a change.
    m_editingTextBaseline = textView->textStorage();
    textView->forceTextLayout();
    textView->updateLayout();
    textView->selectAll();
    m_editingTransformView->show();
    m_editingTransformView->raise();
    // The double click left the window system's keyboard with the stage's own window: the editor's window
    // takes it.
    textView->takeKeyboardFocus();
    if (QWindow *window = m_editingTransformView->windowHandle())
        window->requestActivate();
}

void SVMacAuthoringStageViewController::addFrameView()
{
    if (m_editingTextView)
        new SVMacAuthoringTextFrameView(m_editingTextView->parentWidget());
}

// Puts one resize handle on the carrier. The anchor is a fraction of the text view's size, and the
// factor is passed on to the width gesture.
void SVMacAuthoringStageViewController::addControlPoint(const QPointF &anchor, double factor)
{
    if (!m_editingTextView || !m_editingTextObject)
        return;
    auto *point = new SVMacAuthoringTextControlPoint(m_editingTextView->parentWidget());
    point->setSuperviewAnchor(anchor);
    point->setGesture(resizeTextWidthMouseGesture(m_editingTextObject, factor));
    point->show();
}

// Moves the editor to where the stage shows the text at this keyframe. The transform's zoom is
// multiplied by the stage's scale: a zoom of 1.5 on a stage shown at 0.5 gives 0.75. It also runs
// from delayed callbacks, hence the checks on all it uses.
void SVMacAuthoringStageViewController::updateTransformView()
{
    const auto document = this->document();
    if (!m_editingTextObject || !document || !document->settings() || !m_editingTransformView)
        return;
    const auto transform = m_editingTextObject->objectInTransformsAtIndex(m_keyframeIndex);
    if (!transform)
        return;
    const double scale = stageScaleFactor();
    m_editingTransformView->setPlacement(viewPoint(QPointF(transform->x(), transform->y())), transform->zoom() * scale,
                                         transform->rotation());
}

// Writes what is waiting, takes the editor down and shows the layer again. Several sources can end
// an edit, such as the view, the selection or a new edit; the first check makes a second call
// harmless.
void SVMacAuthoringStageViewController::endEditing()
{
    if (!m_editingTextView)
        return;
    // The waiting commit is cancelled first because its work is done directly below; it would
    // otherwise still fire after the editor is gone.
    platform::cancelAllDelayedPerforms(&m_pendingTextActionName);
    const auto formatting = slideshowCommands<SVSlideshowTextFormattingCommands>(document().get());
    // Pending typing is written at once; an edit that changed nothing leaves the document untouched.
    if (formatting && m_editingTextObject)
        coalescedUpdateTextObject();
    // Formatting commands must stop going to the text view before that view is hidden and deleted.
    if (formatting)
        formatting->routeTextFormatting(nullptr);
    m_textEditingObservers.clear();
    m_textEditingSelectionObserver.reset();
    // Later: the end may come from a key or a press inside the editor.
    if (QPointer<SVMacAuthoringTransformView> transformView = m_editingTransformView) {
        transformView->hide();
        transformView->deleteLater();
    }
    m_editingTextView = nullptr;
    m_editingTransformView = nullptr;
    m_editingTextObject.reset();
    m_hasUncommitedTextEditingChanges = false;
    m_pendingTextActionName.clear();
    // The renderer is held weakly and may have been replaced or freed meanwhile. The cast of a
    // null pointer gives null, so nothing is shown again in that case.
    if (auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(m_editingLayerRenderer.lock().get()))
        mixin->setHidden(false);
    SVAuthoringStageRenderer::redraw(m_stageView);
    SVTextureTileCache::shared().setEnabled(true);
    if (const auto &handler = didEndTextEditingHandler())
        handler();
}

// Ends the edit once the edited text is no longer among the selected objects. Selecting further
// objects along with it keeps the editor open.
void SVMacAuthoringStageViewController::observeTextEditingSelection()
{
    const auto document = this->document();
    const auto controller = document ? document->slideshowController() : nullptr;
    const auto &layers = controller ? controller->visualObjectsController() : nullptr;
    if (!layers || !m_editingTextObject)
        return;
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    // Only notifications sent by this document's own selection are wanted. The sender is passed as
    // its HVSelectionController base, the class the notification belongs to.
    m_textEditingSelectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
        HVSelectionController::selectionDidChangeNotification, static_cast<const HVSelectionController *>(layers.get()),
        [weakSelf](const auto &) {
            // Later: the selection may change in the middle of a command that still needs the editor.
            platform::DispatchQueue::main().async([weakSelf] {
                const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
                const auto document = self ? self->document() : nullptr;
                const auto controller = document ? document->slideshowController() : nullptr;
                // Everything is looked up again here, since the edit or the document may have gone
                // between the notification and this turn.
                if (!controller || !self->m_editingTextObject || !controller->visualObjectsController())
                    return;
                const auto selected = controller->visualObjectsController()->selectedObjects();
                const platform::Object *edited = self->m_editingTextObject.get();
                // Objects are compared by address. With an empty selection none_of is true, so
                // clearing the selection ends the edit too.
                if (std::none_of(selected.begin(), selected.end(),
                                 [edited](const auto &object) { return object.get() == edited; }))
                    self->endEditing();
            });
        });
}

// ---- Text delegate ----

void SVMacAuthoringStageViewController::textDidChange()
{
    if (!m_editingTextView)
        return;
    // The layout follows each change at once, while the text object gets the text only with the
    // delayed commit.
    m_editingTextView->updateLayout();
    m_hasUncommitedTextEditingChanges = true;
    updateTextObject();
}

void SVMacAuthoringStageViewController::updateTextObject()
{
    platform::logGeneral().debug(QStringLiteral("SVMacAuthoringStageViewController.updateTextObject()"));
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    platform::performCoalesced(&m_pendingTextActionName, commitKey, textCommitDelay, [weakSelf] {
        if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock()))
            self->coalescedUpdateTextObject();
    });
}

// Commits waiting typing now instead of after the delay, and leaves the editor open. It serves
// both the view's loss of editing and the moment before undo or redo, and does nothing when no
// typing is waiting.
void SVMacAuthoringStageViewController::textDidEndEditing()
{
    if (!m_hasUncommitedTextEditingChanges)
        return;
    platform::cancelAllDelayedPerforms(&m_pendingTextActionName);
    coalescedUpdateTextObject();
}

void SVMacAuthoringStageViewController::textViewDidChangeSelection()
{
    const auto document = this->document();
    const auto controller = document ? document->slideshowController() : nullptr;
    if (!controller)
        return;
    // The block holds the slideshow controller weakly, so a document closed within the 100 ms is
    // not kept alive by it.
    const std::weak_ptr<SVSlideshowController> weakController = controller;
    // The formatting controls follow the selection, not every step of a drag over the text.
    platform::DispatchQueue::main().coalesce(QStringLiteral("textViewDidChangeSelection"),
                                             std::chrono::milliseconds(100), [weakController] {
                                                 if (const auto controller = weakController.lock())
                                                     controller->publishObjectWillChange();
                                             });
}

// Writes the view's text to the text object if it differs from the baseline. It is called by the
// delayed commit, by textDidEndEditing and by endEditing, and does nothing once the editor is
// gone.
void SVMacAuthoringStageViewController::coalescedUpdateTextObject()
{
    if (!m_editingTextObject || !m_editingTextView)
        return;
    platform::logGeneral().debug(QStringLiteral("SVMacAuthoringStageViewController.coalescedUpdateTextObject()"));
    const SVAttributedString text = m_editingTextView->textStorage();
    const bool empty = m_editingTextView->isTextStorageEmpty();
    const QString actionName =
        localized(m_pendingTextActionName.isEmpty() ? QStringLiteral("Edit Text") : m_pendingTextActionName);
    // Cleared before the comparison, so a commit that finds no change does not leave its action
    // name to the next one. The name in use was copied above.
    m_hasUncommitedTextEditingChanges = false;
    m_pendingTextActionName.clear();
    if (text == m_editingTextBaseline)
        return;
    // Moved forward before writing, so a commit that follows from the write itself finds no
    // difference and stops.
    m_editingTextBaseline = text;
    // A shared copy keeps the object alive during the write, even if the write leads to the end of
    // the edit and the member is reset.
    const auto textObject = m_editingTextObject;
    const auto smartGroups = slideshowCommands<SVSlideshowSmartGroupCommands>(document().get());
    const auto write = [&] {
        // Without text a fixed width would leave an empty box of that width.
        if (empty)
            textObject->setWidth(0);
        textObject->setText(text);
        if (smartGroups)
            smartGroups->updateSmartGroupContentWithMasterVisualObject(textObject, false);
    };
    platform::UndoManager *undo = undoManager();
    // Without an undo manager the text is still written, only without an undo step.
    if (!undo) {
        write();
        return;
    }
    // The commit may come a turn after the typing: grouping by turn is off while it writes, and its group
    // closes however the writing ends.
    const bool groupsByEvent = undo->groupsByEvent();
    undo->setGroupsByEvent(false);
    try {
        // The guard lives inside the try block, so its group closes before the grouping setting is
        // put back, on a normal end as well as on an exception.
        const platform::UndoGroupGuard group(undo, actionName);
        write();
    } catch (...) {
        undo->setGroupsByEvent(groupsByEvent);
        throw;
    }
    undo->setGroupsByEvent(groupsByEvent);
}

// ---- Placeholders and credits ----

void SVMacAuthoringStageViewController::insertPlaceholder(const QString &key)
{
    if (!m_editingTextView)
        return;
    // An unknown key or an empty token leaves the text and the selection untouched.
    const SVTextTokenObserver::ClassInfo *info = SVTextTokenObserver::classNamed(key);
    if (!info)
        return;
    const QString token = info->localizedTokenString();
    if (token.isEmpty())
        return;
    QTextCursor cursor = m_editingTextView->textCursor();
    // Replacing the selection and inserting the token become a single edit in the text document.
    cursor.beginEditBlock();
    if (cursor.hasSelection()) {
        // The token takes the attributes of the text it replaces.
        QTextCursor first(m_editingTextView->document());
        // charFormat describes the character before the cursor, hence the + 1: for a selection
        // from 4 to 9 the cursor stands at 5 and gives the format of character 4, the first one
        // selected.
        first.setPosition(cursor.selectionStart() + 1);
        const QTextCharFormat format = first.charFormat();
        cursor.insertText(token, format);
    } else {
        cursor.insertText(token, m_editingTextView->currentCharFormat());
    }
    cursor.endEditBlock();
    // textCursor returns a copy, so the view moves its cursor behind the token only when the copy
    // is set back.
    m_editingTextView->setTextCursor(cursor);
    m_editingTextView->updateLayout();
    // The commit takes the view's whole text, so typing still waiting at this point joins the same
    // undo step under this name.
    m_pendingTextActionName = QStringLiteral("Insert Placeholder");
    updateTextObject();
}

void SVMacAuthoringStageViewController::insertImageCredits()
{
    if (!m_editingTextView)
        return;
    const QString credits = imageCredits();
    if (credits.isEmpty())
        return;
    QTextCursor cursor = m_editingTextView->textCursor();
    // Selected text is replaced by the credits. The empty check above means a document without
    // credits loses nothing here.
    cursor.insertText(credits, m_editingTextView->currentCharFormat());
    m_editingTextView->setTextCursor(cursor);
    m_editingTextView->updateLayout();
    m_pendingTextActionName = QStringLiteral("Insert Placeholder");
    updateTextObject();
}

// Builds the list by going through the slides and their layers in order. A credit is listed where
// it first appears: two photos by one photographer give one line.
QString SVMacAuthoringStageViewController::imageCredits() const
{
    const auto document = this->document();
    if (!document)
        return {};
    QString result;
    QSet<QString> seen;
    for (const auto &slide : document->slideObjects()) {
        if (!slide)
            continue;
        for (const auto &layer : slide->visualObjects()) {
            if (!layer || dynamic_cast<const SVTextObject *>(layer.get()) ||
                dynamic_cast<const SVMapObject *>(layer.get()))
                continue;
            const auto name = fileNameOf(*layer);
            const auto credit = name ? stockPhotoCredit(*name) : std::nullopt;
            if (!credit || seen.contains(*credit))
                continue;
            seen.insert(*credit);
            // Each credit ends with a line break, the last one included, so text after the
            // insertion starts on a new line.
            result += *credit + u'\n';
        }
    }
    return result;
}

// ---- Text width ----

std::optional<SVMacGesture>
SVMacAuthoringStageViewController::resizeTextWidthMouseGesture(const std::shared_ptr<SVTextObject> &textObject,
                                                               double factor)
{
    // No gesture exists without an open editor; the handle then gets an empty optional and ignores
    // the mouse.
    if (!m_editingTransformView || !m_editingTextView || !textObject)
        return std::nullopt;
    struct State {
        QPointF start;
        double startWidth = 0.0;
        // The undo step the press opened; the release closes it in the manager it was opened in.
        std::optional<platform::UndoGesture> undo;
    };
    // The three callbacks share this state. It is made anew for each gesture, so the two handles
    // do not mix their start values.
    const auto state = std::make_shared<State>();
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto self = [weakSelf] {
        return std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
    };
    SVMacGesture gesture;
    gesture.name = QStringLiteral("resizeTextWidthMouseGesture(for:factor:)");
    gesture.recognize = [textObject](const QSinglePointEvent &) { return !textObject->locked(); };
    gesture.onBegan = [self, state](const QSinglePointEvent &event) {
        const auto stage = self();
        if (!stage || !stage->m_editingTransformView || !stage->m_editingTextView)
            return;
        // Opened at the press, so that all the width changes of one drag are undone together.
        state->undo.emplace(stage->undoManager());
        state->undo->begin();
        // The pointer is taken in the layer's own units, so the drag distance can be added to the
        // width whatever the zoom or rotation.
        state->start = stage->m_editingTransformView->layerPointFromGlobal(event.globalPosition());
        state->startWidth = stage->m_editingTextView->frameSize().width();
    };
    gesture.onChanged = [self, state, textObject, factor](const QSinglePointEvent &event) {
        const auto stage = self();
        if (!stage || textObject->locked() || !stage->m_editingTransformView || !stage->m_editingTextView)
            return;
        const QPointF point = stage->m_editingTransformView->layerPointFromGlobal(event.globalPosition());
        // With a start width of 200 and the left handle's factor of -2, a pointer 10 units to the
        // left gives 200 + 20 = 220. Dragging it 100 units inward would give 0, which is held at
        // 32.
        const double width = std::max(32.0, state->startWidth + factor * (point.x() - state->start.x()));
        // Catches an infinite width. A NaN does not get this far: std::max compares it as not
        // greater and returns 32.
        if (!std::isfinite(width))
            return;
        textObject->setWidth(width);
        const double inset = textObject->effectiveTextInset().width();
        // The view's frame also covers the inset on both sides: a width of 220 with an inset of 8
        // makes a frame of 236. The height stays as it is.
        stage->resize(stage->m_editingTextView,
                      QSizeF(width + 2 * inset, stage->m_editingTextView->frameSize().height()));
    };
    gesture.onEnded = [self, state, textObject](const QSinglePointEvent &) {
        if (const auto stage = self())
            stage->performGestureCleanup(textObject, localized(QStringLiteral("Text Width")));
        // A moved-from optional still counts as filled, so it is reset by hand; a second release
        // then has nothing to commit. The commit comes after the cleanup so that its changes fall
        // within the same step, and it runs even if the stage is gone.
        std::optional<platform::UndoGesture> undo = std::move(state->undo);
        state->undo.reset();
        if (undo)
            undo->commit();
    };
    return gesture;
}

// Registers the old size before setting the new one. Undo calls this method again, which registers
// the opposite change and so provides redo.
void SVMacAuthoringStageViewController::resize(SVMacAuthoringTextView *textView, const QSizeF &size)
{
    if (!textView)
        return;
    const QSizeF old = textView->frameSize();
    if (platform::UndoManager *undo = undoManager()) {
        // The undo entry can outlive the editor. The pointer then turns null, and the check at the
        // top makes the call do nothing.
        const QPointer<SVMacAuthoringTextView> view = textView;
        undo->registerUndoOperation(std::static_pointer_cast<SVMacAuthoringStageViewController>(shared_from_this()),
                                    QStringLiteral("resize(_:to:)"),
                                    [view, old](SVMacAuthoringStageViewController &stage) { stage.resize(view, old); });
    }
    textView->setFrameSize(size);
    textView->forceTextLayout();
    textView->updateLayout();
}

// Changes the arrow the text's background already has; without a background or an arrow nothing
// happens and none is created.
void SVMacAuthoringStageViewController::setArrowVector(const QPointF &vector, SVTextObject &textObject)
{
    const auto background = textObject.effectBackground();
    const auto arrow = background ? background->arrowVector() : nullptr;
    if (!arrow)
        return;
    arrow->setX(vector.x());
    arrow->setY(vector.y());
}
