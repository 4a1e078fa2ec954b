/*
 * Tests the context menu on a transition's icon and where that icon stands. TransitionShow builds
 * a four-slide show on screen, and its helpers find a slide's transition view, ask for the menu at
 * the centre of that view's frame, or ask the view's gesture whether it takes the click. The menu
 * tests then trigger actions and read the result from the slides, the selection, the playhead and
 * the undo stack. The placement tests change mode, scale, type and length, let the storyboard
 * settle and compare the icon's frame with the layout rect of its slide. Frames are valid only
 * after settling, so each layout change is followed by a settle before a frame is read.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "controllers/SVTransitionObjectsController.h"
#include "optionsviews/SVMacRandomTransitionView.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardTransitionView.h"

#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <memory>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using storyboardfixtures::showScene;
using T = SVTransitionType;
using View = SVMacStoryboardTransitionView;

// Four slides on screen; the transition into each given, the first three a dissolve, the last a cut.
struct TransitionShow {
    CommandShow show{{1, 1, 1, 1}};
    // Initialized from show, so it must stay declared after it: members are built in the order of
    // their declaration.
    std::shared_ptr<SVMacStoryboardViewController> storyboard =
        show.document->windowController()->storyboardViewController();
    TransitionShow()
    {
        for (int index = 0; index < 4; ++index) {
            show.slide(index)->setDuration(5.0);
            show.slide(index)->transitionObject()->setType(index == 3 ? T::cut : T::dissolve);
        }
        showScene(show.document, *storyboard, QSize(900, 300));
        settle(*storyboard);
        // Every test starts from the same state: nothing selected, the playhead on slide 0 and an
        // empty undo stack. The stack is cleared last, so that no step from the set-up is taken
        // for one of the test's own.
        show.controller->deselectAll(false);
        show.controller->setPlayhead(0, false, false);
        show.undo().removeAllActions();
    }
    View *view(int index) const
    {
        // The scene's map goes by the uuid of the model object, here the transition and not the
        // slide. The cast gives null for a view of another class, and the helpers below use the
        // result unchecked, so the index must be that of a slide whose transition is on the scene.
        return dynamic_cast<View *>(
            storyboard->scene().modelToViewMap().value(show.slide(index)->transitionObject()->uuid()));
    }
    // The menu a right click (or a Control click) on the transition's icon opens; the caller owns it.
    std::unique_ptr<QMenu> menuAt(int index, Qt::MouseButton button = Qt::RightButton,
                                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const QPointF point = view(index)->frame().center();
        // The one point serves as local, scene and global position alike.
        const QMouseEvent click(QEvent::MouseButtonPress, point, point, point, button, button, modifiers);
        // The menu is taken straight from the root view instead of sending the click as an event,
        // so the test holds the menu itself and can read and trigger its actions.
        return std::unique_ptr<QMenu>(storyboard->rootView()->menuFor(click));
    }
    // The transition gesture's own answer for a right click at the icon's centre.
    bool recognizes(int index) const
    {
        const auto &gestures = view(index)->potentialAuthoringGestures();
        const QPointF point = view(index)->frame().center();
        const QMouseEvent click(QEvent::MouseButtonPress, point, point, point, Qt::RightButton, Qt::RightButton,
                                Qt::NoModifier);
        // Only the first gesture is asked, and a view that offers none counts as not recognizing
        // the click.
        return !gestures.empty() && gestures.front().recognize(click);
    }
};

QAction *actionTitled(const QMenu &menu, const QString &title)
{
    // Headings are separators that carry a text, so separators are passed over and a title can
    // match a type's row only.
    for (QAction *action : menu.actions())
        if (!action->isSeparator() && action->text() == title)
            return action;
    return nullptr;
}

TEST(TransitionMenu, TheTypesInTheirGroupsWithTheCurrentOneCheckedAndRandomLast)
{
    TransitionShow s;
    const auto menu = s.menuAt(1);
    ASSERT_TRUE(menu);
    // Each row: a heading, a separator (no title) or a type; the dissolve is the transition's type.
    struct Row {
        enum Kind { heading, separator, type } kind;
        QString title;
        bool checked = false;
    };
    const auto type = [](T value) {
        // Slide 1 was given the dissolve by TransitionShow, so that is the one row expected to be
        // checked.
        return Row{Row::type, SVTransitionType(value).displayName(), value == T::dissolve};
    };
    // A heading's title is that of the localized table; only its place is checked.
    const auto heading = [](const char *title) { return Row{Row::heading, QString::fromLatin1(title)}; };
    const Row separator{Row::separator, QString()};
    const std::vector<Row> expected = {
        heading("TRADITIONAL"),
        type(T::cut),
        type(T::fade),
        type(T::dissolve),
        type(T::blur),
        separator,
        heading("2D EFFECTS"),
        type(T::linearWipe),
        type(T::circularWipe),
        type(T::angularWipe),
        type(T::slide),
        type(T::push),
        type(T::twirl),
        separator,
        heading("3D EFFECTS"),
        type(T::flip),
        type(T::blinds),
        type(T::cube),
        type(T::shuffle),
        type(T::topple),
        type(T::thumbThrough),
        type(T::barnDoor),
        type(T::pageCurl),
        separator,
        heading("FUN EFFECTS"),
        type(T::zoom),
        type(T::aperture),
        type(T::flash),
        type(T::pixelate),
        type(T::brokenTube),
        separator,
        heading("OTHER"),
        Row{Row::type, SVTransitionType(T::random).displayName(), false},
    };
    const QList<QAction *> actions = menu->actions();
    // An assertion and not an expectation, because the loop below reads the actions by the
    // positions of the expected rows and would run past the end of a shorter menu.
    ASSERT_EQ(actions.size(), qsizetype(expected.size()));
    for (size_t index = 0; index < expected.size(); ++index) {
        const Row &row = expected[index];
        const QAction &action = *actions[qsizetype(index)];
        // Names the row in a failure message; the index is needed because separators have no
        // title.
        SCOPED_TRACE(std::to_string(index) + " " + row.title.toStdString());
        EXPECT_EQ(action.isSeparator(), row.kind != Row::type);
        if (row.kind == Row::type) {
            EXPECT_EQ(action.text(), row.title);
            EXPECT_TRUE(action.isEnabled());
            EXPECT_EQ(action.isChecked(), row.checked);
        } else if (row.kind == Row::heading) {
            EXPECT_FALSE(action.text().isEmpty());
        }
    }
    // Made anew for each request: the cut's own menu checks the cut.
    const auto cutMenu = s.menuAt(3);
    ASSERT_TRUE(cutMenu);
    EXPECT_TRUE(actionTitled(*cutMenu, SVTransitionType(T::cut).displayName())->isChecked());
    EXPECT_FALSE(actionTitled(*cutMenu, SVTransitionType(T::dissolve).displayName())->isChecked());
}

TEST(TransitionMenu, ARightClickOnAnUnselectedTransitionSelectsItsSlideAndMovesThePlayhead)
{
    TransitionShow s;
    // Qt reports the Mac's Control key as MetaModifier, so the second pair is a Control click with
    // the left button.
    for (const auto &[button, modifiers] : {std::pair{Qt::RightButton, Qt::KeyboardModifiers()},
                                            std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::MetaModifier)}}) {
        // Both rounds start from no selection and playhead 0; otherwise the second would find
        // slide 2 as the first had left it and prove nothing.
        s.show.controller->deselectAll(false);
        s.show.controller->setPlayhead(0, false, false);
        ASSERT_TRUE(s.menuAt(2, button, modifiers));
        EXPECT_EQ(s.show.controller->playhead(), 2);
        // Selection is checked twice: in the controller that holds it and in the view that shows
        // it.
        EXPECT_TRUE(s.show.controller->transitionObjectsController()->isSelected(*s.show.slide(2)->transitionObject()));
        EXPECT_TRUE(s.view(2)->isSelected());
    }
    // A plain left click is no context click.
    const QPointF point = s.view(1)->frame().center();
    const QMouseEvent click(QEvent::MouseButtonPress, point, point, point, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    EXPECT_FALSE(s.view(1)->potentialAuthoringGestures().front().recognize(click));
}

TEST(TransitionMenu, ChoosingATypeChangesEverySelectedTransitionAsOneStep)
{
    TransitionShow s;
    // Slide 1 is already selected when the menu is asked for on it, so the click must leave the
    // selection of two standing. That slide 2 changes too shows that it does.
    s.show.controller->select({s.show.slide(1), s.show.slide(2)}, {}, {}, false);
    // Clears the stack so that the canUndo check below speaks about the change of type alone.
    s.show.undo().removeAllActions();
    const auto menu = s.menuAt(1);
    ASSERT_TRUE(menu);
    QAction *push = actionTitled(*menu, SVTransitionType(T::push).displayName());
    ASSERT_TRUE(push);
    push->trigger();
    // Work that the action may have posted to the main queue has to run before the types are read.
    testsupport::drainMainQueue();
    const auto typeOf = [&](int index) { return s.show.slide(index)->transitionObject()->type(); };
    EXPECT_EQ(typeOf(1), T::push);
    EXPECT_EQ(typeOf(2), T::push);
    EXPECT_EQ(typeOf(0), T::dissolve) << "not selected";
    EXPECT_EQ(s.show.undo().undoActionName(), QStringLiteral("Transition"));
    s.show.undo().undo();
    EXPECT_EQ(typeOf(1), T::dissolve);
    EXPECT_EQ(typeOf(2), T::dissolve);
    // One undo has brought both slides back and emptied the stack, so the two changes were
    // grouped.
    EXPECT_FALSE(s.show.undo().canUndo()) << "one step";

    // The type already there changes nothing and leaves no step.
    s.show.controller->select({s.show.slide(1)}, {}, {}, false);
    s.show.undo().removeAllActions();
    // The undo above has put slide 1 back on the dissolve, so this call sets the type it already
    // has. It goes to the view directly, without a menu.
    s.view(1)->setTransitionType(SVTransitionType(T::dissolve).rawValue());
    EXPECT_FALSE(s.show.undo().canUndo());
}

TEST(TransitionMenu, NoMenuOnALockedTransitionOrInsideAFoldedChapter)
{
    TransitionShow s;
    s.show.slide(1)->transitionObject()->setLocked(true);
    EXPECT_FALSE(s.recognizes(1));
    // Slide 2 answers here while no chapter is folded, which ties its refusal further down to the
    // folding.
    EXPECT_TRUE(s.recognizes(2));

    // The chapter starts at slide 0, and toggling it folds it; slide 2 then lies inside it, while
    // slide 0, as its first slide, keeps its icon and its menu.
    s.show.controller->addChapterObject(s.show.slide(0));
    settle(*s.storyboard);
    s.storyboard->selection().toggleChapter(s.show.slide(0));
    settle(*s.storyboard, 400);
    // If the toggle had not folded the chapter, the two checks after it would test the wrong
    // state.
    ASSERT_FALSE(s.show.slide(0)->chapterObject()->expanded());
    EXPECT_TRUE(s.recognizes(0)) << "the chapter's first slide";
    EXPECT_FALSE(s.recognizes(2));
}

TEST(TransitionMenu, TheRandomEntryOpensThePanelForTheSelectedTransitions)
{
    TransitionShow s;
    // Slide 1 is left out on purpose of the check: the panel must take the two selected
    // transitions and not the range between them.
    s.show.controller->select({s.show.slide(0), s.show.slide(2)}, {}, {}, false);
    const auto menu = s.menuAt(0);
    ASSERT_TRUE(menu);
    QAction *random = menu->actions().back();
    EXPECT_EQ(random->text(), SVTransitionType(T::random).displayName());
    // Slide 0 has a dissolve, so Random carries no check mark.
    EXPECT_FALSE(random->isChecked());
    random->trigger();
    testsupport::drainMainQueue();
    // The view has no meta-object of its own: found among the widgets by its class.
    std::vector<SVMacRandomTransitionView *> panels;
    for (QWidget *widget : s.storyboard->scrollView()->window()->findChildren<QWidget *>())
        if (auto *panel = dynamic_cast<SVMacRandomTransitionView *>(widget))
            panels.push_back(panel);
    // Checked before front() is used, and it also shows that one panel serves both transitions
    // rather than one each.
    ASSERT_EQ(panels.size(), 1u);
    // The panel lists the transitions in the order of their slides, 0 before 2.
    EXPECT_EQ(panels.front()->transitions(),
              (std::vector<std::shared_ptr<SVTransitionObject>>{s.show.slide(0)->transitionObject(),
                                                                s.show.slide(2)->transitionObject()}));
    EXPECT_EQ(s.show.slide(0)->transitionObject()->type(), T::dissolve) << "the panel's Apply changes them";
    panels.front()->cancel();
}

} // namespace

namespace {

// Where the icon stands against its slide's start: its left edge and size, by mode and transition.
TEST(TransitionIconPlacement, OnTheTileEdgeInTheStoryboardAndHalfTheTransitionInOnTheTimeline)
{
    // One placement: left is the icon's left edge less the left edge of the slide's layout rect,
    // so a negative value sticks out before the slide, and size is the side of the square frame.
    // The scale goes to the storyboard or the timeline, depending on the mode.
    struct Case {
        const char *what;
        SVMacStoryboardViewMode mode;
        double scale;
        T type;
        double seconds;
        bool folded;
        double left;
        double size;
    };
    // The icon is centred on a point. In the storyboard that is the slide's edge, and the icon
    // scales along: at 0.5 its side is 9.5 and its left -4.75. On the timeline it is the middle of
    // the transition, at 100 units a second and scale 1, while the icon keeps its 19: 2 s give 200
    // / 2 - 9.5 = 90.5, and at scale 0.5 they give 100 / 2 - 9.5 = 40.5. A cut stays on the edge
    // although its length is set to 2 s.
    const Case cases[] = {
        {"storyboard, scale 1", SVMacStoryboardViewMode::storyboard, 1.0, T::dissolve, 2.0, false, -9.5, 19.0},
        {"storyboard, scale 0.5", SVMacStoryboardViewMode::storyboard, 0.5, T::dissolve, 2.0, false, -4.75, 9.5},
        {"timeline, a cut", SVMacStoryboardViewMode::timeline, 1.0, T::cut, 2.0, false, -9.5, 19.0},
        {"timeline, 2 s dissolve", SVMacStoryboardViewMode::timeline, 1.0, T::dissolve, 2.0, false, 90.5, 19.0},
        {"timeline at 0.5, 2 s dissolve", SVMacStoryboardViewMode::timeline, 0.5, T::dissolve, 2.0, false, 40.5, 19.0},
        {"timeline, folded chapter", SVMacStoryboardViewMode::timeline, 1.0, T::dissolve, 2.0, true, -9.5, 19.0},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.what);
        TransitionShow s;
        const auto transition = s.show.slide(2)->transitionObject();
        transition->setType(entry.type);
        transition->setDuration(entry.seconds);
        // The chapter starts at slide 1, so slide 2 is inside it but not its first slide. Once it
        // is folded, the length no longer moves the icon, which falls back to the edge at -9.5.
        if (entry.folded) {
            s.show.controller->addChapterObject(s.show.slide(1));
            settle(*s.storyboard);
            s.storyboard->selection().toggleChapter(s.show.slide(1));
        }
        s.storyboard->setViewMode(entry.mode);
        // Each mode has a scale of its own; setting the other one would leave the layout under
        // test at its old scale.
        if (entry.mode == SVMacStoryboardViewMode::storyboard)
            s.storyboard->setStoryboardScale(entry.scale);
        else
            s.storyboard->setTimelineScale(entry.scale);
        settle(*s.storyboard, 400);
        const QRectF icon = s.view(2)->frame();
        const double start = s.storyboard->layoutRect(2).left();
        EXPECT_DOUBLE_EQ(icon.left() - start, entry.left);
        EXPECT_EQ(icon.size(), QSizeF(entry.size, entry.size));
    }
}

// Half the length less half the icon: 1 s gives 50 - 9.5 = 40.5 and 3 s give 150 - 9.5 = 140.5.
// Only the duration changes between the two readings, so the view must notice that by itself; mode
// and scale are not set again.
TEST(TransitionIconPlacement, OnTheTimelineTheIconFollowsAChangeOfTheTransitionsLength)
{
    TransitionShow s;
    s.storyboard->setViewMode(SVMacStoryboardViewMode::timeline);
    s.storyboard->setTimelineScale(1.0);
    settle(*s.storyboard, 400);
    const auto transition = s.show.slide(1)->transitionObject();
    transition->setDuration(1.0);
    settle(*s.storyboard, 100);
    EXPECT_DOUBLE_EQ(s.view(1)->frame().left() - s.storyboard->layoutRect(1).left(), 40.5);
    transition->setDuration(3.0);
    settle(*s.storyboard, 100);
    EXPECT_DOUBLE_EQ(s.view(1)->frame().left() - s.storyboard->layoutRect(1).left(), 140.5);
}

} // namespace
