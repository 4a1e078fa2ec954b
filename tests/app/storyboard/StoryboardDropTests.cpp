/*
 * Sends Qt drag events to the viewport of a storyboard shown in a window and checks what gets
 * marked, inserted, selected, played from and undone. The usual path builds a DropShow, makes the
 * drag data, calls over() at a point and then drop() or leave() with the same data; drop() spins
 * the event loop because the import ends after the event returns. Undo history carries much of the
 * proof, so cases that change slides during setup clear it before the drag. Two tests skip the
 * events and call the insertion directly with a chosen location, and one asks the drop handlers
 * which of them recognizes a drag. Packages, photos and tones are written to the shared temporary
 * folder, so their names matter within a test.
 */
#include "AudioFixtures.h"
#include "AuthoringFixtures.h"
#include "InsertCommandFixtures.h"
#include "MenuFixtures.h"
#include "PlaybackFixtures.h"
#include "StoryboardFixtures.h"

#include "document/SVDocumentConstants.h"
#include "import/SVMediaBrowserDraggedFile.h"
#include "import/SVMediaImporter.h"
#include "layers/SVImageObject.h"
#include "layers/SVMediaObject.h"
#include "layers/SVTextObject.h"
#include "preferences/SVPrefs.h"
#include "slideshow/SVAudioObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardFileDrops.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;
using Location = SVMacStoryboardDropLocation;

// The URLs keep the order of the paths, and the snippet tests rely on that when they expect slides
// in the drag's order. The caller must keep the returned data alive for as long as events are sent
// with it, since a drag event holds a plain pointer to it.
std::unique_ptr<QMimeData> files(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// The content need not match the extension: the tests use this to make a picture file that holds
// plain words. An existing file of that name is truncated. The bytes are complete on return
// because the QFile closes as it leaves scope.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = testsupport::temporaryFolder() + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A show in its window with drags sent to the storyboard's viewport as the window system sends them.
struct DropShow : CommandShow {
    // Set in the constructor body, since the base class must first have built the document whose
    // window controller owns the storyboard.
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    // One entry for each import failure reported to the window controller. The tests compare its
    // size, and drop() treats growth as a sign that the import has ended.
    QStringList failures;

    explicit DropShow(std::initializer_list<int> layerCounts) : CommandShow(layerCounts)
    {
        storyboard = document->windowController()->storyboardViewController();
        // Collects the message here in place of the controller's own way of showing it. The lambda
        // captures this, so a DropShow must stay at the address where it was built; one that moved
        // would leave the controller appending to a dead list.
        document->windowController()->showImportFailure = [this](const QString &message) { failures << message; };
        // The points the tests compute come from the frames of views, so the scene has to be shown
        // at a size and settled before any of them is asked for.
        storyboardfixtures::showScene(document, *storyboard, QSize(900, 300));
        settle(*storyboard);
    }
    QWidget *viewport() const { return storyboard->scrollView()->viewport(); }
    // Tests reckon in the root view's coordinates, while Qt delivers drag events in those of the
    // viewport. Each point passed to over() or drop() goes through this conversion, so callers
    // must not convert it themselves.
    QPoint at(QPointF rootPoint) const { return storyboardfixtures::inViewport(*storyboard, rootPoint); }
    // Enters and moves to the point; answers whether the storyboard takes the drag.
    bool over(const QMimeData &data, QPointF rootPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QDragEnterEvent enter(at(rootPoint), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &enter);
        // A refused enter ends the drag for this widget, as Qt sends moves only to a widget that
        // accepted the enter. A false answer therefore means that either the enter or the move was
        // refused.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent moved(at(rootPoint), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &moved);
        return moved.isAccepted();
    }
    void leave() const
    {
        QDragLeaveEvent left;
        QApplication::sendEvent(viewport(), &left);
    }
    // A drop at the point; answers whether it was taken, once the import it started has ended.
    bool drop(const QMimeData &data, QPointF rootPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The state is taken before the event is sent, because the import could otherwise register
        // its step before there was anything to compare with.
        const QString before = undo().undoActionName();
        const bool couldUndo = undo().canUndo();
        const qsizetype failuresBefore = failures.size();
        QDropEvent dropped(QPointF(at(rootPoint)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &dropped);
        // A refused drop starts no import, so waiting for one would be pointless. Nothing below
        // runs in that case.
        if (!dropped.isAccepted())
            return false;
        // The import counts as ended when undo becomes possible, the name of the top step changes,
        // or a failure arrives. A drop must therefore cause one of these: with an "Insert" already
        // on the stack, a second "Insert" would change neither undo test. The Alt test gets by
        // with two drops in one show because its second step is named "Replace".
        testsupport::spinUntil([&] {
            return undo().canUndo() != couldUndo || undo().undoActionName() != before ||
                   failures.size() != failuresBefore;
        });
        // The condition above can come true in the middle of the queued work that registers the
        // step, so whatever is still queued runs before the test looks at the result.
        testsupport::drainMainQueue();
        return true;
    }
    // Gives a point in root coordinates over the slide's first layer, or over the placeholder of a
    // slide that has no layers. Without a placeholder view the answer is the null point (0, 0).
    QPointF cellCentre(qsizetype slideIndex) const
    {
        const auto slide = this->slide(slideIndex);
        if (slide->countOfVisualObjects() > 0)
            return storyboard->layerView(layer(slideIndex, 0))->frame().center();
        // A blank slide has no layer view to ask for, so its placeholder is looked up in the scene
        // by a key derived from the slide. This needs the scene to be settled.
        const auto *blank = storyboard->scene().modelToViewMap().value(SVMacStoryboardBlankView::key(*slide));
        return blank ? blank->frame().center() : QPointF();
    }
    // A music item of that many slides from the slide on, put there without an undo step.
    std::shared_ptr<SVAudioObject> addMusic(qsizetype slideIndex, qint64 lifetime)
    {
        // The item goes on track 0, the music track, and spans `lifetime` slides: addMusic(3, 2)
        // covers slides 3 and 4.
        const auto item = audiofixtures::audioItem(0, lifetime);
        undo().makeChangesWithoutUndoRegistration([&] { controller->insert(item, 0, slideIndex); });
        // Leaves canUndo() false, so the wait in drop() ends at the first step the drop registers,
        // and a later undo reverts the drop alone.
        undo().removeAllActions();
        // Lays out the new item, so that the caller can ask the storyboard for its view and aim at
        // it.
        settle(*storyboard);
        return item;
    }
    // Answers the bare file name from the layer's media identifier, read as a URL. A layer that is
    // no media object, or one without an identifier, gives an empty string, so a comparison with a
    // file name fails instead of crashing.
    QString mediaName(qsizetype slideIndex, qsizetype layerIndex) const
    {
        const auto media = std::dynamic_pointer_cast<SVMediaObject>(layer(slideIndex, layerIndex));
        return media ? QUrl(media->mediaFileIdentifier().value_or(QString())).fileName() : QString();
    }
};

// Both cases start from a blank slide followed by a slide with one layer. The photo either goes
// into slide 0, leaving two slides, or becomes slide 2, leaving slide 0 blank.
TEST(StoryboardDrop, OnePhotoFillsABlankSlideOrBecomesASlideOfItsOwnAsOneUndoStep)
{
    const QString photo = playbackfixtures::colouredPhoto(QStringLiteral("dropped.png"), Qt::red);
    const struct Case {
        const char *what;
        int over; // a slide's cell, or -1: past the last slide
        qsizetype slides;
        qsizetype layersOfFirst;
    } cases[] = {
        {"over the blank slide's cell the photo fills it", 0, 2, 1},
        {"past the last slide the photo is a new slide at the end", -1, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DropShow show({0, 1});
        const auto data = files({photo});
        const QRectF last = show.storyboard->slideView(show.slide(1))->frame();
        // The point past the end lies 40 units right of the last slide's frame, but at the height
        // of its cell, so it differs from a hit on that slide in x alone.
        const QPointF point =
            c.over >= 0 ? show.cellCentre(c.over) : QPointF(last.right() + 40.0, show.cellCentre(1).y());
        ASSERT_TRUE(show.over(*data, point));
        EXPECT_FALSE(show.storyboard->drops().dropLocations().isEmpty()) << "the yellow mark shows where it lands";
        ASSERT_TRUE(show.drop(*data, point));
        EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
        EXPECT_TRUE(show.storyboard->drops().dropLocations().isEmpty()) << "the marks go with the drag";
        EXPECT_FALSE(show.storyboard->rootView()->activeDropHandler());
        ASSERT_EQ(show.controller->countOfSlideObjects(), c.slides);
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), c.layersOfFirst);
        // For the case past the end this is the last index after the drop: 3 slides give target 2.
        // The layer, the selection and the playhead are all checked at that slide.
        const qsizetype target = c.over >= 0 ? c.over : c.slides - 1;
        EXPECT_EQ(show.mediaName(target, 0), QStringLiteral("dropped.png"));
        EXPECT_TRUE(show.controller->isSelected(show.layer(target, 0)));
        EXPECT_EQ(show.controller->playhead(), target);
        // Undoing has to bring back both counts at once: 2 slides, the first of them blank. Had
        // the new slide and its photo been registered apart, one undo would leave one of them
        // behind.
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 0);
    }
}

// The second case shows that one unsuitable file spoils the whole drag, even when a photo comes
// with it.
TEST(StoryboardDrop, WhatNoHandlerTakesIsRefusedAndTheWindowLeavesItAlone)
{
    DropShow show({1, 1});
    const QString text = writeFile(QStringLiteral("notes.txt"), "words");
    const QString photo = playbackfixtures::colouredPhoto(QStringLiteral("one.png"), Qt::blue);
    const struct Case {
        const char *what;
        QStringList paths;
    } cases[] = {
        {"a text file", {text}},
        {"a photo with a text file", {photo, text}},
    };
    const QPointF point = show.cellCentre(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = files(c.paths);
        EXPECT_FALSE(show.over(*data, point));
        // Not passed up to the window either, which would insert files at the playhead.
        SVMacDocumentWindow *window = show.document->windowController()->window();
        // The window gets the same spot in its own coordinates. Sending the enter to the window
        // directly shows that it refuses the drag itself, and not just that the viewport kept the
        // event.
        const QPoint inWindow = show.viewport()->mapTo(window, show.at(point));
        QDragEnterEvent enter(inWindow, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        EXPECT_FALSE(enter.isAccepted());
        show.leave();
    }
    // Checked once after both cases, which share a show: a change made by either of them would
    // still be visible here.
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

// The drag is taken on the strength of the file's name, since the content is not a picture and
// over() still answers true. That it cannot be read comes out during the import, after the drop.
TEST(StoryboardDrop, LeavingClearsTheMarksAndAFileThatDoesNotReadIsToldAndChangesNothing)
{
    DropShow show({0, 1});
    const auto broken = files({writeFile(QStringLiteral("broken.jpg"), "not a picture")});
    const QPointF point = show.cellCentre(0);
    ASSERT_TRUE(show.over(*broken, point));
    EXPECT_FALSE(show.storyboard->drops().dropLocations().isEmpty());
    show.leave();
    EXPECT_TRUE(show.storyboard->drops().dropLocations().isEmpty());

    // Enters anew, because leave() ended the first drag. The same data can be sent again, as it
    // does not belong to the events.
    ASSERT_TRUE(show.over(*broken, point));
    // The answer of drop() is left unchecked here. The one new entry in failures is what ends its
    // wait, and the undo state stays as it was.
    show.drop(*broken, point);
    EXPECT_EQ(show.failures.size(), 1);
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 0);
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

// Three photos meet two blank slides, so a.png and b.png fill slides 0 and 1 while c.png has to go
// elsewhere.
TEST(StoryboardDrop, SeveralPhotosFillTheBlankSlidesFromTheMarkOnAsOneUndoStep)
{
    DropShow show({0, 0, 1});
    QStringList photos;
    for (const char *name : {"a.png", "b.png", "c.png"})
        photos << playbackfixtures::colouredPhoto(QString::fromLatin1(name), Qt::green);
    const auto data = files(photos);
    // Over the first blank cell, left of its middle.
    const QRectF tile = show.storyboard->slideView(show.slide(0))->frame();
    const QPointF point(tile.left() + tile.width() * 0.3, show.cellCentre(0).y());
    ASSERT_TRUE(show.over(*data, point));
    EXPECT_FALSE(show.storyboard->drops().dropLocations().isEmpty());
    ASSERT_TRUE(show.drop(*data, point));
    EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
    EXPECT_EQ(show.mediaName(0, 0), QStringLiteral("a.png"));
    EXPECT_EQ(show.mediaName(1, 0), QStringLiteral("b.png"));
    qsizetype layers = 0;
    for (qsizetype index = 0; index < show.controller->countOfSlideObjects(); ++index)
        layers += show.slide(index)->countOfVisualObjects();
    // The total leaves open where c.png ended up: one layer each for a, b and c, plus the one
    // slide 2 had from the start, makes 4. What it rules out is a photo lost or inserted twice.
    EXPECT_EQ(layers, 4);
    // The second filled slide is part of the selection, while the playhead stands at the first
    // one.
    EXPECT_TRUE(show.controller->isSelected(show.layer(1, 0)));
    EXPECT_EQ(show.controller->playhead(), 0);
    show.undoTheOneStep(QStringLiteral("Insert"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 3);
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 0);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 0);
}

// The insertion itself, for every case of location.
TEST(StoryboardDrop, AnImportedLayerGoesWhereItsLocationSays)
{
    // An empty undoName marks a case where nothing may change. The counts are those after the
    // insertion into a show of two slides with one layer each, so "2, 1" means untouched or, for
    // the replacement, one layer exchanged for another.
    const struct Case {
        const char *what;
        Location location;
        qsizetype slides;
        qsizetype layersOfSecond;
        QString undoName;
    } cases[] = {
        {"a new slide at the end", Location::insertSlide(2), 3, 1, "Insert"},
        {"a new layer on top of the second slide", Location::insertLayer(1, 1), 2, 2, "Insert"},
        {"the second slide's layer replaced", Location::replaceLayer(1, 0), 2, 1, "Replace"},
        {"an audio location inserts nothing", Location::addAudio(0, 1, 1), 2, 1, ""},
        {"a layer location past the slides inserts nothing", Location::insertLayer(7, 0), 2, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DropShow show({1, 1});
        show.slide(1)->setAnimated(true);
        // Setting the flag is setup, not part of what is tested. With the history cleared,
        // canUndo() being false proves that the insertion registered nothing.
        show.undo().removeAllActions();
        const auto replaced = show.layer(1, 0);
        const auto object = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        // Calls the insertion without a drag, which allows locations that no pointer position
        // would give, such as slide 7 of a show with two slides.
        show.storyboard->rootView()->fileDrops().insert(object, c.location);
        EXPECT_EQ(show.controller->countOfSlideObjects(), c.slides);
        EXPECT_EQ(show.slide(1)->countOfVisualObjects(), c.layersOfSecond);
        EXPECT_TRUE(show.slide(1)->animated()) << "the slide keeps its animated flag";
        if (c.undoName.isEmpty()) {
            EXPECT_FALSE(show.undo().canUndo());
            // Nothing was inserted, so there is neither a selection nor a step to undo, and the
            // checks below do not apply.
            continue;
        }
        EXPECT_EQ(show.undo().undoActionName(), c.undoName);
        if (c.undoName == QStringLiteral("Insert")) {
            EXPECT_TRUE(show.controller->isSelected(object));
        }
        show.undoTheOneStep(c.undoName);
        EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
        // Compares the pointer, not the content: after undoing a replacement the very same layer
        // object must be back in its slide.
        EXPECT_EQ(show.layer(1, 0), replaced);
    }
}

// A point over the slide's column where an audio file would go onto the track.
QPointF overTrack(SVMacStoryboardViewController &storyboard, qsizetype slideIndex, qint64 track)
{
    // Searches for the point instead of computing it, so the tests do not depend on the height or
    // order of the tracks. The column is walked downwards in steps of 2, at 30 percent of its
    // width, until the locator answers with the wanted track on the wanted slide.
    const SVMacStoryboardDropLocator locator = storyboard.drops().dropLocator();
    const QRectF column = storyboard.layoutRect(slideIndex);
    for (double y = 0.0; y < storyboard.rootView()->size().height(); y += 2.0) {
        const QPointF point(column.left() + column.width() * 0.3, y);
        const auto location = locator.dropLocationForDraggingAudioFile(1.0, point);
        const auto *added = location ? location->as<Location::AddAudio>() : nullptr;
        if (added && added->trackIndex == track && added->slideIndex == slideIndex)
            return point;
    }
    // No height gave the wanted track. The search starts at y = 0, so a negative y cannot be a
    // hit, and callers assert y >= 0 before they use the point.
    return QPointF(-1.0, -1.0);
}

// The three cases differ in the track alone; file and slide stay the same. What distinguishes the
// resulting items must therefore come from the track: effects loop, narration ducks, and the
// effects track is the one without locked timing.
TEST(StoryboardDrop, AnAudioFileGoesOnTheMarkedTrackWithTheTracksFlagsAndALifetimeFromItsDuration)
{
    const QString tone = testsupport::temporaryFolder() + QStringLiteral("/song.wav");
    mediafixtures::writeTone(tone, 2.5);
    const struct Case {
        const char *what;
        qint64 track;
        bool loops, ducking, lockedTiming;
    } cases[] = {
        {"music", 0, false, false, true},
        {"effects", 1, true, false, false},
        {"narration", 2, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DropShow show({1, 1, 1, 1});
        // Slides of 1 s against a tone of 2.5 s make the lifetime depend on the file's duration,
        // since the tone is longer than the slide it starts on.
        for (qsizetype index = 0; index < 4; ++index)
            show.slide(index)->setDuration(1.0);
        show.undo().removeAllActions();
        const auto data = files({tone});
        const QPointF point = overTrack(*show.storyboard, 1, c.track);
        ASSERT_GE(point.y(), 0.0);
        ASSERT_TRUE(show.over(*data, point));
        ASSERT_TRUE(show.drop(*data, point));
        EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
        const auto audio = show.slide(1)->audioObjectWithTrackIndex(c.track);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->name(), QStringLiteral("song.wav"));
        // Tracks 0, 1 and 2 give the tags 10, 20 and 30.
        EXPECT_EQ(audio->tag(), (c.track + 1) * 10);
        EXPECT_EQ(audio->loops(), c.loops);
        EXPECT_EQ(audio->duckingEnabled(), c.ducking);
        EXPECT_EQ(audio->lockedTiming(), c.lockedTiming);
        // The expected value is asked of the controller with the tone's real duration. It is asked
        // after the drop, so the calculation has to give the same result with the new item in
        // place.
        EXPECT_EQ(audio->lifetime(), show.controller->proposedAudioLifetime(c.track, 1, 2.5))
            << "the lifetime comes from the file, not from the mark's estimate";
        EXPECT_TRUE(show.controller->isSelected(audio));
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_FALSE(show.slide(1)->audioObjectWithTrackIndex(c.track));
    }
}

TEST(StoryboardDrop, AnAudioFileWithAltAloneOverAnItemReplacesItsFileInPlace)
{
    const QString first = testsupport::temporaryFolder() + QStringLiteral("/first.wav");
    const QString second = testsupport::temporaryFolder() + QStringLiteral("/second.wav");
    mediafixtures::writeTone(first, 2.0);
    mediafixtures::writeTone(second, 1.0);
    DropShow show({1, 1, 1});
    const QPointF point = overTrack(*show.storyboard, 0, 0);
    ASSERT_GE(point.y(), 0.0);
    // The temporary drag data lives until the end of the full statement, which is long enough as
    // over() sends its events before it returns. The drop then gets data of its own with the same
    // file.
    ASSERT_TRUE(show.over(*files({first}), point));
    ASSERT_TRUE(show.drop(*files({first}), point));
    const auto audio = show.slide(0)->audioObjectWithTrackIndex(0);
    ASSERT_TRUE(audio);
    // Noted before the replacement. The first tone lasts 2 s and the second 1 s, so a lifetime
    // worked out anew from the file could come out different.
    const qint64 lifetime = audio->lifetime();
    // The view of the new item is needed for the next point, and it exists once the storyboard has
    // been laid out again.
    settle(*show.storyboard);
    const QPointF over = show.storyboard->audioObjectView(audio)->frame().center();
    const auto data = files({second});
    ASSERT_TRUE(show.over(*data, over, Qt::AltModifier));
    ASSERT_TRUE(show.drop(*data, over, Qt::AltModifier));
    // The same object must still sit on the track, now with the second file's name. Comparing
    // pointers tells a file exchanged in place from an item removed and inserted anew.
    EXPECT_EQ(show.slide(0)->audioObjectWithTrackIndex(0), audio) << "the item stays where it is";
    EXPECT_EQ(audio->name(), QStringLiteral("second.wav"));
    EXPECT_EQ(audio->lifetime(), lifetime);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Replace"));
}

// The first two files are refused while the drag is still over the storyboard, and the third is
// taken and fails later. Together they show which problems are caught by recognition and which by
// the import.
TEST(StoryboardDrop, AProtectedSongIsNotTakenAndAnAudioFileThatVanishesIsToldAndChangesNothing)
{
    DropShow show({1, 1});
    const QString protectedSong = writeFile(QStringLiteral("bought.m4p"), "sealed");
    const QPointF point = overTrack(*show.storyboard, 0, 0);
    ASSERT_GE(point.y(), 0.0);
    EXPECT_FALSE(show.over(*files({protectedSong}), point));
    show.leave();
    // Nor is a sound whose audio is encrypted, whatever its name.
    const QString sealed = testsupport::temporaryFolder() + QStringLiteral("/sealed.m4a");
    mediafixtures::writeAacTone(sealed, 20, 2, true);
    EXPECT_FALSE(show.over(*files({sealed}), point));
    show.leave();

    const QString tone = testsupport::temporaryFolder() + QStringLiteral("/gone.wav");
    mediafixtures::writeTone(tone, 1.0);
    const auto data = files({tone});
    ASSERT_TRUE(show.over(*data, point));
    // The file has to go after over() has answered true. Removed any earlier, it could be refused
    // by recognition, and the failure during the import would not be reached.
    QFile::remove(tone);
    show.drop(*data, point);
    testsupport::spinUntil([&] { return !show.failures.isEmpty(); });
    EXPECT_EQ(show.failures.size(), 1);
    EXPECT_FALSE(show.slide(0)->audioObjectWithTrackIndex(0));
    EXPECT_FALSE(show.undo().canUndo());
}

// A snippet package of slides with the given numbers of layers, the first slide named "Welcome".
QString writeSnippet(const QString &name, std::initializer_list<int> layers)
{
    // Returns the path of a saved package. A file of the show is built in memory, saved and waited
    // for, because the drag that follows reads it from disk.
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + u'/' + name);
    authoringfixtures::Show snippet;
    snippet.build(layers);
    snippet.slide(0)->setName(QStringLiteral("Welcome"));
    EXPECT_FALSE(authoringfixtures::saveAndWait(*snippet.document, url).error);
    // The document is closed and the queue drained before the path is handed out, so no work of
    // this document is left to run during the test's own show.
    snippet.document->documentWillClose();
    testsupport::drainMainQueue();
    return url.toLocalFile();
}

// The show begins with two slides, so the new ones start at index 2. With two snippets of 1 and 3
// slides, that makes 6 slides, and the new ones occupy 2 to 5.
TEST(StoryboardDrop, SnippetsAfterTheLastSlideBecomeTheirSlidesInOrderAsOneStep)
{
    const QString one = writeSnippet(QStringLiteral("welcome.svs"), {2});
    const QString three = writeSnippet(QStringLiteral("three.svs"), {1, 1, 3});
    const struct Case {
        const char *what;
        QStringList paths;
        std::vector<qsizetype> layersOfNew;
    } cases[] = {
        {"one snippet of one slide", {one}, {2}},
        {"one snippet of three slides", {three}, {1, 1, 3}},
        {"two snippets, in the drag's order", {one, three}, {2, 1, 1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DropShow show({1, 1});
        // Counts notifications per drop, not per snippet: two snippets in one drag must still post
        // a single one.
        int posted = 0;
        const auto token = platform::NotificationCenter::defaultCenter().addObserver(
            SVStoryboardFileDrops::didInsertSnippet, nullptr, [&posted](const platform::Notification &) { ++posted; });
        const QRectF last = show.storyboard->slideView(show.slide(1))->frame();
        const QPointF end(last.right() + 40.0, show.cellCentre(1).y());
        const auto data = files(c.paths);
        ASSERT_TRUE(show.over(*data, end));
        ASSERT_TRUE(show.drop(*data, end));
        EXPECT_TRUE(show.failures.isEmpty() && show.problems.isEmpty()) << show.failures.join(u'\n').toStdString();
        ASSERT_EQ(show.controller->countOfSlideObjects(), 2 + qsizetype(c.layersOfNew.size()));
        for (size_t index = 0; index < c.layersOfNew.size(); ++index)
            EXPECT_EQ(show.slide(2 + qsizetype(index))->countOfVisualObjects(), c.layersOfNew[index]) << index;
        EXPECT_EQ(show.slide(2)->name(), std::optional<QString>(QStringLiteral("Welcome")));
        // The first new slide is selected and the playhead moves to it, wherever the block ends.
        EXPECT_TRUE(show.controller->isSelected(show.slide(2)));
        EXPECT_EQ(show.controller->playhead(), 2);
        EXPECT_EQ(posted, 1);
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
    }
}

// Two snippets with 1 and 3 slides go in front of the second slide. The order 0, new 1 to 4, old
// 1, old 2 shows that the second snippet follows the first instead of pushing it back.
TEST(StoryboardDrop, SeveralSnippetsDroppedBetweenSlidesLandThereAsOneBlockInTheDragsOrder)
{
    const QString one = writeSnippet(QStringLiteral("welcome.svs"), {2});
    const QString three = writeSnippet(QStringLiteral("three.svs"), {1, 1, 3});
    DropShow show({1, 1, 1});
    // Holding the original slides allows identity checks: the drop must shift these objects and
    // the undo must leave them in place, not put equal copies there.
    const std::vector<std::shared_ptr<SVSlideObject>> before{show.slide(0), show.slide(1), show.slide(2)};
    const QRectF second = show.storyboard->slideView(show.slide(1))->frame();
    // A tenth into the second slide's width is close to its left edge, which makes the gap before
    // it the target: the new block starts at index 1.
    const QPointF point(second.left() + second.width() * 0.1, show.cellCentre(1).y());
    const auto data = files({one, three});
    ASSERT_TRUE(show.over(*data, point));
    ASSERT_TRUE(show.drop(*data, point));
    EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
    ASSERT_EQ(show.controller->countOfSlideObjects(), 7);
    EXPECT_EQ(show.slide(0), before[0]);
    const qsizetype layersOfNew[] = {2, 1, 1, 3};
    for (qsizetype index = 0; index < 4; ++index) {
        EXPECT_EQ(show.slide(1 + index)->countOfVisualObjects(), layersOfNew[index]) << index;
        EXPECT_TRUE(show.controller->isSelected(show.slide(1 + index))) << index;
    }
    EXPECT_EQ(show.slide(1)->name(), std::optional<QString>(QStringLiteral("Welcome")));
    EXPECT_EQ(show.slide(5), before[1]);
    EXPECT_EQ(show.slide(6), before[2]);
    EXPECT_EQ(show.controller->playhead(), 1);
    show.undoTheOneStep(QStringLiteral("Insert"));
    ASSERT_EQ(show.controller->countOfSlideObjects(), 3);
    for (qsizetype index = 0; index < 3; ++index)
        EXPECT_EQ(show.slide(index), before[size_t(index)]) << index;
}

// ---- Music snippets ----

// The metadata the media browser gives a music snippet with one text layer and one audio item of `length`
// slides over `slides` slides.
platform::PlistDictionary musicMetadata(qint64 slides, qint64 length)
{
    // Integers are stored as qint64 on purpose. The recognition test below shows that a count
    // given as text, or a length given as a real, is not taken for a music snippet.
    platform::PlistDictionary metadata;
    metadata.insert(QStringLiteral("slideCount"), slides);
    metadata.insert(QStringLiteral("audioItemCount"), qint64(1));
    metadata.insert(QStringLiteral("visualItemCount"), qint64(1));
    metadata.insert(QStringLiteral("audioItemLength"), length);
    return metadata;
}

// A snippet of the media browser: a package on disk with the metadata the browser knows of it.
class BrowserSnippet : public HVMediaBrowser::Object {
public:
    BrowserSnippet(QString path, platform::PlistDictionary metadata)
        : m_path(std::move(path)), m_metadata(std::move(metadata))
    {
    }
    QString identifier() const override { return QUrl::fromLocalFile(m_path).toString(); }
    QString localFileUTI() const override { return SVDocumentFileUTI; }
    // The promise is fulfilled before it is returned, and without looking at the disk. A package
    // that was deleted in the meantime still gives its URL, so its absence shows when the import
    // tries to read it.
    SVPromise<QUrl> localFileURL() const override
    {
        auto [promise, resolver] = SVPromise<QUrl>::pending();
        resolver.fulfill(QUrl::fromLocalFile(m_path));
        return promise;
    }
    std::optional<platform::PlistDictionary> metadata() const override { return m_metadata; }

private:
    QString m_path;
    platform::PlistDictionary m_metadata;
};

// Path and metadata are passed separately and nothing compares them here. That lets a test promise
// music which the package does not hold.
std::unique_ptr<QMimeData> browserDrag(const QString &path, const platform::PlistDictionary &metadata)
{
    return std::make_unique<SVMediaBrowserMimeData>(
        SVMediaBrowserMimeData::Objects{std::make_shared<BrowserSnippet>(path, metadata)});
}

// A music snippet package: `slides` slides of 2 s that continue on the music's markers, a text layer on the
// first and, unless `withMusic` is false, one music item of `length` slides from the first.
QString writeMusicSnippet(const QString &name, qint64 slides, qint64 length, bool withMusic = true)
{
    // Unlike musicMetadata(), which only describes a snippet, this builds and saves the package
    // itself. At least one slide is needed, as the text and the music go into the first.
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + u'/' + name);
    authoringfixtures::Show snippet;
    std::vector<std::shared_ptr<SVSlideObject>> built;
    for (qint64 index = 0; index < slides; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setDuration(2.0);
        // These timings belong to the snippet. The preference test compares them with the show's
        // own 5 s slides to see whose timing won.
        slide->setContinueType(SVSlideObject::ContinueType::audioMarker);
        built.push_back(slide);
    }
    auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    title->setText(SVAttributedString(QStringLiteral("Music")));
    built.front()->insertObjectInVisualObjects(title, 0);
    if (withMusic)
        built.front()->insertObjectInAudioObjects(audiofixtures::audioItem(0, length), 0);
    snippet.document->setSlideObjects(built);
    // Called once the slides are set, so that the assembled model is attached to its document
    // before it is saved.
    snippet.document->attachModelAfterReading();
    EXPECT_FALSE(authoringfixtures::saveAndWait(*snippet.document, url).error);
    snippet.document->documentWillClose();
    testsupport::drainMainQueue();
    return url.toLocalFile();
}

// The notifications of the storyboard's insertions, in the order they come.
struct Posted {
    QStringList names;
    std::vector<platform::NotificationCenter::Token> tokens;
    // The observers capture this, so an instance must stay where it was created. Each appends its
    // own name to the common list, which therefore records the order of the two notifications as
    // well as their number.
    Posted()
    {
        for (const QString &name :
             {SVStoryboardFileDrops::didInsertSnippet, SVStoryboardFileDrops::didInsertMusicSnippet})
            tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this, name](const platform::Notification &) { names << name; }));
    }
};

// Each case changes one thing about a snippet that is recognized, so a wrong answer points at a
// single condition. The package on disk is the same throughout; what varies is the metadata, or
// its absence for a drag from the file manager.
TEST(StoryboardDrop, OnlyOneSnippetOfOneLayerAndOneMusicItemOverEnoughSlidesIsAMusicSnippet)
{
    DropShow show({1, 1});
    auto *root = show.storyboard->rootView();
    const QString path = writeMusicSnippet(QStringLiteral("recognized.svs"), 8, 8);
    // Takes the dictionary by value and returns the changed copy, so `music` stays intact as the
    // base for the other cases.
    const auto with = [](platform::PlistDictionary metadata, const QString &key, platform::PlistValue value) {
        metadata.insert(key, std::move(value));
        return metadata;
    };
    const auto without = [](platform::PlistDictionary metadata, const QString &key) {
        metadata.remove(key);
        return metadata;
    };
    const auto music = musicMetadata(8, 8);
    const QString musicHandler = QStringLiteral("music snippet"), several = QStringLiteral("several snippets"),
                  single = QStringLiteral("one-slide snippet");
    const struct Case {
        const char *what;
        platform::PlistDictionary metadata;
        bool fromFileManager;
        QString takenBy;
    } cases[] = {
        {"eight slides, one layer, one item of eight slides", music, false, musicHandler},
        {"more slides than the music spans", musicMetadata(12, 8), false, musicHandler},
        {"two layers", with(music, QStringLiteral("visualItemCount"), qint64(2)), false, several},
        {"two audio items", with(music, QStringLiteral("audioItemCount"), qint64(2)), false, several},
        {"music of one slide", with(music, QStringLiteral("audioItemLength"), qint64(1)), false, several},
        {"fewer slides than the music spans", musicMetadata(7, 8), false, several},
        {"a count that is no integer reads 0", with(music, QStringLiteral("audioItemCount"), "1"), false, several},
        {"a length that is a real reads 0", with(music, QStringLiteral("audioItemLength"), 8.0), false, several},
        {"no audio item count", without(music, QStringLiteral("audioItemCount")), false, several},
        {"a negative length", with(music, QStringLiteral("audioItemLength"), qint64(-8)), false, several},
        {"one slide goes to the one-slide snippet first", musicMetadata(1, 1), false, single},
        {"from the file manager only the slide count is known", {}, true, several},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = c.fromFileManager ? files({path}) : browserDrag(path, c.metadata);
        // Prepares the cache for this drag before any handler is asked, as no drag events are sent
        // here. It is cleared at the end of each case so the next one does not start with this
        // drag's entry.
        SVDraggedFileCache::prepare(*data);
        const SVMacDraggingInfo info{data.get(), QPointF(), Qt::NoModifier, nullptr};
        const auto &handlers = root->potentialDropHandlers();
        ASSERT_EQ(handlers.size(), 9u);
        // The first handler that recognizes the drag takes it, so their order is part of the
        // behaviour. A snippet of one slide goes to index 3 even when its metadata also describes
        // music, because that handler is asked before the music one at index 4.
        const auto taking = std::find_if(handlers.begin(), handlers.end(), [&](const SVMacDropHandler &handler) {
            return handler.recognize && handler.recognize(*show.document, *root, info);
        });
        // The positions must match the controller's list of nine handlers: 3, 4 and 5 are the
        // three snippet kinds. The others have empty names, so a case fails when one of them, or
        // none at all, takes the drag. Adding or moving a handler means changing this table and
        // the count above.
        const QString names[] = {{}, {}, {}, single, musicHandler, several, {}, {}, {}};
        EXPECT_EQ(taking == handlers.end() ? QString() : names[taking - handlers.begin()], c.takenBy);
        SVDraggedFileCache::clear();
    }
}

// A point over the slide's column in the slide area, away from any audio item.
QPointF overSlide(const DropShow &show, qsizetype slideIndex)
{
    // Takes x from the middle of the wanted column and y from the cell of slide 0, so the show
    // needs at least one slide.
    const QRectF column = show.storyboard->layoutRect(slideIndex);
    return QPointF(column.left() + column.width() * 0.5, show.cellCentre(0).y());
}

TEST(StoryboardDrop, AMusicSnippetIsMarkedOnTheMusicTrackFromTheFirstFreeSlideOrInPlaceOfTheItemUnderThePointer)
{
    const QString path = writeMusicSnippet(QStringLiteral("marked.svs"), 8, 8);
    const struct Case {
        const char *what;
        int slides;          // 12 slides of one layer, or 0: an empty show
        qsizetype musicAt;   // an item of two slides on the music track from that slide; -1: none
        const char *pointer; // "slide": over slide 3, "item": over the item, "past": beyond the slides
        Qt::KeyboardModifiers modifiers;
        // The arguments of addAudio are track, first slide and length. An item at slide 3 covers 3
        // and 4, so the first free slide is 5. With an item at slide 8, music from slide 3 gets
        // length 4 and covers 3 to 6, leaving slide 7 empty before the item.
        std::optional<Location> marked;
    } cases[] = {
        {"a free track from the slide under the pointer", 12, -1, "slide", Qt::NoModifier, Location::addAudio(0, 3, 8)},
        {"the first free slide after the item", 12, 3, "slide", Qt::NoModifier, Location::addAudio(0, 5, 8)},
        {"shortened to end a slide before the next item", 12, 8, "slide", Qt::NoModifier, Location::addAudio(0, 3, 4)},
        {"over the item it is replaced", 12, 3, "item", Qt::NoModifier, Location::replaceAudio(0, 3)},
        {"over the item with Alt it is replaced as well", 12, 3, "item", Qt::AltModifier, Location::replaceAudio(0, 3)},
        {"an empty show takes the whole length from its start", 0, -1, "past", Qt::NoModifier,
         Location::addAudio(0, 0, 8)},
        {"beyond the slides nothing is marked", 12, -1, "past", Qt::NoModifier, std::nullopt},
    };
    // Named lists are needed because make_unique cannot deduce a braced list passed straight to
    // it.
    const std::initializer_list<int> twelveSlides{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, none{};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Either show is built in place on the heap, so the address captured by its failure
        // callback stays valid.
        const auto made = c.slides > 0 ? std::make_unique<DropShow>(twelveSlides) : std::make_unique<DropShow>(none);
        DropShow &show = *made;
        std::shared_ptr<SVAudioObject> item;
        if (c.musicAt >= 0)
            item = show.addMusic(c.musicAt, 2);
        QPointF point;
        if (std::string_view(c.pointer) == "slide") {
            point = overSlide(show, 3);
        } else if (std::string_view(c.pointer) == "item") {
            point = show.storyboard->audioObjectView(item)->frame().center();
        } else {
            // An empty show has no last column. The default rectangle ends at x = 0, which puts
            // the pointer at (60, 40).
            const QRectF last = c.slides > 0 ? show.storyboard->layoutRect(c.slides - 1) : QRectF();
            point = QPointF(last.right() + 60.0, 40.0);
        }
        const auto data = browserDrag(path, musicMetadata(8, 8));
        ASSERT_TRUE(show.over(*data, point, c.modifiers)) << "the drag is taken, marked or not";
        const auto marked = show.storyboard->drops().dropLocations();
        if (c.marked) {
            ASSERT_EQ(marked.size(), 1);
            // Compares the descriptions, so that a failing case prints both places in words.
            EXPECT_EQ(marked.begin()->description().toStdString(), c.marked->description().toStdString());
        } else {
            EXPECT_TRUE(marked.isEmpty());
            // over() was true for this very point, yet the drop is not accepted. Taking the drag
            // and having a place for it are separate answers.
            EXPECT_FALSE(show.drop(*data, point)) << "without a mark the drop is refused";
            EXPECT_EQ(show.controller->countOfSlideObjects(), c.slides);
        }
        show.leave();
        EXPECT_TRUE(show.storyboard->drops().dropLocations().isEmpty());
    }
}

// The snippet brings 8 slides. From slide 3 of 12 they end at slide 10, so the count stays 12;
// from slide 1 of 4 they reach slide 8, so 5 slides are added and the count is 9.
TEST(StoryboardDrop, AMusicSnippetLaysItsSlidesOverTheShowFromTheMarkAsOneUndoStep)
{
    const QString path = writeMusicSnippet(QStringLiteral("laid.svs"), 8, 8);
    // The cases keep copies of these lists, and a copy of an initializer_list refers to the same
    // elements. Declaring them as locals keeps the elements alive for the whole loop.
    const std::initializer_list<int> twelve{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        bareFourth{1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, four{1, 1, 1, 1}, none{};
    const struct Case {
        const char *what;
        std::initializer_list<int> layers;
        qsizetype pointer; // the slide under the pointer; -1: an empty show
        qsizetype start;   // where the music lands
        qsizetype slidesAfter;
        qsizetype layersOfStart;
    } cases[] = {
        {"over slides with layers the text stays out", twelve, 3, 3, 12, 1},
        {"a slide without layers takes the text", bareFourth, 3, 3, 12, 1},
        {"slides beyond the end are added", four, 1, 1, 9, 1},
        {"an empty show becomes the snippet's slides", none, -1, 0, 8, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DropShow show(c.layers);
        const qsizetype slidesBefore = show.controller->countOfSlideObjects();
        // Counts per slide before the drop, used both to predict where the text goes and to check
        // that undoing restores each slide.
        std::vector<qsizetype> layersBefore;
        for (qsizetype index = 0; index < slidesBefore; ++index)
            layersBefore.push_back(show.slide(index)->countOfVisualObjects());
        Posted posted;
        const QPointF point = c.pointer >= 0 ? overSlide(show, c.pointer) : QPointF(80.0, 40.0);
        const auto data = browserDrag(path, musicMetadata(8, 8));
        ASSERT_TRUE(show.over(*data, point));
        ASSERT_TRUE(show.drop(*data, point));
        EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
        ASSERT_EQ(show.controller->countOfSlideObjects(), c.slidesAfter);
        const auto music = show.slide(c.start)->audioObjectWithTrackIndex(0);
        ASSERT_TRUE(music);
        EXPECT_EQ(music->lifetime(), 8);
        EXPECT_TRUE(music->linkedToSlides());
        EXPECT_TRUE(show.controller->isSelected(music));
        EXPECT_EQ(show.controller->playhead(), c.start);
        // The text is expected on a slide the drop added, or on one that had no layers. The first
        // test also guards the second: for an empty show, start is 0 and layersBefore has no
        // element to read.
        const bool textLands = c.start >= slidesBefore || layersBefore[size_t(c.start)] == 0;
        EXPECT_EQ(show.slide(c.start)->countOfVisualObjects(), textLands ? 1 : layersBefore[size_t(c.start)]);
        // The count alone cannot tell the cases apart, since a slide with one layer of its own
        // also ends with 1. The type of the lowest layer shows whether it is the snippet's text.
        EXPECT_EQ(bool(std::dynamic_pointer_cast<SVTextObject>(show.layer(c.start, 0))), textLands);
        // A music snippet posts the general notification first and its own second, once each.
        EXPECT_EQ(posted.names,
                  (QStringList{SVStoryboardFileDrops::didInsertSnippet, SVStoryboardFileDrops::didInsertMusicSnippet}));
        show.undoTheOneStep(QStringLiteral("Insert"));
        ASSERT_EQ(show.controller->countOfSlideObjects(), slidesBefore);
        for (qsizetype index = 0; index < slidesBefore; ++index) {
            EXPECT_EQ(show.slide(index)->countOfAudioObjects(), 0) << index;
            EXPECT_EQ(show.slide(index)->countOfVisualObjects(), layersBefore[size_t(index)]) << index;
        }
    }
}

// An item of two slides from slide 3 gives way to music of eight slides with the same start.
// Although something is replaced, the step is named "Insert".
TEST(StoryboardDrop, AMusicSnippetDroppedOnAnAudioItemTakesItsPlaceAndOneUndoBringsItBack)
{
    const QString path = writeMusicSnippet(QStringLiteral("replacing.svs"), 8, 8);
    DropShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const auto item = show.addMusic(3, 2);
    const QPointF point = show.storyboard->audioObjectView(item)->frame().center();
    const auto data = browserDrag(path, musicMetadata(8, 8));
    ASSERT_TRUE(show.over(*data, point));
    ASSERT_TRUE(show.drop(*data, point));
    EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
    // An item taken out of the show no longer has a document, which tells removal from a mere move
    // to another slide.
    EXPECT_FALSE(item->document()) << "the item under the pointer is gone";
    const auto music = show.slide(3)->audioObjectWithTrackIndex(0);
    ASSERT_TRUE(music);
    EXPECT_NE(music, item);
    EXPECT_EQ(music->lifetime(), 8);
    show.undoTheOneStep(QStringLiteral("Insert"));
    EXPECT_EQ(show.slide(3)->audioObjectWithTrackIndex(0), item);
    EXPECT_EQ(item->lifetime(), 2);
    qsizetype audioItems = 0;
    for (qsizetype index = 0; index < show.controller->countOfSlideObjects(); ++index)
        audioItems += show.slide(index)->countOfAudioObjects();
    // Counts over all slides, so the undo must both return the old item and take the new one away,
    // without leaving a second one anywhere.
    EXPECT_EQ(audioItems, 1);
}

// The timing fits when exactly one of two things holds: the preference is off, or Alt is not held.
// So preference on without Alt fits, and so does preference off with Alt; the other two
// combinations keep the show's timing.
TEST(StoryboardDrop, TheSlideTimingFollowsTheMusicWhenThePreferenceAndAltAtTheDropDisagree)
{
    const QString path = writeMusicSnippet(QStringLiteral("timed.svs"), 8, 8);
    menufixtures::RestoredDefault restore(QStringLiteral("adjustSlideTimingForAudioMarkers"));
    const struct Case {
        const char *what;
        std::optional<bool> preference; // none: the default
        Qt::KeyboardModifiers atDrop;
        bool fits;
    } cases[] = {
        {"by default the timing follows the music", std::nullopt, Qt::NoModifier, true},
        {"by default Alt at the drop keeps the timing", std::nullopt, Qt::AltModifier, false},
        {"turned off the timing stays", false, Qt::NoModifier, false},
        {"turned off Alt at the drop fits it", false, Qt::AltModifier, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.preference)
            SVPrefs::shared().setAdjustSlideTimingForAudioMarkers(*c.preference);
        else
            platform::prefs().removeObject(QStringLiteral("adjustSlideTimingForAudioMarkers"));
        DropShow show({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        // 5 s differs from the 2 s of the snippet's slides, so each duration tells which side it
        // came from.
        for (qsizetype index = 0; index < 12; ++index)
            show.slide(index)->setDuration(5.0);
        show.undo().removeAllActions();
        const QPointF point = overSlide(show, 3);
        const auto data = browserDrag(path, musicMetadata(8, 8));
        // Alt is down at the drop only: what counts is the state at that moment.
        ASSERT_TRUE(show.over(*data, point));
        ASSERT_TRUE(show.drop(*data, point, c.atDrop));
        ASSERT_TRUE(show.slide(3)->audioObjectWithTrackIndex(0));
        // Music from slide 3 over 8 slides ends at slide 10, so these are the first, one in
        // between and the last slide it covers.
        for (const qsizetype index : {3, 6, 10}) {
            EXPECT_EQ(show.slide(index)->duration(), c.fits ? 2.0 : 5.0) << index;
            EXPECT_EQ(show.slide(index)->continueType() == SVSlideObject::ContinueType::audioMarker, c.fits) << index;
        }
        EXPECT_EQ(show.slide(2)->duration(), 5.0) << "slides before the music keep their timing";
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.slide(3)->duration(), 5.0);
    }
}

// Both drags carry metadata that promises eight slides of music, so the storyboard takes them. The
// truth comes out when the package is read after the drop.
TEST(StoryboardDrop, AMusicSnippetThatIsNotWhatItsMetadataSaysIsToldAndChangesNothing)
{
    const QString empty = writeMusicSnippet(QStringLiteral("silent.svs"), 8, 8, false);
    const QString gone = writeMusicSnippet(QStringLiteral("gone.svs"), 8, 8);
    const struct Case {
        const char *what;
        QString path;
        bool remove;
    } cases[] = {
        {"a package without the promised music", empty, false},
        {"a package that is gone at the drop", gone, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DropShow show({1, 1, 1, 1});
        Posted posted;
        const QPointF point = overSlide(show, 1);
        const auto data = browserDrag(c.path, musicMetadata(8, 8));
        ASSERT_TRUE(show.over(*data, point));
        // Deleted after the drag was taken, so that the drop is what meets the absent package.
        if (c.remove)
            QDir(c.path).removeRecursively();
        show.drop(*data, point);
        // The result of drop() is not checked, so this waits for the message itself before the
        // failures are counted.
        testsupport::spinUntil([&] { return !show.failures.isEmpty(); });
        EXPECT_EQ(show.failures.size(), 1);
        EXPECT_EQ(show.controller->countOfSlideObjects(), 4);
        EXPECT_FALSE(show.slide(1)->audioObjectWithTrackIndex(0));
        EXPECT_FALSE(show.undo().canUndo());
        EXPECT_TRUE(posted.names.isEmpty());
    }
}

// The slides are handed over directly with a location that no longer fits, which stands for a show
// that changed between the drop and the end of the import. Refusal is an exception, and it must
// come before anything is altered: no slide, no audio item, no undo step, no notification.
TEST(StoryboardDrop, MusicArrivingForAPlaceThatIsNoLongerThereIsRefusedAndChangesNothing)
{
    using ImportError = SVMediaImporter::ImportError;
    const struct Case {
        const char *what;
        Location location;
        ImportError error;
    } cases[] = {
        {"the item to replace is gone", Location::replaceAudio(0, 2), ImportError::invalidLocation},
        {"the slide of the item to replace is gone", Location::replaceAudio(0, 9), ImportError::invalidLocation},
        {"slides were removed since the drop", Location::addAudio(0, 9, 8), ImportError::invalidLocation},
        {"no track of the show", Location::addAudio(5, 1, 8), ImportError::invalidLocation},
        {"no audio location", Location::insertSlide(1), ImportError::invalidLocation},
    };
    // Makes new objects at each call, so no case gets slides that an earlier one has already
    // handed over. There are three slides, with a layer and a music item of length 3 on the first.
    const auto musicSlides = [] {
        auto slides = authoringfixtures::slidesWithLayers({1, 0, 0});
        slides.front()->insertObjectInAudioObjects(audiofixtures::audioItem(0, 3), 0);
        return slides;
    };
    {
        SCOPED_TRACE("the document began to close");
        DropShow show({1, 1, 1, 1});
        Posted posted;
        show.document->documentWillClose();
        try {
            // The place itself is valid, as track 0 from slide 1 with length 3 fits into four
            // slides. The closing document is thus the one reason left for the refusal.
            show.storyboard->rootView()->fileDrops().insertMusicSnippet(musicSlides(), Location::addAudio(0, 1, 3));
            ADD_FAILURE() << "inserted";
        } catch (const SVMediaImporter::ImportException &exception) {
            EXPECT_EQ(exception.error(), ImportError::documentIsClosing);
        }
        // Here the slides are read from the document and not through the controller, because the
        // document has already begun to close.
        EXPECT_EQ(show.document->slideObjects().size(), 4u);
        for (const auto &slide : show.document->slideObjects())
            EXPECT_EQ(slide->countOfAudioObjects(), 0);
        EXPECT_TRUE(posted.names.isEmpty());
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DropShow show({1, 1, 1, 1});
        Posted posted;
        const auto slides = musicSlides();
        try {
            show.storyboard->rootView()->fileDrops().insertMusicSnippet(slides, c.location);
            // Reached when nothing was thrown. Without this line a case whose insertion went
            // through would skip the catch block and its check of the error.
            ADD_FAILURE() << "inserted";
        } catch (const SVMediaImporter::ImportException &exception) {
            EXPECT_EQ(exception.error(), c.error);
        }
        EXPECT_EQ(show.controller->countOfSlideObjects(), 4);
        for (qsizetype index = 0; index < 4; ++index)
            EXPECT_EQ(show.slide(index)->countOfAudioObjects(), 0) << index;
        EXPECT_FALSE(show.undo().canUndo());
        EXPECT_TRUE(posted.names.isEmpty());
    }
}

} // namespace
