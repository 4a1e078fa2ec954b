/*
 * Checks the text field that is laid over an item of a graphics view for a short edit: where it
 * appears, that it ends exactly once, and that it is deleted afterwards. FieldScene supplies the
 * active window, and install connects the field's change and end callbacks to a Record that the
 * tests read. Selecting the text and deleting the field happen on a later turn, so the tests run
 * the main queue or deliver the deferred deletes themselves.
 */
#include "StoryboardFixtures.h"

#include "storyboard/SVTemporaryTextField.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using storyboardfixtures::pressKey;
using storyboardfixtures::typeText;

// A view on screen showing one item at the scene's origin, the holder of the fields.
struct FieldScene {
    // Declared before the view and the holder because both are made from it, and so destroyed
    // after the view.
    QGraphicsScene scene{0, 0, 400, 200};
    QGraphicsView view{&scene};
    // Owned by the scene, so it must not be deleted here.
    QGraphicsRectItem *holder = scene.addRect(QRectF(50, 20, 200, 40));
    FieldScene()
    {
        view.resize(420, 220);
        view.show();
        // A widget has keyboard focus only in the active window, and the tests depend on focus.
        view.activateWindow();
        QApplication::setActiveWindow(&view);
        testsupport::drainMainQueue();
    }
};

// The parent flag starts as true so that an end callback that never ran cannot pass for one that
// ran out of the view.
struct Record {
    int changes = 0;
    int ends = 0;
    QString endedText;
    bool hadParentAtEnd = true;
};

// The callbacks keep a reference to the record, so it must outlive the edit.
SVTemporaryTextField *install(FieldScene &scene, const QString &text, Record &record)
{
    return SVTemporaryTextField::install(
        scene.holder, QRectF(60, 25, 100, 18), text, Qt::AlignLeft,
        [&record](SVTemporaryTextField &) { ++record.changes; },
        [&record](SVTemporaryTextField &field) {
            ++record.ends;
            record.endedText = field.text();
            record.hadParentAtEnd = field.parentWidget() != nullptr;
        });
}

TEST(TemporaryTextField, ItLiesOverTheHoldersRectangleFocusedAndSelectsItsTextOnTheNextTurn)
{
    FieldScene scene;
    Record record;
    SVTemporaryTextField *field = install(scene, QStringLiteral("Intro"), record);
    EXPECT_EQ(field->parentWidget(), scene.view.viewport());
    // The holder sits at position (0, 0), so its own coordinates equal the scene's, and mapping
    // them through the view gives the expected place in the viewport.
    EXPECT_EQ(field->geometry(), scene.view.mapFromScene(QRectF(60, 25, 100, 18)).boundingRect());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->hasSelectedText());
    platform::DispatchQueue::main().runPending();
    testsupport::drainMainQueue();
    EXPECT_EQ(field->selectedText(), QStringLiteral("Intro"));
    EXPECT_EQ(record.changes, 0) << "the initial text is no change";
    // Ends the edit while the record still exists; it is destroyed before the scene, which was
    // declared first.
    pressKey(field, Qt::Key_Return);
}

TEST(TemporaryTextField, EachWayOfEndingCallsTheEndOnceOutOfTheViewWithItsText)
{
    struct Case {
        const char *what;
        // The field is passed in for the endings that act on it directly; the notification case
        // ignores it and goes through the notification centre.
        std::function<void(SVTemporaryTextField &)> end;
        QString text;
    };
    const Case cases[] = {
        {"Return keeps the typed text", [](SVTemporaryTextField &f) { pressKey(&f, Qt::Key_Return); },
         QStringLiteral("Introx")},
        {"Escape goes back to the start", [](SVTemporaryTextField &f) { pressKey(&f, Qt::Key_Escape); },
         QStringLiteral("Intro")},
        {"the focus leaving keeps the typed text", [](SVTemporaryTextField &f) { f.clearFocus(); },
         QStringLiteral("Introx")},
        {"the hide notification ends it",
         [](SVTemporaryTextField &) {
             platform::NotificationCenter::defaultCenter().post(SVTemporaryTextField::hideNotification);
             platform::DispatchQueue::main().runPending();
             testsupport::drainMainQueue();
         },
         QStringLiteral("Introx")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FieldScene scene;
        Record record;
        SVTemporaryTextField *field = install(scene, QStringLiteral("Intro"), record);
        // Position 5 is the end of "Intro", so typing x gives "Introx"; had the text been
        // selected, x would have replaced it.
        field->setCursorPosition(5);
        typeText(field, QStringLiteral("x"));
        EXPECT_EQ(record.changes, 1);
        // Becomes null when the field is deleted, so the checks below never touch a dangling
        // pointer.
        const QPointer<SVTemporaryTextField> alive = field;
        c.end(*field);
        EXPECT_EQ(record.ends, 1);
        EXPECT_EQ(record.endedText, c.text);
        EXPECT_FALSE(record.hadParentAtEnd);
        // Once ended nothing ends it again, and it goes on the next turn (an end that turned the main loop has
        // let it go already).
        if (alive)
            alive->endEditing();
        EXPECT_EQ(record.ends, 1);
        // Qt holds back deferred deletes until control returns to an event loop, and none runs
        // here, so they are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive);
    }
}

} // namespace
