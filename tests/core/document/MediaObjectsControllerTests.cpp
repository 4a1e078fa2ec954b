/*
 * Checks which single file a media objects controller reports for a selection: the working file
 * that all selected items share, or the original behind one lone item. The fixture writes real
 * files outside the document's folder, imports them, hangs layers on one slide and hands
 * selections to the controller, whose answers are then compared with known URLs. An absent answer
 * is nullopt. A separate test at the end pins down how ClippedValue limits a value, including
 * bounds given the wrong way round.
 */
#include "FileRefFixtures.h"

#include "controllers/SVMediaObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVMediaObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace media_objects_controller_tests {

namespace {

using filerefs::writeFile;

class MediaObjectsControllerTest : public ::testing::Test {
protected:
    // Appends a picture layer to the slide and gives it its file only once it belongs there.
    // Passing nullptr yields a media item without a file.
    std::shared_ptr<SVImageObject> layer(const std::shared_ptr<SVMediaFileRef> &working)
    {
        auto made = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        slide->insertObjectInVisualObjects(made, slide->countOfVisualObjects());
        made->setWorkingFileRef(working);
        return made;
    }
    std::shared_ptr<SVMediaFileRef> imported(const QString &name)
    {
        // The source is written outside the document first, so the import has a real file to work
        // from. Different names give different source files.
        return folders.document->importMediaFile(writeFile(folders.outside + u'/' + name));
    }
    void select(const platform::ObjectList &objects) { controller.setSelectedObjects(objects, false); }

    filerefs::DocumentFolders folders;
    // Built by a default member initializer that uses folders, so folders must stay declared above
    // it: members are initialized in the order of declaration.
    std::shared_ptr<SVSlideObject> slide = [this] {
        auto made = SVModelObject::make<SVSlideObject>(folders.document, folders.document);
        folders.document->slideObjects().push_back(made);
        return made;
    }();
    SVMediaObjectsController controller{nullptr, QStringLiteral("mediaObjectsController")};
};

} // namespace

TEST_F(MediaObjectsControllerTest, theWorkingFileURLIsThereOnlyWhenTheSelectionSharesOneFile)
{
    const auto sea = imported(QStringLiteral("sea.jpg"));
    const auto hills = imported(QStringLiteral("hills.jpg"));
    // A second reference object to the same working file counts as the same file.
    auto seaAgain = SVMediaFileRef::make(*sea->originalURL());
    // The last path section of sea's subPath is the bare file name, so both references name one
    // working file while being separate objects. The test therefore fails if the controller
    // compares pointers.
    seaAgain->didCreateWorkingFile(folders.document, sea->subPath()->section(u'/', -1));
    const auto first = layer(sea);
    const auto second = layer(seaAgain);
    const auto third = layer(hills);

    EXPECT_EQ(controller.uniqueWorkingFileURL(), std::nullopt) << "no selection";
    select({first, second});
    EXPECT_EQ(controller.uniqueWorkingFileURL(), sea->url());
    select({first, third});
    EXPECT_EQ(controller.uniqueWorkingFileURL(), std::nullopt);

    // A reference without a working file resolves to its source.
    const QUrl source = writeFile(folders.outside + QStringLiteral("/loose.jpg"));
    select({layer(SVMediaFileRef::make(source))});
    EXPECT_EQ(controller.uniqueWorkingFileURL(), source);
    // Objects that are no media items, and items without a file, add nothing.
    select({slide, layer(nullptr)});
    EXPECT_EQ(controller.uniqueWorkingFileURL(), std::nullopt);
}

TEST_F(MediaObjectsControllerTest, theOriginalFileURLNeedsExactlyOneMediaItem)
{
    const auto sea = imported(QStringLiteral("sea.jpg"));
    const auto first = layer(sea);
    const auto second = layer(sea);
    select({first, second});
    // Both layers hold the very same reference, yet the answer is empty: the number of items
    // decides here, not the number of distinct files.
    EXPECT_EQ(controller.uniqueOriginalFileURL(), std::nullopt) << "two items imported from one original";

    // Without an original file reference the working file's original stands in, then its source.
    select({first});
    EXPECT_EQ(controller.uniqueOriginalFileURL(), sea->originalURL());
    const QUrl chosen = QUrl::fromLocalFile(folders.outside + QStringLiteral("/chosen.jpg"));
    first->setOriginalFileRef(SVAbsoluteFileRef::make(chosen));
    EXPECT_EQ(controller.uniqueOriginalFileURL(), chosen);

    auto sourceOnly = std::make_shared<SVMediaFileRef>(
        SVMediaFileRef::Values{std::nullopt, std::nullopt, QUrl::fromLocalFile(QStringLiteral("/pics/s.jpg"))});
    select({layer(sourceOnly)});
    EXPECT_EQ(controller.uniqueOriginalFileURL(), QUrl::fromLocalFile(QStringLiteral("/pics/s.jpg")));

    // Audio items are media items too; a slide is not.
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    slide->insertObjectInAudioObjects(audio, 0);
    audio->setOriginalFileRef(SVAbsoluteFileRef::make(chosen));
    select({audio});
    EXPECT_EQ(controller.uniqueOriginalFileURL(), chosen);
    select({slide});
    EXPECT_EQ(controller.uniqueOriginalFileURL(), std::nullopt);
    // One media item is selected, as the rule asks, but it has no file to name, so the result is
    // still nullopt.
    select({layer(nullptr)});
    EXPECT_EQ(controller.uniqueOriginalFileURL(), std::nullopt);
}

TEST(ClippedValueTest, limitsToTheBoundsWithoutCheckingThem)
{
    struct Case {
        int value, lower, upper, expected;
    };
    // The last two cases have lower above upper and fix the order of the tests: 5 is below 10 and
    // gives the lower bound 10 at once, while 15 passes that test, exceeds 0 and gives 0. Clamping
    // as min(max(value, lower), upper) would turn the 5 into 0.
    for (const Case &entry : {Case{5, 0, 10, 5}, Case{-1, 0, 10, 0}, Case{11, 0, 10, 10}, Case{0, 0, 10, 0},
                              Case{10, 0, 10, 10}, Case{5, 10, 0, 10}, Case{15, 10, 0, 0}})
        EXPECT_EQ(ClippedValue(entry.value, entry.lower, entry.upper), entry.expected)
            << entry.value << " in " << entry.lower << " … " << entry.upper;
    EXPECT_DOUBLE_EQ(ClippedValue(0.25, 0.0, 1.0), 0.25);
    // Any ordered type works, not only numbers: "m" sorts after "k", so the upper bound comes
    // back.
    EXPECT_EQ(ClippedValue(QStringLiteral("m"), QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("k"));
}

} // namespace media_objects_controller_tests
