/*
 * Drives the storyboard's insert commands through menu items, direct calls and window drops, and
 * checks the slides, layers, selection, messages, package files and undo steps that result. Most
 * tests build a CommandShow, replace its chooseFiles callback with a list of files just written,
 * run a command, and compare the show before and after. Visual files are imported in the
 * background, so those tests spin the main loop until a promise settles or the slide count or the
 * messages change; audio, blank slides and added text are checked at once. The later tests hold
 * the background work at an ImportGate, to look at the show in the middle of an import, and
 * compare the result with a layer-by-layer import.
 */
#include "InsertCommandFixtures.h"

#include "import/SVMediaImporter.h"
#include "storyboard/SVStoryboardInsertCommands.h"
#include "storyboard/SVStoryboardInsertMenuItemHandlers.h"
#include "window/SVWindowFileDrop.h"

#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVTransitionObject.h"

#include "analysis/SVImageAIPrefs.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaFixtures.h"
#include "platform/widgets/HVProgressWindowController.h"

#include <QDialog>
#include <QDir>
#include <QMimeData>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

// This file's own names, apart from those of the test files compiled with it.
namespace insert_command_tests {

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
using commandfixtures::stateOf;
using State = HVMenuItemHandler::State;

// Only forms the URL. The caller writes the file itself before a command gets to read it.
QUrl fileIn(const QString &name)
{
    return QUrl::fromLocalFile(testsupport::temporaryFolder() + u'/' + name);
}

QUrl photoUrl(const QString &name)
{
    return QUrl::fromLocalFile(authoringfixtures::photoFile(name));
}

// The files are copied and analysed off the main thread: the command is done once its promise settles.
void insertImagesAndWait(const CommandShow &show)
{
    // The type passed here goes into the file request. The tests' chooseFiles callbacks ignore it,
    // so the same call also brings in text, styled text, movies, tracks and sound.
    auto inserted =
        show.document->windowController()->insertCommands()->insertVisualFiles({QStringLiteral("public.image")});
    // A fatal assertion in a helper leaves the helper alone: the calling test goes on to its own
    // checks even when the wait runs out.
    ASSERT_TRUE(testsupport::spinUntil([&] { return inserted.isSettled(); }));
}

// Unlike fileIn, this also writes the file, so the URL can be inserted straight away.
QUrl toneUrl(const QString &name)
{
    const QUrl url = fileIn(name);
    mediafixtures::writeTone(url.toLocalFile(), 1.0);
    return url;
}

// An empty list from chooseFiles stands for a dialog that was cancelled. Each menu item must ask
// exactly once, with its own types and selection mode, and then leave the show alone.
TEST(InsertCommands, EachInsertItemAsksForItsOwnTypesAndACancelledChoiceChangesNothing)
{
    // Each number makes one slide with that many layers, so {1} is a single slide with one layer
    // and {2, 1} is two slides with two layers and one.
    CommandShow show({1});
    std::vector<SVStoryboardInsertCommands::FileRequest> requests;
    show.document->windowController()->insertCommands()->chooseFiles =
        [&](const SVStoryboardInsertCommands::FileRequest &request) {
            // Recording the request is what lets the loop below check the question itself and not
            // just its outcome.
            requests.push_back(request);
            return QList<QUrl>();
        };
    const struct {
        const char *identifier;
        QStringList types;
        bool multiple;
    } cases[] = {
        {"slideshow.insert.images", {"public.image", "com.adobe.pdf"}, true},
        {"slideshow.insert.videos", {"public.movie"}, true},
        {"slideshow.insert.text", {"public.rtf", "public.plain-text"}, true},
        {"slideshow.insert.map", {"gpx"}, true},
        {"slideshow.insert.audio", {"public.audio"}, false},
    };
    const auto handlers = storyboardInsertMenuItemHandlers(show.document->windowController()->paneContext(),
                                                           show.document->windowController()->insertCommands());
    for (const auto &c : cases) {
        // The callback appends to the same vector for all items. Without clearing, the size check
        // would count the requests of earlier cases too.
        requests.clear();
        EXPECT_TRUE(isEnabled(handlers, c.identifier));
        EXPECT_EQ(stateOf(handlers, c.identifier), State::off);
        choose(handlers, c.identifier);
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(requests.size(), 1u) << c.identifier;
        EXPECT_EQ(requests.front().allowedTypes, c.types) << c.identifier;
        EXPECT_EQ(requests.front().allowsMultipleSelection, c.multiple) << c.identifier;
        EXPECT_EQ(requests.front().buttonLabel, QStringLiteral("Insert"));
    }
    // Checked once after the loop: a change made by any of the five cancelled choices would still
    // show here.
    EXPECT_EQ(show.controller->countOfSlideObjects(), 1);
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 1);
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(InsertCommands, ChosenFilesBecomeLayersAtThePlayheadOfTheMomentAsOneStepAndRefusedFilesAreNamed)
{
    CommandShow show({1, 1});
    show.controller->setPlayhead(1, false, false);
    // Building the show and moving the playhead may leave undo steps of their own. They are
    // dropped so that the single step undone at the end is the insert.
    show.undo().removeAllActions();
    const QUrl text = fileIn(QStringLiteral("insert-notes.txt"));
    mediafixtures::writeFile(text.toLocalFile(), "plain words");
    const QUrl rtf = fileIn(QStringLiteral("insert-title.rtf"));
    mediafixtures::writeFile(rtf.toLocalFile(), "{\\rtf1\\ansi Hello}");
    // The refused text file stands second, between files that are accepted, so the test also shows
    // that a refusal does not stop the files after it.
    const QList<QUrl> chosen{photoUrl(QStringLiteral("insert-a.jpg")), text, rtf,
                             photoUrl(QStringLiteral("insert-b.jpg"))};
    show.document->windowController()->insertCommands()->chooseFiles =
        [&](const SVStoryboardInsertCommands::FileRequest &) {
            // The playhead moving while the dialog is open does not move the place.
            show.controller->setPlayhead(0, false, false);
            return chosen;
        };
    const QDir files(show.document->workingDirectoryURL().value_or(QUrl()).toLocalFile() + QStringLiteral("/Files"));
    // The media files of the package; what the cells' thumbnails make (cache files, and the text layer's
    // rendered picture, also while it is written) comes and goes beside them.
    const auto mediaFileCount = [&] {
        const QStringList names = files.entryList(QDir::Files);
        return std::count_if(names.begin(), names.end(), [](const QString &name) {
            return !name.startsWith(SVVisualObject::thumbnailFilePrefix) && !name.startsWith(QStringLiteral("tmp-")) &&
                   !name.startsWith(QStringLiteral("title-"));
        });
    };
    // Taken before the command, since the show's own layers may already have files there. The
    // check is on the difference.
    const auto filesBefore = mediaFileCount();

    insertImagesAndWait(show);

    // One message is expected for the whole command, not one for each file. Fatal, because front()
    // is read next.
    ASSERT_EQ(show.problems.size(), 1);
    EXPECT_TRUE(show.problems.front().contains(QStringLiteral("insert-notes.txt")));
    EXPECT_FALSE(show.problems.front().contains(QStringLiteral("insert-a.jpg")));
    // Two photos and the styled text came in; the refused file was not copied into the package.
    EXPECT_EQ(mediaFileCount(), filesBefore + 2);
    // Layers are summed over all slides, so that the total holds however the new layers are
    // spread: the two that were there, plus two photos and the styled text.
    qsizetype layers = 0;
    for (const auto &slide : show.controller->slideObjects())
        layers += slide->countOfVisualObjects();
    EXPECT_EQ(layers, 2 + 3);
    // The callback moved the playhead to slide 0 while files were being chosen. That this slide
    // keeps its one layer shows that the place was taken before the dialog opened.
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 1);
    // The playhead was left at 0 by the callback, so a 1 here means that the command brought it
    // back to the place of the insert.
    EXPECT_EQ(show.controller->playhead(), 1);
    // The selection must be the three new layers, exactly one of them a text: the styled file, not
    // the refused plain one.
    const auto selected = show.controller->visualObjectsController()->selectedObjects();
    EXPECT_EQ(selected.size(), 3u);
    int texts = 0;
    for (const auto &object : selected)
        texts += std::dynamic_pointer_cast<SVTextObject>(object) != nullptr;
    EXPECT_EQ(texts, 1);

    // Undoing one step must take back all three layers together and restore the two slides with
    // which the test began.
    show.undoTheOneStep(QStringLiteral("Insert"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 1);
}

// The same menu item takes plain and styled text. Plain text becomes a title in the default style,
// and a file without usable words gives a message and no slide.
TEST(InsertCommands, InsertTextMakesATitleOfAPlainTextFileInTheNewTextStyleAndNamesFilesWithoutWords)
{
    // The expected words show the rules for plain text: \r\n becomes \n, and line ends after the
    // last words are dropped. Bytes that are not valid UTF-8, as in the Latin-1 case, are refused
    // and not converted, and so is a file of nothing but white space.
    const struct {
        const char *name;
        QByteArray contents;
        const char *words; // none: refused
    } cases[] = {
        {"title-lines.txt", "Hello plain title\r\nsecond line\r\n\r\n", "Hello plain title\nsecond line"},
        {"title-utf8.txt", "Gr\xc3\xbc\xc3\x9f Gott", "Gr\u00fc\u00df Gott"},
        {"title-latin1.txt", "Gr\xfc\xdf Gott", nullptr},
        {"title-blank.txt", " \n\n", nullptr},
        {"title-styled.rtf", "{\\rtf1\\ansi Styled}", "Styled"},
    };
    // A fresh show for each case keeps the messages, slide counts and undo steps of one file out
    // of the checks on the next.
    for (const auto &c : cases) {
        CommandShow show({1, 1});
        show.controller->setPlayhead(1, false, false);
        show.undo().removeAllActions();
        const QUrl url = fileIn(QString::fromLatin1(c.name));
        mediafixtures::writeFile(url.toLocalFile(), c.contents);
        show.document->windowController()->insertCommands()->chooseFiles =
            [&](const SVStoryboardInsertCommands::FileRequest &) { return QList<QUrl>{url}; };

        choose(storyboardInsertMenuItemHandlers(show.document->windowController()->paneContext(),
                                                show.document->windowController()->insertCommands()),
               QStringLiteral("slideshow.insert.text"));
        // Files that are no plain text go through the background import, whose end the menu item does not wait for.
        EXPECT_TRUE(testsupport::spinUntil([&] {
            // Either outcome ends the wait: a refusal adds a message, a success takes the slide
            // count from 2 to 3. Waiting for the slide alone would run to the time limit on each
            // refused file.
            return !show.problems.isEmpty() || show.controller->countOfSlideObjects() == 3;
        })) << c.name;

        // A refused file must also leave no undo step behind, not even an empty one. The rest of
        // the loop body is for accepted files.
        if (!c.words) {
            ASSERT_EQ(show.problems.size(), 1) << c.name;
            EXPECT_TRUE(show.problems.front().contains(QString::fromLatin1(c.name))) << c.name;
            EXPECT_EQ(show.controller->countOfSlideObjects(), 2) << c.name;
            EXPECT_FALSE(show.undo().canUndo()) << c.name;
            continue;
        }
        EXPECT_TRUE(show.problems.isEmpty()) << c.name;
        ASSERT_EQ(show.controller->countOfSlideObjects(), 3) << c.name;
        // The first index is the slide, the second the layer. The new slide stands at the
        // playhead, which is 1, and the title is its first layer.
        const auto text = std::dynamic_pointer_cast<SVTextObject>(show.layer(1, 0));
        ASSERT_TRUE(text && text->text()) << c.name;
        EXPECT_EQ(text->text()->string(), QString::fromUtf8(c.words)) << c.name;
        // Styled text brings its own attributes, so the default font colour is expected of plain
        // text files only.
        if (QString::fromLatin1(c.name).endsWith(QStringLiteral(".txt"))) {
            const SVTextAttributes attributes = text->text()->attributesAt(0);
            EXPECT_TRUE(attributes.font) << c.name;
            EXPECT_EQ(attributes.foregroundColor, SVAuthoringSlideshowController::defaultFontColor()) << c.name;
        }
        show.undoTheOneStep(QStringLiteral("Insert"));
    }
}

// The new slide's length depends on the transition of the slide after it, so the test compares the
// sum of the two with the length of the clip.
TEST(InsertCommands, AVideoComesInAtThePlayheadOnASlideThatLastsUntilTheClipEndsInTheNextTransition)
{
    CommandShow show({1, 1});
    // Kept as pointers, so that the later checks compare the identity of the slides and not just
    // their number.
    const auto first = show.slide(0), second = show.slide(1);
    const double transition = second->transitionObject()->duration();
    // With a transition of zero, a slide that leaves time for it could not be told from one that
    // lasts the whole clip. With a transition of 1 second, for example, the slide for this
    // 5-second clip must last 4.
    ASSERT_GT(transition, 0.0);
    show.controller->setPlayhead(1, false, false);
    show.undo().removeAllActions();
    // Fifty frames at ten a second.
    const QUrl clip = fileIn(QStringLiteral("insert-clip-5s.mp4"));
    mediafixtures::writeMovie(clip.toLocalFile(), 50, 64, 48);
    show.document->windowController()->insertCommands()->chooseFiles =
        [&](const SVStoryboardInsertCommands::FileRequest &) { return QList<QUrl>{clip}; };

    choose(storyboardInsertMenuItemHandlers(show.document->windowController()->paneContext(),
                                            show.document->windowController()->insertCommands()),
           QStringLiteral("slideshow.insert.videos"));

    // The menu item hands back no promise, so the third slide is the sign that the import is done.
    ASSERT_TRUE(testsupport::spinUntil([&] { return show.controller->countOfSlideObjects() == 3; }));
    EXPECT_EQ(show.slide(0), first);
    EXPECT_EQ(show.slide(2), second) << "the slide shown moves on behind the new one";
    const auto video = std::dynamic_pointer_cast<SVVideoObject>(show.layer(1, 0));
    ASSERT_TRUE(video);
    // The whole clip is used, from its in point to its out point. The tolerance of 0.05 is half
    // the length of a frame at ten a second.
    EXPECT_NEAR(video->outPoint() - video->inPoint(), 5.0, 0.05);
    // The clip plays on through the transition into the next slide and ends with it.
    EXPECT_NEAR(show.slide(1)->duration() + second->transitionObject()->duration(), 5.0, 0.05);
    EXPECT_EQ(show.controller->playhead(), 1);
    EXPECT_TRUE(show.controller->isSelected(video));
    show.undoTheOneStep(QStringLiteral("Insert"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

// The files are refused for different reasons: plain words, a track without points, markup that
// breaks off, a styled text file that is none, and sound, which has no picture to show.
TEST(InsertCommands, AFileThatGivesNoLayerIsNamedAndNeitherCopiedNorInserted)
{
    const struct {
        const char *name;
        QByteArray contents;
    } cases[] = {
        {"refused-notes.txt", "plain words"},
        {"refused-route.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg/></trk></gpx>"},
        {"refused-markup.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"1\""},
        {"refused-broken.rtf", "not styled text at all"},
        {"refused-song.wav", QByteArray()},
    };
    for (const auto &c : cases) {
        CommandShow show({1});
        const QUrl url = fileIn(QString::fromLatin1(c.name));
        // Empty contents in the table stand for a real sound file, which is generated here. It is
        // a valid file of a kind that this command does not take.
        if (c.contents.isEmpty())
            mediafixtures::writeTone(url.toLocalFile(), 0.5);
        else
            mediafixtures::writeFile(url.toLocalFile(), c.contents);
        show.document->windowController()->insertCommands()->chooseFiles =
            [&](const SVStoryboardInsertCommands::FileRequest &) { return QList<QUrl>{url}; };
        const QDir files(show.document->workingDirectoryURL().value_or(QUrl()).toLocalFile() +
                         QStringLiteral("/Files"));
        // Counted before the command, because a refused file must not leave a copy in the package,
        // and the show's own files may already be there.
        const qsizetype filesBefore = files.entryList(QDir::Files).size();

        insertImagesAndWait(show);

        // One message and no undo step: a command that inserts nothing must not offer anything to
        // undo.
        ASSERT_EQ(show.problems.size(), 1) << c.name;
        EXPECT_TRUE(show.problems.front().contains(QString::fromLatin1(c.name))) << c.name;
        EXPECT_EQ(files.entryList(QDir::Files).size(), filesBefore) << c.name;
        EXPECT_EQ(show.controller->countOfSlideObjects(), 1) << c.name;
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 1) << c.name;
        EXPECT_FALSE(show.undo().canUndo()) << c.name;
    }
}

// Damage is told apart from an unsupported kind by a message of its own, and one damaged file does
// not hold back the others chosen with it.
TEST(InsertCommands, ACutShortPhotoIsNamedAsDamagedAndLeftOutWhileTheWholeOneComesIn)
{
    CommandShow show({1});
    const QByteArray bytes = mediafixtures::busyJpeg(320, 240);
    const QUrl whole = fileIn(QStringLiteral("whole-photo.jpg"));
    mediafixtures::writeFile(whole.toLocalFile(), bytes);
    const QUrl cut = fileIn(QStringLiteral("cut-photo.jpg"));
    // Keeps the first six tenths of the bytes, so the file still begins as a JPEG and breaks off
    // inside its data. Multiplying before dividing keeps the integer result close: 10001 bytes
    // give 6000.
    mediafixtures::writeFile(cut.toLocalFile(), bytes.left(bytes.size() * 6 / 10));
    show.document->windowController()->insertCommands()->chooseFiles =
        [&](const SVStoryboardInsertCommands::FileRequest &) {
            return QList<QUrl>{whole, cut};
        };
    // Counts layers and not slides, so the check holds whether the photo gets a slide of its own
    // or joins one that is there.
    const auto layers = [&show] {
        qsizetype count = 0;
        for (const auto &slide : show.document->slideObjects())
            count += slide->countOfVisualObjects();
        return count;
    };
    const qsizetype before = layers();

    insertImagesAndWait(show);

    ASSERT_EQ(show.problems.size(), 1);
    // The full sentence is compared, which also proves that the whole photo is not named in it.
    EXPECT_EQ(show.problems.front(),
              QStringLiteral("These files are damaged or incomplete and were not inserted: cut-photo.jpg"));
    EXPECT_EQ(layers(), before + 1) << "the whole photo comes in";
}

// Insert Map and a drop on the window both take a GPX track to a map layer with its route, its named places
// and the map area that shows them; the one file it adds to the package is the map's picture, drawn at once.
TEST(InsertCommands, AGpxTrackInsertedOrDroppedBecomesAMapOfItsRouteAndPlaces)
{
    // The extension is in capitals on purpose of the check: a track must be recognised whatever
    // the case of its extension.
    const QUrl track = fileIn(QStringLiteral("insert-walk.GPX"));
    // One named waypoint and three track points, of which only the first has an elevation. The
    // waypoint lies on the first track point, so the counts below show that the two kinds are kept
    // apart.
    mediafixtures::writeFile(track.toLocalFile(), R"(<?xml version="1.0"?>
<gpx version="1.1"><wpt lat="47.5" lon="8.25"><name>Start</name></wpt>
<trk><trkseg><trkpt lat="47.5" lon="8.25"><ele>410</ele></trkpt><trkpt lat="47.6" lon="8.5"/>
<trkpt lat="47.7" lon="8.75"/></trkseg></trk></gpx>)");
    // Both ways in must give the same map, so all the checks after the branch are shared.
    for (const bool dropped : {false, true}) {
        CommandShow show({1});
        const QDir files(show.document->workingDirectoryURL().value_or(QUrl()).toLocalFile() +
                         QStringLiteral("/Files"));
        const qsizetype filesBefore = files.entryList(QDir::Files).size();
        if (dropped) {
            QMimeData data;
            data.setUrls({track});
            // Acceptance is asked first, as for a real drop, and perform gives the test no promise
            // to wait on. The second slide tells that the import has ended.
            ASSERT_TRUE(SVWindowFileDrop::canAccept(*show.document, data));
            SVWindowFileDrop::perform(*show.document, data);
            ASSERT_TRUE(testsupport::spinUntil([&] { return show.controller->countOfSlideObjects() == 2; }));
        } else {
            show.document->windowController()->insertCommands()->chooseFiles =
                [&](const SVStoryboardInsertCommands::FileRequest &) { return QList<QUrl>{track}; };
            auto inserted =
                show.document->windowController()->insertCommands()->insertVisualFiles({QStringLiteral("gpx")});
            ASSERT_TRUE(testsupport::spinUntil([&] { return inserted.isSettled(); }));
        }

        EXPECT_TRUE(show.problems.isEmpty()) << show.problems.join(u' ').toStdString();
        EXPECT_EQ(files.entryList(QDir::Files).size(), filesBefore + 1) << dropped;
        // The map is looked for in all slides, so the test does not depend on where an insert or a
        // drop puts it.
        std::shared_ptr<SVMapObject> map;
        for (const auto &slide : show.controller->slideObjects())
            for (const auto &layer : slide->visualObjects())
                if (auto found = std::dynamic_pointer_cast<SVMapObject>(layer))
                    map = found;
        ASSERT_TRUE(map) << dropped;
        // The assertions on the picture, points and locations are fatal because the lines after
        // them dereference these values.
        ASSERT_TRUE(map->workingFileRef()) << "no picture drawn for the map";
        ASSERT_TRUE(map->points());
        ASSERT_EQ(map->points()->size(), 3u);
        // The elevation of the first point and the longitude of the last show that the optional
        // element is read and that the points keep their order.
        EXPECT_DOUBLE_EQ(map->points()->front().altitude, 410);
        EXPECT_DOUBLE_EQ(map->points()->back().longitude, 8.75);
        // Waypoints become locations, not points of the route: one location beside three points.
        ASSERT_TRUE(map->locations());
        ASSERT_EQ(map->locations()->size(), 1u);
        EXPECT_EQ(map->locations()->front().waypointName, QStringLiteral("Start"));
        const platform::MapRect area = map->mapRect();
        for (const auto &point : *map->points()) {
            // The area is in map coordinates, so each latitude and longitude is converted before
            // comparing. The strict comparisons also rule out a point lying exactly on the edge of
            // the area.
            const QPointF at = point.mapPoint();
            EXPECT_TRUE(at.x() > area.minX() && at.x() < area.maxX() && at.y() > area.minY() && at.y() < area.maxY())
                << point.latitude << " " << point.longitude;
        }
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.controller->countOfSlideObjects(), 1);
    }
}

// A GPX file that gives no map, whether inserted through Insert Map or dropped on the window, is named in the
// message together with why its reader refused it.
TEST(InsertCommands, ARefusedGpxFileIsNamedWithWhyInsertedOrDropped)
{
    // Each file is refused for a reason of its own: markup that breaks off, a document type
    // declaration, another root element, and a well-formed track file without a single point. The
    // last column is a part of the message, not the whole of it.
    const struct {
        const char *name;
        QByteArray contents;
        const char *why;
    } cases[] = {
        {"cut-off.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"1\"", "not well-formed"},
        {"declared.gpx", "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY e \"x\">]><gpx version=\"1.1\"/>",
         "declares a document type"},
        {"other-markup.gpx", "<?xml version=\"1.0\"?><kml/>", "not a GPX file"},
        {"no-route.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg/></trk></gpx>",
         "neither waypoints nor tracks"},
    };
    for (const auto &c : cases) {
        // The whole show is rebuilt for each way in, so a message from the insert cannot pass for
        // one from the drop.
        for (const bool dropped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dropped ? " dropped" : " inserted"));
            CommandShow show({1});
            QStringList told;
            // A drop reports through this callback of the window controller, while an inserted
            // file reports through show.problems. Both are gathered in told, so the checks below
            // serve both ways.
            show.document->windowController()->showImportFailure = [&told](const QString &message) { told << message; };
            const QUrl url = fileIn(QString::fromLatin1(c.name));
            mediafixtures::writeFile(url.toLocalFile(), c.contents);
            if (dropped) {
                QMimeData data;
                data.setUrls({url});
                SVWindowFileDrop::perform(*show.document, data);
                // A refused drop adds no slide, so the message itself is what the wait looks for.
                ASSERT_TRUE(testsupport::spinUntil([&] { return !told.isEmpty(); }));
            } else {
                show.document->windowController()->insertCommands()->chooseFiles =
                    [&](const SVStoryboardInsertCommands::FileRequest &) { return QList<QUrl>{url}; };
                auto inserted =
                    show.document->windowController()->insertCommands()->insertVisualFiles({QStringLiteral("gpx")});
                ASSERT_TRUE(testsupport::spinUntil([&] { return inserted.isSettled(); }));
                // Copied once the promise has settled, when the command has reported its refusals.
                told = show.problems;
            }
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told.front().contains(QString::fromLatin1(c.name))) << told.front().toStdString();
            EXPECT_TRUE(told.front().contains(QString::fromLatin1(c.why))) << told.front().toStdString();
            EXPECT_EQ(show.controller->countOfSlideObjects(), 1);
        }
    }
}

// The new slide takes the playhead's index and pushes the slide shown there one place back. No
// file is read, so the result is checked without waiting.
TEST(InsertCommands, ABlankSlideGoesToThePlayheadSelectedAsOneStep)
{
    CommandShow show({1, 1});
    show.controller->setPlayhead(1, false, false);
    show.undo().removeAllActions();
    const auto first = show.slide(0), second = show.slide(1);

    commandfixtures::choose(storyboardInsertMenuItemHandlers(show.document->windowController()->paneContext(),
                                                             show.document->windowController()->insertCommands()),
                            QStringLiteral("slideshow.insert.blank-slide"));

    ASSERT_EQ(show.controller->countOfSlideObjects(), 3);
    // Comparing pointers shows that the old slides were moved and not rebuilt.
    EXPECT_EQ(show.slide(0), first);
    EXPECT_EQ(show.slide(2), second);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 0);
    EXPECT_TRUE(show.controller->isSelected(show.slide(1)));
    // This command has an undo name of its own, unlike the file inserts, which are all called
    // Insert.
    show.undoTheOneStep(QStringLiteral("Insert Blank Slide"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

// The item acts on the selection and not on the playhead: with no slide selected it does nothing,
// and with several it uses the first.
TEST(InsertCommands, AddTextPutsTheTextOnTopOfTheFirstSelectedSlideOnlyAndNeedsASlide)
{
    CommandShow show({2, 1});
    const auto handlers = storyboardInsertMenuItemHandlers(show.document->windowController()->paneContext(),
                                                           show.document->windowController()->insertCommands());
    // Chosen before the test selects a slide. The command must then add no layer and leave no undo
    // step.
    choose(handlers, QStringLiteral("slideshow.insert.text-layer"));
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 2);
    EXPECT_FALSE(show.undo().canUndo());

    show.selectSlides({show.slide(0), show.slide(1)});
    choose(handlers, QStringLiteral("slideshow.insert.text-layer"));

    // Slide 0 goes from two layers to three while slide 1, also selected, keeps its one.
    ASSERT_EQ(show.slide(0)->countOfVisualObjects(), 3);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 1);
    // Layers are ordered from bottom to top, so the new text on a slide of two layers is found at
    // index 2.
    const auto text = std::dynamic_pointer_cast<SVTextObject>(show.layer(0, 2));
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->text());
    EXPECT_EQ(text->text()->string(), QStringLiteral("Double-click to Edit"));
    const SVTextAttributes attributes = text->text()->attributesAt(0);
    EXPECT_TRUE(attributes.font);
    EXPECT_EQ(attributes.foregroundColor, SVAuthoringSlideshowController::defaultFontColor());
    // The paragraph style is optional and is dereferenced on the next line, so its absence has to
    // end the test here.
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->alignment, SVAuthoringSlideshowController::defaultTextAlignment());
    EXPECT_TRUE(show.controller->isSelected(text));
    show.undoTheOneStep(QStringLiteral("Add Text"));
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 2);
}

// Tracks of the items that play at each slide: no track may hold two items at once.
bool tracksOverlap(const SVAuthoringSlideshowController &controller)
{
    // Each slide is looked at separately, because an item that lasts several slides can collide on
    // a later one than the slide it starts at.
    for (qsizetype slide = 0; slide < controller.countOfSlideObjects(); ++slide) {
        // A multiset keeps equal track numbers, which a set would merge. Tracks 0, 1, 1 give a
        // count of 2 for track 1 and so an overlap; tracks 0, 1, 2 give none.
        std::multiset<qint64> tracks;
        for (const auto &audio : controller.activeAudioObjects(slide))
            tracks.insert(audio->trackIndex());
        for (const qint64 track : tracks) {
            if (tracks.count(track) > 1)
                return true;
        }
    }
    return false;
}

// Starts with the playhead on slide 0 and looks for a free track there first. Only when all three
// are taken does the sound move to a later slide.
TEST(InsertCommands, InsertedAudioTakesAFreeTrackOrTheNextFreeSlideAndNeverLiesOverAnotherItem)
{
    // A free track at the playhead wins: with track 0 taken, the sound goes to track 1 on slide 0.
    // With all three taken, it goes to track 0 at the first slide where that track is free. In the
    // fourth case track 0 is busy on slides 0 and 1, so the sound lands on slide 2, although
    // tracks 1 and 2 are free from slide 1. In the last case track 0 is busy throughout, and the
    // sound goes to index 3, one past the last slide.
    const struct {
        const char *name;
        // (track, slide, lifetime) of the items already there; the playhead is slide 0 of three.
        std::vector<std::tuple<qint64, qsizetype, qint64>> items;
        qint64 track;
        qsizetype slide;
    } cases[] = {
        {"empty tracks", {}, 0, 0},
        {"music taken", {{0, 0, 1}}, 1, 0},
        {"every track taken at the playhead only", {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}, 0, 1},
        {"music taken for two slides, the others for one", {{0, 0, 2}, {1, 0, 1}, {2, 0, 1}}, 0, 2},
        {"every track taken to the end", {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}, 0, 3},
    };
    const QUrl tone = toneUrl(QStringLiteral("insert-tone.wav"));
    for (const auto &c : cases) {
        CommandShow show({1, 1, 1});
        for (const auto &[track, slide, lifetime] : c.items) {
            auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
            audio->setTag((track + 1) * 10);
            // The lifetime counts slides from the one the item starts at: 2 from slide 0 covers
            // slides 0 and 1.
            audio->setLifetime(lifetime);
            show.controller->insert(audio, show.slide(slide), track);
        }
        // Placing the items already there may itself be undoable, and those steps must not be
        // mixed up with the insert.
        show.undo().removeAllActions();
        show.document->windowController()->insertCommands()->chooseFiles =
            [&](const SVStoryboardInsertCommands::FileRequest &) { return QList<QUrl>{tone}; };

        show.document->windowController()->insertCommands()->insertAudioFile();

        // Read straight after the call, with no wait in between: the audio command has done its
        // work when it returns. The selection is how the test finds the new item among the older
        // ones.
        const auto selected = show.controller->audioObjectsController()->selectedObjects();
        ASSERT_EQ(selected.size(), 1u) << c.name;
        const auto audio = std::dynamic_pointer_cast<SVAudioObject>(selected.front());
        ASSERT_TRUE(audio) << c.name;
        EXPECT_EQ(audio->trackIndex(), c.track) << c.name;
        EXPECT_EQ(audio->incomingSlideIndex(), c.slide) << c.name;
        // The item refers to the chosen file by its URL.
        EXPECT_EQ(audio->mediaFileIdentifier(), tone.toString()) << c.name;
        EXPECT_FALSE(tracksOverlap(*show.controller)) << c.name;
        // The playhead stays at slide 0 even when the sound had to go to a later slide.
        EXPECT_EQ(show.controller->playhead(), 0) << c.name;
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.controller->audioObjects().size(), c.items.size()) << c.name;
    }
}

// A photo handed to the audio command stands for any file without sound: one message, no item and
// no undo step.
TEST(InsertCommands, AFileWithoutSoundIsReportedAndLeavesTheShowAsItWas)
{
    CommandShow show({1});
    const QUrl photo = photoUrl(QStringLiteral("insert-silent.jpg"));
    show.document->windowController()->insertCommands()->chooseFiles =
        [&](const SVStoryboardInsertCommands::FileRequest &) { return QList<QUrl>{photo}; };
    show.document->windowController()->insertCommands()->insertAudioFile();
    EXPECT_EQ(show.problems.size(), 1);
    EXPECT_TRUE(show.controller->audioObjects().empty());
    EXPECT_FALSE(show.undo().canUndo());
}

} // namespace

namespace {

using Strategy = SVImageAI::Prefs::PanAndZoomStrategy;

// Every new image analysed for the duration of a test, the stored strategy put back afterwards.
struct AnalysingStrategy {
    // A default member initializer runs before the constructor's body, so the old value is read
    // before it is overwritten. An empty optional means that nothing was stored, which is not the
    // same as a stored default.
    std::optional<QVariant> stored = platform::prefs().contains(SVImageAI::Prefs::strategyKey)
                                         ? std::optional(platform::prefs().value(SVImageAI::Prefs::strategyKey))
                                         : std::nullopt;
    AnalysingStrategy() { SVImageAI::prefs().setPanAndZoomStrategy(Strategy::attentionBased); }
    ~AnalysingStrategy()
    {
        // If nothing was stored before, the key is removed again, so that a later test does not
        // find a preference nobody set.
        if (stored)
            platform::prefs().setValue(SVImageAI::Prefs::strategyKey, *stored);
        else
            platform::prefs().removeObject(SVImageAI::Prefs::strategyKey);
    }
};

// Holds every file's background work of an import until opened; records whether the work ran off the
// main thread (on it, the gate lets it through at once, so that a wrong thread fails instead of hanging).
struct ImportGate {
    std::mutex lock;
    std::condition_variable changed;
    // Read and written under the lock. Once set it stays set, so files that arrive after the
    // release pass without waiting.
    bool open = false;
    // Atomic, like the flag below, because the callback counts on background threads while the
    // test reads on the main one.
    std::atomic<int> entered{0};
    std::atomic<bool> onMainThread{false};

    // Must be called on the main thread, since the current thread is remembered as the main one,
    // and before the command starts. The callback keeps a pointer to this gate, so the gate has to
    // outlive the import.
    void install(SVMacAuthoringDocument &document)
    {
        QThread *mainThread = QThread::currentThread();
        document.windowController()->mediaImporter()->willImportFileInBackground = [this, mainThread](const QUrl &) {
            // Counted before the wait, so the test can see that work has begun while the file is
            // still held.
            ++entered;
            if (QThread::currentThread() == mainThread) {
                onMainThread = true;
                return;
            }
            std::unique_lock held(lock);
            // The predicate covers a gate that was opened before this thread got here, as well as
            // wake-ups without a cause.
            changed.wait(held, [this] { return open; });
        };
    }
    void release()
    {
        {
            // The flag changes under the lock, so a worker cannot check it, find it closed and
            // then miss the notification. The scope ends the lock before notifying, so the woken
            // threads do not run into it.
            std::lock_guard held(lock);
            open = true;
        }
        // Wakes all waiters, since several files may be held at the gate at once.
        changed.notify_all();
    }
};

// Names run from prefix-0.jpg upwards. Each test passes a prefix of its own, which keeps its files
// apart from those of the others.
QList<QUrl> photos(const QString &prefix, int count)
{
    QList<QUrl> urls;
    for (int index = 0; index < count; ++index)
        urls << photoUrl(QStringLiteral("%1-%2.jpg").arg(prefix).arg(index));
    return urls;
}

// The media files in the working folder; rendered titles, which come on a later turn, are not counted.
// The media files of the show's working folder (its title pictures left out), once the show's file work has
// ended: a copy may still be on its way when the insert has settled.
QStringList workingFiles(const CommandShow &show)
{
    // A non-fatal check, because a fatal one cannot be used in a function that returns a value. If
    // the wait runs out, the folder is listed as it stands.
    EXPECT_TRUE(testsupport::spinUntil([&] { return !show.document->isFileIOBusy(); }));
    const QDir files(show.document->workingDirectoryURL().value_or(QUrl()).toLocalFile() + QStringLiteral("/Files"));
    QStringList names = files.entryList(QDir::Files);
    names.removeIf([](const QString &name) { return name.startsWith("title-"); });
    return names;
}

qsizetype workingFileCount(const CommandShow &show)
{
    return workingFiles(show).size();
}

// Holds the import at its first file, looks at the show and the window meanwhile, then lets the
// import run to its end.
TEST(InsertCommands, TheWindowAnswersWhileChosenPhotosAreCopiedAndAnalysedWithTheProgressShown)
{
    // Turns the analysis on, so that the background work covers more than the copying of files.
    AnalysingStrategy analysing;
    CommandShow show({1});
    const QList<QUrl> chosen = photos(QStringLiteral("answering"), 12);
    show.document->windowController()->insertCommands()->chooseFiles =
        [&](const SVStoryboardInsertCommands::FileRequest &) { return chosen; };
    ImportGate gate;
    gate.install(*show.document);
    auto &progressWindow = platform::HVProgressWindowController::shared();

    QStringList events;
    auto inserted =
        show.document->windowController()->insertCommands()->insertVisualFiles({QStringLiteral("public.image")});
    // Noted before the main loop runs again. That it comes first in the list shows that the
    // command returned without waiting for the photos.
    events << QStringLiteral("command returned");
    // A timer of zero fires only when the main loop gets a turn, so this entry proves that the
    // loop runs while the photos are held.
    QTimer::singleShot(0, [&] { events << QStringLiteral("posted event"); });
    // The first photo's work has begun and is held off the main thread; the main loop goes on meanwhile
    // and the progress window comes up.
    ASSERT_TRUE(testsupport::spinUntil([&] { return gate.entered > 0 && events.size() == 2; }));
    // A wait of its own, since the window may come up later than the first file's work begins.
    ASSERT_TRUE(testsupport::spinUntil([&] { return progressWindow.isVisible(); }));
    // With the gate closed nothing may have reached the show: no slide and no undo step until the
    // import is complete.
    EXPECT_FALSE(inserted.isSettled());
    EXPECT_EQ(show.controller->countOfSlideObjects(), 1);
    EXPECT_FALSE(show.undo().canUndo());

    gate.release();
    // Twelve photos are copied and analysed after the release, hence a longer limit than for the
    // other waits.
    ASSERT_TRUE(testsupport::spinUntil([&] { return inserted.isSettled(); }, std::chrono::seconds(60)));
    events << QStringLiteral("import finished");
    EXPECT_EQ(events, (QStringList{"command returned", "posted event", "import finished"}));
    EXPECT_FALSE(gate.onMainThread);
    // Exactly one pass through the gate for each photo, none skipped and none done twice.
    EXPECT_EQ(gate.entered, 12);
    EXPECT_FALSE(progressWindow.isVisible());
    // The slide that was there has a layer and is not filled, so each of the twelve photos makes a
    // slide of its own.
    EXPECT_EQ(show.controller->countOfSlideObjects(), 1 + 12);
    show.undoTheOneStep(QStringLiteral("Insert"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 1);
}

// The layers that the synchronous road makes of the same files, inserted as the command inserts them.
std::vector<std::shared_ptr<SVModelObject>> insertLayerByLayer(const CommandShow &show, const QList<QUrl> &urls,
                                                               qsizetype index)
{
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    for (const QUrl &url : urls) {
        // A file that gives no layer is passed over, just as the command leaves out a refused
        // file. The order of the rest is kept.
        if (auto layer = show.document->windowController()->mediaImporter()->visualObject(url))
            layers.push_back(std::move(layer));
    }
    using Options = SVAuthoringSlideshowController::Options;
    // These options have to match those of the insert command. If one side changes alone, the two
    // shows differ in slides, durations or animations and the comparison fails.
    const auto inserted = show.controller->insert(layers, index, 0,
                                                  Options(Options::fillBlankSlides) | Options::fillPlaceholders |
                                                      Options::breakAtChapter | Options::initializeAnimations |
                                                      Options::adjustSlideDurationToMovies);
    // The command selects what it inserted, and the test compares the sizes of the two selections.
    show.controller->select(inserted, false);
    return inserted;
}

// What a user sees of a show: per slide its duration and, per layer, its kind, file, point of interest and
// the start of its animation.
std::vector<std::string> describeShow(const CommandShow &show)
{
    // The lines are plain text without pointers or identifiers of the show, so two shows built
    // separately can be compared, and a mismatch is readable in the test's output.
    std::vector<std::string> lines;
    for (const auto &slide : show.controller->slideObjects()) {
        lines.push_back(QStringLiteral("slide %1 s").arg(slide->duration()).toStdString());
        for (const auto &layer : slide->visualObjects()) {
            const SVVisualObject &object = *layer;
            // Applied to a reference to a polymorphic object, typeid gives the actual class and
            // not SVVisualObject. The name's form depends on the compiler, which does no harm as
            // both sides come from the same build.
            QString line = QString::fromLatin1(typeid(object).name());
            if (const auto media = std::dynamic_pointer_cast<SVMediaObject>(layer))
                line += u' ' + media->mediaFileIdentifier().value_or(QString());
            // Layers without a point of interest add nothing here, so a photo analysed on one side
            // only shows up as a difference.
            if (const auto image = std::dynamic_pointer_cast<SVImageObject>(layer); image && image->imagePOI())
                line += QStringLiteral(" poi %1,%2").arg(image->imagePOI()->x()).arg(image->imagePOI()->y());
            if (layer->countOfTransforms() > 0) {
                const auto start = layer->objectInTransformsAtIndex(0);
                // Numbers are written with a few significant digits, so tiny rounding differences
                // do not count.
                line += QStringLiteral(" at %1,%2 zoom %3").arg(start->x()).arg(start->y()).arg(start->zoom());
            }
            lines.push_back(line.toStdString());
        }
    }
    return lines;
}

// Runs one list of mixed files through both ways of importing and expects equal shows. The
// layer-by-layer result serves as the reference.
TEST(InsertCommands, TheBackgroundImportGivesTheShowThatTheSynchronousRoadGives)
{
    AnalysingStrategy analysing;
    const QUrl text = fileIn(QStringLiteral("same-notes.txt"));
    mediafixtures::writeFile(text.toLocalFile(), "plain words");
    const QUrl rtf = fileIn(QStringLiteral("same-title.rtf"));
    mediafixtures::writeFile(rtf.toLocalFile(), "{\\rtf1\\ansi Hello}");
    const QUrl clip = fileIn(QStringLiteral("same-clip.mp4"));
    mediafixtures::writeMovie(clip.toLocalFile(), 3, 32, 24);
    QList<QUrl> chosen = photos(QStringLiteral("same"), 3);
    // The order becomes photo, plain text, clip, two photos, styled text, photo: seven files, of
    // which the plain text gives no layer. The kinds are mixed so that a change of order in the
    // background would be noticed.
    chosen.insert(1, text);
    chosen.insert(2, clip);
    chosen << rtf << photoUrl(QStringLiteral("same-last.jpg"));

    // The middle slide is blank and the playhead stands on it, so the comparison also covers the
    // filling of blank slides.
    CommandShow background({1, 0, 1});
    background.controller->setPlayhead(1, false, false);
    background.document->windowController()->insertCommands()->chooseFiles =
        [&](const SVStoryboardInsertCommands::FileRequest &) { return chosen; };
    insertImagesAndWait(background);

    CommandShow synchronous({1, 0, 1});
    // Index 1 is the place of the playhead in the other show, so both inserts start at the same
    // slide.
    insertLayerByLayer(synchronous, chosen, 1);

    const std::vector<std::string> expected = describeShow(synchronous);
    // Guards against two shows that are equal because nothing came in. Before the insert a
    // description has five lines, for three slides and two layers; more than eight means that
    // layers were added.
    ASSERT_GT(expected.size(), 3 + 5);
    EXPECT_EQ(describeShow(background), expected);
    EXPECT_EQ(background.controller->visualObjectsController()->selectedObjects().size(),
              synchronous.controller->visualObjectsController()->selectedObjects().size());
    EXPECT_EQ(background.controller->playhead(), 1);
    // Both listings wait for the file work to end. Their sizes are compared to show that neither
    // way leaves extra copies behind.
    const QStringList backgroundFiles = workingFiles(background), synchronousFiles = workingFiles(synchronous);
    EXPECT_EQ(backgroundFiles.size(), synchronousFiles.size())
        << backgroundFiles.join(u' ').toStdString() << " against " << synchronousFiles.join(u' ').toStdString();
    background.undoTheOneStep(QStringLiteral("Insert"));
}

// Stops the import halfway in two ways, by the progress window's Cancel and by closing the
// document. In both the promise must settle and the remaining files must be left alone.
TEST(InsertCommands, CancellingOrClosingDuringTheImportInsertsNothingAndKeepsNoCopy)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "cancelling");
        AnalysingStrategy analysing;
        // The list is spelled out as an initializer_list because make_unique cannot deduce a type
        // from bare braces.
        auto show = std::make_unique<CommandShow>(std::initializer_list<int>{1});
        const QList<QUrl> chosen = photos(closing ? QStringLiteral("closed") : QStringLiteral("cancelled"), 6);
        show->document->windowController()->insertCommands()->chooseFiles =
            [&](const SVStoryboardInsertCommands::FileRequest &) { return chosen; };
        const qsizetype filesBefore = workingFileCount(*show);
        ImportGate gate;
        gate.install(*show->document);
        auto &progressWindow = platform::HVProgressWindowController::shared();

        auto inserted =
            show->document->windowController()->insertCommands()->insertVisualFiles({QStringLiteral("public.image")});
        // The first file must be held at the gate, so that the import is surely under way, and the
        // window must be up, since Cancel is reached through it.
        ASSERT_TRUE(testsupport::spinUntil([&] { return gate.entered > 0 && progressWindow.isVisible(); }));
        if (closing) {
            // Closing waits for the copy under way; the gate opens while it waits.
            QTimer::singleShot(0, [&] { gate.release(); });
            appfixtures::closeWithoutAsking(*show->document);
        } else {
            // Rejected before the gate opens, so the import is already called off when the held
            // work goes on. In the other order the files could run through before the cancel
            // arrived.
            progressWindow.window()->reject(); // the window's Cancel
            gate.release();
        }
        ASSERT_TRUE(testsupport::spinUntil([&] { return inserted.isSettled(); }, std::chrono::seconds(60)));
        // Calling an import off is no failure: the promise is fulfilled with an empty list and not
        // rejected.
        EXPECT_TRUE(inserted.isFulfilled());
        EXPECT_TRUE(inserted.value()->empty());
        // More than one file may have entered before the stop, so the check is just that not all
        // six did.
        EXPECT_LT(gate.entered, 6) << "the import went on after it was called off";
        EXPECT_FALSE(progressWindow.isVisible());
        // The show is examined further only after a cancel, as its document is then still open.
        if (!closing) {
            // Runs what is still queued for the main thread, so an insert that came late would be
            // in the counts below.
            testsupport::drainMainQueue();
            EXPECT_EQ(show->controller->countOfSlideObjects(), 1);
            EXPECT_FALSE(show->undo().canUndo());
            EXPECT_EQ(workingFileCount(*show), filesBefore);
            EXPECT_TRUE(show->problems.isEmpty());
        }
    }
}

} // namespace

} // namespace insert_command_tests
