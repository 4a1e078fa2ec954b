#include "SharingFixtures.h"

#include "sharing/SVMacSharingAssistantPages.h"
#include "sharing/SVMacSharingSteps.h"

#include <QStringList>
#include <memory>
#include <set>

// The steps' table is the one place a step lives: these rules hold every row to what the coordinator, the
// sidebar and the sheet take from it.
namespace {

using namespace sharingfixtures;

const char *const kinds[] = {"player", "youtube", "tv", "iPad", "iPhone", "prores", "custom"};

// A show that needs every step a destination can list: a photo without its file and a protected sound.
authoringfixtures::Show troubledShow()
{
    authoringfixtures::Show show;
    show.build({0, 1});
    const QString file = aacSound(QStringLiteral("sealed-steps.m4a"), true);
    show.slide(1)->insertObjectInAudioObjects(authoringfixtures::mediaFrom<SVAudioObject>(*show.document, file), 0);
    bool ready = false;
    SVMacSharingCoordinator::whenMediaFactsKnown(show.document, [&] { ready = true; });
    EXPECT_TRUE(testsupport::spinUntil([&] { return ready; }));
    return show;
}

TEST(SharingStepTable, TheRowsStandOneAStepByRawValueAndAreTheStepsThereAre)
{
    const auto rows = SVMacSharingStep::all();
    ASSERT_FALSE(rows.empty());
    std::set<QString> titleKeys;
    for (size_t raw = 0; raw < rows.size(); ++raw) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(int(rows[raw].step), int(raw));
        EXPECT_EQ(&SVMacSharingStep::of(rows[raw].step), &rows[raw]);
        EXPECT_EQ(SVMacSharingCoordinator::stepFromRaw(int(raw)), rows[raw].step);
        ASSERT_TRUE(rows[raw].titleKey && rows[raw].title && rows[raw].page);
        EXPECT_TRUE(titleKeys.insert(QString::fromLatin1(rows[raw].titleKey)).second) << rows[raw].titleKey;
        EXPECT_EQ(SVMacSharingCoordinator::stepName(rows[raw].step), QString::fromUtf8(rows[raw].title));
    }
    EXPECT_EQ(SVMacSharingCoordinator::stepFromRaw(-1), std::nullopt);
    EXPECT_EQ(SVMacSharingCoordinator::stepFromRaw(int(rows.size())), std::nullopt);
}

// A step whose job leaves it (the render, the upload, the player's saving) is never left by Continue nor
// by Back while the job runs; a step without a job is left by Continue under its rule, never by its job.
TEST(SharingStepTable, AStepWithAJobIsLeftOnlyByItsJob)
{
    for (const SVMacSharingStep &row : SVMacSharingStep::all()) {
        SCOPED_TRACE(int(row.step));
        if (row.job) {
            EXPECT_EQ(row.leave, SVMacSharingStep::Leave::never);
            EXPECT_TRUE(row.busy);
        } else {
            EXPECT_NE(row.leave, SVMacSharingStep::Leave::never);
        }
    }
}

// Every step a destination lists has its row and its page; every row is listed by some destination; the
// steps a show may not need come first, in the table's order, and only where the show needs them.
TEST(SharingStepTable, EveryDestinationsStepsHaveTheirPagesAndEveryRowIsUsed)
{
    const authoringfixtures::Show troubled = troubledShow();
    authoringfixtures::Show clean;
    clean.build({0, 0});
    std::set<int> listed;
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        const auto coordinator = SVMacSharingCoordinator::make(QString::fromLatin1(kind), troubled.document);
        ASSERT_TRUE(coordinator);
        const std::vector<Step> &steps = coordinator->stepList();
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ(steps[0], Step::missingFiles);
        EXPECT_EQ(steps[1], Step::drmWarning);
        for (const Step step : steps) {
            listed.insert(int(step));
            const std::unique_ptr<SVMacSharingAssistantPage> page(SVMacSharingAssistantPage::make(coordinator, step));
            ASSERT_TRUE(page) << int(step);
        }
        // A show without trouble gets no step of the rows that a show may not need.
        const auto untroubled = SVMacSharingCoordinator::make(QString::fromLatin1(kind), clean.document);
        for (const Step step : untroubled->stepList())
            EXPECT_FALSE(SVMacSharingStep::of(step).needed) << int(step);
    }
    for (const SVMacSharingStep &row : SVMacSharingStep::all())
        EXPECT_TRUE(listed.count(int(row.step))) << "no destination lists step " << int(row.step);
}

} // namespace
