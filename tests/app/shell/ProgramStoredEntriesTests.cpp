// What the program's own document, in its window, does not read or does not change stays in a crafted
// package as it was stored, whichever way the document saves it (quick, full, Save As, autosave): keys of
// other versions or programs in "optionalData" (beside the panes' entries and inside them), media file
// identifiers stored as file URLs, and the picture a legacy mask names under the older "file" key.

#include "ShellFixtures.h"

#include "core/document/CraftedPackageFixture.h"

using namespace craftedpackages;

namespace {

enum class Road { quick, full, saveAs, autosave };

struct RoadCase {
    const char *name;
    Road road;
};

const QString foreignKey = QStringLiteral("SVOtherProgramPanel");
const platform::PlistValue foreignEntry = platform::PlistDictionary{
    {QStringLiteral("zoom"), 2.5}, {QStringLiteral("panes"), platform::PlistArray{QStringLiteral("left"), 3}}};
const QString storedLocation = QStringLiteral("file:///home/user/Pictures/updown.jpg");

class ProgramStoredEntriesTest : public CraftedPackageTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    void TearDown() override
    {
        platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, QVariant());
        CraftedPackageTest::TearDown();
    }

    // Opens the package as the program does, in its window, makes a change and saves it the road's way;
    // answers the package written.
    QString openAndSave()
    {
        shellfixtures::Prompts prompts;
        // The crafted package's sound has no file: the user goes on without locating it.
        prompts.alertAnswers = {1};
        const std::shared_ptr<SVMacWindowedAuthoringDocument> document =
            SVMacDocumentController::shared().openDocument(QUrl::fromLocalFile(package));
        EXPECT_TRUE(testsupport::spinUntil([&document] { return document->hasOpened(); }));
        documentfixtures::settle(document.get());
        document->updateChangeCount(SVMacDocument::ChangeType::done);
        QString saved = package;
        SVMacDocument::SaveResult result;
        switch (GetParam().road) {
        case Road::quick:
            result = documentfixtures::saveAndWait(*document, QUrl::fromLocalFile(package),
                                                   SVMacDocument::SaveOperation::save);
            EXPECT_EQ(document->quickSaveCount(), 1);
            break;
        case Road::full:
            document->forceFullSave();
            result = documentfixtures::saveAndWait(*document, QUrl::fromLocalFile(package),
                                                   SVMacDocument::SaveOperation::save);
            EXPECT_EQ(document->fullSaveCount(), 1);
            break;
        case Road::saveAs:
            saved = root + QStringLiteral("/Copy.svs");
            result = documentfixtures::saveAndWait(*document, QUrl::fromLocalFile(saved),
                                                   SVMacDocument::SaveOperation::saveAs);
            break;
        case Road::autosave: {
            platform::prefs().setValue(SVAuthoringDocument::autoSavingEnabledKey, true);
            bool done = false;
            document->autosave([&](const SVMacDocument::SaveResult &r) {
                result = r;
                done = true;
            });
            EXPECT_TRUE(testsupport::spinUntil([&done] { return done; }));
            break;
        }
        }
        EXPECT_TRUE(result.written && !result.error);
        documentfixtures::settle(document.get());
        document->close();
        documentfixtures::settle();
        return saved;
    }
};

const RoadCase roads[] = {
    {"quick", Road::quick},
    {"full", Road::full},
    {"saveAs", Road::saveAs},
    {"autosave", Road::autosave},
};

// Keys that another version or program stored: beside the entries the program writes, and inside them.
TEST_P(ProgramStoredEntriesTest, entriesOfOtherVersionsInOptionalDataAreKept)
{
    const QStringList panes{QStringLiteral("SVMacStoryboardViewController"),
                            QStringLiteral("SVMacSidebarSplitViewController"),
                            QStringLiteral("SVMacDocumentRootViewController"), QStringLiteral("SVSlideshowController")};
    edit({QStringLiteral("optionalData"), foreignKey}, setTo(foreignEntry));
    edit({QStringLiteral("optionalData"), QStringLiteral("posterFrameIndex")}, setTo(1));
    for (const QString &pane : panes)
        edit({QStringLiteral("optionalData"), pane},
             setTo(platform::PlistDictionary{{QStringLiteral("olderPaneSetting"), foreignEntry}}));
    const platform::PlistValue saved = readPlist(openAndSave());
    const platform::PlistValue *kept = entryAt(saved, {QStringLiteral("optionalData"), foreignKey});
    ASSERT_TRUE(kept) << "the entry of another program went";
    EXPECT_EQ(*kept, foreignEntry);
    const platform::PlistValue *poster =
        entryAt(saved, {QStringLiteral("optionalData"), QStringLiteral("posterFrameIndex")});
    ASSERT_TRUE(poster);
    EXPECT_EQ(*poster, platform::PlistValue(1));
    for (const QString &pane : panes) {
        SCOPED_TRACE(pane.toStdString());
        const platform::PlistValue *entry = entryAt(saved, {QStringLiteral("optionalData"), pane});
        ASSERT_TRUE(entry && entry->dictionaryIf());
        // The pane wrote its own entry again.
        EXPECT_GT(entry->dictionaryIf()->size(), 1);
        const platform::PlistValue *older = entry->dictionaryIf()->find(QStringLiteral("olderPaneSetting"));
        ASSERT_TRUE(older) << "the key of another version went from the pane's entry";
        EXPECT_EQ(*older, foreignEntry);
    }
}

// The media browser reads a file URL identifier as the file's path; the package keeps the identifier.
TEST_P(ProgramStoredEntriesTest, aMediaFileIdentifierIsWrittenBackAsItWasRead)
{
    edit(at::photoLayer() / QStringLiteral("mediaFileIdentifier"), setTo(storedLocation));
    edit(at::audio() / QStringLiteral("mediaFileIdentifier"), setTo(storedLocation));
    const platform::PlistValue saved = readPlist(openAndSave());
    for (const PlistPath &owner : {at::photoLayer(), at::audio()}) {
        const platform::PlistValue *written = entryAt(saved, owner / QStringLiteral("mediaFileIdentifier"));
        ASSERT_TRUE(written) << owner.join(u'/').toStdString();
        EXPECT_EQ(*written, platform::PlistValue(storedLocation)) << owner.join(u'/').toStdString();
    }
}

// A mask in the flat form of older documents names its picture under "file"; the "fileRef" beside it is
// not read.
TEST_P(ProgramStoredEntriesTest, aLegacyMaskKeepsThePictureItsOlderKeyNames)
{
    // Both pictures are in the package, so that only the key decides.
    for (const char *name : {"legacy-mask.png", "ignored-mask.png"})
        mediafixtures::writeFile(package + QStringLiteral("/Files/") + QLatin1String(name),
                                 mediafixtures::jpegWithOrientation(16, 16, 0));
    const platform::PlistDictionary stored{{QStringLiteral("className"), "SVMediaFileRef"},
                                           {QStringLiteral("shadowFilename"), "legacy-mask.png"}};
    edit(at::photoLayer() / QStringLiteral("mask"),
         setTo(platform::PlistDictionary{
             {QStringLiteral("type"), 1},
             {QStringLiteral("file"), stored},
             {QStringLiteral("fileRef"),
              platform::PlistDictionary{{QStringLiteral("className"), "SVMediaFileRef"},
                                        {QStringLiteral("subPath"), "Files/ignored-mask.png"}}}}));
    edit(at::photoLayer() / QStringLiteral("effectMask"), removed());
    const platform::PlistValue saved = readPlist(openAndSave());
    const platform::PlistValue *reference =
        entryAt(saved, at::photoLayer() / QStringLiteral("effectMask") / QStringLiteral("fileRef"));
    ASSERT_TRUE(reference && reference->dictionaryIf()) << "the mask lost its picture";
    const platform::PlistDictionary &written = *reference->dictionaryIf();
    EXPECT_EQ(written.value(QStringLiteral("subPath")), platform::PlistValue(QStringLiteral("Files/legacy-mask.png")));
    EXPECT_EQ(written.value(QStringLiteral("shadowFilename")), platform::PlistValue(QStringLiteral("legacy-mask.png")));
    // Nothing the stored reference did not say.
    for (const char *key : {"sourceURL", "originalURL", "UTI", "modificationDate"})
        EXPECT_FALSE(written.contains(QString::fromLatin1(key))) << key;
}

INSTANTIATE_TEST_SUITE_P(ProgramSaveRoads, ProgramStoredEntriesTest, ::testing::ValuesIn(roads),
                         [](const ::testing::TestParamInfo<RoadCase> &info) { return std::string(info.param.name); });

} // namespace
