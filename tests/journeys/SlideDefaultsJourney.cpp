// The defaults for new slides and transitions are the user's: what the user sets stays, at once and after a
// restart, and nothing else (the getting-started tutorial's own defaults among them) is stored as the user's.

#include "TutorialJourney.h"

#include <QFile>
#include <QRegularExpression>

using namespace journey;

namespace {

// The value stored for `key` in the program's settings file, none when it holds none.
std::optional<QString> storedPreference(const QString &home, const QString &key)
{
    QFile file(home + QStringLiteral("/.config/Slidovia/Slidovia.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    const auto found = line.match(QString::fromUtf8(file.readAll()));
    return found.hasMatch() ? std::optional<QString>(found.captured(1).trimmed()) : std::nullopt;
}

} // namespace

// Chapter 5 of the tutorial has four seconds typed as the slides' duration; chapter 6 follows and the
// tutorial is stopped there. The four seconds are the user's default from then on: the settings file holds
// them and no transition duration of the tutorial's, a picture inserted gets them, and so do three pictures
// inserted after a restart.
TEST_F(TutorialJourney, TheSlideDurationTypedInTheTutorialStaysTheDefault)
{
    storePreferences();
    start();
    const auto window = createShow(QStringLiteral("Defaults"));
    ASSERT_TRUE(window) << "no document window";
    const DocumentLayout layout(*window);
    ASSERT_NO_FATAL_FAILURE(changeTheOptionsInChapter5(layout, sidebarOf(*window, layout)));
    ASSERT_TRUE(waitForStep(7, chapter5StepCount, 40s)) << "chapter 6 does not begin";
    stopTutorial([](const TopLevel &shown) { return shown.geometry.width() >= 1200; });
    ASSERT_FALSE(HasFatalFailure());

    const QString home = this->home.path();
    const QString durationKey = QStringLiteral("SVSlideObject-duration");
    const auto durationStored = [&] { return storedPreference(home, durationKey).value_or(QString()).toDouble(); };
    EXPECT_TRUE(waitUntil([&] { return durationStored() == 4.0; }, 5s))
        << "the settings hold " << storedPreference(home, durationKey).value_or(QStringLiteral("none")).toStdString();
    EXPECT_FALSE(storedPreference(home, QStringLiteral("SVTransitionObject-duration")))
        << "a transition duration nobody set is stored";

    const QString picture = workPath(QStringLiteral("Added.png"));
    writeTestPicture(picture);
    ASSERT_TRUE(insertImages({picture}));
    ASSERT_EQ(waitForTiles(layout, 7, QStringLiteral("picture-added")).size(), 7u);
    const QString first = workPath(QStringLiteral("Defaults.svs"));
    ASSERT_TRUE(save(first));
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
    const auto firstShow = PackageContents::read(first);
    ASSERT_EQ(firstShow.slides.size(), 7u);
    EXPECT_EQ(firstShow.slides.back().duration, 4.0) << "the inserted picture does not get the typed duration";

    start();
    const auto again = createShow(QStringLiteral("Restarted"));
    ASSERT_TRUE(again) << "no document window after the restart";
    QStringList pictures;
    for (int index = 1; index <= 3; ++index) {
        pictures << workPath(QStringLiteral("After-%1.png").arg(index));
        writeTestPicture(pictures.back());
    }
    ASSERT_TRUE(insertImages(pictures));
    ASSERT_EQ(waitForTiles(DocumentLayout(*again), 3, QStringLiteral("restarted")).size(), 3u);
    const QString second = workPath(QStringLiteral("Restarted.svs"));
    ASSERT_TRUE(save(second));
    menuInDocument('f', -1); // File > Quit
    expectCleanExit();
    const auto secondShow = PackageContents::read(second);
    ASSERT_EQ(secondShow.slides.size(), 3u);
    for (const auto &slide : secondShow.slides) {
        EXPECT_EQ(slide.duration, 4.0) << "a picture inserted after the restart does not get the typed duration";
    }
}
