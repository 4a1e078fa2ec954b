#include "AuthoringFixtures.h"
#include "InsertCommandFixtures.h"
#include "PlaybackFixtures.h"
#include "StoryboardFixtures.h"

#include "layers/SVImageObject.h"
#include "layers/SVMediaObject.h"
#include "slideshow/SVAudioObject.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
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

std::unique_ptr<QMimeData> files(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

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
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    QStringList failures;

    explicit DropShow(std::initializer_list<int> layerCounts) : CommandShow(layerCounts)
    {
        storyboard = document->windowController()->storyboardViewController();
        document->windowController()->showImportFailure = [this](const QString &message) { failures << message; };
        storyboardfixtures::showScene(document, *storyboard, QSize(900, 300));
        settle(*storyboard);
    }
    QWidget *viewport() const { return storyboard->scrollView()->viewport(); }
    QPoint at(QPointF rootPoint) const { return storyboardfixtures::inViewport(*storyboard, rootPoint); }
    // Enters and moves to the point; answers whether the storyboard takes the drag.
    bool over(const QMimeData &data, QPointF rootPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QDragEnterEvent enter(at(rootPoint), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &enter);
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
        const QString before = undo().undoActionName();
        const bool couldUndo = undo().canUndo();
        const qsizetype failuresBefore = failures.size();
        QDropEvent dropped(QPointF(at(rootPoint)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &dropped);
        if (!dropped.isAccepted())
            return false;
        testsupport::spinUntil([&] {
            return undo().canUndo() != couldUndo || undo().undoActionName() != before ||
                   failures.size() != failuresBefore;
        });
        testsupport::drainMainQueue();
        return true;
    }
    QPointF cellCentre(qsizetype slideIndex) const
    {
        const auto slide = this->slide(slideIndex);
        if (slide->countOfVisualObjects() > 0)
            return storyboard->layerView(layer(slideIndex, 0))->frame().center();
        const auto *blank = storyboard->modelToViewMap().value(SVMacStoryboardBlankView::key(*slide));
        return blank ? blank->frame().center() : QPointF();
    }
    QString mediaName(qsizetype slideIndex, qsizetype layerIndex) const
    {
        const auto media = std::dynamic_pointer_cast<SVMediaObject>(layer(slideIndex, layerIndex));
        return media ? QUrl(media->mediaFileIdentifier().value_or(QString())).fileName() : QString();
    }
};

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
        const QPointF point =
            c.over >= 0 ? show.cellCentre(c.over) : QPointF(last.right() + 40.0, show.cellCentre(1).y());
        ASSERT_TRUE(show.over(*data, point));
        EXPECT_FALSE(show.storyboard->dropLocations().isEmpty()) << "the yellow mark shows where it lands";
        ASSERT_TRUE(show.drop(*data, point));
        EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
        EXPECT_TRUE(show.storyboard->dropLocations().isEmpty()) << "the marks go with the drag";
        EXPECT_FALSE(show.storyboard->rootView()->activeDropHandler());
        ASSERT_EQ(show.controller->countOfSlideObjects(), c.slides);
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), c.layersOfFirst);
        const qsizetype target = c.over >= 0 ? c.over : c.slides - 1;
        EXPECT_EQ(show.mediaName(target, 0), QStringLiteral("dropped.png"));
        EXPECT_TRUE(show.controller->isSelected(show.layer(target, 0)));
        EXPECT_EQ(show.controller->playhead(), target);
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 0);
    }
}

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
        const QPoint inWindow = show.viewport()->mapTo(window, show.at(point));
        QDragEnterEvent enter(inWindow, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        EXPECT_FALSE(enter.isAccepted());
        show.leave();
    }
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

TEST(StoryboardDrop, LeavingClearsTheMarksAndAFileThatDoesNotReadIsToldAndChangesNothing)
{
    DropShow show({0, 1});
    const auto broken = files({writeFile(QStringLiteral("broken.jpg"), "not a picture")});
    const QPointF point = show.cellCentre(0);
    ASSERT_TRUE(show.over(*broken, point));
    EXPECT_FALSE(show.storyboard->dropLocations().isEmpty());
    show.leave();
    EXPECT_TRUE(show.storyboard->dropLocations().isEmpty());

    ASSERT_TRUE(show.over(*broken, point));
    show.drop(*broken, point);
    EXPECT_EQ(show.failures.size(), 1);
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 0);
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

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
    EXPECT_FALSE(show.storyboard->dropLocations().isEmpty());
    ASSERT_TRUE(show.drop(*data, point));
    EXPECT_TRUE(show.failures.isEmpty()) << show.failures.join(u'\n').toStdString();
    EXPECT_EQ(show.mediaName(0, 0), QStringLiteral("a.png"));
    EXPECT_EQ(show.mediaName(1, 0), QStringLiteral("b.png"));
    qsizetype layers = 0;
    for (qsizetype index = 0; index < show.controller->countOfSlideObjects(); ++index)
        layers += show.slide(index)->countOfVisualObjects();
    EXPECT_EQ(layers, 4);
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
        show.undo().removeAllActions();
        const auto replaced = show.layer(1, 0);
        const auto object = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        show.storyboard->rootView()->insert(object, c.location);
        EXPECT_EQ(show.controller->countOfSlideObjects(), c.slides);
        EXPECT_EQ(show.slide(1)->countOfVisualObjects(), c.layersOfSecond);
        EXPECT_TRUE(show.slide(1)->animated()) << "the slide keeps its animated flag";
        if (c.undoName.isEmpty()) {
            EXPECT_FALSE(show.undo().canUndo());
            continue;
        }
        EXPECT_EQ(show.undo().undoActionName(), c.undoName);
        if (c.undoName == QStringLiteral("Insert")) {
            EXPECT_TRUE(show.controller->isSelected(object));
        }
        show.undoTheOneStep(c.undoName);
        EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
        EXPECT_EQ(show.layer(1, 0), replaced);
    }
}

// A point over the slide's column where an audio file would go onto the track.
QPointF overTrack(SVMacStoryboardViewController &storyboard, qsizetype slideIndex, qint64 track)
{
    const SVMacStoryboardDropLocator locator = storyboard.dropLocator();
    const QRectF column = storyboard.layoutRect(slideIndex);
    for (double y = 0.0; y < storyboard.rootView()->size().height(); y += 2.0) {
        const QPointF point(column.left() + column.width() * 0.3, y);
        const auto location = locator.dropLocationForDraggingAudioFile(1.0, point);
        const auto *added = location ? location->as<Location::AddAudio>() : nullptr;
        if (added && added->trackIndex == track && added->slideIndex == slideIndex)
            return point;
    }
    return QPointF(-1.0, -1.0);
}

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
        EXPECT_EQ(audio->tag(), (c.track + 1) * 10);
        EXPECT_EQ(audio->loops(), c.loops);
        EXPECT_EQ(audio->duckingEnabled(), c.ducking);
        EXPECT_EQ(audio->lockedTiming(), c.lockedTiming);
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
    ASSERT_TRUE(show.over(*files({first}), point));
    ASSERT_TRUE(show.drop(*files({first}), point));
    const auto audio = show.slide(0)->audioObjectWithTrackIndex(0);
    ASSERT_TRUE(audio);
    const qint64 lifetime = audio->lifetime();
    settle(*show.storyboard);
    const QPointF over = show.storyboard->audioObjectView(audio)->frame().center();
    const auto data = files({second});
    ASSERT_TRUE(show.over(*data, over, Qt::AltModifier));
    ASSERT_TRUE(show.drop(*data, over, Qt::AltModifier));
    EXPECT_EQ(show.slide(0)->audioObjectWithTrackIndex(0), audio) << "the item stays where it is";
    EXPECT_EQ(audio->name(), QStringLiteral("second.wav"));
    EXPECT_EQ(audio->lifetime(), lifetime);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Replace"));
}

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
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + u'/' + name);
    authoringfixtures::Show snippet;
    snippet.build(layers);
    snippet.slide(0)->setName(QStringLiteral("Welcome"));
    EXPECT_FALSE(authoringfixtures::saveAndWait(*snippet.document, url).error);
    snippet.document->documentWillClose();
    testsupport::drainMainQueue();
    return url.toLocalFile();
}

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
        int posted = 0;
        const auto token = platform::NotificationCenter::defaultCenter().addObserver(
            SVMacStoryboardRootView::didInsertSnippet, nullptr,
            [&posted](const platform::Notification &) { ++posted; });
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
        EXPECT_TRUE(show.controller->isSelected(show.slide(2)));
        EXPECT_EQ(show.controller->playhead(), 2);
        EXPECT_EQ(posted, 1);
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
    }
}

} // namespace
