#include "StageTextFixtures.h"

#include "shell/SVKeyDispatch.h"
#include "window/SVMacDocumentWindowController.h"

#include "controllers/SVSlideObjectsController.h"

#include "menu/SVMacMainMenu.h"
#include "preferenceswindow/SVMacPrefsWindowController.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using stagetextfixtures::TextStage;

// The document's window in front with its stages laid out, as the user sees it.
QWidget *showInFront(const TextStage &fixture)
{
    QWidget *window = fixture.show.document->windowController()->window();
    window->show();
    QApplication::setActiveWindow(window);
    testsupport::drainMainQueue();
    return window;
}

qsizetype slidesSelected(const TextStage &fixture)
{
    return fixture.show.controller().slideObjectsController()->selectedObjectCount();
}

// The double click may leave the window system's keyboard with the stage's own window, or with the document
// window while its focus is elsewhere: the keys either hands on while the editor is open are the editor's,
// Select All's Ctrl+A among them, and typing lands.
TEST(KeyDispatch, KeysOfTheDocumentWindowGoToTheOpenEditorWhicheverPartHasThem)
{
    const SVKeyDispatch dispatch;
    TextStage fixture;
    QWidget *window = showInFront(fixture);
    auto *list = new QListView(window);
    list->show();
    const struct {
        const char *name;
        std::function<QWindow *()> keyWindow;
    } cases[] = {
        {"the stage's window", [&] { return static_cast<QWindow *>(fixture.stage->stageView().get()); }},
        {"the document window, a list focused",
         [&] {
             list->setFocus();
             return window->windowHandle();
         }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        fixture.beginEditing();
        ASSERT_TRUE(fixture.editor());
        fixture.editor()->moveCursor(QTextCursor::End);
        QWindow *keyWindow = row.keyWindow();
        const qsizetype selectedBefore = slidesSelected(fixture);
        QTest::keyClick(keyWindow, Qt::Key_A, Qt::ControlModifier);
        testsupport::drainMainQueue();
        ASSERT_TRUE(fixture.stage->isEditing()) << "Ctrl+A ends the edit";
        EXPECT_EQ(fixture.editor()->textCursor().selectedText(), QStringLiteral("Hello")) << "Ctrl+A selects the text";
        EXPECT_EQ(slidesSelected(fixture), selectedBefore) << "Ctrl+A selects the slides";
        for (const char letter : {'H', 'i'})
            QTest::keyClick(keyWindow, letter);
        testsupport::drainMainQueue();
        ASSERT_TRUE(fixture.editor());
        EXPECT_EQ(fixture.editor()->toPlainText(), QStringLiteral("Hi")) << "the letters are lost";
        fixture.stage->endEditing();
        EXPECT_EQ(fixture.string(), QStringLiteral("Hi"));
        fixture.text->setText(SVAttributedString(QStringLiteral("Hello")));
    }
    delete list;
    window->hide();
}

// A text field the user went on to while the editor is open types the keys itself.
TEST(KeyDispatch, ATextFieldOfTheDocumentWindowKeepsItsKeysWhileTheEditorIsOpen)
{
    const SVKeyDispatch dispatch;
    TextStage fixture;
    QWidget *window = showInFront(fixture);
    fixture.beginEditing();
    ASSERT_TRUE(fixture.editor());
    auto *field = new QLineEdit(window);
    field->show();
    field->setFocus();
    for (const char digit : {'2', '4'})
        QTest::keyClick(window->windowHandle(), digit);
    testsupport::drainMainQueue();
    EXPECT_EQ(field->text(), QStringLiteral("24"));
    ASSERT_TRUE(fixture.editor());
    EXPECT_EQ(fixture.editor()->toPlainText(), QStringLiteral("Hello"));
    delete field;
    window->hide();
}

// The arrows reach the document from the stage's window, which would keep them, and from the document
// window; the same keys in another window are none of the document's.
TEST(KeyDispatch, TheDocumentWindowAnswersItsKeysWhereverTheyComeButNotThoseOfOtherWindows)
{
    const SVKeyDispatch dispatch;
    stagetextfixtures::WindowShow show(3);
    QWidget *window = show.document->windowController()->window();
    window->show();
    QApplication::setActiveWindow(window);
    testsupport::drainMainQueue();
    QTest::keyClick(
        static_cast<QWindow *>(show.document->windowController()->leftStageViewController()->stageView().get()),
        Qt::Key_Right);
    testsupport::drainMainQueue();
    EXPECT_EQ(show.controller().playhead(), 1) << "from the stage's window";
    QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    testsupport::drainMainQueue();
    EXPECT_EQ(show.controller().playhead(), 2) << "from the document window";
    QWidget elsewhere;
    elsewhere.show();
    QTest::keyClick(elsewhere.windowHandle(), Qt::Key_Left);
    testsupport::drainMainQueue();
    EXPECT_EQ(show.controller().playhead(), 2) << "from another window";
    window->hide();
}

// A window without the menu bar answers the menu's keys of the application: Ctrl+, opens the preferences
// from a window whose focus is a button, and from a text field, which has no use for it; a text field's
// Select All stays the field's, and an item with no application handler does nothing there.
TEST(KeyDispatch, AWindowWithoutTheMenuBarAnswersTheApplicationsMenuKeys)
{
    const SVKeyDispatch dispatch;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("B"));
    auto *field = new QLineEdit(QStringLiteral("typed"));
    layout->addWidget(button);
    layout->addWidget(field);
    window.show();
    QApplication::setActiveWindow(&window);
    testsupport::drainMainQueue();
    const auto closePreferences = [] {
        if (QWidget *prefs = SVMacPrefsWindowController::shared().window())
            prefs->close();
        testsupport::drainMainQueue();
    };
    for (QWidget *focus : {static_cast<QWidget *>(button), static_cast<QWidget *>(field)}) {
        closePreferences();
        focus->setFocus();
        QTest::keyClick(window.windowHandle(), Qt::Key_Comma, Qt::ControlModifier);
        testsupport::drainMainQueue();
        const QWidget *prefs = SVMacPrefsWindowController::shared().window();
        EXPECT_TRUE(prefs && prefs->isVisible()) << focus->metaObject()->className();
    }
    closePreferences();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_X);
    EXPECT_EQ(field->text(), QStringLiteral("x")) << "Ctrl+A does not select the field's text";
    // Save is the document's: nothing answers it here.
    QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("x"));
}

// The menu bar's own items, looked up by their keys, carry what the menu bar gives them.
TEST(KeyDispatch, TheMenuItemOfAKeyIsTheMenuBarsOwn)
{
    const struct {
        QKeySequence keys;
        const char *identifier;
        const char *standardAction;
    } cases[] = {
        {QKeySequence(QStringLiteral("Ctrl+Shift+Return")), "play.fullscreen", nullptr},
        {QKeySequence(QStringLiteral("Ctrl+,")), "slidovia.preferences-general", nullptr},
        {QKeySequence(QStringLiteral("Ctrl+A")), "edit.select-all", "selectAll"},
        {QKeySequence(QStringLiteral("Ctrl+Shift+T")), "slideshow.insert.text-layer", nullptr},
    };
    for (const auto &row : cases) {
        const std::unique_ptr<QAction> item = SVMacMainMenu::itemForKeys(row.keys);
        ASSERT_TRUE(item) << row.identifier;
        EXPECT_EQ(item->objectName(), QLatin1String(row.identifier));
        EXPECT_EQ(item->property(SVMacMainMenu::standardActionProperty).toString(),
                  row.standardAction ? QLatin1String(row.standardAction) : QLatin1String(""));
    }
    EXPECT_FALSE(SVMacMainMenu::itemForKeys(QKeySequence(QStringLiteral("Ctrl+Shift+F12"))));
    EXPECT_FALSE(SVMacMainMenu::itemForKeys(QKeySequence()));
}

} // namespace
