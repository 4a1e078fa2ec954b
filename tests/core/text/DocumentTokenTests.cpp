// Document, slide, settings and date tokens.
#include "TokenTestSupport.h"

#include "document/SVCacheFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVChapterObject.h"
#include "tokens/SVTextTokenObserverDate.h"
#include "tokens/SVTextTokenObserverDocument.h"
#include "tokens/SVTextTokenObserverSettings.h"

#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>

using namespace tokentest;

using DocumentTokens = TokenTest;

// The text sits on the slide with index 2, so its number starts at 3. A slide inserted at index 0
// pushes it to the fourth place and raises the total as well, which makes both tokens change from
// 3 to 4.
TEST_F(DocumentTokens, SlideNumberFollowsInsertionsBeforeTheSlide)
{
    appendSlides(3);
    const auto number = addText(2, QStringLiteral("<SLIDE-NUMBER> of <DIA-ANZAHL>"));
    const auto plain = addText(2, QStringLiteral("no token"));
    // Lets the requests caused by adding the texts pass before the counters are read. A late one
    // would otherwise be counted as an effect of the insertion.
    step(std::chrono::milliseconds(200));
    EXPECT_EQ(drawn(*number), QStringLiteral("3 of 3"));
    const qint64 numberRenders = number->renderRequest();
    const qint64 plainRenders = plain->renderRequest();

    // The insertion is kept out of the undo history; the disable and enable calls have to stay
    // paired around it.
    undoManager->disableUndoRegistration();
    controller->insertObject(SVModelObject::make<SVSlideObject>(nullptr, nullptr), 0);
    undoManager->enableUndoRegistration();
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(number->renderRequest(), numberRenders + 1) << "one render for both tokens";
    // The text without a token is the control: a changed slide list must not cost it a render.
    EXPECT_EQ(plain->renderRequest(), plainRenders);
    EXPECT_EQ(drawn(*number), QStringLiteral("4 of 4"));
}

// A text follows the slide list only while it shows the token: one typed in later follows from then on, and
// one taken out stops the renders.
TEST_F(DocumentTokens, ASlideCountTypedInFollowsTheListUntilItIsTakenOut)
{
    appendSlides(2);
    const auto layer = addText(1, QStringLiteral("plain"));
    step(std::chrono::milliseconds(200));
    // Each call puts a new slide at index 0 and steps 100 ms, so a request caused by the change
    // has been made before the caller compares counters. The list grows from 2 slides to 3, 4 and
    // 5 over the three calls.
    const auto insertSlide = [this] {
        undoManager->disableUndoRegistration();
        controller->insertObject(SVModelObject::make<SVSlideObject>(nullptr, nullptr), 0);
        undoManager->enableUndoRegistration();
        step(std::chrono::milliseconds(100));
    };
    const qint64 plainRenders = layer->renderRequest();
    insertSlide();
    EXPECT_EQ(layer->renderRequest(), plainRenders);

    // Typing the token changes the text itself, which may ask for a render of its own. The counter
    // is therefore read again after the step, so that the next comparison covers the insertion
    // alone.
    layer->setText(texttest::title(QStringLiteral("<SLIDE-COUNT> slides")));
    step(std::chrono::milliseconds(200));
    const qint64 typedRenders = layer->renderRequest();
    insertSlide();
    EXPECT_EQ(layer->renderRequest(), typedRenders + 1);
    // Two slides from the setup, one inserted while the text was plain and one after the token was
    // typed make 4. The insertion the text did not follow is still counted, because the number is
    // taken from the list and not from the changes seen.
    EXPECT_EQ(drawn(*layer), QStringLiteral("4 slides"));

    layer->setText(texttest::title(QStringLiteral("plain again")));
    step(std::chrono::milliseconds(200));
    const qint64 removedRenders = layer->renderRequest();
    insertSlide();
    // The list has just grown to 5 slides, but the observer for the removed token must no longer
    // react to it.
    EXPECT_EQ(layer->renderRequest(), removedRenders);
}

// The slide count needs a document, while number, notes and chapter need the slide that holds the
// layer. A layer with a document but no slide gets 2 for the count and empty strings for the other
// three.
TEST_F(DocumentTokens, ALayerOffASlideHasOnlyTheSlideCount)
{
    appendSlides(2);
    auto loose = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    loose->setTextValues(
        {texttest::title(QStringLiteral("[<SLIDE-NUMBER>][<SLIDE-COUNT>][<SLIDE-NOTES>][<CHAPTER>]")), std::nullopt});
    loose->setDocument(document);
    layers.push_back(loose);
    EXPECT_EQ(drawn(*loose), QStringLiteral("[][2][][]"));

    // Without a document the count falls back to the digit 0, not to an empty string as the tokens
    // that need a slide do.
    auto orphan = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    orphan->setTextValues({texttest::title(QStringLiteral("<SLIDE-COUNT>")), std::nullopt});
    EXPECT_EQ(drawn(*orphan), QStringLiteral("0")) << "no document";
}

// The notes may contain tokens themselves. They are resolved before the notes are put into the
// text, so the English part "Two" appears in place of the LOCALIZED tag, and the line break is
// kept.
TEST_F(DocumentTokens, SlideNotesAreShownLocalizedAndFollowed)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("Notes: <SLIDE-NOTES>"));
    step(std::chrono::milliseconds(200));
    const qint64 before = layer->renderRequest();
    slide(0)->setNotes(texttest::title(QStringLiteral("Line 1\n<LOCALIZED de=\"Zwei\" en=\"Two\">")));
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(layer->renderRequest(), before + 1);
    EXPECT_EQ(drawn(*layer), QStringLiteral("Notes: Line 1\nTwo"));
}

// The mark on slide index 1 holds for that slide and the following ones until another mark comes.
// The text on index 2 therefore finds "Intro", and the text on index 0 lies before the mark and
// gets an empty string.
TEST_F(DocumentTokens, ChapterNameComesFromTheNearestChapterMarkAndEveryRenameRendersEveryChapterText)
{
    appendSlides(3);
    const auto before = addText(0, QStringLiteral("<CHAPTER>"));
    const auto inside = addText(2, QStringLiteral("<KAPITEL>"));
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setName(QStringLiteral("Intro"));
    slide(1)->setChapterObject(chapter);
    step(std::chrono::milliseconds(200));
    EXPECT_EQ(drawn(*before), QString());
    EXPECT_EQ(drawn(*inside), QStringLiteral("Intro"));

    const qint64 beforeRenders = before->renderRequest();
    const qint64 insideRenders = inside->renderRequest();
    // The rename, the post and the direct call follow each other with no step between them, so all
    // requests fall into one burst and have to come out as a single render for each text.
    chapter->setName(QStringLiteral("Start"));
    platform::NotificationCenter::defaultCenter().post(
        SVTextTokenObserverSlideshowChapterName::invalidateNotification());
    SVTextTokenObserverSlideshowChapterName::invalidate();
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(inside->renderRequest(), insideRenders + 1) << "a burst of posts asks once";
    // The notification is posted without naming a chapter, so a text that shows no chapter name
    // cannot tell that the change does not concern it.
    EXPECT_EQ(before->renderRequest(), beforeRenders + 1) << "texts of other chapters render too";
    EXPECT_EQ(drawn(*inside), QStringLiteral("Start"));
}

using SettingsTokens = TokenTest;

TEST_F(SettingsTokens, EachTokenShowsItsFieldOrItsDisplayName)
{
    appendSlides(1);
    const std::shared_ptr<SVSettings> &settings = document->settings();
    // One row ties a token to the setter of its field and to the name shown while that field is
    // empty. The tokens are spelled in different languages on purpose of coverage: each spelling
    // has to reach the same field as its English form.
    struct Case {
        const char *token;
        std::function<void(const QString &)> set;
        const char *displayName;
    };
    const Case cases[] = {
        {"<AUTHOR>", [&](const QString &v) { settings->setAuthor(v); }, "Author"},
        {"<ORGANISATION>", [&](const QString &v) { settings->setOrganization(v); }, "Organization"},
        {"<COPYRIGHT>", [&](const QString &v) { settings->setCopyright(v); }, "Copyright"},
        {"<EMAIL>", [&](const QString &v) { settings->setEmail(v); }, "Email"},
        {"<URL>", [&](const QString &v) { settings->setUrl(v); }, "URL"},
        {"<DIAPORAMA-TITRE>", [&](const QString &v) { settings->setTitle(v); }, "Slideshow Title"},
        {"<SLIDESHOW-SUBTITLE>", [&](const QString &v) { settings->setSubtitle(v); }, "Slideshow Subtitle"},
        {"<DIASHOW-BESCHREIBUNG>", [&](const QString &v) { settings->setNotes(v); }, "Slideshow Description"},
    };
    for (const Case &c : cases) {
        const auto layer = addText(0, QStringLiteral("[") + QString::fromUtf8(c.token) + QStringLiteral("]"));
        // Just an empty field is replaced by the display name: "<AUTHOR>" then reads "[Author]",
        // while two blanks read "[  ]". The brackets make leading and trailing blanks visible in
        // the comparison.
        c.set(QString());
        EXPECT_EQ(drawn(*layer), QStringLiteral("[") + QLatin1String(c.displayName) + QStringLiteral("]")) << c.token;
        c.set(QStringLiteral("  "));
        EXPECT_EQ(drawn(*layer), QStringLiteral("[  ]")) << "blanks are not empty";
        c.set(QStringLiteral("two\nlines"));
        EXPECT_EQ(drawn(*layer), QStringLiteral("[two\nlines]")) << c.token;
    }
}

// Both texts read the same settings object, so the test shows that a change is told apart by
// field: setting the subtitle reaches the subtitle text and leaves the title text alone.
TEST_F(SettingsTokens, AChangedFieldRendersOnlyTheTextsShowingIt)
{
    appendSlides(1);
    const auto subtitle = addText(0, QStringLiteral("<DIASHOW-UNTERTITEL>"));
    const auto title = addText(0, QStringLiteral("<SLIDESHOW-TITLE>"));
    step(std::chrono::milliseconds(200));
    const qint64 subtitleRenders = subtitle->renderRequest();
    const qint64 titleRenders = title->renderRequest();
    document->settings()->setSubtitle(QStringLiteral("Sub"));
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(subtitle->renderRequest(), subtitleRenders + 1);
    EXPECT_EQ(title->renderRequest(), titleRenders);
}

using DateTokens = TokenTest;

// As long as the document has no package, the creation date falls back to today. Drawn on July 14,
// 2019 the text would read "2019|July 14, 2019|July 14, 2019".
TEST_F(DateTokens, CreationDateIsTodayUntilSavedThenThePackagesDate)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("<SLIDESHOW-CREATION-YEAR>|<DIASHOW-ERZEUGUNGS-DATUM>|<HEUTE>"));
    const QDate today = QDate::currentDate();
    const QString todayText = SVTextTokenDateFormat::longDate(today);
    EXPECT_EQ(drawn(*layer), QString::number(today.year()) + u'|' + todayText + u'|' + todayText);

    const QString package = QDir(folder).filePath(QStringLiteral("Show.svs"));
    // The package is a folder and has to exist before its URL is set, because its creation time is
    // read from the file system.
    ASSERT_TRUE(QDir().mkpath(package));
    document->setPackageURL(QUrl::fromLocalFile(package));
    const QDateTime born = QFileInfo(package).birthTime();
    // Some file systems record no creation time, and birthTime() is invalid there; the year is
    // compared just where there is one.
    if (born.isValid()) {
        EXPECT_EQ(drawn(*layer).section(u'|', 0, 0), QString::number(born.date().year()));
    }
}

TEST_F(DateTokens, LongDatesOfTheLocaleWithoutWeekday)
{
    const QDate date(2019, 7, 14);
    EXPECT_EQ(SVTextTokenDateFormat::longDate(date), QStringLiteral("July 14, 2019"));
    EXPECT_EQ(SVTextTokenDateFormat::mediumDate(date), QStringLiteral("Jul 14, 2019"));
    // The same calls now give German text, so the format follows the default locale at the time of
    // the call and must not be cached from an earlier one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SVTextTokenDateFormat::longDate(date), QStringLiteral("14. Juli 2019"));
    // Whole days are counted from the first time to the second and the remainder is dropped: 23
    // hours give 0 and 25 hours give 1. A second time that lies earlier gives a negative count,
    // here -2.
    EXPECT_EQ(SVTextTokenObserverTodayDate::wholeDays(QDateTime(date, QTime(0, 0)), QDateTime(date, QTime(23, 0))), 0);
    EXPECT_EQ(
        SVTextTokenObserverTodayDate::wholeDays(QDateTime(date, QTime(0, 0)), QDateTime(date.addDays(1), QTime(1, 0))),
        1);
    EXPECT_EQ(
        SVTextTokenObserverTodayDate::wholeDays(QDateTime(date.addDays(2), QTime(0, 0)), QDateTime(date, QTime(0, 0))),
        -2);
}

TEST_F(DateTokens, TodayRendersAgainOnlyWhenItsImageIsAWholeDayOld)
{
    appendSlides(1);
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Files")));
    // An image file of the layer, last written that many hours ago.
    const auto imageMadeHoursAgo = [this](SVTextObject &layer, qint64 hours) {
        // The unique name of the layer keeps the files of the texts apart, since all cases write
        // into the same folder.
        const QString path = QDir(folder).filePath(QStringLiteral("Files/old-") + layer.uniqueFilename());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("image");
        // The buffered bytes must reach the file before its time is set. Written later, at close,
        // they would move the modification time back to now.
        file.flush();
        // Positive hours go into the past and negative ones into the future: 49 sets the time back
        // by 176400 seconds, -30 sets it ahead by 108000.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-hours * 3600), QFileDevice::FileModificationTime));
        file.close();
        layer.setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(path)));
        // Gives the layer a thumbnail reference, so that its removal can be seen as a null pointer
        // later.
        layer.setThumbnailFileRef(std::make_shared<SVCacheFileRef>());
    };
    struct Case {
        qint64 hoursOld;
        bool renders;
    };
    // An image 23 hours old is not yet a whole day old. 49 hours are two whole days, and an image
    // dated 30 hours ahead is off by a whole day in the other direction, so it is made again too.
    const Case cases[] = {{23, false}, {49, true}, {-30, true}};
    for (const Case &c : cases) {
        const auto today = addText(0, QStringLiteral("<TODAY>"));
        const auto plain = addText(0, QStringLiteral("plain"));
        // Pending renders have to finish first, or they could replace the file references that are
        // put in by hand next.
        step(std::chrono::milliseconds(200));
        settle();
        imageMadeHoursAgo(*today, c.hoursOld);
        imageMadeHoursAgo(*plain, c.hoursOld);
        const qint64 todayRenders = today->renderRequest();
        const qint64 plainRenders = plain->renderRequest();
        for (const auto &layer : {today, plain})
            for (const auto &observer : layer->textTokenObservers())
                observer->checkForTokens();
        // The thumbnail is dropped during checkForTokens() itself, before time moves on; the
        // render request is compared after the following step.
        EXPECT_EQ(today->thumbnailFileRef() == nullptr, c.renders) << c.hoursOld << " the thumbnail is made again";
        EXPECT_NE(plain->thumbnailFileRef(), nullptr);
        step(std::chrono::milliseconds(0));
        EXPECT_EQ(today->renderRequest(), todayRenders + (c.renders ? 1 : 0)) << c.hoursOld;
        EXPECT_EQ(plain->renderRequest(), plainRenders) << "a text without the token never renders for it";
        // The same old image asks once: an image that could not be written again does not loop.
        for (const auto &observer : today->textTokenObservers())
            observer->checkForTokens();
        step(std::chrono::milliseconds(0));
        EXPECT_EQ(today->renderRequest(), todayRenders + (c.renders ? 1 : 0));
    }
}
