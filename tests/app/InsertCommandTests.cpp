/*
 * Drives the insert commands of a slideshow document with scripted file choices and checks what
 * lands in the show. Each test builds a CommandShow from the number of layers per slide and, where
 * files are involved, replaces the document's chooseFiles callback. It then runs a menu handler by
 * identifier or calls the document method directly. Results are read back from the controller, the
 * list of reported problems and the undo stack. Where setup could leave undo steps,
 * removeAllActions comes before the command, so the later check for one step measures the command
 * alone.
 */
#include "InsertCommandFixtures.h"

#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/media/MediaFixtures.h"

#include <QDir>
#include <set>

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
using commandfixtures::stateOf;
using State = HVMenuItemHandler::State;

// Builds the URL only; nothing is written, so the caller has to create the file before a command
// reads it.
QUrl fileIn(const QString &name)
{
    return QUrl::fromLocalFile(testsupport::temporaryFolder() + u'/' + name);
}

QUrl photoUrl(const QString &name)
{
    return QUrl::fromLocalFile(authoringfixtures::photoFile(name));
}

// Writes the sound before returning, so unlike a bare fileIn URL this one can be chosen at once.
QUrl toneUrl(const QString &name)
{
    const QUrl url = fileIn(name);
    mediafixtures::writeTone(url.toLocalFile(), 1.0);
    return url;
}

TEST(InsertCommands, EachInsertItemAsksForItsOwnTypesAndACancelledChoiceChangesNothing)
{
    // One slide with one layer is the state that the counts at the end are compared with.
    CommandShow show({1});
    std::vector<SVMacAuthoringDocument::FileRequest> requests;
    // An empty list stands for a cancelled dialog. The request is kept so that its fields can be
    // checked once the command has returned.
    show.document->chooseFiles = [&](const SVMacAuthoringDocument::FileRequest &request) {
        requests.push_back(request);
        return QList<QUrl>();
    };
    // Audio is the odd row: it takes a single file, where the other four items allow several.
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
    const auto handlers = show.document->menuItemHandlers_Slideshow_Insert();
    for (const auto &c : cases) {
        // Emptied for each item, so a size of 1 below means that this item asked exactly once.
        // That check is an ASSERT because front() on an empty vector is undefined.
        requests.clear();
        EXPECT_TRUE(isEnabled(handlers, c.identifier));
        EXPECT_EQ(stateOf(handlers, c.identifier), State::off);
        choose(handlers, c.identifier);
        ASSERT_EQ(requests.size(), 1u) << c.identifier;
        EXPECT_EQ(requests.front().allowedTypes, c.types) << c.identifier;
        EXPECT_EQ(requests.front().allowsMultipleSelection, c.multiple) << c.identifier;
        EXPECT_EQ(requests.front().buttonLabel, QStringLiteral("Insert"));
    }
    // Reached after all five cancelled choices, so a trace left by any of them would show here.
    EXPECT_EQ(show.controller->countOfSlideObjects(), 1);
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 1);
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(InsertCommands, ChosenFilesBecomeLayersAtThePlayheadOfTheMomentAsOneStepAndRefusedFilesAreNamed)
{
    // Two slides with one layer each. The playhead goes to the second, so an insert at the wrong
    // place would change slide 0 or the final playhead.
    CommandShow show({1, 1});
    show.controller->setPlayhead(1, false, false);
    show.undo().removeAllActions();
    const QUrl text = fileIn(QStringLiteral("insert-notes.txt"));
    mediafixtures::writeFile(text.toLocalFile(), "plain words");
    const QUrl rtf = fileIn(QStringLiteral("insert-title.rtf"));
    mediafixtures::writeFile(rtf.toLocalFile(), "{\\rtf1\\ansi Hello}");
    // The refused plain text stands between accepted files, so the test also shows that a refusal
    // does not stop the files after it.
    const QList<QUrl> chosen{photoUrl(QStringLiteral("insert-a.jpg")), text, rtf,
                             photoUrl(QStringLiteral("insert-b.jpg"))};
    show.document->chooseFiles = [&](const SVMacAuthoringDocument::FileRequest &) {
        // The playhead moving while the dialog is open does not move the place.
        show.controller->setPlayhead(0, false, false);
        return chosen;
    };
    const QDir files(show.document->workingDirectoryURL().value_or(QUrl()).toLocalFile() + QStringLiteral("/Files"));
    // Counted beforehand because the check further down is relative: it needs only the difference
    // that the command makes.
    const qsizetype filesBefore = files.entryList(QDir::Files).size();

    // The types passed here go no further than the request. The scripted choice returns styled
    // text as well, and it is accepted although only images were asked for, so the files
    // themselves decide what becomes a layer.
    show.document->insertVisualFiles({QStringLiteral("public.image")});

    ASSERT_EQ(show.problems.size(), 1);
    EXPECT_TRUE(show.problems.front().contains(QStringLiteral("insert-notes.txt")));
    EXPECT_FALSE(show.problems.front().contains(QStringLiteral("insert-a.jpg")));
    // Two photos and the styled text came in; the refused file was not copied into the package.
    EXPECT_EQ(files.entryList(QDir::Files).size(), filesBefore + 2);
    // Summed over all slides, so the test does not fix how the new layers are spread: two were
    // there and three come in, which makes 5.
    qsizetype layers = 0;
    for (const auto &slide : show.controller->slideObjects())
        layers += slide->countOfVisualObjects();
    EXPECT_EQ(layers, 2 + 3);
    // The callback moved the playhead to slide 0 while the choice was open. That slide must stay
    // untouched, and the playhead must end on slide 1, where it was when the command started.
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 1);
    EXPECT_EQ(show.controller->playhead(), 1);
    const auto selected = show.controller->visualObjectsController()->selectedObjects();
    EXPECT_EQ(selected.size(), 3u);
    // Adds one for each selected layer that is a text object. One in three is the RTF file, and
    // the other two are the photos.
    int texts = 0;
    for (const auto &object : selected)
        texts += std::dynamic_pointer_cast<SVTextObject>(object) != nullptr;
    EXPECT_EQ(texts, 1);

    // One undo has to take back all three layers together with any slides made for them.
    show.undoTheOneStep(QStringLiteral("Insert"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 1);
}

TEST(InsertCommands, InsertTextMakesATitleOfAPlainTextFileInTheNewTextStyleAndNamesFilesWithoutWords)
{
    // The first row shows that CRLF becomes a single line feed and that trailing empty lines are
    // dropped. The UTF-8 row is decoded, while the Latin-1 bytes fc and df do not form valid UTF-8
    // and the file is refused. A file of white space alone has no words and is refused too. The
    // RTF row keeps its text without the markup.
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
    for (const auto &c : cases) {
        // A new show for each row, so problems, slides and undo steps cannot carry over from the
        // row before.
        CommandShow show({1, 1});
        show.controller->setPlayhead(1, false, false);
        show.undo().removeAllActions();
        const QUrl url = fileIn(QString::fromLatin1(c.name));
        mediafixtures::writeFile(url.toLocalFile(), c.contents);
        show.document->chooseFiles = [&](const SVMacAuthoringDocument::FileRequest &) { return QList<QUrl>{url}; };

        // The menu item matters here: it turns a .txt file into a title, whereas insertVisualFiles
        // with image types refuses one.
        choose(show.document->menuItemHandlers_Slideshow_Insert(), QStringLiteral("slideshow.insert.text"));

        // A refusal must add no slide to the two and leave no undo step, so the row ends here,
        // before the checks on the new slide.
        if (!c.words) {
            ASSERT_EQ(show.problems.size(), 1) << c.name;
            EXPECT_TRUE(show.problems.front().contains(QString::fromLatin1(c.name))) << c.name;
            EXPECT_EQ(show.controller->countOfSlideObjects(), 2) << c.name;
            EXPECT_FALSE(show.undo().canUndo()) << c.name;
            continue;
        }
        EXPECT_TRUE(show.problems.isEmpty()) << c.name;
        ASSERT_EQ(show.controller->countOfSlideObjects(), 3) << c.name;
        // The new slide takes the playhead's index 1 and the title is its only expected layer at
        // index 0. Both pointers are asserted because the next lines dereference them.
        const auto text = std::dynamic_pointer_cast<SVTextObject>(show.layer(1, 0));
        ASSERT_TRUE(text && text->text()) << c.name;
        EXPECT_EQ(text->text()->string(), QString::fromUtf8(c.words)) << c.name;
        // Plain text brings no style of its own, so the font and colour have to come from the
        // defaults. The RTF row is left out because styled text can carry its own attributes.
        if (QString::fromLatin1(c.name).endsWith(QStringLiteral(".txt"))) {
            const SVTextAttributes attributes = text->text()->attributesAt(0);
            EXPECT_TRUE(attributes.font) << c.name;
            EXPECT_EQ(attributes.foregroundColor, SVAuthoringSlideshowController::defaultFontColor()) << c.name;
        }
        show.undoTheOneStep(QStringLiteral("Insert"));
    }
}

TEST(InsertCommands, AVideoComesInAtThePlayheadOnASlideThatLastsUntilTheClipEndsInTheNextTransition)
{
    CommandShow show({1, 1});
    const auto first = show.slide(0), second = show.slide(1);
    // This transition leads from the new slide into the old second one, so it uses up the end of
    // the clip. With a transition of 2 seconds, for example, a 5 second clip needs a slide of 3
    // seconds.
    const double transition = second->transitionObject()->duration();
    // With a transition of zero, the sum checked below would hold even if the command ignored
    // transitions.
    ASSERT_GT(transition, 0.0);
    show.controller->setPlayhead(1, false, false);
    show.undo().removeAllActions();
    // Fifty frames at ten a second.
    const QUrl clip = fileIn(QStringLiteral("insert-clip-5s.mp4"));
    mediafixtures::writeMovie(clip.toLocalFile(), 50, 64, 48);
    show.document->chooseFiles = [&](const SVMacAuthoringDocument::FileRequest &) { return QList<QUrl>{clip}; };

    choose(show.document->menuItemHandlers_Slideshow_Insert(), QStringLiteral("slideshow.insert.videos"));

    ASSERT_EQ(show.controller->countOfSlideObjects(), 3);
    EXPECT_EQ(show.slide(0), first);
    EXPECT_EQ(show.slide(2), second) << "the slide shown moves on behind the new one";
    const auto video = std::dynamic_pointer_cast<SVVideoObject>(show.layer(1, 0));
    ASSERT_TRUE(video);
    // The tolerance of 0.05 seconds is half a frame at ten frames a second.
    EXPECT_NEAR(video->outPoint() - video->inPoint(), 5.0, 0.05);
    // The clip plays on through the transition into the next slide and ends with it.
    EXPECT_NEAR(show.slide(1)->duration() + second->transitionObject()->duration(), 5.0, 0.05);
    EXPECT_EQ(show.controller->playhead(), 1);
    EXPECT_TRUE(show.controller->isSelected(video));
    show.undoTheOneStep(QStringLiteral("Insert"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

TEST(InsertCommands, AFileThatGivesNoLayerIsNamedAndNeitherCopiedNorInserted)
{
    // Each row fails for another reason: unstyled text, a GPX track segment without points, an
    // .rtf file without RTF markup, and a sound, which gives no visual layer. Empty contents tell
    // the loop to write a tone instead of the bytes.
    const struct {
        const char *name;
        QByteArray contents;
    } cases[] = {
        {"refused-notes.txt", "plain words"},
        {"refused-route.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg/></trk></gpx>"},
        {"refused-broken.rtf", "not styled text at all"},
        {"refused-song.wav", QByteArray()},
    };
    for (const auto &c : cases) {
        CommandShow show({1});
        const QUrl url = fileIn(QString::fromLatin1(c.name));
        if (c.contents.isEmpty())
            mediafixtures::writeTone(url.toLocalFile(), 0.5);
        else
            mediafixtures::writeFile(url.toLocalFile(), c.contents);
        show.document->chooseFiles = [&](const SVMacAuthoringDocument::FileRequest &) { return QList<QUrl>{url}; };
        const QDir files(show.document->workingDirectoryURL().value_or(QUrl()).toLocalFile() +
                         QStringLiteral("/Files"));
        const qsizetype filesBefore = files.entryList(QDir::Files).size();

        show.document->insertVisualFiles({QStringLiteral("public.image")});

        ASSERT_EQ(show.problems.size(), 1) << c.name;
        EXPECT_TRUE(show.problems.front().contains(QString::fromLatin1(c.name))) << c.name;
        // An unchanged count means that a file which gives no layer leaves no copy behind in the
        // package.
        EXPECT_EQ(files.entryList(QDir::Files).size(), filesBefore) << c.name;
        EXPECT_EQ(show.controller->countOfSlideObjects(), 1) << c.name;
        EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 1) << c.name;
        EXPECT_FALSE(show.undo().canUndo()) << c.name;
    }
}

TEST(InsertCommands, ABlankSlideGoesToThePlayheadSelectedAsOneStep)
{
    CommandShow show({1, 1});
    show.controller->setPlayhead(1, false, false);
    show.undo().removeAllActions();
    // Kept as pointers so that identity proves the order afterwards: the first slide stays at 0
    // and the second moves from 1 to 2.
    const auto first = show.slide(0), second = show.slide(1);

    commandfixtures::choose(show.document->menuItemHandlers_Slideshow_Insert(),
                            QStringLiteral("slideshow.insert.blank-slide"));

    ASSERT_EQ(show.controller->countOfSlideObjects(), 3);
    EXPECT_EQ(show.slide(0), first);
    EXPECT_EQ(show.slide(2), second);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 0);
    // With no layer on it, the new slide itself is what gets selected.
    EXPECT_TRUE(show.controller->isSelected(show.slide(1)));
    show.undoTheOneStep(QStringLiteral("Insert Blank Slide"));
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

TEST(InsertCommands, AddTextPutsTheTextOnTopOfTheFirstSelectedSlideOnlyAndNeedsASlide)
{
    CommandShow show({2, 1});
    // Fetched once and used both before and after slides are selected, so the handler has to look
    // up the selection when it runs, not when it is made.
    const auto handlers = show.document->menuItemHandlers_Slideshow_Insert();
    // The test has selected no slide yet, so the command must do nothing: slide 0 keeps its two
    // layers and no undo step appears.
    choose(handlers, QStringLiteral("slideshow.insert.text-layer"));
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 2);
    EXPECT_FALSE(show.undo().canUndo());

    // Both slides are selected, yet only the first may gain a layer.
    show.selectSlides({show.slide(0), show.slide(1)});
    choose(handlers, QStringLiteral("slideshow.insert.text-layer"));

    ASSERT_EQ(show.slide(0)->countOfVisualObjects(), 3);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 1);
    // Layer indexes grow towards the top, so index 2 lies above the two layers that were there.
    const auto text = std::dynamic_pointer_cast<SVTextObject>(show.layer(0, 2));
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->text());
    EXPECT_EQ(text->text()->string(), QStringLiteral("Double-click to Edit"));
    const SVTextAttributes attributes = text->text()->attributesAt(0);
    EXPECT_TRUE(attributes.font);
    EXPECT_EQ(attributes.foregroundColor, SVAuthoringSlideshowController::defaultFontColor());
    // Asserted first because the alignment check goes through this pointer.
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->alignment, SVAuthoringSlideshowController::defaultTextAlignment());
    EXPECT_TRUE(show.controller->isSelected(text));
    show.undoTheOneStep(QStringLiteral("Add Text"));
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 2);
}

// Tracks of the items that play at each slide: no track may hold two items at once.
bool tracksOverlap(const SVAuthoringSlideshowController &controller)
{
    for (qsizetype slide = 0; slide < controller.countOfSlideObjects(); ++slide) {
        // A multiset keeps duplicates, which a set would swallow: tracks 0, 1, 1 give a count of 2
        // for track 1 and so an overlap. It starts empty for each slide, because the same track
        // may be used again on another slide.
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

TEST(InsertCommands, InsertedAudioTakesAFreeTrackOrTheNextFreeSlideAndNeverLiesOverAnotherItem)
{
    // The expected place is the lowest free track at the playhead, so with track 0 taken it is
    // track 1. With all three taken there, the item goes to track 0 on the first slide where that
    // track is free. In the fourth row this is slide 2, although tracks 1 and 2 are free from
    // slide 1. In the last row it is index 3, one past the last slide.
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
            // Tracks 0, 1 and 2 get the tags 10, 20 and 30. Tag and lifetime are set before the
            // item joins the show.
            audio->setTag((track + 1) * 10);
            audio->setLifetime(lifetime);
            show.controller->insert(audio, show.slide(slide), track);
        }
        show.undo().removeAllActions();
        show.document->chooseFiles = [&](const SVMacAuthoringDocument::FileRequest &) { return QList<QUrl>{tone}; };

        show.document->insertAudioFile();

        // The command selects what it inserted, which is how the test tells the new item from
        // those placed by the setup.
        const auto selected = show.controller->audioObjectsController()->selectedObjects();
        ASSERT_EQ(selected.size(), 1u) << c.name;
        const auto audio = std::dynamic_pointer_cast<SVAudioObject>(selected.front());
        ASSERT_TRUE(audio) << c.name;
        EXPECT_EQ(audio->trackIndex(), c.track) << c.name;
        EXPECT_EQ(audio->incomingSlideIndex(), c.slide) << c.name;
        // The item refers to the chosen file by its own URL.
        EXPECT_EQ(audio->mediaFileIdentifier(), tone.toString()) << c.name;
        EXPECT_FALSE(tracksOverlap(*show.controller)) << c.name;
        // The playhead stays even when the item had to go to a later slide.
        EXPECT_EQ(show.controller->playhead(), 0) << c.name;
        show.undoTheOneStep(QStringLiteral("Insert"));
        EXPECT_EQ(show.controller->audioObjects().size(), c.items.size()) << c.name;
    }
}

TEST(InsertCommands, AFileWithoutSoundIsReportedAndLeavesTheShowAsItWas)
{
    CommandShow show({1});
    // The scripted choice returns a photo although audio was asked for, so it is the command
    // itself that has to notice the lack of sound.
    const QUrl photo = photoUrl(QStringLiteral("insert-silent.jpg"));
    show.document->chooseFiles = [&](const SVMacAuthoringDocument::FileRequest &) { return QList<QUrl>{photo}; };
    show.document->insertAudioFile();
    EXPECT_EQ(show.problems.size(), 1);
    EXPECT_TRUE(show.controller->audioObjects().empty());
    EXPECT_FALSE(show.undo().canUndo());
}

} // namespace
