#include "SVMacAuthoringDocument.h"
#include "SVMacAuthoringDocumentHandlers.h"

#include "SVAuthoringSlideshowController.h"
#include "SVUndoManager.h"
#include "assistants/SVMacAnimationAssistantViewController.h"
#include "assistants/SVMacAudiomarkerAssistantViewController.h"
#include "assistants/SVMacMapAssistantViewController.h"
#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "assistants/SVMacSaveSnippetViewController.h"
#include "assistants/SVMacSettingsViewController.h"
#include "engine/SVEnginePublicAPI.h"
#include "layers/SVMediaObject.h"
#include "layers/SVVisualObject.h"
#include "menu/SVMacMainMenu.h"
#include "playback/SVMacRecordNarrationController.h"
#include "preferences/SVPrefs.h"
#include "sharing/SVMacSharingCoordinator.h"
#include "shell/SVMacAppDelegate.h"
#include "shell/SVMacDocumentController.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacAuthoringTextView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "text/SVLocalizedStringParser.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "controllers/SVVisualObjectsController.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManagerError.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMenu>
#include <QTextEdit>
#include <QMenuBar>

namespace {

using State = HVMenuItemHandler::State;
using Weak = std::weak_ptr<SVMacAuthoringDocument>;
using Document = SVMacAuthoringDocument;

// The menu's tables list each item's test before its action.
HVMenuItemHandler handler(const QString &identifier, const Weak &weak,
                          std::function<bool(Document &, QAction &)> isEnabled,
                          std::function<void(Document &, QAction &)> action,
                          std::function<State(Document &, QAction &)> state = {})
{
    return commandhandlers::handler(weak, identifier, std::move(action), std::move(isEnabled), std::move(state));
}

State onWhen(bool on)
{
    return on ? State::on : State::off;
}

bool always(Document &, QAction &)
{
    return true;
}

void appendAll(HVMenuItemHandlers &table, HVMenuItemHandlers handlers)
{
    table.insert(table.end(), std::make_move_iterator(handlers.begin()), std::make_move_iterator(handlers.end()));
}

// Bold and italic of the selection (or of what is typed next at the caret): on when the selection's
// format has it.
bool textFormatIsOn(const QTextEdit &text, const QString &action)
{
    const QTextCharFormat format = text.currentCharFormat();
    return action == QLatin1String("bold") ? format.fontWeight() > QFont::Normal : format.fontItalic();
}

void toggleTextFormat(QTextEdit &text, const QString &action)
{
    QTextCharFormat change;
    if (action == QLatin1String("bold"))
        change.setFontWeight(textFormatIsOn(text, action) ? QFont::Normal : QFont::Bold);
    else
        change.setFontItalic(!textFormatIsOn(text, action));
    text.mergeCurrentCharFormat(change);
}

const QString chapterMenuIdentifier = QStringLiteral("slideshow.chapter");
const QString gotoMenuIdentifier = QStringLiteral("play.goto");

void removeGeneratedItems(QMenu &menu)
{
    for (auto *action : menu.actions()) {
        if (action->data().toInt() >= 0) {
            menu.removeAction(action);
            if (action->parent() == &menu)
                delete action;
        }
    }
}

// The window's other parts answer the menus through these: the document, its playback modes and its
// controllers. Entries a caller set already are kept.
void connectMenuDefaults(SVMacAuthoringDocument &document)
{
    auto &c = document.menuConnections;
    const std::weak_ptr<SVMacAuthoringDocument> weak =
        std::static_pointer_cast<SVMacAuthoringDocument>(document.shared_from_this());
    using Tag = SVMediaObject::MediaValues::Tag;
    if (!c.preparePreviewPlayback)
        c.preparePreviewPlayback = [weak](bool forNarration) {
            if (const auto d = weak.lock())
                d->preparePreviewPlayback(forNarration);
        };
    if (!c.startFullscreenPlayback)
        c.startFullscreenPlayback = [weak](qint64 slide) {
            if (const auto d = weak.lock())
                d->startFullscreenPlayback(static_cast<int>(slide));
        };
    if (!c.isStartingPlayback)
        c.isStartingPlayback = [weak] {
            const auto d = weak.lock();
            return d && d->isStartingPlayback();
        };
    if (!c.isAudioMuted)
        c.isAudioMuted = [weak](qint64 tag) {
            const auto d = weak.lock();
            return d && d->muteAudioState(static_cast<Tag>(tag));
        };
    if (!c.toggleMuteAudio)
        c.toggleMuteAudio = [weak](qint64 tag) {
            if (const auto d = weak.lock())
                d->toggleMuteAudio(static_cast<Tag>(tag));
        };
    if (!c.storyboardViewMode)
        c.storyboardViewMode = [weak] {
            const auto d = weak.lock();
            const auto toolbar = d ? d->toolbarViewController() : nullptr;
            return toolbar ? static_cast<int>(toolbar->storyboardViewMode()) : -1;
        };
    if (!c.setStoryboardViewMode)
        c.setStoryboardViewMode = [weak](int mode) {
            const auto d = weak.lock();
            if (const auto toolbar = d ? d->toolbarViewController() : nullptr)
                toolbar->setStoryboardViewMode(static_cast<decltype(toolbar->storyboardViewMode())>(mode));
        };
    if (!c.selectedSidebarTab)
        c.selectedSidebarTab = [weak]() -> std::optional<int> {
            const auto d = weak.lock();
            const auto toolbar = d ? d->toolbarViewController() : nullptr;
            const auto tab = toolbar ? toolbar->selectedSidebarTab() : decltype(toolbar->selectedSidebarTab())();
            return tab ? std::optional<int>(static_cast<int>(*tab)) : std::nullopt;
        };
    if (!c.setSelectedSidebarTab)
        c.setSelectedSidebarTab = [weak](std::optional<int> tab) {
            const auto d = weak.lock();
            const auto toolbar = d ? d->toolbarViewController() : nullptr;
            if (!toolbar)
                return;
            using Tab = typename std::remove_cvref_t<decltype(toolbar->selectedSidebarTab())>::value_type;
            toolbar->setSelectedSidebarTab(tab ? std::optional<Tab>(static_cast<Tab>(*tab)) : std::nullopt);
        };
    if (!c.expandSidebar)
        c.expandSidebar = [weak] {
            const auto d = weak.lock();
            if (const auto sidebar = d ? d->sidebarSplitViewController() : nullptr)
                sidebar->sidebarSplitViewItem().setCollapsed(false);
        };
    const auto storyboard = [weak] {
        const auto d = weak.lock();
        return d ? d->storyboardViewController() : nullptr;
    };
    if (!c.selectedMediaObjects)
        c.selectedMediaObjects = [storyboard] {
            const auto controller = storyboard();
            return controller ? controller->selectedMediaObjects() : decltype(controller->selectedMediaObjects())();
        };
    if (!c.toggleQuicklookPanel)
        c.toggleQuicklookPanel = [storyboard] {
            if (const auto controller = storyboard())
                controller->toggleQuicklookPanel();
        };
    if (!c.rebuildStoryboard)
        c.rebuildStoryboard = [storyboard] {
            if (const auto controller = storyboard())
                controller->didChangeSlideshow();
        };
    if (!c.scrollPlayheadToVisible)
        c.scrollPlayheadToVisible = [storyboard] {
            if (const auto controller = storyboard())
                controller->scrollPlayheadToVisible();
        };
    if (!c.canDeleteInStoryboard)
        c.canDeleteInStoryboard = [storyboard] {
            const auto controller = storyboard();
            return controller && controller->canDelete();
        };
    if (!c.deleteInStoryboard)
        c.deleteInStoryboard = [storyboard] {
            if (const auto controller = storyboard())
                controller->deleteSelection();
        };
    if (!c.showInfo)
        c.showInfo = [weak](const std::shared_ptr<SVMediaObject> &object) {
            if (const auto d = weak.lock())
                d->showInfo(object, nullptr);
        };
    if (!c.reloadStage)
        c.reloadStage = [weak] {
            const auto d = weak.lock();
            if (!d)
                return;
            if (const auto left = d->leftStageViewController())
                left->reload();
            if (const auto right = d->rightStageViewController())
                right->reload();
        };
}

// The document controller's save, save-as, revert and close; any other action is left alone.
void performDocumentControllerAction(SVMacDocumentController &controller, const QString &action,
                                     const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (action == QLatin1String("save"))
        controller.saveDocument(document);
    else if (action == QLatin1String("saveAs"))
        controller.saveDocumentAs(document);
    else if (action == QLatin1String("revert"))
        controller.revertDocument(document);
    else if (action == QLatin1String("close"))
        controller.closeDocument(document);
}

} // namespace

std::weak_ptr<SVMacAuthoringDocument> SVMacAuthoringDocument::weakSelf() const
{
    return std::static_pointer_cast<SVMacAuthoringDocument>(
        std::const_pointer_cast<platform::Object>(shared_from_this()));
}

void SVMacAuthoringDocument::installMenuItemHandlers()
{
    const Weak weak = weakSelf();
    QMenuBar *menuBar = nullptr;
    if (auto *documentWindow = m_windowController ? m_windowController->window() : nullptr) {
        menuBar = SVMacMainMenu::makeMenuBar(documentWindow);
        documentWindow->setMenuBar(menuBar);
    }
    if (menuBar) {
        SVMacMainMenu::Target target;
        target.validate = [weak](QAction &item) {
            const auto document = weak.lock();
            return document && document->validateMenuItem(item);
        };
        target.perform = [weak](QAction &item) {
            if (const auto document = weak.lock())
                document->performMenuItem(item);
        };
        target.menuNeedsUpdate = [weak](QMenu &menu) {
            if (const auto document = weak.lock())
                document->menuNeedsUpdate(menu);
        };
        SVMacMainMenu::install(*menuBar, std::move(target));
    }
    connectMenuDefaults(*this);

    if (!authoringStageContainerViewController() || !leftStageViewController() || !storyboardViewController())
        return;
    const auto self = weak.lock();
    HVMenuItemHandlers table;
    appendAll(table, SVMacSaveSnippetViewController::menuItemHandlers(self));
    appendAll(table, authoringStageContainerViewController()->menuItemHandlers());
    appendAll(table, leftStageViewController()->menuItemHandlers());
    appendAll(table, storyboardViewController()->menuItemHandlers());
    appendAll(table, SVMacSettingsViewController::menuItemHandlers(self));
    appendAll(table, SVMacAnimationAssistantViewController::menuItemHandlers(self));
    appendAll(table, SVMacAudiomarkerAssistantViewController::menuItemHandlers(self));
    appendAll(table, SVMacRecordNarrationController::menuItemHandlers(self));
    appendAll(table, SVMacMapAssistantViewController::menuItemHandlers(self));
    appendAll(table, SVMacMissingFilesAssistantViewController::menuItemHandlers(self));
    appendAll(table, menuItemHandlers_Slideshow_Insert());
    appendAll(table, menuItemHandlers_Slideshow_Chapter());
    appendAll(table, menuItemHandlers_Slideshow_Layer());
    appendAll(table, menuItemHandlers_Slideshow_Mask());
    appendAll(table, menuItemHandlers_Slideshow_Animation());
    appendAll(table, menuItemHandlers_Slideshow_Zoom());
    appendAll(table, menuItemHandlers_Slideshow_Transition());
    appendAll(table, menuItemHandlers_Slideshow_Match());
    appendAll(table, SVMacPlaybackAssistantViewController::menuItemHandlers(self));
    appendAll(table, menuItemHandlers_Playback());
    appendAll(table, menuItemHandlers_Share());
    appendAll(table, menuItemHandlers_Window());
    appendAll(table, menuItemHandlers_Debug());
    appendAll(m_menuItemHandlers, std::move(table));

    // Read once: a later change of the preference shows in the next window.
    if (menuBar) {
        // The chapter shortcuts work before a chapter menu was ever opened.
        if (auto *gotoMenu = SVMacMainMenu::menu(*menuBar, gotoMenuIdentifier))
            addChapterItems(*gotoMenu);
        const bool showPseudo3D = SVPrefs::shared().showPseudo3D();
        for (auto *item : hvMenuItems(*menuBar, QStringLiteral("slideshow.layer.pseudo3D")))
            item->setVisible(showPseudo3D);
    }
}

bool SVMacAuthoringDocument::validateMenuItem(QAction &item)
{
    if (const auto *own = HVMenuItemHandlerMixin::handler(m_menuItemHandlers, item.objectName()))
        return HVMenuItemHandlerMixin::validate(item, *own);
    auto &delegate = SVMacAppDelegate::shared();
    if (const auto *delegated = delegate.handler(item))
        return HVMenuItemHandlerMixin::validate(item, *delegated);
    return validateStandardMenuItem(item);
}

void SVMacAuthoringDocument::executeMenuItem(QAction *item)
{
    if (!item)
        return;
    if (const auto *own = HVMenuItemHandlerMixin::handler(m_menuItemHandlers, item->objectName())) {
        HVMenuItemHandlerMixin::execute(*item, *own);
        return;
    }
    SVMacAppDelegate::shared().executeMenuItem(item);
}

void SVMacAuthoringDocument::performMenuItem(QAction &item)
{
    const QString action = item.property(SVMacMainMenu::standardActionProperty).toString();
    if (action.isEmpty())
        executeMenuItem(&item);
    else
        performStandardAction(action, item);
}

bool SVMacAuthoringDocument::validateStandardMenuItem(QAction &item)
{
    // A submenu that no table serves stays open to its items, which answer for themselves.
    if (item.menu())
        return true;
    const QString action = item.property(SVMacMainMenu::standardActionProperty).toString();
    auto *undo = undoManager();
    auto *authoringUndo = authoringUndoManager();
    if (action == QLatin1String("undo")) {
        if (authoringUndo)
            item.setText(authoringUndo->undoMenuTitle());
        return undo && undo->canUndo();
    }
    if (action == QLatin1String("redo")) {
        if (authoringUndo)
            item.setText(authoringUndo->redoMenuTitle());
        return undo && undo->canRedo();
    }
    if (action == QLatin1String("bold") || action == QLatin1String("italic")) {
        QTextEdit *text = formattingTextView();
        item.setCheckable(true);
        item.setChecked(text && textFormatIsOn(*text, action));
        return text != nullptr;
    }
    if (action == QLatin1String("close") || action == QLatin1String("showFontPanel") ||
        action == QLatin1String("showColorPanel"))
        return true;
    // A document never saved is given a place by the document controller, which asks for one.
    if (action == QLatin1String("save") || action == QLatin1String("saveAs"))
        return true;
    if (action == QLatin1String("revert"))
        return fileURL().has_value() && isDocumentEdited();
    if (action == QLatin1String("selectAll") || action == QLatin1String("deselectAll"))
        return slideshowController() != nullptr;
    return false;
}

void SVMacAuthoringDocument::performStandardAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("cut"))
        cut(&item);
    else if (action == QLatin1String("copy"))
        copy(&item);
    else if (action == QLatin1String("paste"))
        paste(&item);
    else if (action == QLatin1String("delete"))
        deleteItems(&item);
    else if (action == QLatin1String("selectAll"))
        selectAll();
    else if (action == QLatin1String("deselectAll"))
        deselectAll();
    else if (action == QLatin1String("bold") || action == QLatin1String("italic")) {
        if (QTextEdit *text = formattingTextView())
            toggleTextFormat(*text, action);
    } else if (action == QLatin1String("showFontPanel"))
        showFontPanel();
    else if (action == QLatin1String("showColorPanel"))
        showColorPanel();
    else if (action == QLatin1String("undo") || action == QLatin1String("redo")) {
        if (auto *undo = undoManager()) {
            try {
                action == QLatin1String("undo") ? undo->undo() : undo->redo();
            } catch (const platform::UndoManagerError &error) {
                platform::logGeneral().error(QStringLiteral("Undo refused: %1").arg(QString::fromUtf8(error.what())));
            }
        }
    } else {
        performDocumentControllerAction(SVMacDocumentController::shared(), action, weakSelf().lock());
    }
}

void SVMacAuthoringDocument::cut(QAction *item)
{
    executeMenuItem(item);
}

void SVMacAuthoringDocument::copy(QAction *item)
{
    executeMenuItem(item);
}

void SVMacAuthoringDocument::paste(QAction *item)
{
    executeMenuItem(item);
}

void SVMacAuthoringDocument::deleteItems(QAction *item)
{
    executeMenuItem(item);
}

void SVMacAuthoringDocument::showFontPanel()
{
    if (!m_fontPanel) {
        auto *panel = new QFontDialog(window());
        panel->setObjectName(QStringLiteral("SVMacAuthoringDocument.fontPanel"));
        panel->setOption(QFontDialog::NoButtons);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        m_fontPanel = panel;
    }
    m_fontPanel->show();
    m_fontPanel->raise();
    m_fontPanel->activateWindow();
}

QTextEdit *SVMacAuthoringDocument::formattingTextView() const
{
    if (auto *focused = qobject_cast<QTextEdit *>(QApplication::focusWidget());
        focused && focused->acceptRichText() && !focused->isReadOnly() && focused->window() == window())
        return focused;
    for (const auto &stage : {leftStageViewController(), rightStageViewController()})
        if (QTextEdit *editing = stage ? stage->editingTextView() : nullptr)
            return editing;
    return nullptr;
}

void SVMacAuthoringDocument::showColorPanel()
{
    if (!m_colorPanel) {
        auto *panel = new QColorDialog(window());
        panel->setObjectName(QStringLiteral("SVMacAuthoringDocument.colorPanel"));
        panel->setOptions(QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        m_colorPanel = panel;
    }
    m_colorPanel->show();
    m_colorPanel->raise();
    m_colorPanel->activateWindow();
}

void SVMacAuthoringDocument::endUndoGrouping()
{
    auto *undo = undoManager();
    if (!undo || undo->groupingLevel() == 0)
        return;
    try {
        undo->endUndoGrouping();
    } catch (const platform::UndoManagerError &error) {
        platform::logGeneral().error(QStringLiteral("No undo group to end: %1").arg(QString::fromUtf8(error.what())));
    }
}

void SVMacAuthoringDocument::menuNeedsUpdate(QMenu &menu)
{
    if (menu.objectName() == chapterMenuIdentifier || menu.objectName() == gotoMenuIdentifier)
        addChapterItems(menu);
}

void SVMacAuthoringDocument::addChapterItems(QMenu &menu)
{
    const auto controller = authoringController();
    if (!controller)
        return;
    removeGeneratedItems(menu);
    // Both chapter menus list the same chapters with the same shortcuts; only the menu shown last keeps
    // its items, so that no shortcut is ambiguous.
    if (m_windowController && m_windowController->window()) {
        const QString other = menu.objectName() == chapterMenuIdentifier ? gotoMenuIdentifier : chapterMenuIdentifier;
        if (auto *otherMenu = SVMacMainMenu::menu(*m_windowController->window()->menuBar(), other);
            otherMenu && otherMenu != &menu)
            removeGeneratedItems(*otherMenu);
    }
    const auto chapters = controller->allChapterObjects();
    if (chapters.empty())
        return;
    auto *separator = menu.addSeparator();
    separator->setData(0);
    separator->setProperty(SVMacMainMenu::generatedItemProperty, true);

    qint64 currentIndex = controller->playhead();
    if (const auto engine = navigationEngine())
        currentIndex = engine->currentValues().currentSlideIndex;
    const auto currentSlide = controller->objectInSlideObjectsAtIndex(currentIndex);
    const auto currentChapter = currentSlide ? currentSlide->currentChapter() : nullptr;

    const Weak weak = weakSelf();
    int position = 1;
    for (const auto &chapter : chapters) {
        auto *item = new QAction(SVLocalizedStringParser::localize(chapter->name()), &menu);
        item->setObjectName(QStringLiteral("play.goto.chapter"));
        item->setData(0);
        item->setProperty(SVMacMainMenu::generatedItemProperty, true);
        item->setCheckable(chapter == currentChapter);
        item->setChecked(chapter == currentChapter);
        if (position <= 9)
            item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + position)));
        const std::weak_ptr<SVChapterObject> weakChapter = chapter;
        QObject::connect(item, &QAction::triggered, item, [weak, weakChapter] {
            const auto document = weak.lock();
            const auto target = weakChapter.lock();
            if (document && target)
                document->jumpToSlide(target->startIndex().value_or(0));
        });
        menu.addAction(item);
        ++position;
    }
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Playback()
{
    const Weak weak = weakSelf();
    HVMenuItemHandlers handlers;
    handlers.push_back(handler(
        QStringLiteral("play.preview"), weak,
        [](Document &document, QAction &) {
            auto *window = document.window();
            if (!window || Document::isTextView(window->focusWidget()))
                return false;
            const auto &connections = document.menuConnections;
            if (!connections.preparePreviewPlayback ||
                (connections.isStartingPlayback && connections.isStartingPlayback()))
                return false;
            const auto controller = document.slideshowController();
            return document.mode() != SVControllerMode::playback && !document.playbackStageViewController() &&
                   controller && controller->countOfSlideObjects() > 0;
        },
        [](Document &document, QAction &) { document.menuConnections.preparePreviewPlayback(false); }));
    handlers.push_back(handler(
        QStringLiteral("play.pause"), weak,
        [](Document &document, QAction &) {
            const auto engine = document.navigationEngine();
            return engine && engine->canPause();
        },
        [](Document &document, QAction &) {
            if (const auto engine = document.navigationEngine())
                engine->pause();
        }));
    handlers.push_back(handler(
        QStringLiteral("play.stop"), weak,
        [](Document &document, QAction &) {
            const auto engine = document.navigationEngine();
            return engine && engine->canStop();
        },
        [](Document &document, QAction &) {
            if (const auto engine = document.navigationEngine())
                engine->stop();
        }));
    const struct {
        const char *identifier;
        bool (Document::*can)() const;
        void (Document::*jump)();
    } jumps[] = {
        {"play.goto.start", &Document::canJumpToFirstSlide, &Document::jumpToFirstSlide},
        {"play.goto.prev-chapter", &Document::canJumpToPrevChapter, &Document::jumpToPrevChapter},
        {"play.goto.prev-slide", &Document::canJumpToPrevSlide, &Document::jumpToPrevSlide},
        {"play.goto.succ-slide", &Document::canJumpToSuccSlide, &Document::jumpToSuccSlide},
        {"play.goto.succ-chapter", &Document::canJumpToSuccChapter, &Document::jumpToSuccChapter},
        {"play.goto.end", &Document::canJumpToLastSlide, &Document::jumpToLastSlide},
    };
    for (const auto &jump : jumps) {
        handlers.push_back(handler(
            QString::fromLatin1(jump.identifier), weak,
            [can = jump.can](Document &document, QAction &) { return (document.*can)(); },
            [move = jump.jump](Document &document, QAction &) { (document.*move)(); }));
    }
    using Tag = SVMediaObject::MediaValues::Tag;
    const std::pair<const char *, Tag> mutes[] = {{"play.audio.mute-videos", Tag::video},
                                                  {"play.audio.mute-music", Tag::music},
                                                  {"play.audio.mute-effects", Tag::effects},
                                                  {"play.audio.mute-narration", Tag::narration}};
    for (const auto &[identifier, tag] : mutes) {
        const auto raw = static_cast<qint64>(tag);
        handlers.push_back(handler(
            QString::fromLatin1(identifier), weak,
            [](Document &document, QAction &) { return bool(document.menuConnections.toggleMuteAudio); },
            [raw](Document &document, QAction &) { document.menuConnections.toggleMuteAudio(raw); },
            [raw](Document &document, QAction &) {
                const auto &muted = document.menuConnections.isAudioMuted;
                return onWhen(muted && muted(raw));
            }));
    }
    handlers.push_back(handler(
        QStringLiteral("play.variants"), weak,
        [](Document &document, QAction &item) {
            const auto controller = document.authoringController();
            const bool several = controller && controller->hasMultiplePlaybackVariants();
            item.setVisible(several);
            return several;
        },
        [](Document &, QAction &) {}));
    const std::pair<const char *, std::optional<QString>> variants[] = {{"play.variants.all", std::nullopt},
                                                                        {"play.variants.A", QStringLiteral("A")},
                                                                        {"play.variants.B", QStringLiteral("B")},
                                                                        {"play.variants.C", QStringLiteral("C")}};
    for (const auto &[identifier, variant] : variants) {
        handlers.push_back(handler(
            QString::fromLatin1(identifier), weak,
            [](Document &document, QAction &) { return document.settings() != nullptr; },
            [variant](Document &document, QAction &) {
                if (const auto settings = document.settings())
                    settings->setPlaybackVariant(variant);
            },
            [variant](Document &document, QAction &) {
                const auto settings = document.settings();
                return onWhen(settings && settings->playbackVariant() == variant);
            }));
    }
    return handlers;
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Share()
{
    const Weak weak = weakSelf();
    HVMenuItemHandlers handlers;
    for (const char *kind : {"player", "youtube", "tv", "iPad", "iPhone", "prores", "custom"}) {
        std::shared_ptr<const SVMacSharingCoordinator> coordinator =
            SVMacSharingCoordinator::make(QString::fromLatin1(kind));
        HVMenuItemHandler share = handler(
            QStringLiteral("share.") + QString::fromLatin1(kind), weak,
            [coordinator](Document &, QAction &) { return coordinator->isEnabled(); },
            [coordinator, weak](Document &, QAction &) { coordinator->share(weak.lock()); });
        share.image = [coordinator](QAction &) -> std::optional<QIcon> { return coordinator->icon(); };
        handlers.push_back(std::move(share));
    }
    return handlers;
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Window()
{
    const Weak weak = weakSelf();
    HVMenuItemHandlers handlers;
    for (const int mode : {0, 1}) {
        handlers.push_back(handler(
            mode == 0 ? QStringLiteral("view.storyboard-view") : QStringLiteral("view.timeline-view"), weak,
            [](Document &document, QAction &) { return bool(document.menuConnections.setStoryboardViewMode); },
            [mode](Document &document, QAction &) { document.menuConnections.setStoryboardViewMode(mode); },
            [mode](Document &document, QAction &) {
                const auto &current = document.menuConnections.storyboardViewMode;
                return onWhen(current && current() == mode);
            }));
    }
    const std::pair<const char *, SVStageGridType> grids[] = {{"view.stage-grid-regular", SVStageGridType::regular},
                                                              {"view.stage-grid-thirds", SVStageGridType::ruleOfThirds},
                                                              {"view.stage-grid-custom", SVStageGridType::custom}};
    for (const auto &[identifier, type] : grids) {
        std::function<bool(Document &, QAction &)> enabled = always;
        if (type == SVStageGridType::custom) {
            enabled = [](Document &document, QAction &) {
                const auto settings = document.settings();
                return settings &&
                       (!settings->customHorizontalGuides().empty() || !settings->customVerticalGuides().empty());
            };
        }
        handlers.push_back(handler(
            QString::fromLatin1(identifier), weak, enabled,
            [type](Document &, QAction &) { SVPrefs::shared().setGridType(type); },
            [type](Document &, QAction &) { return onWhen(SVPrefs::shared().gridType() == type); }));
    }
    // The tab is the item's tag; a tag that names no tab leaves the item off and inert.
    const auto tabOf = [](const QAction &item) -> std::optional<int> {
        const int tag = HVMenuItemHandlerMixin::tag(item);
        return tag >= 0 && tag <= 4 ? std::optional<int>(tag) : std::nullopt;
    };
    handlers.push_back(handler(
        QStringLiteral("view.sidebar-*"), weak,
        [](Document &document, QAction &) { return bool(document.menuConnections.setSelectedSidebarTab); },
        [tabOf](Document &document, QAction &item) {
            if (const auto tab = tabOf(item))
                document.menuConnections.setSelectedSidebarTab(tab);
        },
        [tabOf](Document &document, QAction &item) {
            const auto tab = tabOf(item);
            const auto &selected = document.menuConnections.selectedSidebarTab;
            return onWhen(tab && selected && selected() == tab);
        }));
    // The media browser window is not there yet.
    handlers.push_back(handler(
        QStringLiteral("window.media-browser"), weak, [](Document &, QAction &) { return false; },
        [](Document &, QAction &) {}));
    const auto hasSelectedMedia = [](Document &document) {
        const auto &selected = document.menuConnections.selectedMediaObjects;
        return selected && !selected().empty();
    };
    handlers.push_back(handler(
        QStringLiteral("window.get-info"), weak,
        [hasSelectedMedia](Document &document, QAction &) {
            return hasSelectedMedia(document) && bool(document.menuConnections.showInfo);
        },
        [](Document &document, QAction &) {
            for (const auto &object : document.menuConnections.selectedMediaObjects())
                document.menuConnections.showInfo(object);
        }));
    handlers.push_back(handler(
        QStringLiteral("window.quicklook"), weak,
        [hasSelectedMedia](Document &document, QAction &) {
            return hasSelectedMedia(document) && bool(document.menuConnections.toggleQuicklookPanel);
        },
        [](Document &document, QAction &) { document.menuConnections.toggleQuicklookPanel(); }));
    return handlers;
}

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Debug()
{
    const Weak weak = weakSelf();
    HVMenuItemHandlers handlers;
    handlers.push_back(handler(QStringLiteral("debug.data-model-editor"), weak, always,
                               [](Document &document, QAction &) { document.showHideDataModelEditor(); }));
    handlers.push_back(handler(QStringLiteral("debug.undo"), weak, always,
                               [](Document &document, QAction &) { document.showHideUndoLogView(); }));
    handlers.push_back(
        handler(QStringLiteral("debug.log-first-responder"), weak, always, [](Document &document, QAction &) {
            auto *window = document.m_windowController ? document.m_windowController->window() : nullptr;
            if (!window)
                return;
            auto &log = platform::logGeneral();
            log.error(QStringLiteral("Responder Chain:"));
            for (QWidget *responder = window->focusWidget(); responder; responder = responder->parentWidget())
                log.error(QStringLiteral("%1 \"%2\"")
                              .arg(QString::fromLatin1(responder->metaObject()->className()), responder->objectName()));
        }));
    handlers.push_back(handler(
        QStringLiteral("debug.rebuild-storyboard"), weak,
        [](Document &document, QAction &) { return bool(document.menuConnections.rebuildStoryboard); },
        [](Document &document, QAction &) { document.menuConnections.rebuildStoryboard(); }));
    return handlers;
}
