/*
 * Tests the teleprompter from its size and opacity functions up to a page that follows a
 * full-screen show. Most tests with a show make a controller for its document and call preflight,
 * which takes in the slides and chapters, and then didAdvance, which fills the notes list and the
 * preview image that the view draws. The page itself is checked through ShownPage, after posted
 * events have been delivered. These tests end the tie to the document with setDocument(nullptr).
 * The last test takes the same path through real playback, where the engine causes the advances
 * and stopping the show does the cleaning up.
 */
#include "PlaybackFixtures.h"

#include "playback/SVAttributedText.h"
#include "playback/SVFullscreenPlaybackWindow.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacTeleprompterView.h"
#include "playback/SVMacTeleprompterViewController.h"
#include "remote/SVRemoteWebServer.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "theme/SVColorTheme.h"
#include "window/SVMacDocumentWindowController.h"

#include "engine/SVEngineSlideObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "text/SVAttributedString.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTextDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// This file's own names, apart from those of the test files compiled with it.
namespace teleprompter_tests {

namespace {

using playbackfixtures::FrameStepper;
using playbackfixtures::WindowShow;
using Controller = SVMacTeleprompterViewController;
using View = SVMacTeleprompterView;

// A comparison such as nan < 160 is false, so a plain clamp need not catch this value. The tables
// below therefore pin a definite result wherever a size or a fraction is not a number.
const double nan = std::numeric_limits<double>::quiet_NaN();

// A preview of known pixels for every slide, so that an advance finds it at once.
void givePreviews(WindowShow &show, QSize size = {512, 288})
{
    // The default of 512 by 288 is also what later checks count on: previewImage has this size,
    // and the rows show a fifth of it, 102.4 by 57.6.
    for (const auto &slide : show.controller().slideObjects()) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 60, 20));
        slide->setStoredPreviewImage(image);
    }
}

void setNotes(const std::shared_ptr<SVSlideObject> &slide, const std::optional<SVAttributedString> &notes)
{
    // The values are read as a whole, changed in one field and put back, so the slide's other
    // values stay as they were. Passing std::nullopt means the slide has no notes, while an empty
    // SVAttributedString counts as having notes; hasSlideNotes depends on the difference.
    SVSlideObject::Values values = slide->values();
    values.notes = notes;
    slide->setValues(values);
}

std::shared_ptr<SVChapterObject> chapterOn(WindowShow &show, int index, const QString &name)
{
    // The name is set before the chapter is attached, so the slide never holds a nameless one. The
    // index is used without a check and has to name an existing slide.
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    SVChapterObject::Values values = chapter->values();
    values.name = name;
    chapter->setValues(values);
    show.document->slideObjects()[size_t(index)]->setChapterObject(chapter);
    return chapter;
}

QStringList chapterNames(const Controller &teleprompter)
{
    QStringList names;
    for (const auto &chapter : teleprompter.chapters())
        names << chapter->name();
    return names;
}

QStringList listedNotes(const Controller &teleprompter)
{
    // Only the plain text is kept, so an entry without notes and one with empty notes both show up
    // as an empty string. One list comparison then covers the texts, their order and their number.
    QStringList notes;
    for (const auto &entry : teleprompter.slideNotes())
        notes << entry.notes.string();
    return notes;
}

// A teleprompter page shown offscreen at the size of its teleprompter area plus the margins.
struct ShownPage {
    // The tests declare the page after the controller they pass in, so the view is destroyed
    // before their own reference to the controller goes.
    std::unique_ptr<View> view;
    ShownPage(const std::shared_ptr<Controller> &controller, QSize area) : view(std::make_unique<View>(controller))
    {
        // The padding is added on both sides, which makes the given area the size of the content:
        // with a padding of 80, an area of 1000 by 800 needs a view of 1160 by 960.
        view->resize(area + QSize(2 * View::padding, 2 * View::padding));
        view->show();
        // Layout requests are posted, not carried out at once. Delivering them here lets a test
        // read geometry as soon as the page is constructed.
        QCoreApplication::sendPostedEvents();
    }
};

TEST(Teleprompter, TheThumbnailIsThreeTenthsOfTheAreaInWholePointsWithinItsBounds)
{
    // Three tenths are rounded to whole points and then held between 160 and 480: 1005 gives 301.5
    // and so 302, 500 gives 150 and is raised to 160, and 2000 gives 600 and is cut to 480. Zero,
    // negative and NaN areas end at the lower bound.
    const struct Case {
        double area, width;
    } cases[] = {{500, 160}, {1000, 300}, {1005, 302}, {1001.7, 301}, {2000, 480}, {0, 160}, {nan, 160}, {-900, 160}};
    for (const Case &c : cases)
        EXPECT_EQ(View::thumbnailWidth(c.area), c.width) << c.area;

    // The height is the width times the stage's height over its width and is not rounded: 160 *
    // 768 / 1024 = 120. A missing stage, one of zero size or one with a NaN side falls back to
    // 16:9, so 300 gives 168.75.
    const struct HeightCase {
        double width;
        std::optional<QSizeF> stage;
        double height;
    } heights[] = {
        {300, QSizeF(1920, 1080), 168.75}, {300, std::nullopt, 168.75}, {480, QSizeF(1080, 1920), 853.3333333333334},
        {160, QSizeF(1024, 768), 120},     {300, QSizeF(0, 0), 168.75}, {300, QSizeF(nan, 1080), 168.75}};
    for (const HeightCase &c : heights)
        EXPECT_DOUBLE_EQ(View::thumbnailHeight(c.width, c.stage), c.height) << c.width;
}

TEST(Teleprompter, TheBarFillsTheClampedFractionInWholePointsOverATrackOfTheAppearance)
{
    // The fraction is held between 0 and 1 before it is multiplied: 0.5 of 301 is 150.5 and rounds
    // to 151. Infinity does not count as a full bar like 1.3 does; a fraction or width that is not
    // finite gives 0.
    const struct Case {
        double fraction, bar;
        int filled;
    } cases[] = {{1.3, 301, 301}, {-0.2, 301, 0}, {0.5, 301, 151}, {0.5, 300, 150},
                 {1.0, 160, 160}, {nan, 301, 0},  {0.25, nan, 0},  {std::numeric_limits<double>::infinity(), 200, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(SVMacTeleprompterProgressView::width(c.fraction, c.bar), c.filled) << c.fraction << " of " << c.bar;
    EXPECT_EQ(SVMacTeleprompterProgressView::backgroundColor(true), QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(SVMacTeleprompterProgressView::backgroundColor(false), QColor::fromRgbF(0.7f, 0.7f, 0.7f));
}

TEST(Teleprompter, RowsShowAFifthOfThePreviewAndTheCurrentOneIsFullOnlyWhenTheShowHasNotes)
{
    // Unlike the thumbnail's width, a row's image size keeps its fractions: 512 / 5 = 102.4 and
    // 288 / 5 = 57.6. An empty preview gives an empty size.
    EXPECT_EQ(SVMacTeleprompterSlideRow::imageSize({512, 288}), QSizeF(102.4, 57.6));
    EXPECT_EQ(SVMacTeleprompterSlideRow::imageSize({0, 0}), QSizeF(0, 0));
    // The index is the position in the notes list and not the slide's number. The list begins with
    // the current slide, so index 0 is the current one whatever slide the show is on.
    const struct Case {
        size_t index;
        bool hasNotes;
        double opacity;
    } cases[] = {{0, true, 1.0}, {0, false, 0.4}, {1, true, 0.4}, {11, false, 0.4}};
    for (const Case &c : cases)
        EXPECT_EQ(View::rowOpacity(c.index, c.hasNotes), c.opacity) << c.index << " " << c.hasNotes;
}

TEST(Teleprompter, TheCurrentChapterIsLitAndBeforeAnyTheChaptersOfTheFirstSlide)
{
    WindowShow show(4);
    const auto first = chapterOn(show, 0, QStringLiteral("Opening"));
    const auto later = chapterOn(show, 2, QStringLiteral("Later"));
    // A chapter attached to no slide, like the "Start" entry that preflight puts in front. With no
    // current chapter, it and a chapter on slide 0 are lit; once there is a current chapter, only
    // that very object is.
    const auto start = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    const struct Case {
        const char *name;
        std::shared_ptr<SVChapterObject> chapter, current;
        double opacity;
    } cases[] = {{"\"Start\" before any chapter", start, nullptr, 1.0},
                 {"a chapter on the first slide before any chapter", first, nullptr, 1.0},
                 {"a later chapter before any chapter", later, nullptr, 0.4},
                 {"the current chapter", later, later, 1.0},
                 {"another chapter than the current one", first, later, 0.4},
                 {"\"Start\" once a chapter plays", start, first, 0.4}};
    for (const Case &c : cases)
        EXPECT_EQ(View::chapterOpacity(*c.chapter, c.current), c.opacity) << c.name;
}

TEST(Teleprompter, StyledNotesKeepTraitsAndRealColoursInTheBaseFontAndColour)
{
    SVTextAttributes bold;
    // Only the bold trait of this font is expected to survive. Its 11 points give way to the base
    // font's 30, so that notes written in a small size remain readable.
    bold.font = SVTextFont{QStringLiteral("Serif"), 11, true, false};
    bold.foregroundColor = QColor(Qt::black);
    SVTextAttributes red;
    red.foregroundColor = QColor(220, 20, 20);
    SVTextAttributes faint;
    // A saturation of 0.04 lies just under the limit of 0.05, so this tinted grey is treated like
    // black and takes the base colour. The red above is well over the limit and stays.
    faint.foregroundColor = QColor::fromHsvF(0.5f, 0.04f, 0.8f);
    SVAttributedString notes(QStringLiteral("Bold "), bold);
    notes.append(QStringLiteral("red "), red);
    notes.append(QStringLiteral("grey"), faint);

    const QFont base = SVAttributedText::defaultBaseFont();
    EXPECT_EQ(base.pointSizeF(), 30);
    const SVAttributedString styled = SVAttributedText::styled(notes);
    EXPECT_EQ(styled.string(), notes.string());
    ASSERT_EQ(styled.runs().size(), 3u);
    EXPECT_TRUE(styled.runs()[0].attributes.font->bold);
    EXPECT_EQ(styled.runs()[0].attributes.font->pointSize, 30) << "the base size, not the run's";
    EXPECT_EQ(styled.runs()[0].attributes.foregroundColor, QColor(Qt::white)) << "black is a grey";
    // The red run was given no font of its own. Styling fills it in from the base font, which is
    // why the optional can be read here.
    EXPECT_FALSE(styled.runs()[1].attributes.font->bold);
    EXPECT_EQ(styled.runs()[1].attributes.foregroundColor, QColor(220, 20, 20));
    EXPECT_EQ(styled.runs()[2].attributes.foregroundColor, QColor(Qt::white)) << "below 0.05 saturation";
    EXPECT_TRUE(SVAttributedText::styled(std::nullopt).isEmpty());
}

TEST(Teleprompter, ThePreflightLeadsTheChaptersWithStartOnlyWhenTheFirstBeginsLater)
{
    const struct Case {
        const char *name;
        std::vector<int> chapterSlides;
        QStringList listed;
    } cases[] = {
        {"chapters on slides 3 and 7", {3, 7}, {QStringLiteral("Start"), QStringLiteral("C3"), QStringLiteral("C7")}},
        {"a first chapter on slide 0", {0, 7}, {QStringLiteral("C0"), QStringLiteral("C7")}},
        {"no chapters", {}, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowShow show(9);
        for (int slide : c.chapterSlides)
            chapterOn(show, slide, QStringLiteral("C%1").arg(slide));
        const auto teleprompter = Controller::make(show.document);
        EXPECT_TRUE(teleprompter->isPreparing()) << "a new page prepares";
        // The chapter list is read only after the main queue has been drained, so that work posted
        // there has run. The notes flag needs no such wait: the next test reads hasSlideNotes
        // straight after preflight.
        teleprompter->preflight(show.controller().slideObjects(), show.controller().chapterObjects());
        testsupport::drainMainQueue();
        EXPECT_EQ(chapterNames(*teleprompter), c.listed);
        if (!c.listed.isEmpty() && c.listed.front() == QStringLiteral("Start")) {
            EXPECT_FALSE(teleprompter->chapters().front()->startIndex()) << "\"Start\" stands for no slide";
        }
        teleprompter->setDocument(nullptr);
    }
}

TEST(Teleprompter, AnAdvanceListsTheCurrentSlideAndUpToElevenFollowingWithTheirNotes)
{
    // Fourteen slides cover both lengths of the list: from slide 0 it is cut at twelve entries,
    // and from slide 4 only the ten slides 4 to 13 are left.
    WindowShow show(14);
    givePreviews(show);
    const auto slides = show.controller().slideObjects();
    const auto teleprompter = Controller::make(show.document);
    teleprompter->installView(nullptr);
    EXPECT_FALSE(teleprompter->isViewLoaded()) << "no pane, no page; the list follows all the same";

    // No notes anywhere: the current slide says so, the others say nothing.
    teleprompter->preflight(slides, {});
    EXPECT_FALSE(teleprompter->hasSlideNotes());
    teleprompter->didAdvance(nullptr, 0);
    ASSERT_EQ(teleprompter->slideNotes().size(), 12u);
    EXPECT_EQ(listedNotes(*teleprompter).front(), Controller::localized(QStringLiteral("no-slide-notes")));
    // Guards the comparison above: if the lookup came back empty, an empty note on the current
    // slide would match it and the missing message would go unnoticed.
    EXPECT_FALSE(Controller::localized(QStringLiteral("no-slide-notes")).isEmpty());
    for (size_t index = 1; index < 12; ++index)
        EXPECT_TRUE(teleprompter->slideNotes()[index].notes.isEmpty()) << index;
    EXPECT_EQ(teleprompter->previewImage()->size(), QSize(512, 288));

    // Empty notes on one slide count as notes: no message, beside the current slide either.
    setNotes(slides[5], SVAttributedString());
    // The list holds the text with the markup already resolved to one language, here the English
    // one. Slide 9 is entry 5 after an advance to slide 4, since 9 - 4 = 5.
    setNotes(slides[9], SVAttributedString(QStringLiteral("Wave at <LOCALIZED en=\"the harbour\" de=\"den Hafen\">")));
    teleprompter->preflight(slides, {});
    EXPECT_TRUE(teleprompter->hasSlideNotes());
    teleprompter->didAdvance(nullptr, 4);
    EXPECT_EQ(listedNotes(*teleprompter),
              (QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("Wave at the harbour"),
                           QString(), QString(), QString(), QString()}))
        << "slides 4 to 13: fewer than twelve near the end";

    // Near the end, and a slide whose preview cannot be had is left out.
    slides[12]->setStoredPreviewImage(QImage());
    // The advance covers slides 11, 12 and 13, and 12 has just lost its image, which leaves two
    // entries. An entry's position is therefore not a fixed distance from the current slide.
    teleprompter->didAdvance(nullptr, 11);
    EXPECT_EQ(teleprompter->slideNotes().size(), 2u) << "slides 11 and 13";
    teleprompter->didAdvance(nullptr, 13);
    EXPECT_EQ(teleprompter->slideNotes().size(), 1u);

    // An index past the end, or no document, changes nothing.
    for (int index : {14, -1, std::numeric_limits<int>::max()}) {
        // The largest int has to be turned away before any arithmetic: adding the eleven following
        // slides to it as an int would overflow.
        teleprompter->didAdvance(nullptr, index);
        EXPECT_EQ(teleprompter->slideNotes().size(), 1u) << index;
    }
    teleprompter->setDocument(nullptr);
    teleprompter->didAdvance(nullptr, 0);
    EXPECT_EQ(teleprompter->slideNotes().size(), 1u);
    teleprompter->setDocument(nullptr);
    EXPECT_FALSE(teleprompter->viewIfLoaded() && teleprompter->viewIfLoaded()->parent()) << "cleaned up twice";
}

TEST(Teleprompter, NotesOfAnyCharactersAreShownAsTheyAre)
{
    WindowShow show(1);
    givePreviews(show);
    // The samples cover text that looks like markup, characters of several scripts with invisible
    // direction marks, half a surrogate pair, a NUL inside the string, mixed line ends, and a word
    // of 5000 letters that offers no place to break.
    const QString texts[] = {QStringLiteral("<b>not bold</b> &amp; <script>alert(1)</script>"),
                             QString::fromUtf8("Grüße 🎉 שלום مرحبا \u200b\u202e"),
                             QString(QChar(0xD800)) + QStringLiteral(" lone half, then a NUL ") + QChar(0),
                             QStringLiteral("line\nbreaks\r\nand\ttabs\u2028"), QString(5000, QLatin1Char('W'))};
    for (const QString &text : texts) {
        setNotes(show.controller().slideObjects()[0], SVAttributedString(text));
        const auto teleprompter = Controller::make(show.document);
        teleprompter->preflight(show.controller().slideObjects(), {});
        // A new controller is still preparing and its page shows the preparation, so this has to
        // be switched off before the rows can be looked at.
        teleprompter->setIsPreparing(false);
        teleprompter->didAdvance(nullptr, 0);
        ShownPage page(teleprompter, {1000, 700});
        const auto rows = page.view->slideRows();
        ASSERT_EQ(rows.size(), 1u);
        QString shown = rows[0]->notesText();
        // QTextDocument keeps line breaks as paragraph separators, so they are turned back into
        // newlines before comparing. Ten characters are enough to tell literal text from markup:
        // the first sample begins "<b>not bol", but would begin "not bold &" if its tags were
        // interpreted.
        shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        EXPECT_EQ(shown.left(10), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).left(10));
        // Grabbing paints the whole page, so each sample also goes through text shaping and
        // drawing and not only through the document.
        EXPECT_FALSE(page.view->grab().isNull());
        teleprompter->setDocument(nullptr);
    }
}

TEST(Teleprompter, ThePageShowsThePreparationThenTheTwoColumnsAtTheirSizes)
{
    WindowShow show(3);
    show.document->settings()->setWidth(1920);
    show.document->settings()->setHeight(1080);
    givePreviews(show);
    chapterOn(show, 1, QStringLiteral("Harbour"));
    const auto teleprompter = Controller::make(show.document);
    teleprompter->preflight(show.controller().slideObjects(), show.controller().chapterObjects());
    testsupport::drainMainQueue();
    ShownPage page(teleprompter, {1000, 800});
    View &view = *page.view;
    EXPECT_TRUE(view.showsPreparation());
    teleprompter->setPreflightProgress(0.5);
    // The bar counts in thousandths, so a progress of 0.5 is the value 500. Its width of 256 does
    // not depend on the page's.
    EXPECT_EQ(view.preflightBar()->value(), 500);
    EXPECT_EQ(view.preflightBar()->width(), 256);
    EXPECT_TRUE(view.preparingTitle()->isVisible());

    teleprompter->setIsPreparing(false);
    // Leaving the preparation changes what is laid out, and the geometry below is right only once
    // the posted events have been delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(view.showsPreparation());
    EXPECT_FALSE(view.preparingTitle()->isVisible());
    EXPECT_EQ(view.contentGeometry(), QRect(80, 80, 1000, 800));
    EXPECT_EQ(view.thumbnailGeometry(), QRect(0, 0, 300, 169)) << "300 wide, 168.75 high";
    EXPECT_EQ(view.thumbnailImage().size(), View::placeholderThumbnail().size()) << "until the first advance";
    EXPECT_TRUE(view.slideRows().empty());
    ASSERT_EQ(view.chapterLines().size(), 2u);
    EXPECT_EQ(view.chapterLines()[0]->text(), QStringLiteral("Start"));
    EXPECT_EQ(view.chapterLines()[0]->opacity(), 1.0);
    EXPECT_EQ(view.chapterLines()[1]->opacity(), 0.4);

    // From slide 1 of three, slides 1 and 2 are listed. Slide 1 also begins "Harbour", so the
    // light moves from "Start" to that chapter.
    teleprompter->didAdvance(nullptr, 1);
    EXPECT_EQ(view.thumbnailImage().size(), QSize(512, 288));
    EXPECT_EQ(view.chapterLines()[0]->opacity(), 0.4);
    EXPECT_EQ(view.chapterLines()[1]->opacity(), 1.0) << "the current chapter";
    const auto rows = view.slideRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->imageRect().size(), QSizeF(102.4, 57.6));
    EXPECT_EQ(rows[0]->opacity(), 0.4) << "a show without notes";
    EXPECT_EQ(rows[0]->x(), 300 + View::spacing);
    EXPECT_GE(rows[1]->y(), rows[0]->geometry().bottom() + View::spacing);

    // The view shows the controller's own progress object, so setting the fraction there is
    // enough. The bar lies 8 points under the 169-point thumbnail, and half of its 300 points are
    // filled.
    teleprompter->slideProgress()->setFraction(0.5);
    EXPECT_EQ(view.progressView()->geometry(), QRect(0, 169 + 8, 300, 3));
    EXPECT_EQ(view.progressView()->filledWidth(), 150);
    // Drawn: black margins, the blue part of the bar, then its track.
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::black));
    // The bar covers rows 257 to 259 of the picture and this is the middle one, 258. The filled
    // part ends 150 points in, so x = 80 + 10 lies in it and x = 80 + 200 on the track. The sums
    // hold while one pixel of the grabbed picture is one point.
    const int barY = 80 + 169 + 8 + 1;
    EXPECT_EQ(shot.pixelColor(80 + 10, barY), Color::svblue());
    EXPECT_NE(shot.pixelColor(80 + 200, barY), Color::svblue());
    EXPECT_NE(shot.pixelColor(80 + 150, 80 + 80), QColor(Qt::black)) << "the thumbnail";

    teleprompter->slideProgress()->setFraction(nan);
    EXPECT_EQ(view.progressView()->filledWidth(), 0);
    EXPECT_FALSE(view.grab().isNull());
    teleprompter->setDocument(nullptr);
}

TEST(Teleprompter, TheThumbnailOfAPageWithoutDocumentHasTheDefaultStageShape)
{
    // Constructed directly and not through make, so there is no document and no stage size. The
    // thumbnail falls back to 16:9: 160 wide gives 90 high, and 480 gives 270.
    const auto teleprompter = std::make_shared<Controller>();
    teleprompter->setIsPreparing(false);
    for (const auto &[area, thumbnail] : std::vector<std::pair<QSize, QRect>>{{{500, 400}, QRect(0, 0, 160, 90)},
                                                                              {{2000, 900}, QRect(0, 0, 480, 270)}}) {
        ShownPage page(teleprompter, area);
        EXPECT_EQ(page.view->thumbnailGeometry(), thumbnail) << area.width();
    }
    teleprompter->jump(SVModelObject::make<SVChapterObject>(nullptr, nullptr));
    EXPECT_FALSE(teleprompter->engine()) << "a tap before the first advance does nothing";
}

TEST(Teleprompter, DuringFullScreenPlaybackItFollowsTheEngineAndATappedChapterJumps)
{
    WindowShow show(6);
    setNotes(show.controller().slideObjects()[3], SVAttributedString(QStringLiteral("Slow down here")));
    const auto chapter = chapterOn(show, 3, QStringLiteral("Finale"));
    // The show starts on slide 0, ahead of the chapter on slide 3. That gives the page a stretch
    // with no current chapter and leaves the tap somewhere to jump to.
    show.controller().setPlayhead(0, false, false);
    // The document makes the teleprompter when the show plays on another screen than its window's.
    const auto teleprompter = Controller::make(show.document);
    teleprompter->installView(
        show.document->windowController()->authoringStageContainerViewController()->containerView());
    show.playback().prepareFullscreenPlayback(QGuiApplication::primaryScreen());
    // Preparation runs while this waits, for up to twenty seconds. Once the window exists,
    // preflight has finished, which is why the checks that follow need no further waiting.
    ASSERT_TRUE(testsupport::spinUntil([] { return SVFullscreenPlaybackWindow::shared() != nullptr; },
                                       std::chrono::seconds(20)));
    EXPECT_FALSE(teleprompter->isPreparing());
    EXPECT_EQ(teleprompter->preflightProgress(), 1.0);
    EXPECT_EQ(chapterNames(*teleprompter), (QStringList{QStringLiteral("Start"), QStringLiteral("Finale")}));
    auto *view = dynamic_cast<View *>(teleprompter->viewIfLoaded());
    ASSERT_TRUE(view);

    const auto stage = show.document->windowController()->playbackStageViewController();
    ASSERT_TRUE(stage);
    FrameStepper frames{stage->playbackEngine()};
    ASSERT_TRUE(frames.until([&] { return teleprompter->slideNotes().size() == 6u; }));
    EXPECT_EQ(teleprompter->engine(), stage->engine());
    EXPECT_FALSE(teleprompter->currentChapter());
    EXPECT_EQ(listedNotes(*teleprompter)[3], QStringLiteral("Slow down here"));
    // More than a tenth is awaited because the filled width is rounded: even on the narrowest
    // thumbnail of 160 points it is then at least 16, where a tiny fraction could round to 0.
    ASSERT_TRUE(frames.until([&] { return teleprompter->slideProgress()->fraction() > 0.1; }));
    EXPECT_GT(view->progressView()->filledWidth(), 0);

    // A tap on the chapter's name moves the show there, and the page follows.
    const auto lines = view->chapterLines();
    ASSERT_EQ(lines.size(), 2u);
    const QPointF inside(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, inside, lines[1]->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Qt gives the buttons as they are after the event, so the press lists the left button as held
    // and the release lists none. Both need the position inside the line and its global
    // counterpart.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, lines[1]->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack.
    QCoreApplication::sendEvent(lines[1], &press);
    QCoreApplication::sendEvent(lines[1], &release);
    ASSERT_TRUE(frames.until([&] { return teleprompter->currentChapter() == chapter; }));
    EXPECT_EQ(listedNotes(*teleprompter).front(), QStringLiteral("Slow down here"));
    // The jump lands on slide 3 of six, which leaves slides 3, 4 and 5. Since this show has notes,
    // the current row is fully opaque, unlike in the test above without notes.
    EXPECT_EQ(teleprompter->slideNotes().size(), 3u);
    EXPECT_EQ(view->slideRows().size(), 3u);
    EXPECT_EQ(view->slideRows()[0]->opacity(), 1.0);
    EXPECT_EQ(view->chapterLines()[1]->opacity(), 1.0);

    SVDocumentPlayback::setPlaybackStartTimeout(std::chrono::milliseconds(50));
    show.playback().stopPlayback();
    // The window goes only while further frames are stepped. By then the window controller has let
    // go of the teleprompter and the teleprompter of the document, so no call to setDocument is
    // needed here.
    ASSERT_TRUE(frames.until([] { return !SVFullscreenPlaybackWindow::shared(); }));
    EXPECT_FALSE(show.document->windowController()->teleprompterViewController());
    EXPECT_FALSE(teleprompter->document());
    EXPECT_FALSE(view->parent()) << "the page left the window";
    // The web server is shared by the whole process, so it is made to forget this show's document
    // before the show goes.
    SVRemoteWebServer::shared().setCurrentDocument(nullptr);
}

} // namespace

} // namespace teleprompter_tests
