// The program's own way of opening a crafted package (the authoring document with its window's steps: the
// use counts of the media browser and the missing-media check) asks nothing about the locations outside
// the package that the package stores: they are hints that are kept, never looked at.

#include "core/document/CraftedPackageFixture.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"

using namespace craftedpackages;

namespace {

class ProgramOpenTest : public CraftedPackageTest {};

TEST_F(ProgramOpenTest, storedOutsideLocationsAreNeverLookedAt)
{
    // Each outside location written below leads to the canary, as a URL or as a plain file path,
    // so the single check at the end covers all of them.
    const QString secret = canary->url(QStringLiteral("secret.jpg")).toString();
    edit(at::audio() / QStringLiteral("fileRef"),
         setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVMediaFileRef"},
                                         {QStringLiteral("sourceURL"), secret}}));
    // With the keys for a place inside the package removed, these two references keep nothing but
    // outside URLs, which leaves the check for missing media no package file to find.
    for (const PlistPath &reference : {at::photoFileRef(), at::settings() / QStringLiteral("backgroundFile")}) {
        edit(reference / QStringLiteral("subPath"), removed());
        edit(reference / QStringLiteral("shadowFilename"), removed());
        edit(reference / QStringLiteral("sourceURL"), setTo(secret));
        edit(reference / QStringLiteral("originalURL"), setTo(secret));
    }
    edit(
        at::photoLayer() / QStringLiteral("originalFileRef"),
        setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVAbsoluteFileRef"},
                                        {QStringLiteral("absolutePath"), canary->file(QStringLiteral("secret.jpg"))}}));
    edit(at::settings() / QStringLiteral("foregroundFile"),
         setTo(platform::PlistDictionary{{QStringLiteral("className"), "SVMediaFileRef"},
                                         {QStringLiteral("relativePath"), "../outside/secret.jpg"},
                                         {QStringLiteral("lastKnownPath"), canary->file(QStringLiteral("secret.jpg"))},
                                         {QStringLiteral("url"), secret}}));

    bool alerted = false;
    std::shared_ptr<SVAuthoringDocument> document =
        SVMacDocument::open<SVAuthoringDocument>(QUrl::fromLocalFile(package), SVDocumentFileUTI);
    // The hooks go in before the window controllers are made, so that the alert is already caught
    // when the opening steps run. They capture the flag by reference, which is why it is declared
    // ahead of the document.
    SVAuthoringDocumentHooks hooks;
    hooks.showMissingMediaAlert = [&alerted] { alerted = true; };
    document->setHooks(hooks);
    document->makeWindowControllers();
    ASSERT_TRUE(testsupport::spinUntil([&document] { return document->hasOpened(); }));
    documentfixtures::settle(document.get());
    // The alert proves that the missing-media check really ran. Without it an untouched canary
    // could simply mean that no reference was examined.
    EXPECT_TRUE(alerted);
    ASSERT_TRUE(document->authoringController());
    EXPECT_TRUE(document->authoringController()->hasMissingMediaFiles());
    // The document is closed and released before the last look at the canary, and the second
    // settling gives work still queued a chance to run first.
    document->prepareForClosing();
    document->documentWillClose();
    document.reset();
    documentfixtures::settle();
    expectCanaryUntouched();
}

} // namespace
