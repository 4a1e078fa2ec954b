/*
 * Fills a window's chapter menus just before they open. The update entry point filters by the
 * menu's object name and hands over to the filler, which clears earlier generated items from both
 * chapter menus and then appends a separator and one action per chapter. The actions hold weak
 * references, so a menu keeps neither the document nor the transport alive.
 */
#include "SVChapterMenus.h"

#include "SVAuthoringSlideshowController.h"
#include "engine/SVEnginePublicAPI.h"
#include "menu/SVMacMainMenu.h"
#include "pane/SVPaneContext.h"
#include "playback/SVDocumentTransport.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString chapterMenuIdentifier = QStringLiteral("slideshow.chapter");
const QString gotoMenuIdentifier = QStringLiteral("play.goto");

void removeGeneratedItems(QMenu &menu)
{
    // actions() returns a list by value, so removing from the menu inside the loop does not
    // disturb the iteration.
    for (auto *action : menu.actions()) {
        // An action without data reads as 0 and is removed too, so a fixed item stays only with a
        // negative tag.
        if (action->data().toInt() >= 0) {
            menu.removeAction(action);
            // An action owned elsewhere is merely taken out of this menu, not deleted.
            if (action->parent() == &menu)
                delete action;
        }
    }
}

} // namespace

void chapterMenuNeedsUpdate(const SVPaneContext &context, SVDocumentTransport &transport, QMenu &menu,
                            QMenuBar *menuBar)
{
    if (menu.objectName() == chapterMenuIdentifier || menu.objectName() == gotoMenuIdentifier)
        addChapterItems(context, transport, menu, menuBar);
}

void addChapterItems(const SVPaneContext &context, SVDocumentTransport &transport, QMenu &menu, QMenuBar *menuBar)
{
    const auto controller = context.authoringController();
    if (!controller)
        return;
    removeGeneratedItems(menu);
    // Both chapter menus list the same chapters with the same shortcuts; only the menu shown last keeps
    // its items, so that no shortcut is ambiguous.
    if (menuBar) {
        const QString other = menu.objectName() == chapterMenuIdentifier ? gotoMenuIdentifier : chapterMenuIdentifier;
        if (auto *otherMenu = SVMacMainMenu::menu(*menuBar, other); otherMenu && otherMenu != &menu)
            removeGeneratedItems(*otherMenu);
    }
    const auto chapters = controller->allChapterObjects();
    // Tested after the clearing, so a show without chapters also loses its old items and gets no
    // separator.
    if (chapters.empty())
        return;
    auto *separator = menu.addSeparator();
    separator->setData(0);
    separator->setProperty(SVMacMainMenu::generatedItemProperty, true);

    qint64 currentIndex = controller->playhead();
    // While an engine runs, its slide index replaces the controller's playhead, so the check mark
    // follows playback.
    if (const auto engine = transport.runningEngine())
        currentIndex = engine->currentValues().currentSlideIndex;
    const auto currentSlide = controller->objectInSlideObjectsAtIndex(currentIndex);
    const auto currentChapter = currentSlide ? currentSlide->currentChapter() : nullptr;

    // The items do nothing once the document or the window's transport is gone.
    const auto document = context.document;
    const std::weak_ptr<SVDocumentTransport> weakTransport = transport.weak_from_this();
    int position = 1;
    for (const auto &chapter : chapters) {
        auto *item = new QAction(SVLocalizedStringParser::localize(chapter->name()), &menu);
        item->setObjectName(QStringLiteral("play.goto.chapter"));
        item->setData(0);
        item->setProperty(SVMacMainMenu::generatedItemProperty, true);
        item->setCheckable(chapter == currentChapter);
        item->setChecked(chapter == currentChapter);
        // Position 3 gives Qt::Key_3; from the tenth chapter on the items have no shortcut.
        if (position <= 9)
            item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + position)));
        // A chapter may be deleted while its item still stands; one without a start index jumps to
        // slide 0.
        const std::weak_ptr<SVChapterObject> weakChapter = chapter;
        QObject::connect(item, &QAction::triggered, item, [document, weakTransport, weakChapter] {
            const auto owner = document.lock();
            const auto target = weakChapter.lock();
            const auto jumping = weakTransport.lock();
            if (owner && target && jumping)
                jumping->jumpToSlide(target->startIndex().value_or(0));
        });
        menu.addAction(item);
        ++position;
    }
}
