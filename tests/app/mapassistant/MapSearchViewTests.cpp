// The place search field and its list as the user works them: the keys, the pointer over the rows, a
// click, and where a chosen place takes the assistant's map.

#include "MapSearchFixtures.h"
#include "MapSheetFixtures.h"
#include "MapStateFixtures.h"

#include "mapassistant/SVMacMapAreaView.h"
#include "mapassistant/SVMacMapAssistantView.h"
#include "mapassistant/SVMacMapPointsPanel.h"
#include "mapassistant/SVMacMapSearchView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "support/TestSupport.h"
#include "theme/SVColorTheme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace mapstatefixtures;
using namespace mapsearchfixtures;

namespace {

// Delivers a key press straight to the widget and returns once it is handled. No release follows,
// so the tests depend on what the press alone does. The event can live on the stack because
// sendEvent does not take ownership.
void sendKey(QWidget &to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&to, &press);
}

// One pass is not enough when work in one queue leads to work in the other: an event can put a
// block on the main queue, and that block can post a further event. Three turns let such a chain
// run out before a test looks at the result.
void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QApplication::processEvents();
        testsupport::drainMainQueue();
    }
}

// A search field in a window of its own, over the assistant, with a gazetteer the test answers.
struct Field {
    // Declared before the window on purpose. Members are destroyed in reverse order, so the window
    // and the view it owns go first, while the controller that the view was given is still there.
    MapAssistant map;
    std::shared_ptr<HeldGazetteer> gazetteer = std::make_shared<HeldGazetteer>();
    QWidget window;
    // Owned by the window as its parent widget, so the fixture does not delete it.
    SVMacMapSearchView *view = nullptr;
    int beeps = 0;
    QStringList logged;
    platform::HVLogger::DestinationID logId = 0;

    explicit Field(bool changeMapRect = false)
    {
        search().setGazetteer(gazetteer);
        view = new SVMacMapSearchView(map.controller, changeMapRect, &window);
        window.resize(280, 400);
        view->setGeometry(20, 20, 240, 26);
        window.show();
        // The beeper is one function shared by the whole program. Replacing it counts the beeps
        // instead of sounding them, and the lambda holds this fixture's address until the
        // destructor puts another in its place.
        SVMacMapSearchView::beeper() = [this] { ++beeps; };
        logId =
            platform::logGeneral().addDestination([this](platform::HVLogger::Level, const QString &message,
                                                         const platform::HVLogger::Location &) { logged << message; });
    }
    // Both hooks capture the fixture and would outlive it. Without these two lines a later beep or
    // log message would write into a destroyed object.
    ~Field()
    {
        platform::logGeneral().removeDestination(logId);
        SVMacMapSearchView::beeper() = [] { QApplication::beep(); };
    }
    SVMacMapSearchController &search() const { return map.controller->searchController(); }
    // The text typed and its places found.
    void found(const std::vector<platform::MapPlace> &places)
    {
        view->field()->setFocus();
        view->field()->setText(QStringLiteral("Pa"));
        // QLineEdit does not emit textEdited for setText, so the shared text is also set directly.
        // The search then does not depend on which of the field's signals the view listens to.
        search().setSearchText(QStringLiteral("Pa"));
        search().findLocations(search().searchText());
        // The request has to be made first, since this answers the latest one. The turns after it
        // let the answer reach the list.
        gazetteer->answerLast(places);
        settle();
    }
};

} // namespace

TEST(MapSearchView, TypingFillsTheSharedTextAndTheListHangsBelowTheField)
{
    Field f;
    // Has no parent and is never shown. It shares the controller with the field in the window, so
    // it can prove both that the text is shared and that a hidden field opens no list.
    SVMacMapSearchView other(f.map.controller, true);
    f.view->field()->setFocus();
    f.view->field()->insert(QStringLiteral("Ber"));
    EXPECT_EQ(f.search().searchText(), QStringLiteral("Ber"));
    EXPECT_EQ(other.field()->text(), QStringLiteral("Ber")) << "every panel's field shows the one text";
    other.field()->clear();
    EXPECT_TRUE(f.search().searchText().isEmpty()) << "the clear button empties the search";
    EXPECT_TRUE(f.view->field()->text().isEmpty());
    f.view->field()->insert(QStringLiteral("Ber"));
    // Typing alone must not open the list; it appears below, once the search has been answered.
    EXPECT_FALSE(f.view->dropdown()->isVisible());

    f.search().findLocations(QStringLiteral("Ber"));
    f.gazetteer->answerLast({place(QStringLiteral("Berlin"), 52.5, 13.4, 0.5, QStringLiteral("Germany")),
                             place(QStringLiteral("Bern"), 46.9, 7.4, 0.3, QString())});
    settle();
    ASSERT_TRUE(f.view->dropdown()->isVisible());
    EXPECT_FALSE(other.dropdown()->isVisible()) << "a field out of view shows no list";
    EXPECT_EQ(f.view->dropdown()->parentWidget(), &f.window) << "the list lies over the panel's other controls";
    const QPoint fieldTop = f.view->field()->mapTo(&f.window, QPoint(0, 0));
    // The offset counts from the top of the field, not from its bottom edge. Both positions are in
    // the window's coordinates because the list is the window's child.
    EXPECT_EQ(f.view->dropdown()->geometry().topLeft(), fieldTop + QPoint(0, SVMacMapSearchView::dropdownOffset));
    EXPECT_EQ(f.view->dropdown()->width(), f.view->field()->width());
    // It follows the field when the panel moves (the sidebar scrolls).
    f.view->move(20, 70);
    // Nothing is settled between the move and this check, so the list has to follow within the
    // move itself.
    EXPECT_EQ(f.view->dropdown()->geometry().topLeft(),
              f.view->field()->mapTo(&f.window, QPoint(0, SVMacMapSearchView::dropdownOffset)));
    const auto rows = f.view->dropdown()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->titleLabel()->text(), QStringLiteral("Berlin"));
    // An assertion rather than an expectation, because the next line reads through the pointer.
    ASSERT_TRUE(rows[0]->subtitleLabel());
    EXPECT_EQ(rows[0]->subtitleLabel()->text(), QStringLiteral("Germany"));
    EXPECT_FALSE(rows[1]->subtitleLabel()) << "a country is a row of one line";
    EXPECT_LT(rows[1]->sizeHint().height(), rows[0]->sizeHint().height());
}

// Runs the same choice with both values of the view's flag. The visible map moves to the place in
// either case, while the map area moves with it only when the flag is set.
TEST(MapSearchView, DownAndReturnChooseAPlaceAndTheMapGoesThere)
{
    struct Case {
        const char *what;
        bool changeMapRect;
    };
    for (const Case &c : {Case{"locations and route panels", false}, Case{"the map area panel", true}}) {
        SCOPED_TRACE(c.what);
        Field f(c.changeMapRect);
        // Both rectangles are taken before the search, so they also show that finding and listing
        // places moves nothing.
        const MapRect mapRectBefore = f.map.area().mapRect();
        const MapRect viewRectBefore = f.map.area().viewRect();
        f.found({place(QStringLiteral("Paris"), 48.86, 2.35, 0.2, QStringLiteral("France")),
                 place(QStringLiteral("Panama"), 8.5, -80.0, 5.0, QString())});

        sendKey(*f.view->field(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(f.search().showsLocations()) << "Return without a highlight closes nothing";
        EXPECT_EQ(f.map.area().viewRect(), viewRectBefore) << "and goes nowhere";

        // With nothing highlighted, Down starts at the first row, which is Paris. The second place
        // lies at longitude -80, so choosing the wrong row could not pass the check for 2.35
        // below.
        sendKey(*f.view->field(), Qt::Key_Down);
        EXPECT_EQ(f.search().selectedIndex(), 0);
        EXPECT_TRUE(f.view->dropdown()->rows()[0]->isSelected());
        sendKey(*f.view->field(), Qt::Key_Return);
        settle();
        EXPECT_FALSE(f.search().showsLocations());
        EXPECT_FALSE(f.view->dropdown()->isVisible());
        EXPECT_EQ(f.view->field()->text(), QStringLiteral("Pa")) << "the text stays";
        // The rectangle is read back as a region in degrees, and its centre is compared within
        // 0.05 degrees instead of exactly.
        const auto shown = f.map.area().viewRect().region().center;
        EXPECT_NEAR(shown.latitude, 48.86, 0.05);
        EXPECT_NEAR(shown.longitude, 2.35, 0.05);
        if (c.changeMapRect) {
            EXPECT_NEAR(f.map.area().mapRect().region().center.longitude, 2.35, 0.05);
        } else {
            EXPECT_EQ(f.map.area().mapRect(), mapRectBefore) << "the layer's area stays";
        }
        EXPECT_EQ(f.beeps, 0);
    }
}

TEST(MapSearchView, ThePointerHighlightsARowAndAClickChoosesIt)
{
    Field f;
    f.found(places(3));
    auto rows = f.view->dropdown()->rows();
    ASSERT_EQ(rows.size(), 3u);
    // Puts the highlight on row 0 first, so the pointer has to take it from there to row 2 and not
    // merely set it.
    sendKey(*f.view->field(), Qt::Key_Down);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(rows[2], &enter);
    EXPECT_EQ(f.search().selectedIndex(), 2) << "the pointer writes the highlight the keys share";
    EXPECT_TRUE(rows[2]->isSelected());
    EXPECT_FALSE(rows[0]->isSelected());
    EXPECT_EQ(rows[2]->backgroundColor(), Color::svblue());
    EXPECT_EQ(rows[2]->textColor(), QColor(Qt::white));
    QEvent leave(QEvent::Leave);
    // Sent to the list and not to the row, since it is leaving the list as a whole that clears the
    // highlight.
    QApplication::sendEvent(f.view->dropdown(), &leave);
    EXPECT_FALSE(f.search().selectedIndex()) << "leaving the list removes the highlight";

    // A click on the second row chooses it, whatever the keyboard highlighted.
    sendKey(*f.view->field(), Qt::Key_Down);
    mapsheetfixtures::click(*rows[1], QPointF(10, 5));
    settle();
    EXPECT_FALSE(f.search().showsLocations());
    EXPECT_NEAR(f.map.area().viewRect().region().center.longitude, 10.0, 0.05);

    // The focus coming back by itself (a panel shown) leaves the list closed; a click into the field shows
    // the previous list with no row highlighted.
    f.view->field()->clearFocus();
    // The focus reason is what differs from the click further down: focus arriving by Tab keeps
    // the list closed, a mouse press in the field opens it.
    f.view->field()->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_FALSE(f.view->dropdown()->isVisible());
    mapsheetfixtures::click(*f.view->field(), QPointF(10, 5));
    settle();
    EXPECT_TRUE(f.view->dropdown()->isVisible());
    EXPECT_FALSE(f.search().selectedIndex());
}

TEST(MapSearchView, APressElsewhereAndAnotherPanelCloseTheList)
{
    struct Case {
        const char *what;
        bool hideTheField;
    };
    for (const Case &c : {Case{"a press beside the field", false}, Case{"the field's panel hidden", true}}) {
        SCOPED_TRACE(c.what);
        Field f;
        auto *beside = new QWidget(&f.window);
        beside->setGeometry(20, 300, 100, 40);
        // A child added to a window that is already shown stays hidden until it is shown itself.
        beside->show();
        f.found(places(2));
        ASSERT_TRUE(f.view->dropdown()->isVisible());
        // A press on a row is the list's own.
        QMouseEvent onRow(QEvent::MouseButtonPress, QPointF(10, 5),
                          f.view->dropdown()->rows()[0]->mapToGlobal(QPointF(10, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // A press without a release, so no row is chosen. It checks just that a press inside the
        // list does not count as one elsewhere.
        QApplication::sendEvent(f.view->dropdown()->rows()[0], &onRow);
        EXPECT_TRUE(f.search().showsLocations());
        if (c.hideTheField) {
            f.view->hide();
        } else {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), beside->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // Goes to the neighbouring widget, not to the search view, which has to notice a press
            // that was meant for something else.
            QApplication::sendEvent(beside, &press);
        }
        settle();
        EXPECT_FALSE(f.search().showsLocations());
        EXPECT_FALSE(f.view->dropdown()->isVisible());
        EXPECT_EQ(f.view->field()->text(), QStringLiteral("Pa")) << "the text stays";
    }
}

TEST(MapSearchView, APlaceThatCannotBeResolvedBeepsLogsAndClosesTheList)
{
    Field f;
    const MapRect viewRectBefore = f.map.area().viewRect();
    // A latitude that is not a number gives the map nowhere to go, so choosing this row takes the
    // failure path.
    f.found({place(QStringLiteral("Atlantis"), std::nan(""), 0.0, 1.0)});
    sendKey(*f.view->field(), Qt::Key_Down);
    sendKey(*f.view->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(f.beeps, 1);
    // The fixture collects messages of every level from the general log, so any additional message
    // there would fail this count too.
    ASSERT_EQ(f.logged.size(), 1);
    EXPECT_TRUE(f.logged[0].startsWith(QStringLiteral("SVMacMapSearchView.setLocation(_:) Couldn't find location ")))
        << f.logged[0].toStdString();
    EXPECT_TRUE(f.logged[0].contains(QStringLiteral("placemarkNotFound")));
    EXPECT_FALSE(f.search().showsLocations());
    EXPECT_EQ(f.view->field()->text(), QStringLiteral("Pa"));
    EXPECT_EQ(f.map.area().viewRect(), viewRectBefore);
}

TEST(MapSearchView, InTheSheetReturnAndEscapeAreTheOpenListsAndOtherwiseTheSheets)
{
    MapAssistant map;
    const auto gazetteer = std::make_shared<HeldGazetteer>();
    map.controller->searchController().setGazetteer(gazetteer);
    auto *sheet = dynamic_cast<SVMacMapAssistantView *>(map.controller->view());
    ASSERT_TRUE(sheet);
    map.controller->setEditMode(SVMacMapAssistantViewController::EditMode::route);
    sheet->show();
    settle();
    // The current page is the route editor only because the edit mode was set above; in another
    // mode the cast would give null.
    auto *route = dynamic_cast<SVMacEditRouteView *>(sheet->editViews()->currentWidget());
    ASSERT_TRUE(route);
    QLineEdit *field = route->searchView()->field();
    field->setFocus();
    // Qt reports a focus widget only within the active window, so the sheet is activated before
    // the focus is asserted below.
    QApplication::setActiveWindow(sheet);
    auto &search = map.controller->searchController();
    search.setSearchText(QStringLiteral("Pa"));
    search.findLocations(QStringLiteral("Pa"));
    gazetteer->answerLast(places(2));
    settle();
    ASSERT_TRUE(search.showsLocations());
    ASSERT_EQ(QApplication::focusWidget(), field);

    // No row is highlighted, so there is nothing to choose. Qt hands a key that a widget ignores
    // on to its parent, so a Return the field let through would reach the sheet.
    sendKey(*field, Qt::Key_Return);
    settle();
    EXPECT_FALSE(sheet->isRendering()) << "Return in the open list is not OK";
    sendKey(*field, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(search.showsLocations()) << "Escape closes the list";
    EXPECT_FALSE(sheet->isCancelEmphasised()) << "and leaves the sheet alone";
    EXPECT_TRUE(map.controller->view()->isVisible());
    sheet->hide();
    settle();
    // The drawn map's tiles are drawn on worker threads: done before the program's end takes their map
    // data away.
    EXPECT_TRUE(platform::DispatchQueue::waitForBackgroundWork(std::chrono::seconds(10)));
    // Finished background work may have left blocks for the main thread; they run here, while the
    // assistant still exists.
    settle();
}
