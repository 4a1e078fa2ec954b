/*
 * Builds the context menu of an audio item from made-up mouse presses and checks its rows, what
 * its commands change and which undo steps they leave. A MenuShow supplies the show, the item and
 * its marker with an empty clipboard and an empty undo list, and hands out menus through the root
 * view without showing them. rowsOf flattens a menu into rows that can be compared as a whole,
 * while itemAt finds one action by its path so that a test can trigger it. Most command tests
 * select the item first, because a context click on an unselected item is itself an undo step.
 */
#include "AudioItemFixtures.h"

#include "importviews/SVMediaFileCommands.h"
#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"

#include "controls/SVModalSheetController.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardRootView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <limits>
#include <memory>

namespace {

using audioitemfixtures::SongShow;
using storyboardfixtures::settle;
using Mode = SVMacStoryboardViewMode;

// Four one-second slides; the item spans slides 1 and 2 of the music track and has a marker 0.5 s into its
// file. In the timeline (scale 1) a second is 100 points.
struct MenuShow {
    SongShow show{{1, 1, 1, 1}};
    std::shared_ptr<SVAudioObject> audio;
    // Shared with the item, so that a test can change its time in place and the marker outlives
    // its removal from the item.
    std::shared_ptr<SVAudioMarker> marker = std::make_shared<SVAudioMarker>(0.5, true);

    explicit MenuShow(Mode mode, bool withFile = false)
    {
        // The clipboard belongs to the whole process. Something copied by an earlier test would
        // enable Paste, which the table of rows expects to be disabled.
        QGuiApplication::clipboard()->clear();
        audio = show.addAudio(1, 0, 2, withFile ? show.song(1.0, 1.0) : QString());
        show.undo().makeChangesWithoutUndoRegistration([&] { audio->insertObjectInAudioMarkersAtIndex(marker, 0); });
        if (mode == Mode::timeline)
            show.timeline(1.0);
        settle(*show.storyboard);
        // Comes last, after settling, so that a step found later can only stem from what the test
        // does.
        show.undo().removeAllActions();
    }
    SVMacStoryboardAudioView &item() const { return *show.item(audio); }
    // The point of the root view `seconds` of file time into the item, on its middle line.
    QPointF at(double seconds) const
    {
        // Holds for the timeline at scale 1 and an in point of 0: 0.52 s lies 52 points from the
        // left end, 2 points beside the marker at 50. In the storyboard the tests click the middle
        // of the frame instead.
        const QRectF frame = item().frame();
        return {frame.left() + seconds * 100.0, frame.center().y()};
    }
    // The menu a right click (or a Control click) there opens; the caller owns it.
    std::unique_ptr<QMenu> menuAt(QPointF point, Qt::MouseButton button = Qt::RightButton,
                                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The position is given in root view coordinates for all three points of the event. The
        // result is null where no menu opens, so callers test it before use.
        const QMouseEvent click(QEvent::MouseButtonPress, point, point, point, button, button, modifiers);
        return std::unique_ptr<QMenu>(show.storyboard->rootView()->menuFor(click));
    }
    // Bypasses the undo list. With the item already selected, opening the menu adds no "Selection"
    // step and the command's own step stands alone.
    void select() const
    {
        show.undo().makeChangesWithoutUndoRegistration(
            [&] { show.controller->audioObjectsController()->addSelectedObject(audio, false); });
    }
};

// One line of a menu: "-" for a separator, "Parent/Title" inside a submenu.
struct Row {
    // The titles from the menu down to this row, joined by slashes. The order of these members is
    // also the order of the braces that build a row.
    QString path;
    bool enabled = true;
    // -1: no check mark of its own (a plain command); 0 off, 1 on.
    int checked = -1;
    // The shortcut in Qt's portable form, such as "Ctrl+I", which reads the same on every
    // platform.
    QString key;
    bool operator==(const Row &) const = default;
};

// Lets GoogleTest print readable rows when two menus differ, instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << row.path.toStdString() << (row.enabled ? "" : " (disabled)")
               << (row.checked < 0 ? ""
                   : row.checked   ? " [on]"
                                   : " [off]")
               << " " << row.key.toStdString();
}

// Walks depth first: a submenu's own row comes first, then its contents, as in "Options" followed
// by "Options/Audio Loops". The order of the rows is therefore part of what the comparison checks.
void collect(const QMenu &menu, const QString &prefix, std::vector<Row> &rows)
{
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator()) {
            rows.push_back({prefix + u'-', true, -1, {}});
            continue;
        }
        // Only a checkable action reports 0 or 1. Each row holds the action's own enabled state,
        // so an entry can be enabled inside a disabled submenu.
        Row row{prefix + action->text(), action->isEnabled(), action->isCheckable() ? int(action->isChecked()) : -1,
                action->shortcut().toString(QKeySequence::PortableText)};
        rows.push_back(row);
        if (const QMenu *submenu = action->menu())
            collect(*submenu, row.path + u'/', rows);
    }
}

std::vector<Row> rowsOf(const QMenu &menu)
{
    std::vector<Row> rows;
    collect(menu, QString(), rows);
    return rows;
}

// Goes down one title at a time: "Options/Locked" looks for "Options" and then for "Locked" in its
// submenu. Gives null if a title is missing or the path goes on below an action without a submenu.
// Of equal titles in one menu the last is taken. The action belongs to the menu, which has to stay
// alive while it is used.
QAction *itemAt(const QMenu &menu, const QString &path)
{
    const QStringList parts = path.split(u'/');
    const QMenu *current = &menu;
    for (qsizetype i = 0; current && i < parts.size(); ++i) {
        QAction *found = nullptr;
        for (QAction *action : current->actions())
            if (!action->isSeparator() && action->text() == parts[i])
                found = action;
        // The last title returns the action itself, even if it opens a submenu.
        if (!found || i + 1 == parts.size())
            return found;
        current = found->menu();
    }
    return nullptr;
}

// A row with its check mark set and no shortcut.
Row on(const char *path, bool enabled = true)
{
    return {QString::fromUtf8(path), enabled, 1, {}};
}
// Also stands for an option that is off: the menus here give such an entry no check mark at all,
// so it reads as -1 and not as 0. Titles are taken as UTF-8 because some end in an ellipsis
// character.
Row plain(const char *path, bool enabled = true, const char *key = "")
{
    return {QString::fromUtf8(path), enabled, -1, QString::fromLatin1(key)};
}

TEST(AudioItemMenu, ItemsOrderStatesAndKeysAsATable)
{
    struct Case {
        const char *what;
        Mode mode;
        bool locked;
        // Where the click lands, in seconds of file time into the item.
        double seconds;
        std::vector<Row> expected;
    };
    // What every menu ends with, unlocked or locked: the clipboard over the selected item, then the lock.
    const auto tail = [](bool locked) {
        // Paste is disabled because MenuShow emptied the clipboard. Cut and Delete stay enabled
        // for a locked item too; only the mark at "Locked" changes.
        return std::vector<Row>{plain("-"),
                                plain("Cut"),
                                plain("Copy"),
                                plain("Paste", false),
                                plain("Delete"),
                                plain("-"),
                                locked ? on("Locked") : plain("Locked")};
    };
    const auto body = [](bool locked) {
        const bool unlocked = !locked;
        // When locked, the "File" submenu is disabled as a whole, yet the entries in it that only
        // look at the file keep their own enabled state. The "Match" rows do not depend on the
        // lock, since they change slides and not the item.
        return std::vector<Row>{
            plain("Options", unlocked),
            plain("Options/Audio Loops", unlocked),
            on("Options/Linked to Slides", unlocked),
            on("Options/Locked Timing", unlocked),
            plain("Match"),
            plain("Match/Slide Durations to Audio"),
            plain("Match/Slide Durations to Markers"),
            plain("File", unlocked),
            plain("File/Get Info", true, "Ctrl+I"),
            plain("File/Quick Look", true, "Ctrl+Y"),
            plain("File/Show in File Manager"),
            plain("File/Replace Media File…", unlocked),
        };
    };
    // Strings the groups together in the order given, which must be the order in the menu.
    const auto join = [](std::vector<std::vector<Row>> parts) {
        std::vector<Row> all;
        for (auto &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The marker sits 50 points into the item, which is 200 points wide. A click at 1.5 s lands at
    // 150, far from it, and offers Add; clicks at 0.5 and 0.52 s land at 50 and 52 and offer
    // Active and Delete in its place.
    const Case cases[] = {
        {"timeline, beside every marker: Add", Mode::timeline, false, 1.5,
         join({{plain("Audio Marker"), plain("Audio Marker/Assistant…"), plain("Audio Marker/Add")},
               body(false),
               tail(false)})},
        {"timeline, on the marker's line: Active and Delete", Mode::timeline, false, 0.5,
         join({{plain("Audio Marker"), plain("Audio Marker/Assistant…"), on("Audio Marker/Active"),
                plain("Audio Marker/Delete")},
               body(false),
               tail(false)})},
        {"timeline, 2 points beside the line still counts", Mode::timeline, false, 0.52,
         join({{plain("Audio Marker"), plain("Audio Marker/Assistant…"), on("Audio Marker/Active"),
                plain("Audio Marker/Delete")},
               body(false),
               tail(false)})},
        {"storyboard mode: the assistant alone", Mode::storyboard, false, 0.2,
         join({{plain("Audio Marker"), plain("Audio Marker/Assistant…")}, body(false), tail(false)})},
        {"locked: markers, options and file disabled, match and the lock not", Mode::timeline, true, 0.5,
         join({{plain("Audio Marker", false), plain("Audio Marker/Assistant…"), on("Audio Marker/Active", false),
                plain("Audio Marker/Delete", false)},
               body(true),
               tail(true)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MenuShow s(c.mode);
        if (c.locked)
            s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->setLocked(true); });
        settle(*s.show.storyboard);
        // The storyboard has no time scale to click by, so the seconds of that row are not used.
        const auto menu = s.menuAt(c.mode == Mode::timeline ? s.at(c.seconds) : s.item().frame().center());
        ASSERT_TRUE(menu);
        EXPECT_EQ(rowsOf(*menu), c.expected);
    }
}

TEST(AudioItemMenu, AContextClickSelectsAnUnselectedItemAsAnUndoableStep)
{
    // On a Mac, Qt reports the Control key as MetaModifier, and a Control click arrives with the
    // left button.
    for (const auto &[what, button, modifiers] :
         {std::tuple{"right click", Qt::RightButton, Qt::KeyboardModifiers(Qt::NoModifier)},
          std::tuple{"Control click", Qt::LeftButton, Qt::KeyboardModifiers(Qt::MetaModifier)}}) {
        SCOPED_TRACE(what);
        MenuShow s(Mode::timeline);
        ASSERT_FALSE(s.item().isSelected());
        const auto menu = s.menuAt(s.at(1.5), button, modifiers);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(s.item().isSelected());
        EXPECT_EQ(s.show.controller->audioObjectsController()->selectedObjects().size(), 1u);
        EXPECT_EQ(s.show.undo().undoActionName(), QStringLiteral("Selection")) << "the selection is a step";
        // A second click on the selected item keeps the selection as it is and adds no step.
        EXPECT_TRUE(s.menuAt(s.at(1.5)));
        // One undo has to empty the list. Had the second click added a step of its own, the item
        // would still be selected or canUndo() would still be true.
        s.show.undo().undo();
        EXPECT_FALSE(s.item().isSelected());
        EXPECT_FALSE(s.show.undo().canUndo());
    }
}

TEST(AudioItemMenu, EachCommandIsOneNamedStepThatUndoRestores)
{
    struct Case {
        const char *path;
        // The name the undo list shows, which need not be the title in the menu: "Slide Durations
        // to Audio" is undone as "Slide Durations".
        const char *step;
        // Reads what the command changes.
        std::function<QString(const MenuShow &)> state;
    };
    // All four flags go into one string, so undo has to restore each of them and not just the one
    // the command is named after.
    const auto flags = [](const MenuShow &s) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(s.audio->loops())
            .arg(s.audio->linkedToSlides())
            .arg(s.audio->lockedTiming())
            .arg(s.audio->locked());
    };
    // Gives "0.50" for an active marker at half a second and "0.50 off" for an inactive one, so
    // added, removed and switched markers all change the text.
    const auto markers = [](const MenuShow &s) {
        QStringList texts;
        for (const auto &marker : s.audio->audioMarkers())
            texts << QStringLiteral("%1%2").arg(marker->time(), 0, 'f', 2).arg(marker->active() ? "" : " off");
        return texts.join(u',');
    };
    // Covers the four slides of MenuShow, including those outside the item, so that undo is
    // checked for the whole show.
    const auto durations = [](const MenuShow &s) {
        QStringList texts;
        for (qsizetype i = 0; i < 4; ++i)
            texts << QString::number(s.show.slide(i)->duration());
        return texts.join(u',');
    };
    const Case cases[] = {
        {"Options/Audio Loops", "Audio Loops", flags},
        {"Options/Linked to Slides", "Linked to Slides", flags},
        {"Options/Locked Timing", "Locked Timing", flags},
        {"Locked", "Locked", flags},
        {"Audio Marker/Active", "Audio Marker Active", markers},
        {"Audio Marker/Delete", "Delete Audio Marker", markers},
        {"Audio Marker/Add", "Add Audio Marker", markers},
        {"Match/Slide Durations to Audio", "Slide Durations", durations},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        MenuShow s(Mode::timeline);
        s.select();
        // The prefix also fits "Audio Marker/Add", hence the exclusion. Active and Delete exist
        // only on the marker's line at 0.5 s; the other commands are looked up in a menu opened at
        // 1.5 s, where Add is offered.
        const bool onMarker = QString::fromLatin1(c.path).startsWith(QStringLiteral("Audio Marker/A")) &&
                              QString::fromLatin1(c.path) != QStringLiteral("Audio Marker/Add");
        const bool deletes = QString::fromLatin1(c.path) == QStringLiteral("Audio Marker/Delete");
        const auto menu = s.menuAt(s.at(onMarker || deletes ? 0.5 : 1.5));
        QAction *action = menu ? itemAt(*menu, QString::fromLatin1(c.path)) : nullptr;
        ASSERT_TRUE(action);
        // Taken after the menu has opened, so that the difference below is due to the command and
        // not to the click.
        const QString before = c.state(s);
        action->trigger();
        settle(*s.show.storyboard);
        EXPECT_NE(c.state(s), before);
        ASSERT_TRUE(s.show.undo().canUndo());
        EXPECT_EQ(s.show.undo().undoActionName(), QString::fromLatin1(c.step));
        s.show.undo().undo();
        settle(*s.show.storyboard);
        EXPECT_EQ(c.state(s), before);
        // Fails if the command split its change into several steps, or if opening the menu had
        // left one.
        EXPECT_FALSE(s.show.undo().canUndo()) << "the command was one step";
    }
}

TEST(AudioItemMenu, AddPutsTheMarkerAtTheTimeUnderThePointerWhenTheMenuOpened)
{
    MenuShow s(Mode::timeline);
    s.select();
    // Opened before the in point moves. With the in point at 0.25 the same spot would stand for
    // 1.5 + 0.25 = 1.75 s of file time, so the check can tell a time kept from the click from one
    // worked out at the choice.
    const auto menu = s.menuAt(s.at(1.5));
    QAction *add = menu ? itemAt(*menu, QStringLiteral("Audio Marker/Add")) : nullptr;
    ASSERT_TRUE(add);
    // The item moving before the choice changes nothing of where the marker goes.
    s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->setInPoint(0.25); });
    add->trigger();
    // Has to hold before index 1 is read below: index 0 is the marker MenuShow put in at 0.5 s.
    ASSERT_EQ(s.audio->countOfAudioMarkers(), 2);
    // The tolerance is a little over one point, which is 0.01 s here.
    EXPECT_NEAR(s.audio->objectInAudioMarkersAtIndex(1)->time(), 1.5, 0.011);
}

TEST(AudioItemMenu, MatchingDurationsLeavesTheItemsLastSlideAlone)
{
    for (const char *path : {"Match/Slide Durations to Audio", "Match/Slide Durations to Markers"}) {
        SCOPED_TRACE(path);
        MenuShow s(Mode::timeline);
        // Locked on purpose: the durations belong to the slides, so the command must stay
        // available.
        s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->setLocked(true); });
        const auto menu = s.menuAt(s.at(1.5));
        QAction *action = menu ? itemAt(*menu, QString::fromLatin1(path)) : nullptr;
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isEnabled()) << "matching does not edit the item itself";
        action->trigger();
        // An exact comparison will do, because a slide that is left alone still has the very value
        // it was built with.
        EXPECT_EQ(s.show.slide(0)->duration(), 1.0) << "before the item";
        EXPECT_EQ(s.show.slide(3)->duration(), 1.0) << "the slide the item ends on";
    }
}

TEST(AudioItemMenu, ACommandThatChangesNothingLeavesNoStep)
{
    MenuShow s(Mode::timeline);
    s.select();
    // Opened on the marker's line, since only there is Delete offered. The action is then
    // triggered after its marker has gone.
    const auto menu = s.menuAt(s.at(0.5));
    QAction *remove = menu ? itemAt(*menu, QStringLiteral("Audio Marker/Delete")) : nullptr;
    ASSERT_TRUE(remove);
    // The marker went another way meanwhile: the command finds it no more.
    s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->removeObjectFromAudioMarkersAtIndex(0); });
    remove->trigger();
    EXPECT_EQ(s.audio->countOfAudioMarkers(), 0);
    EXPECT_FALSE(s.show.undo().canUndo());
    // Copying changes no show either.
    const auto again = s.menuAt(s.at(1.5));
    // Comes from a second menu, away from the place where the marker was.
    QAction *copy = again ? itemAt(*again, QStringLiteral("Copy")) : nullptr;
    ASSERT_TRUE(copy);
    copy->trigger();
    EXPECT_FALSE(s.show.undo().canUndo());
}

TEST(AudioItemMenu, TheAssistantOpensForTheItem)
{
    MenuShow s(Mode::storyboard, true);
    s.select();
    const auto menu = s.menuAt(s.item().frame().center());
    QAction *assistant = menu ? itemAt(*menu, QStringLiteral("Audio Marker/Assistant…")) : nullptr;
    ASSERT_TRUE(assistant);
    assistant->trigger();
    // The list of presented sheets is static, so exactly one entry also means that no earlier test
    // left a sheet open.
    const auto sheets = SVModalSheetController::presentedSheets();
    ASSERT_EQ(sheets.size(), 1u);
    // Null for a sheet of another type, which the next line turns into a failure before the
    // pointer is used.
    const auto sheet = std::dynamic_pointer_cast<SVMacAudiomarkerAssistantViewController>(sheets.front());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->audioObject(), s.audio);
    // Closes the sheet again, so that it does not stay presented for the tests that follow.
    sheet->cancel();
    EXPECT_TRUE(SVModalSheetController::presentedSheets().empty());
    EXPECT_FALSE(s.show.undo().canUndo());
}

TEST(AudioItemMenu, NoMenuOutsideTheItemOrOnceItsViewHasGone)
{
    MenuShow s(Mode::timeline);
    const auto &gestures = s.item().potentialAuthoringGestures();
    const auto found = std::find_if(gestures.begin(), gestures.end(),
                                    [](const SVMacGesture &g) { return g.name == QStringLiteral("contextMenu()"); });
    ASSERT_NE(found, gestures.end());
    // A copy, because the list it was found in belongs to the item's view, which is gone by the
    // time the gesture is called again.
    const SVMacGesture gesture = *found;
    // The item's height is kept and only x leaves the frame, 40 points past its right end.
    const QPointF beside(s.item().frame().right() + 40.0, s.item().frame().center().y());
    const QMouseEvent outside(QEvent::MouseButtonPress, beside, beside, beside, Qt::RightButton, Qt::RightButton,
                              Qt::NoModifier);
    EXPECT_FALSE(gesture.recognize(outside));
    const QPointF inside = s.at(1.5);
    const QMouseEvent left(QEvent::MouseButtonPress, inside, inside, inside, Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    EXPECT_FALSE(gesture.recognize(left)) << "a plain click is no context click";
    const QMouseEvent click(QEvent::MouseButtonPress, inside, inside, inside, Qt::RightButton, Qt::RightButton,
                            Qt::NoModifier);
    EXPECT_TRUE(gesture.recognize(click));
    // The gesture hands over a menu that the caller has to delete, hence the unique_ptr here and
    // below.
    std::unique_ptr<QMenu> menu(gesture.contextMenu(click));
    EXPECT_TRUE(menu);
    // The item view held weakly: once the item has left the show (and its view the storyboard) the same
    // gesture builds no menu.
    s.show.undo().makeChangesWithoutUndoRegistration([&] { s.show.controller->deleteObject(s.audio); });
    settle(*s.show.storyboard);
    // Makes sure the view really has gone; otherwise an empty result below would say nothing about
    // the weak reference.
    ASSERT_FALSE(s.show.item(s.audio));
    std::unique_ptr<QMenu> none(gesture.contextMenu(click));
    EXPECT_FALSE(none);
}

TEST(AudioItemMenu, MarkersAreFoundWhereTheyAreDrawn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        // The piece of the file that is played, in seconds. The click's seconds count from the
        // item's left end instead, so the two agree only while the in point is 0.
        double in, out;
        bool loops;
        double markerTime;
        // Where the click lands, in seconds into the item, and whether it finds the marker.
        double seconds;
        bool found;
    };
    // A click at 0.54 s lies 4 points from the marker's line, beyond the 2 points that still
    // count. With the piece from 0 to 1 looping, the marker at 0.5 shows again at 1 + 0.5 = 1.5 s.
    // With the in point at 0.5 the marker would fall on the item's left end, at 0 s.
    const Case cases[] = {
        {"on the line", 0.0, 10.0, false, 0.5, 0.5, true},
        {"4 points beside it", 0.0, 10.0, false, 0.5, 0.54, false},
        {"a marker at the in point is not drawn", 0.5, 10.0, false, 0.5, 0.0, false},
        {"a looping item's second pass shows it again", 0.0, 1.0, true, 0.5, 1.5, true},
        {"a non-looping item shows it once", 0.0, 1.0, false, 0.5, 1.5, false},
        {"an in point after the out point draws no markers", 3.0, 1.0, false, 0.5, 0.5, false},
        {"a marker time that is no number", 0.0, 10.0, false, nan, 0.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MenuShow s(Mode::timeline);
        s.select();
        SVAudioObject::Values values = s.audio->values();
        values.inPoint = c.in;
        values.outPoint = c.out;
        s.audio->setValues(values);
        // Changes the time of the marker the item already holds; the marker stays active, so a hit
        // offers Active.
        s.marker->setValues({c.markerTime, true, std::nullopt});
        s.show.undo().makeChangesWithoutUndoRegistration([&] { s.audio->setLoops(c.loops); });
        settle(*s.show.storyboard);
        // The values above were written past the observers: the lines are drawn anew from them.
        s.item().updateAudioMarkers();
        const auto menu = s.menuAt(s.at(c.seconds));
        ASSERT_TRUE(menu);
        EXPECT_EQ(bool(itemAt(*menu, QStringLiteral("Audio Marker/Active"))), c.found);
        // Active and Add exclude each other, so a click that misses the marker must offer Add, and
        // one that hits must not.
        EXPECT_EQ(bool(itemAt(*menu, QStringLiteral("Audio Marker/Add"))), !c.found);
    }
}

TEST(AudioItemMenu, TheFileItemsReachTheWindowsFileCommands)
{
    MenuShow s(Mode::timeline, true);
    const auto &commands = s.show.document->windowController()->mediaFileCommands();
    ASSERT_TRUE(commands);
    std::vector<QUrl> revealed;
    int choices = 0;
    // Both hooks are replaced, so that no file manager and no dialog opens during the test. The
    // lambdas write to locals of this body by reference and serve only while it runs.
    commands->openInFileManager = [&](const QUrl &folder) { revealed.push_back(folder); };
    commands->chooseMediaFile = [&](const SVMediaFileCommands::MediaFileChoice &) -> std::optional<QUrl> {
        ++choices;
        // No URL stands for a choice the user cancelled.
        return std::nullopt;
    };
    const auto menu = s.menuAt(s.at(1.5));
    ASSERT_TRUE(menu);
    // The item was not selected, so opening the menu left a "Selection" step. It is cleared here,
    // or the last check would see it.
    s.show.undo().removeAllActions();
    QAction *reveal = itemAt(*menu, QStringLiteral("File/Show in File Manager"));
    QAction *replace = itemAt(*menu, QStringLiteral("File/Replace Media File…"));
    ASSERT_TRUE(reveal && replace);
    reveal->trigger();
    ASSERT_EQ(revealed.size(), 1u);
    // Canonical paths on both sides, because a temporary folder may be reached through a symbolic
    // link and then differ in spelling only. What is handed over is the folder, not the song
    // itself.
    EXPECT_EQ(QDir(revealed.front().toLocalFile()).canonicalPath(), QDir(s.show.folder).canonicalPath());
    replace->trigger();
    EXPECT_EQ(choices, 1) << "the user is asked for another file";
    EXPECT_FALSE(s.show.undo().canUndo()) << "a cancelled choice changes nothing";
}

} // namespace
