// A user's editing session on a real package, and snippet documents dropped into it.

#include "AuthoringFixtures.h"

#include "SVAuthoringError.h"

#include "controllers/SVVisualObjectsController.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"

#include <QDir>
#include <QFileInfo>

using namespace authoringfixtures;

namespace {

// What the user sees of the show: per slide its duration and its layers by kind and file.
QStringList summary(const SVAuthoringSlideshowController &controller)
{
    // The text is what the tests compare, so a change that shows in none of its parts, such as a
    // moved transform, goes unnoticed here. A four second slide without layers or sound reads
    // "4.00: audio 0".
    QStringList lines;
    for (const auto &slide : controller.slideObjects()) {
        QString line = QString::number(slide->duration(), 'f', 2) + u':';
        for (const auto &layer : slide->visualObjects()) {
            line += u' ' + layer->instanceClassName();
            // Only the file name is kept, without its folder, so that a show reads the same once
            // it is saved and opened from another place. Layers without a media file, such as a
            // plain title, give their class name alone.
            if (layer->mediaFileIdentifier())
                line += u'(' + QFileInfo(*layer->mediaFileIdentifier()).fileName() + u')';
        }
        line += QStringLiteral(" audio %1").arg(slide->countOfAudioObjects());
        lines << line;
    }
    return lines;
}

} // namespace

TEST(UserSession, EveryStepUndoesToTheStartAndTheShowSurvivesSaving)
{
    // The show starts without slides, and the steps below count on it: their slide and layer
    // indexes follow from what the earlier steps inserted.
    Show show;
    const auto &controller = show.controller;
    using O = SVAuthoringSlideshowController::Options;
    const O dropOptions = O::fillBlankSlides | O::fillPlaceholders | O::breakAtChapter | O::initializeAnimations |
                          O::adjustSlideDurationToMovies;
    // The first entry is the empty show, so states[n] is the show after step n.
    QList<QStringList> states{summary(*controller)};
    // Runs one operation as a step of the show and records the result. Changes made outside this
    // helper would have no entry in states, and the walk back through the undo steps would no
    // longer line up.
    const auto after = [&](auto &&operation) {
        show.step(operation);
        states << summary(*controller);
    };

    // Photos and a movie dropped on the storyboard, a title, a map, music.
    after([&] {
        controller->insert({photo(*show.document, QStringLiteral("one.jpg")),
                            photo(*show.document, QStringLiteral("two.jpg")),
                            photo(*show.document, QStringLiteral("three.jpg"))},
                           0, 0, dropOptions);
    });
    const QString movie = testsupport::temporaryFolder() + QStringLiteral("/walk.mp4");
    // The file has to be on disk before a media object is made from it.
    mediafixtures::writeMovie(movie, 30, 32, 24);
    after([&] { controller->insert({mediaFrom<SVVideoObject>(*show.document, movie)}, 3, 0, dropOptions); });
    after([&] {
        // The title becomes layer 1 of slide 0, above index 0 where the photo is. The step that
        // moves it later finds it by these two indexes.
        auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        controller->insert(title, controller->objectInSlideObjectsAtIndex(0), 1);
    });
    after([&] {
        // addMapObject is given no slide, so the playhead is put on slide 1 first.
        controller->setPlayhead(1, false, false);
        controller->addMapObject(QUrl::fromLocalFile(photoFile(QStringLiteral("route.jpg"), 320, 200)),
                                 SVMapObject::MapValues());
    });
    const QString tone = testsupport::temporaryFolder() + QStringLiteral("/music.wav");
    mediafixtures::writeTone(tone, 2.0);
    after([&] { controller->insert(mediaFrom<SVAudioObject>(*show.document, tone), 0, 0); });

    // Move the title to the last slide, split the second slide, mask a photo, delete a slide.
    after([&] {
        // The title is fetched before it is deleted, since the slide no longer holds it
        // afterwards, and the same object is inserted again. Delete and insert share one step, so
        // a single undo has to reverse both.
        const auto title = controller->objectInSlideObjectsAtIndex(0)->objectInVisualObjectsAtIndex(1);
        controller->deleteObject(title);
        controller->insert(title, controller->objectInSlideObjectsAtIndex(controller->countOfSlideObjects() - 1), 1);
    });
    after([&] {
        // The checkpoint times are brought up to date before they are read, because the earlier
        // steps changed the slides. The split takes a time of the whole show: a slide of 4 s that
        // starts at 8 s is split at 10 s.
        show.document->updateCheckpointTimes();
        const auto slide = controller->objectInSlideObjectsAtIndex(2);
        const double start = show.document->checkpointTimes()[2].time;
        ASSERT_TRUE(controller->split(slide, start + slide->duration() / 2));
    });
    after([&] {
        controller->select({}, {controller->objectInSlideObjectsAtIndex(0)->objectInVisualObjectsAtIndex(0)}, {}, true);
        EXPECT_TRUE(controller->applyMaskForEntireLayer(true, SVMaskType::oval, 0.2, 1.0));
    });
    after([&] {
        // The index counts the slides as they stand after the split.
        controller->select({controller->objectInSlideObjectsAtIndex(3)},
                           controller->objectInSlideObjectsAtIndex(3)->visualObjects(), {}, true);
        controller->deleteSelection(SVAuthoringSlideshowController::DeleteMode::unlockedOnly);
    });

    // Nine operations leave ten states, hence the subtraction.
    const int steps = int(states.size()) - 1;
    EXPECT_EQ(show.undo().undoStepNames().size() > 0, true);
    // Undoing step n must give the state before it, states[n - 1], down to the empty show in
    // states[0].
    for (int step = steps; step > 0; --step) {
        ASSERT_TRUE(show.undo().canUndo()) << step;
        show.undo().undo();
        EXPECT_EQ(summary(*controller), states[step - 1]) << "undo of step " << step;
    }
    // Together with the loop this proves one undo step for each operation: fewer would have
    // stopped the loop at canUndo, more would leave something to undo here.
    EXPECT_FALSE(show.undo().canUndo()) << "one undo step per operation";
    EXPECT_EQ(controller->countOfSlideObjects(), 0);
    for (int step = 1; step <= steps; ++step) {
        show.undo().redo();
        EXPECT_EQ(summary(*controller), states[step]) << "redo of step " << step;
    }
    EXPECT_FALSE(show.undo().canRedo());

    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Session.svs"));
    // Saving comes after everything is redone, so the reopened show is compared with the last
    // state.
    ASSERT_FALSE(saveAndWait(*show.document, url).error);
    const auto reopened = reopen(url);
    EXPECT_EQ(summary(*reopened->authoringController()), states.back());
}

TEST(SnippetImport, CopiesBelongToTheShowAndAreRefittedOnce)
{
    // The snippet: a 1920 x 1080 show with one locked photo off centre.
    Show snippet;
    snippet.document->settings()->setWidth(1920);
    snippet.document->settings()->setHeight(1080);
    const auto layer = photo(*snippet.document, QStringLiteral("snippet.jpg"));
    snippet.controller->insert({layer}, 0, 0, SVAuthoringSlideshowController::Options::none);
    // The position is set after the insert, so nothing the insert does to the transform can alter
    // the 100.
    layer->objectInTransformsAtIndex(0)->setX(100.0);
    layer->setLocked(true);
    const QUrl url = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Snippet.svs"));
    ASSERT_FALSE(saveAndWait(*snippet.document, url).error);

    std::shared_ptr<SVDocument> loaded;
    bool called = false;
    // The callback may come later and writes to locals of this test, so the test waits for it. The
    // flag is set last, and a failed load shows as a null document.
    SVAuthoringSlideshowController::loadSnippetDocument(
        url, [&](const std::shared_ptr<SVDocument> &document, const std::exception_ptr &) {
            loaded = document;
            called = true;
        });
    ASSERT_TRUE(testsupport::spinUntil([&] { return called; }));
    ASSERT_TRUE(loaded);

    Show show;
    show.document->settings()->setWidth(3840);
    show.document->settings()->setHeight(2160);
    using O = SVAuthoringSlideshowController::Options;
    // The stage is twice as wide as the snippet's, 3840 / 1920 = 2, so x goes from 100 to 200. Had
    // the first import changed the loaded document, the second would arrive at 400.
    const auto first =
        show.controller->importSlideObjects(*loaded, O::adjustTransformsToDestinationStageSize | O::localizeText);
    const auto second =
        show.controller->importSlideObjects(*loaded, O::adjustTransformsToDestinationStageSize | O::localizeText);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const auto a = first.front()->objectInVisualObjectsAtIndex(0);
    const auto b = second.front()->objectInVisualObjectsAtIndex(0);
    // Both copies and their source need identifiers of their own, as both copies may end up in one
    // show.
    EXPECT_NE(a->uuid(), b->uuid());
    EXPECT_NE(a->uuid(), loaded->slideObjects().front()->objectInVisualObjectsAtIndex(0)->uuid());
    EXPECT_NEAR(a->objectInTransformsAtIndex(0)->x(), 200.0, 1e-6);
    EXPECT_NEAR(b->objectInTransformsAtIndex(0)->x(), 200.0, 1e-6) << "a second import is not scaled twice";
    EXPECT_NEAR(loaded->slideObjects().front()->objectInVisualObjectsAtIndex(0)->objectInTransformsAtIndex(0)->x(),
                100.0, 1e-6);
    EXPECT_TRUE(a->locked());
    ASSERT_TRUE(a->workingFileRef() && a->workingFileRef()->url());
    // The copy's file lies in the show's own working directory, so the show does not depend on the
    // snippet package.
    EXPECT_TRUE(
        a->workingFileRef()->url()->toLocalFile().startsWith(show.document->workingDirectoryURL()->toLocalFile()));
    EXPECT_FALSE(show.undo().canUndo()) << "the copies are not inserted";

    // Without the adjusting option the position stays at 100, although the stage sizes still
    // differ.
    const auto plain = show.controller->importSlideObjects(*loaded, O::none);
    EXPECT_NEAR(plain.front()->objectInVisualObjectsAtIndex(0)->objectInTransformsAtIndex(0)->x(), 100.0, 1e-6);
}

TEST(SnippetImport, AFileThatIsNoShowIsReported)
{
    // One is an ordinary file, the other a package folder of the right name whose property list
    // cannot be parsed.
    for (const QString &name : {QStringLiteral("/notes.txt"), QStringLiteral("/Broken.svs")}) {
        const QString path = testsupport::temporaryFolder() + name;
        if (name.endsWith(QStringLiteral(".svs"))) {
            QDir().mkpath(path);
            mediafixtures::writeFile(path + QStringLiteral("/Slideshow.plist"), "not a property list");
        } else {
            mediafixtures::writeFile(path, "hello");
        }
        bool called = false;
        std::shared_ptr<SVDocument> loaded;
        std::exception_ptr error;
        // A failed load arrives through the callback, as a null document with an exception, and is
        // not thrown at the caller.
        SVAuthoringSlideshowController::loadSnippetDocument(
            QUrl::fromLocalFile(path), [&](const std::shared_ptr<SVDocument> &document, const std::exception_ptr &e) {
                loaded = document;
                error = e;
                called = true;
            });
        ASSERT_TRUE(testsupport::spinUntil([&] { return called; })) << name.toStdString();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(error);
    }
}
