/*
 * Runs the animation assistant sheet as a transaction over the preferences. The controller copies
 * the stored settings when it is constructed, before its view exists; the view then writes each
 * change straight to the preferences. Confirming therefore has nothing left to save and at most
 * animates the selected layers, while cancelling writes the copy back. Whether layers get animated
 * is settled once, in make(), and both the confirm button's title and ok() depend on that one
 * flag. The document is held weakly, so ok() has to lock it again before using it.
 */
#include "SVMacAnimationAssistantViewController.h"

#include "SVMacAnimationAssistantView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneHandlers.h"
#include "preferences/SVPrefs.h"

#include "SVAuthoringSlideshowController.h"
#include "analysis/SVImageAIPrefs.h"
#include "animation/SVAnalysisPreferences.h"
#include "controllers/SVVisualObjectsController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVSlider.h"

#include <QDialog>

namespace {

// How many objects the document's layer selection holds; none without an authoring controller.
std::size_t selectedLayerCount(const SVMacAuthoringDocument &document)
{
    // The selection can be null, which counts as zero objects, so make() then chooses the "Save"
    // form of the sheet.
    const auto selection = document.paneContext().layerSelection();
    return selection ? selection->selectedObjects().size() : 0;
}

} // namespace

HVMenuItemHandlers SVMacAnimationAssistantViewController::menuItemHandlers(const SVPaneContext &context)
{
    return {panehandlers::handler(
        context, QStringLiteral("slideshow.animation-assistant"), [](const SVPaneContext &kept, QAction &) {
            // The cast gives null when the kept context's document is gone or is of another type;
            // showSheet() accepts null and does nothing.
            showSheet(std::dynamic_pointer_cast<SVMacAuthoringDocument>(kept.lockedDocument()));
        })};
}

void SVMacAnimationAssistantViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    QWidget *window = document ? documentWindow(*document) : nullptr;
    if (!window)
        return;
    // Logged only after the window check, so a request that cannot show a sheet leaves no usage
    // event.
    platform::logGeneral().debug(QStringLiteral("usage event show.animationAssistant"));
    make(document)->presentAsSheet(window);
}

// The constructor is private, so the object is created with new here rather than through
// std::make_shared. A null document is accepted and gives a controller that applies to nothing.
std::shared_ptr<SVMacAnimationAssistantViewController>
SVMacAnimationAssistantViewController::make(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    const bool applies = document && selectedLayerCount(*document) > 0;
    return std::shared_ptr<SVMacAnimationAssistantViewController>(
        new SVMacAnimationAssistantViewController(document, applies));
}

SVMacAnimationAssistantViewController::SVMacAnimationAssistantViewController(
    std::weak_ptr<SVMacAuthoringDocument> document, bool applies)
    : m_document(std::move(document)), m_applies(applies), m_savedPrefs(savePrefs())
{
    platform::logGeneral().debug(QStringLiteral("SVMacAnimationAssistantViewController.init"));
}

SVMacAnimationAssistantViewController::~SVMacAnimationAssistantViewController()
{
    platform::logGeneral().debug(QStringLiteral("SVMacAnimationAssistantViewController.deinit"));
}

const QStringList &SVMacAnimationAssistantViewController::editedKeys()
{
    // Built once, on the first call, and shared by saving and restoring, so both walk the same 22
    // keys. A setting the sheet learns to edit has to be added here as well, or Cancel would leave
    // its changed value in place.
    static const QStringList keys = [] {
        using Key = SVAnalysisPreferences::PrefsKey;
        QStringList list;
        // Every animation setting but the switch of the whole automatic animation, which the sheet does not show.
        for (const Key key : {Key::animationFactorPerSecond,   Key::imageHorizontalKeepVisible,
                              Key::imageHorizontalZoomEnabled, Key::imageHorizontalZoomDirection,
                              Key::imagePanoramaKeepVisible,   Key::imagePanoramaPanEnabled,
                              Key::imagePanoramaPanDirection,  Key::imageSquareKeepVisible,
                              Key::imageSquareZoomEnabled,     Key::imageSquareZoomDirection,
                              Key::imageVerticalKeepVisible,   Key::imageVerticalZoomEnabled,
                              Key::imageVerticalZoomDirection, Key::imageVerticalPanEnabled,
                              Key::imageVerticalPanDirection,  Key::videoKeepVisible,
                              Key::videoZoomEnabled,           Key::videoZoomDirection,
                              Key::textScrollEnabled,          Key::textZoomEnabled,
                              Key::textZoomDirection})
            list.append(SVAnalysisPreferences::shared().animation(key).key);
        list.append(SVAnalysisPreferences::shared().panAndZoomStrategy.key);
        return list;
    }();
    return keys;
}

QVariantMap SVMacAnimationAssistantViewController::savePrefs()
{
    QVariantMap snapshot;
    // Keys without a stored value are left out on purpose: their absence tells restorePrefs() to
    // remove whatever the sheet has stored since. Saving the default in their place would turn it
    // into a stored user value.
    for (const QString &key : editedKeys()) {
        if (platform::prefs().contains(key))
            snapshot.insert(key, platform::prefs().value(key));
    }
    return snapshot;
}

void SVMacAnimationAssistantViewController::restorePrefs(const QVariantMap &snapshot)
{
    // Three cases per key. Not in the snapshot: the stored value is removed. Stored with the saved
    // value: nothing is written. Otherwise the saved value is written. The contains() test matters
    // when the saved value equals the registered default: value() then matches although nothing is
    // stored, and the key still has to be stored again.
    for (const QString &key : editedKeys()) {
        const auto saved = snapshot.constFind(key);
        if (saved == snapshot.constEnd())
            platform::prefs().removeObject(key);
        else if (platform::prefs().value(key) != *saved || !platform::prefs().contains(key))
            platform::prefs().setValue(key, *saved);
    }
}

QWidget *SVMacAnimationAssistantViewController::loadView()
{
    // The actions name the base class's methods, but these are virtual, so the buttons and keys
    // reach the overrides of ok() and cancel() below.
    return new SVMacAnimationAssistantView(m_applies, weakAction(&SVModalSheetController::cancel),
                                           weakAction(&SVModalSheetController::ok), SVPrefs::shared(),
                                           SVImageAI::prefs());
}

void SVMacAnimationAssistantViewController::viewWillAppear()
{
    SVModalSheetController::viewWillAppear();
    if (QDialog *window = sheet()) {
        window->setWindowTitle(platform::localized(QStringLiteral("Animation Assistant"),
                                                   SVMacAnimationAssistantView::stringTable, QString()));
    }
    // The cast relies on loadView() returning this very view type; a change there has to be made
    // here too.
    static_cast<SVMacAnimationAssistantView *>(view())->firstControl()->setFocus(Qt::OtherFocusReason);
}

void SVMacAnimationAssistantViewController::ok()
{
    // Both conditions must hold: the document still exists and layers were selected when the sheet
    // was made. Otherwise the sheet just closes, with the settings kept as the controls wrote
    // them.
    if (const auto document = m_document.lock(); document && m_applies) {
        const SVPaneContext context = document->paneContext();
        if (const auto controller = context.authoringController()) {
            // The guard lives until the end of this block, so everything applyDefaultAnimation()
            // registers falls into one undo group, which ends before the sheet closes.
            platform::UndoGroupGuard step(
                context.undoManager(),
                platform::localized(QStringLiteral("Animation"), QStringLiteral("SVMacSlideOptionsView")),
                platform::UndoGroupGuard::Placement::ownStep);
            controller->applyDefaultAnimation();
        }
    }
    SVModalSheetController::ok();
}

void SVMacAnimationAssistantViewController::cancel()
{
    restorePrefs(m_savedPrefs);
    dismiss();
}
