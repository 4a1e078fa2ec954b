/*
 * Checks the chained building calls of a document by running them and reading the resulting
 * slides, layers, audio items and settings back. The calls work on a running state: a single new
 * slide becomes the current one and a new layer the last one, and later calls without an index
 * apply to those, so the order within a chain matters. Calls that find nothing to work on are
 * expected to be skipped without breaking the chain. Media comes from files that the fixture
 * writes first, and finish() closes the build by appending the slides that are still needed.
 */
#include "DeclarativeFixtures.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace declarativefixtures;
using Document = SVMacDeclarativeDocument;

// A document without slides gets one still slide from finish(), with a duration of 6 seconds and a
// dissolve of 1 second, and that slide becomes the current one. A second finish() finds a slide
// present and adds nothing, so the count stays at 1.
TEST_F(DeclarativeTest, finishingAnEmptyDocumentGivesOneStillSlide)
{
    const auto show = Document::make(1920, 1080);
    EXPECT_EQ(show->settings()->width(), 1920);
    EXPECT_EQ(show->settings()->height(), 1080);
    EXPECT_EQ(Document::make()->settings()->width(), 3840);
    EXPECT_EQ(show->undoManager(), nullptr);
    EXPECT_TRUE(show->allowSaving());
    EXPECT_TRUE(show->slideshowController());
    // The controller comes from the static factory, which is unset here. A test that wants one
    // must install it before it makes the document.
    EXPECT_FALSE(show->controllers().contains(Document::animationControllerKey)) << "no animation controller made";

    show->finish();
    ASSERT_EQ(show->slideObjects().size(), 1u);
    const auto &slide = show->slideObjects().front();
    EXPECT_FALSE(slide->animated());
    EXPECT_EQ(slide->duration(), 6.0);
    EXPECT_EQ(slide->continueType(), SVSlideObject::ContinueType::slideDuration);
    EXPECT_EQ(slide->transitionObject()->type(), SVTransitionType::dissolve);
    EXPECT_EQ(slide->transitionObject()->duration(), 1.0);
    EXPECT_EQ(slide->document(), show);
    EXPECT_EQ(show->currentSlideObject(), slide);
    show->finish();
    EXPECT_EQ(show->slideObjects().size(), 1u) << "nothing more to close";
}

TEST_F(DeclarativeTest, finishingMakesRoomForEveryAudioItem)
{
    const QUrl song = tone(QStringLiteral("song.wav"));
    const auto once = Document::make();
    // The item sits on slide 0 and spans 3 slides, so it needs indices 0 to 2 and finish() has to
    // append two slides.
    once->slide().audioTrack(song, {.slideCount = 3}).finish();
    EXPECT_EQ(once->slideObjects().size(), 3u);

    const auto late = Document::make();
    // The span counts from the slide that holds the item, not from the start of the show. The
    // current slide has index 2, so 3 slides reach index 4 and the total must be 5.
    late->slide().slide().slide().audioTrack(song, {.slideCount = 3}).finish();
    EXPECT_EQ(late->slideObjects().size(), 5u);
    EXPECT_FALSE(late->slideObjects()[3]->animated());
    // The count alone would not show a broken chain, so the links between the two appended slides
    // are checked in both directions.
    EXPECT_EQ(late->slideObjects()[4]->prev(), late->slideObjects()[3]);
    EXPECT_EQ(late->slideObjects()[3]->succ(), late->slideObjects()[4]);
}

TEST_F(DeclarativeTest, aBatchOfSlidesLeavesTheFirstCurrent)
{
    const auto empty = Document::make();
    // An empty batch adds no slide, so layer() has no current slide to put the picture on and the
    // call is dropped.
    empty->slides({}).layer(picture(QStringLiteral("a.jpg")));
    EXPECT_TRUE(empty->slideObjects().empty());
    EXPECT_EQ(empty->currentSlideObject(), nullptr);

    const auto show = Document::make();
    // The options hold for the whole batch, with one slide for each picture, while the chained
    // startGeometry() acts on the current slide alone. After a batch that is the first slide,
    // unlike after single slide() calls, so picture 0 gets zoom 1.5 and picture 1 stays at 1.0.
    show->slides({picture(QStringLiteral("a.jpg")), picture(QStringLiteral("b.jpg")), picture(QStringLiteral("c.jpg"))},
                 {.duration = 4.0, .transitionType = SVTransitionType(SVTransitionType::cut)})
        .startGeometry({.x = 0.25, .zoom = 1.5});
    ASSERT_EQ(show->slideObjects().size(), 3u);
    EXPECT_EQ(show->currentSlideObject(), show->slideObjects()[0]);
    for (const auto &slide : show->slideObjects()) {
        ASSERT_EQ(slide->visualObjects().size(), 1u);
        EXPECT_EQ(slide->duration(), 4.0);
        EXPECT_EQ(slide->transitionObject()->type(), SVTransitionType::cut);
    }
    EXPECT_EQ(show->slideObjects()[0]->visualObjects()[0]->startTransform().zoom, 1.5);
    EXPECT_EQ(show->slideObjects()[0]->visualObjects()[0]->startTransform().x, 0.25);
    EXPECT_EQ(show->slideObjects()[1]->visualObjects()[0]->startTransform().zoom, 1.0);
}

TEST_F(DeclarativeTest, aPictureLayerRefersToItsImportAndItsOriginal)
{
    const QUrl photo = picture(QStringLiteral("Photo.JPG"));
    const QUrl movie = film(QStringLiteral("clip.mp4"));
    const auto show = Document::make();
    // Four sources are offered and two become layers. The empty optional and the text file are
    // skipped, and the chain goes on after them.
    show->slide(photo).layer(movie).layer(std::nullopt).layer(textFile(QStringLiteral("notes.txt")));
    const auto &layers = show->slideObjects()[0]->visualObjects();
    ASSERT_EQ(layers.size(), 2u) << "no layer for none or for a file that is neither picture nor movie";
    const auto image = std::dynamic_pointer_cast<SVImageObject>(layers[0]);
    ASSERT_TRUE(image);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVVideoObject>(layers[1]));
    EXPECT_EQ(image->parent(), show->slideObjects()[0]);
    // The identifier and the original reference keep naming the source file, while the working
    // reference names a copy below the document's working directory. The two must not be mixed up.
    EXPECT_EQ(image->mediaFileIdentifier(), photo.toString());
    ASSERT_TRUE(image->originalFileRef());
    EXPECT_EQ(image->originalFileRef()->url(), photo);
    // Both the reference and its optional URL are checked, because the next line dereferences
    // them.
    ASSERT_TRUE(image->workingFileRef() && image->workingFileRef()->url());
    const QString working = image->workingFileRef()->url()->toLocalFile();
    EXPECT_TRUE(working.startsWith(show->workingDirectoryURL()->toLocalFile() + QStringLiteral("/Files/")));
    // The source is called Photo.JPG, so the copy is expected to carry its extension in lower
    // case.
    EXPECT_TRUE(working.endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(QFileInfo::exists(working));
}

TEST_F(DeclarativeTest, geometryAndDecorationsGoToTheLastLayerOnly)
{
    const auto show = Document::make();
    // Before any slide and on a slide without layers nothing happens.
    show->geometry({.zoom = 2.0}).strokeEffect();
    show->slide().geometry({.zoom = 2.0}).shadowEffect();
    EXPECT_TRUE(show->slideObjects()[0]->visualObjects().empty());

    // The title is the last layer when geometry and effects are called, so they go to it. Moving
    // the layer() call behind one of them would make that one change the picture instead.
    show->slide(picture(QStringLiteral("a.jpg")))
        .layer(title(QStringLiteral("Hello")))
        .geometry({.x = 0.1, .y = -0.2, .zoom = 0.5, .rotation = 15.0})
        .backgroundEffect({.paddingX = 4.0, .paddingY = 2.0})
        .strokeEffect(
            {.width = 3.0, .placement = SVStrokeEffectObject::Placement::outside, .color = {0.2, 0.4, 0.6, 0.8}})
        .shadowEffect({.blurRadius = 5.0, .offsetX = 1.0, .offsetY = -1.0});
    const auto &layers = show->slideObjects()[1]->visualObjects();
    ASSERT_EQ(layers.size(), 2u);
    const auto &text = layers[1];
    EXPECT_TRUE(std::dynamic_pointer_cast<SVTextObject>(text));
    // geometry() writes the same values to the start and the finish keyframe, so both are compared
    // with one set of numbers.
    for (const SVTransform::Values &key : {text->startTransform(), text->finishTransform()}) {
        EXPECT_EQ(key.x, 0.1);
        EXPECT_EQ(key.y, -0.2);
        EXPECT_EQ(key.zoom, 0.5);
        EXPECT_EQ(key.rotation, 15.0);
    }
    EXPECT_TRUE(text->effectBackground()->enabled());
    // The chain gives no shape or colour for the background and no colour for the shadow. Shape 0,
    // background alpha 0.5 and shadow alpha 1.0 are therefore the values used when an option is
    // left out.
    EXPECT_EQ(text->effectBackground()->shape(), 0);
    EXPECT_EQ(text->effectBackground()->paddingX(), 4.0);
    EXPECT_EQ(text->effectBackground()->color()->a(), 0.5);
    EXPECT_TRUE(text->effectStroke()->enabled());
    EXPECT_EQ(text->effectStroke()->width(), 3.0);
    EXPECT_EQ(text->effectStroke()->placement(), qint64(SVStrokeEffectObject::Placement::outside));
    EXPECT_EQ(text->effectStroke()->color()->g(), 0.4);
    EXPECT_EQ(text->effectShadow()->blurRadius(), 5.0);
    EXPECT_EQ(text->effectShadow()->offset()->y(), -1.0);
    EXPECT_EQ(text->effectShadow()->color()->a(), 1.0);
    EXPECT_FALSE(layers[0]->effectStroke()->enabled()) << "the picture below stays as it was";
}

TEST_F(DeclarativeTest, picturesGetTheDefaultAnimationBeforeAnyGeometryTextsDoNot)
{
    // This has to come before make(), which asks the factory for the controller and registers it.
    const auto animation = installAnimationController();
    const auto show = Document::make();
    EXPECT_EQ(show->controllers().value(Document::animationControllerKey), animation);

    show->slide(picture(QStringLiteral("a.jpg")), {.animated = false});
    ASSERT_EQ(animation->calls.size(), 1u);
    // The slide's animated option is handed on to the controller as its override flag, so the
    // recorded call must show false.
    EXPECT_FALSE(animation->calls[0].overrideSlideAnimated);
    EXPECT_EQ(show->slideObjects()[0]->visualObjects()[0]->startTransform().zoom, 1.25) << "the fake's zoom";
    // The default animation has already run when the picture was added, so later geometry wins
    // over it. Here the finish zoom becomes 3.0, while the start keeps the 1.25 from the
    // controller.
    show->finishGeometry({.zoom = 3.0});
    EXPECT_EQ(show->slideObjects()[0]->visualObjects()[0]->startTransform().zoom, 1.25);
    EXPECT_EQ(show->slideObjects()[0]->visualObjects()[0]->finishTransform().zoom, 3.0);
    // Different keyframes do not switch the animation on: the zoom goes from 1.25 to 3.0, yet the
    // flag given for the slide stays false.
    EXPECT_FALSE(show->slideObjects()[0]->animated());

    show->layer(title(QStringLiteral("Caption")));
    EXPECT_EQ(animation->calls.size(), 1u);
    EXPECT_EQ(show->slideObjects()[0]->visualObjects()[1]->startTransform().zoom, 1.0);
}

TEST_F(DeclarativeTest, onlyTheLastPendingChapterIsTaken)
{
    const auto show = Document::make();
    // A chapter waits for the next slide and one chapter can wait at a time, so the second call
    // replaces the first.
    show->chapter(QStringLiteral("Dropped")).chapter(QStringLiteral("Taken"), {.expanded = false, .loops = true});
    // The first of these slides uses up the waiting chapter, which leaves none for the second. As
    // the second is then current, there is no current chapter either.
    show->slide().slide();
    const auto &chapter = show->slideObjects()[0]->chapterObject();
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->name(), QStringLiteral("Taken"));
    EXPECT_FALSE(chapter->expanded());
    EXPECT_TRUE(chapter->loops());
    EXPECT_EQ(chapter->parent(), show->slideObjects()[0]);
    EXPECT_FALSE(show->slideObjects()[1]->chapterObject());
    EXPECT_EQ(show->currentChapterObject(), nullptr);
}

TEST_F(DeclarativeTest, audioItemsTakeTheirTrackPresetsAndFallBackForMissingTags)
{
    const QUrl song = tone(QStringLiteral("Our Song.wav"));
    const auto show = Document::make();
    show->slide().slide();
    // Index 5 lies outside the two slides and the second call has no file. Both are dropped
    // instead of being moved to the nearest slide.
    show->audioTrack(song, {.slideIndex = 5}).audioTrack(std::nullopt);
    EXPECT_TRUE(show->slideObjects()[0]->audioObjects().empty());
    EXPECT_TRUE(show->slideObjects()[1]->audioObjects().empty());

    // The tag follows from the track index as (index + 1) * 10, so track 1 gives 20, track 2 gives
    // 30 and track 3 gives 40. Without a slide index the item goes to the current slide, which is
    // index 1 here.
    show->audioTrack(song, {.trackIndex = 1, .slideIndex = 0}).audioTrack(song, {.trackIndex = 3});
    const auto looping = show->slideObjects()[0]->audioObjects().at(0);
    EXPECT_EQ(looping->parent(), show->slideObjects()[0]);
    EXPECT_EQ(looping->tag(), 20);
    EXPECT_TRUE(looping->loops());
    EXPECT_FALSE(looping->duckingEnabled());
    EXPECT_FALSE(looping->lockedTiming());
    EXPECT_EQ(looping->name(), QStringLiteral("Our Song.wav"));
    // Missing tags give a list with one empty entry, not an empty list, so testing the list for
    // emptiness would not detect them.
    EXPECT_EQ(looping->artists(), QStringList{QString()});
    EXPECT_EQ(looping->album(), QString());
    EXPECT_TRUE(looping->urls().isEmpty());
    EXPECT_EQ(looping->mediaFileIdentifier(), song.toString());
    EXPECT_EQ(looping->originalFileRef()->url(), song);

    // A freshly made audio object serves as the yardstick: track 3 has no presets for these three
    // flags, so the item must match the object's own defaults, whatever they are.
    const auto plain = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    const auto fourth = show->slideObjects()[1]->audioObjects().at(0);
    EXPECT_EQ(fourth->tag(), 40);
    EXPECT_EQ(fourth->loops(), plain->loops());
    EXPECT_EQ(fourth->duckingEnabled(), plain->duckingEnabled());
    EXPECT_EQ(fourth->lockedTiming(), plain->lockedTiming());

    show->audioTrack(song, {.trackIndex = 2, .slideCount = 2});
    // The item is at position 1 because the one for track 3 was added to this slide earlier; the
    // order of adding counts, not the track index.
    const auto ducking = show->slideObjects()[1]->audioObjects().at(1);
    EXPECT_EQ(ducking->tag(), 30);
    EXPECT_TRUE(ducking->duckingEnabled());
    EXPECT_EQ(ducking->lifetime(), 2);
}

TEST_F(DeclarativeTest, settingsChangeOnlyWhatIsGiven)
{
    const auto show = Document::make(1920, 1080);
    const auto before = show->settings()->values();
    // A field left out of the struct leaves its setting alone, so 1920 by 1080 becomes 1920 by
    // 800.
    show->settings(Document::StageSettings{.height = 800});
    EXPECT_EQ(show->settings()->width(), 1920);
    EXPECT_EQ(show->settings()->height(), 800);
    EXPECT_EQ(show->settings()->loops(), before.loops);
    show->settings(Document::StageSettings{.loops = true, .resizeBehavior = SVSettings::ResizeBehavior::letterbox});
    EXPECT_TRUE(show->settings()->loops());
    EXPECT_EQ(show->settings()->resizeBehavior(), qint64(SVSettings::ResizeBehavior::letterbox));
    // Stage and info settings go through the same method name, and the struct type spelled out in
    // the call selects the overload.
    show->settings(Document::InfoSettings{.title = QStringLiteral("Trip"), .email = QStringLiteral("a@b.c")});
    EXPECT_EQ(show->settings()->title(), QStringLiteral("Trip"));
    EXPECT_EQ(show->settings()->email(), QStringLiteral("a@b.c"));
    EXPECT_EQ(show->settings()->author(), before.author);
}

TEST_F(DeclarativeTest, aStagePictureThatCannotBeImportedClearsTheFileButKeepsItsPlacement)
{
    const auto show = Document::make();
    show->foreground({.fileURL = picture(QStringLiteral("frame.png")), .opacity = 0.5, .x = 0.1, .zoom = 2.0});
    ASSERT_TRUE(show->settings()->foregroundFile());
    EXPECT_EQ(show->settings()->foregroundOpacity(), 0.5);
    EXPECT_EQ(show->settings()->foregroundTransform()->zoom(), 2.0);

    // There is no file at this path, so the import fails. The old picture is cleared and the rest
    // of the struct is ignored, which is why the opacity stays at 0.5 and does not become 0.9.
    show->foreground({.fileURL = QUrl::fromLocalFile(outsideFolder + QStringLiteral("/missing.png")), .opacity = 0.9});
    EXPECT_FALSE(show->settings()->foregroundFile());
    EXPECT_EQ(show->settings()->foregroundOpacity(), 0.5);
    EXPECT_EQ(show->settings()->foregroundTransform()->zoom(), 2.0);

    show->background({.fileURL = picture(QStringLiteral("paper.jpg")), .rotation = 90.0});
    ASSERT_TRUE(show->settings()->backgroundFile());
    EXPECT_EQ(show->settings()->backgroundTransform()->rotation(), 90.0);
    // Leaving out the file URL removes the picture in the same way as a failed import.
    show->background({});
    EXPECT_FALSE(show->settings()->backgroundFile());
}
