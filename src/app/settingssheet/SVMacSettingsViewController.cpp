#include "SVMacSettingsViewController.h"

#include "SVMacSettingsPane.h"
#include "SVMacSettingsView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneHandlers.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "animation/SVSlideshowAnimationController.h"
#include "model/SVCustomGuide.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QDialog>
#include <QLineEdit>

namespace {

std::vector<double> guidePositions(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    std::vector<double> positions;
    positions.reserve(guides.size());
    for (const auto &guide : guides)
        positions.push_back(guide ? guide->value() : 0.0);
    return positions;
}

// The window's two editing stages make their layer renderers and guides again.
void reloadStages(const SVPaneContext &context)
{
    const auto stages = context.stageContainer ? context.stageContainer() : nullptr;
    if (!stages)
        return;
    for (const auto &stage : {stages->leftStageViewController(), stages->rightStageViewController()})
        if (stage)
            stage->reload();
}

// An undo operation that rebuilds the stages and registers itself again, for the redo.
void registerStageReload(const SVPaneContext &context)
{
    platform::UndoManager *undo = context.undoManager();
    const auto document = context.lockedDocument();
    if (!undo || !document)
        return;
    undo->registerUndo(document.get(), QStringLiteral("reloadStages"), [context] {
        registerStageReload(context);
        reloadStages(context);
    });
}

} // namespace

HVMenuItemHandlers SVMacSettingsViewController::menuItemHandlers(const SVPaneContext &context)
{
    return {
        panehandlers::handler(context, QStringLiteral("slideshow.settings"), [](const SVPaneContext &kept, QAction &) {
            showSheet(std::dynamic_pointer_cast<SVMacAuthoringDocument>(kept.lockedDocument()));
        })};
}

void SVMacSettingsViewController::showSheet(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    QWidget *window = document ? documentWindow(*document) : nullptr;
    if (!window)
        return;
    if (document->hooks().reportEvent)
        document->hooks().reportEvent(QStringLiteral("show.settings"), {});
    make(document)->presentAsSheet(window);
}

void SVMacSettingsViewController::showSheetIfRequested(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    const std::weak_ptr<SVMacAuthoringDocument> weak = document;
    platform::DispatchQueue::main().async([weak] {
        if (!platform::prefs().boolValue(showSettingsSheetKey))
            return;
        if (const auto held = weak.lock())
            showSheet(held);
    });
}

std::shared_ptr<SVMacSettingsViewController>
SVMacSettingsViewController::make(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    return std::shared_ptr<SVMacSettingsViewController>(new SVMacSettingsViewController(document));
}

SVMacSettingsViewController::SVMacSettingsViewController(const std::shared_ptr<SVMacAuthoringDocument> &document)
    : m_document(document), m_docSettings(document ? document->settings() : nullptr),
      m_tmpSettings(SVModelObject::make<SVSettings>(nullptr, nullptr))
{
    SVSettings::copy(m_docSettings.lock(), m_tmpSettings);
}

SVMacSettingsViewController::~SVMacSettingsViewController()
{
    platform::logGeneral().debug(QStringLiteral("SVMacSettingsViewController.deinit"));
}

QWidget *SVMacSettingsViewController::loadView()
{
    std::weak_ptr<SVDocument> document = m_document.lock();
    return new SVMacSettingsView(document, m_tmpSettings, weakAction(&SVModalSheetController::cancel),
                                 weakAction(&SVModalSheetController::ok));
}

void SVMacSettingsViewController::viewWillAppear()
{
    SVModalSheetController::viewWillAppear();
    if (QDialog *window = sheet())
        window->setWindowTitle(SVMacSettingsPane::text(QStringLiteral("Sheet.title")));
}

void SVMacSettingsViewController::endEditing()
{
    // A field being edited gives up the keyboard, so that its text reaches the copy before it is compared
    // and applied.
    // A line field ends its editing as it loses the keyboard; told so here too, for a sheet whose window is
    // not the active one (its field then has no keyboard to lose). Ending twice writes once.
    QWidget *focused = sheet() ? sheet()->focusWidget() : (view() ? view()->focusWidget() : nullptr);
    if (!focused)
        return;
    if (auto *field = qobject_cast<QLineEdit *>(focused))
        emit field->editingFinished();
    focused->clearFocus();
}

void SVMacSettingsViewController::ok()
{
    endEditing();
    const auto document = m_document.lock();
    const auto docSettings = m_docSettings.lock();
    const SVPaneContext context = document ? document->paneContext() : SVPaneContext();
    const auto animation = context.animationController();
    if (!document || !docSettings || !m_tmpSettings || !context.authoringController() || !animation) {
        dismiss();
        return;
    }
    const SVSettings::Values oldValues = docSettings->values();
    const SVSettings::Values newValues = m_tmpSettings->values();
    const bool resized = oldValues.width != newValues.width || oldValues.height != newValues.height;
    // The stages draw the custom guides they read when they were made: new guides need new stages too.
    const bool guidesChanged =
        guidePositions(oldValues.customHorizontalGuides) != guidePositions(newValues.customHorizontalGuides) ||
        guidePositions(oldValues.customVerticalGuides) != guidePositions(newValues.customVerticalGuides);
    const bool rebuildsStages = resized || guidesChanged;
    {
        platform::UndoGroupGuard step(context.undoManager(), SVMacSettingsPane::text(QStringLiteral("Settings")),
                                      platform::UndoGroupGuard::Placement::ownStep);
        // Undone, the step restores the settings between these two, so that one of them rebuilds the stages
        // after the restore, whichever way the step runs.
        if (rebuildsStages)
            registerStageReload(context);
        SVSettings::copy(m_tmpSettings, docSettings);
        if (resized)
            animation->adjustTransforms(*document, oldValues, newValues, newValues.resizeBehavior, true);
        if (rebuildsStages)
            registerStageReload(context);
    }
    if (rebuildsStages)
        reloadStages(context);
    dismiss();
}

void SVMacSettingsViewController::cancel()
{
    dismiss();
}
