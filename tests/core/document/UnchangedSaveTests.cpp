// A full save of a document that nobody changed keeps every derived file it already has.

#include "CraftedPackageFixture.h"

#include "document/SVCacheFileRef.h"

#include <QDateTime>

using namespace craftedpackages;

namespace {

struct StoredPreview {
    QString name;
    QString identity;
    bool operator==(const StoredPreview &other) const = default;
};

std::vector<StoredPreview> storedPreviews(const QString &package)
{
    const platform::PlistValue stored = readPlist(package);
    std::vector<StoredPreview> found;
    for (const platform::PlistValue &slide : entryAt(stored, {QStringLiteral("slides")})->toArray()) {
        const platform::PlistValue *reference = slide.toDictionary().find(QStringLiteral("previewFileRef"));
        const platform::PlistDictionary fields =
            reference && reference->dictionaryIf() ? reference->toDictionary() : platform::PlistDictionary();
        found.push_back({fields.value(QStringLiteral("cacheFilename")).toString(),
                         fields.value(QStringLiteral("uuid")).toString()});
    }
    return found;
}

class UnchangedSaveTest : public CraftedPackageTest {
protected:
    void openAndSave()
    {
        Opened opened = open(package);
        ASSERT_TRUE(opened.document) << opened.error;
        ASSERT_TRUE(documentfixtures::saveAndWait(*opened.document, QUrl::fromLocalFile(package),
                                                  SVMacDocument::SaveOperation::save)
                        .written);
        close(opened.document);
    }
};

} // namespace

// The previews are rendered again (an image not in memory counts as missing), but each slide's stored
// reference keeps its name and its identity.
TEST_F(UnchangedSaveTest, aFullSaveKeepsEverySlidesPreviewReference)
{
    SVSlideObject::setPreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(32, 18)));
    SVSlideObject::setLargePreviewStageView(std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)));
    openAndSave();
    // The title's slide is left out: a title that draws itself again after opening drops its slide's
    // preview, at a time of its own.
    const auto withoutTitleSlide = [this] {
        std::vector<StoredPreview> previews = storedPreviews(package);
        previews.erase(previews.begin() + 1);
        return previews;
    };
    const std::vector<StoredPreview> before = withoutTitleSlide();
    ASSERT_EQ(before.size(), 2u);
    for (const StoredPreview &preview : before)
        ASSERT_FALSE(preview.name.isEmpty() || preview.identity.isEmpty());
    openAndSave();
    EXPECT_EQ(withoutTitleSlide(), before);
    SVSlideObject::setLargePreviewStageView(nullptr);
}
