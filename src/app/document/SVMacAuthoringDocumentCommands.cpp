#include "SVMacAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"
#include "SVUndoManager.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVideoObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVProgress.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "preferences/SVPrefs.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "toolbar/SVMacToolbarViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

namespace {

QString localized(const char *key, const char *table)
{
    return platform::Localization::shared().localized(QString::fromUtf8(key), QString::fromLatin1(table),
                                                      QStringLiteral("-custom"));
}

// The sidebar tab that shows the options, by its position among the tabs.
constexpr int optionsSidebarTab = 4;

template <class Object> platform::ObjectList objectList(const std::vector<std::shared_ptr<Object>> &objects)
{
    return platform::ObjectList(objects.begin(), objects.end());
}

// Keeps an overlay covering its host as the host is resized.
class OverlayFollower final : public QObject {
public:
    OverlayFollower(QWidget *overlay, QWidget *host) : QObject(overlay), m_overlay(overlay)
    {
        host->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched->isWidgetType())
            m_overlay->setGeometry(static_cast<QWidget *>(watched)->rect());
        return false;
    }

private:
    QWidget *m_overlay;
};

QWidget *makeOverlay(QWidget *host, QWidget *content, const QString &name)
{
    auto *overlay = new QWidget(host);
    overlay->setObjectName(name);
    overlay->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(overlay);
    layout->addWidget(content);
    overlay->setGeometry(host->rect());
    new OverlayFollower(overlay, host);
    overlay->show();
    overlay->raise();
    return overlay;
}

// At once on the main thread, else on the main queue.
void onMain(std::function<void()> work)
{
    if (qApp && QThread::currentThread() == qApp->thread())
        work();
    else
        platform::DispatchQueue::main().async(std::move(work));
}

} // namespace

bool SVMacAuthoringDocument::isTextView(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QLineEdit *>(widget);
}

bool SVMacAuthoringDocument::onKeyDown(QKeyEvent &event)
{
    QWidget *documentWindow = window();
    // Keys meant for a dialog (Escape closes it) are not the document's.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (QWidget *active = QApplication::activeWindow();
        active && active != documentWindow && (active->windowType() & Qt::Dialog) == Qt::Dialog)
        return false;
    QWidget *firstResponder = documentWindow ? documentWindow->focusWidget() : nullptr;
    if (mode() != SVControllerMode::authoring || isTextView(firstResponder))
        return false;
    const int key = event.key();
    if (key == Qt::Key_Escape || key == Qt::Key_F5) {
        if (!menuConnections.startFullscreenPlayback)
            return false;
        const auto controller = slideshowController();
        const qint64 start = SVPrefs::shared().playFromBeginning() || !controller ? 0 : controller->playhead();
        menuConnections.startFullscreenPlayback(start);
        return true;
    }
    if (key == Qt::Key_PageUp && canJumpToPrevSlide()) {
        jumpToPrevSlide();
        return true;
    }
    if (key == Qt::Key_PageDown && canJumpToSuccSlide()) {
        jumpToSuccSlide();
        return true;
    }
    // Return edits the selected text, also when the stage does not have the keyboard.
    if (const auto container = authoringStageContainerViewController();
        container && SVMacAuthoringStageViewController::isEditTextKey(event) && container->beginEditingTargetText())
        return true;
    if (!firstResponder)
        return false;
    // Delete in the media browser's list removes the storyboard's selection.
    if (firstResponder->objectName() == QLatin1String("HVObjectCollectionView") &&
        (key == Qt::Key_Delete || key == Qt::Key_Backspace) && storyboardViewController() &&
        menuConnections.canDeleteInStoryboard && menuConnections.canDeleteInStoryboard()) {
        menuConnections.deleteInStoryboard();
        return true;
    }
    return false;
}

void SVMacAuthoringDocument::selectAll()
{
    const auto controller = slideshowController();
    if (!controller)
        return;
    makeSelectionChanges([&] {
        controller->slideObjectsController()->setSelectedObjects(objectList(controller->slideObjects()), true);
        controller->transitionObjectsController()->setSelectedObjects(objectList(controller->transitionObjects()),
                                                                      true);
        controller->visualObjectsController()->setSelectedObjects(objectList(controller->visualObjects()), true);
        controller->imageObjectsController()->setSelectedObjects(objectList(controller->imageObjects()), true);
        controller->videoObjectsController()->setSelectedObjects(objectList(controller->videoObjects()), true);
        controller->textObjectsController()->setSelectedObjects(objectList(controller->textObjects()), true);
        controller->audioObjectsController()->setSelectedObjects(objectList(controller->audioObjects()), true);
        controller->setPlayhead(0);
    });
}

void SVMacAuthoringDocument::deselectAll()
{
    const auto controller = slideshowController();
    if (!controller)
        return;
    makeSelectionChanges([&] {
        controller->slideObjectsController()->setSelectedObjects({}, true);
        controller->transitionObjectsController()->setSelectedObjects({}, true);
        controller->visualObjectsController()->setSelectedObjects({}, true);
        controller->imageObjectsController()->setSelectedObjects({}, true);
        controller->videoObjectsController()->setSelectedObjects({}, true);
        controller->textObjectsController()->setSelectedObjects({}, true);
        controller->audioObjectsController()->setSelectedObjects({}, true);
        controller->setPlayhead(0);
    });
}

void SVMacAuthoringDocument::toggleIsPlaceholder()
{
    const auto controller = slideshowController();
    if (!controller)
        return;
    // Each layer flips on its own: a mixed selection stays mixed, inverted.
    for (const auto &object : controller->visualObjectsController()->selectedObjects()) {
        if (const auto layer = std::dynamic_pointer_cast<SVVisualObject>(object))
            layer->setIsPlaceholder(!layer->isPlaceholder());
    }
    if (auto *undo = undoManager())
        undo->setActionName(localized("Is Placeholder", "SVMacGesture+ContextMenu"));
}

void SVMacAuthoringDocument::showOptionsSidebar()
{
    if (!sidebarSplitViewController() || !toolbarViewController() || !menuConnections.setSelectedSidebarTab)
        return;
    menuConnections.setSelectedSidebarTab(optionsSidebarTab);
    // Choosing the tab already shown collapses the sidebar; the options must end up visible.
    if (menuConnections.expandSidebar)
        menuConnections.expandSidebar();
}

void SVMacAuthoringDocument::reloadStageViewControllers()
{
    if (menuConnections.reloadStage)
        menuConnections.reloadStage();
}

QWidget *SVMacAuthoringDocument::dataModelEditorView() const
{
    return m_dataModelEditorView.data();
}

QWidget *SVMacAuthoringDocument::undoLogView() const
{
    return m_undoLogView.data();
}

void SVMacAuthoringDocument::showHideDataModelEditor()
{
    const auto container = authoringStageContainerViewController();
    QWidget *host = container ? container->containerView() : nullptr;
    if (!host)
        return;
    if (m_dataModelEditorView) {
        hideDataModelEditor();
        return;
    }
    auto *content = new QLabel(localized("Data Model Editor", "SVMacAuthoringDocument"));
    content->setAlignment(Qt::AlignCenter);
    m_dataModelEditorView = makeOverlay(host, content, QStringLiteral("SVMacDocumentEditView"));
}

void SVMacAuthoringDocument::hideDataModelEditor()
{
    delete m_dataModelEditorView.data();
}

void SVMacAuthoringDocument::showHideUndoLogView()
{
    const auto container = authoringStageContainerViewController();
    QWidget *host = container ? container->containerView() : nullptr;
    auto *undo = authoringUndoManager();
    if (!host || !undo)
        return;
    if (m_undoLogView) {
        hideUndoLogView();
        return;
    }
    auto *content = new QPlainTextEdit(undo->logDescription());
    content->setReadOnly(true);
    m_undoLogView = makeOverlay(host, content, QStringLiteral("SVMacUndoLogView"));
}

void SVMacAuthoringDocument::hideUndoLogView()
{
    delete m_undoLogView.data();
}

void SVMacAuthoringDocument::showUndoError(const QString &error, const QString &stacktrace,
                                           std::function<void()> completionHandler)
{
    auto *undo = authoringUndoManager();
    if (!undo)
        return;
    platform::logGeneral().error(QStringLiteral("Inconsistent undo state: %1\n%2").arg(error, stacktrace));
    const QString suppressionKey = QString::fromLatin1(suppressInconsistentStateAlertKey);
    if (!platform::prefs().boolValue(suppressionKey)) {
        QMessageBox alert(QMessageBox::Critical, localized("InconsistentState.alert.title", "SVUndoManager"),
                          localized("InconsistentState.alert.message-2", "SVUndoManager"), QMessageBox::NoButton,
                          window());
        alert.setObjectName(QStringLiteral("SVUndoManager.inconsistentStateAlert"));
        auto *keep =
            alert.addButton(localized("InconsistentState.alert.send", "SVUndoManager"), QMessageBox::AcceptRole);
        alert.addButton(localized("InconsistentState.alert.cancel", "SVUndoManager"), QMessageBox::RejectRole);
        auto *suppress = new QCheckBox(localized("Do not show this message again", "SVUndoManager"));
        alert.setCheckBox(suppress);
        alert.exec();
        if (suppress->isChecked())
            platform::prefs().setValue(suppressionKey, true);
        // Nothing leaves the machine: the undo state goes into the program's log for the user to pass on.
        if (alert.clickedButton() == keep)
            platform::logGeneral().error(QStringLiteral("Undo state:\n%1").arg(undo->logDescription()));
    }
    std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
    platform::DispatchQueue::main().async([weak, completionHandler = std::move(completionHandler)] {
        if (const auto document = weak.lock()) {
            if (auto *manager = document->authoringUndoManager()) {
                manager->reset();
                manager->clearLog();
            }
        }
        if (completionHandler)
            completionHandler();
    });
}

QWidget *SVMacAuthoringDocument::saveProgressSheet() const
{
    return m_saveProgressSheet.data();
}

void SVMacAuthoringDocument::showSaveProgress(const std::shared_ptr<SVProgress> &progress,
                                              std::vector<platform::Cancellable> &observers)
{
    if (!progress)
        return;
    const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
    const std::weak_ptr<SVProgress> weakProgress = progress;
    // Reads the progress and shows it; the sheet may not be there (no window): the reading is harmless.
    const auto update = [weak, weakProgress] {
        const auto document = weak.lock();
        const auto current = weakProgress.lock();
        auto *sheet = document ? qobject_cast<QProgressDialog *>(document->saveProgressSheet()) : nullptr;
        if (!sheet || !current)
            return;
        if (current->totalUnitCount() < 0) {
            sheet->setRange(0, 0);
        } else {
            sheet->setRange(0, 1000);
            sheet->setValue(static_cast<int>(current->fractionCompleted() * 1000.0 + 0.5));
        }
        sheet->setLabelText(current->localizedDescription());
    };
    onMain([weak, update] {
        const auto document = weak.lock();
        QWidget *documentWindow = document ? document->window() : nullptr;
        if (!documentWindow)
            return;
        if (!document->m_saveProgressSheet) {
            QProgressDialog *sheet = makeSaveProgressDialog(documentWindow);
            sheet->setWindowTitle(localized("Saving Slideshow", "SVMacAuthoringDocument"));
            sheet->setAutoReset(false);
            sheet->setAutoClose(false);
            document->m_saveProgressSheet = sheet;
        }
        update();
        document->m_saveProgressSheet->show();
    });
    observers.push_back(progress->observe([update] { onMain(update); }));
}

void SVMacAuthoringDocument::hideSaveProgress()
{
    const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
    onMain([weak] {
        if (const auto document = weak.lock())
            dismissSaveProgressDialog(document->m_saveProgressSheet.data());
    });
}
