// Shows larger than the property-list reader's fixed floors: what a save writes opens again, and a save the
// reader would refuse says so and leaves the file that was there. The reader's limits are lowered so that a
// few slides stand for a show of thousands.

#include "DocumentFixtures.h"

#include "document/SVDocumentConstants.h"
#include "document/SVDocumentError.h"
#include "document/SVDocumentWeight.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PlistXmlWriter.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/LibraryPlistRewrite.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace large_show_tests {

using namespace documentfixtures;
using platform::PropertyList;

namespace {

// A picture, a title and a map on each slide, as the large shows people make.
std::vector<std::shared_ptr<SVSlideObject>> travelSlides(int count)
{
    // The layer order is fixed: picture at 0, title at 1, map at 2. The tests below reach the
    // title as visualObjects()[1] and count three layers a slide, so a layer added or moved here
    // changes what they check.
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < count; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setDuration(3.0 + index % 5);
        slide->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
        auto text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        text->setText(title(QStringLiteral("Day %1").arg(index + 1)));
        slide->insertObjectInVisualObjects(text, 1);
        auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
        SVMapObject::RoutePoint start;
        start.latitude = 47.37;
        start.longitude = 8.54;
        SVMapObject::RoutePoint stop = start;
        stop.latitude = 46.95;
        map->setLocations(SVMapObject::RoutePoints{start, stop});
        slide->insertObjectInVisualObjects(map, 2);
        slides.push_back(slide);
    }
    return slides;
}

// The values of a list, containers and their contents alike.
qint64 valueCount(const platform::PlistValue &value)
{
    // A value counts itself and, if it is a container, what it holds at any depth; dictionary keys
    // are not counted. A dictionary with one entry, an array of two strings, gives 1 + (1 + 2) =
    // 4. The tests use this figure to set the reader's value limit.
    qint64 count = 1;
    if (const platform::PlistArray *array = value.arrayIf())
        for (const platform::PlistValue &element : *array)
            count += valueCount(element);
    if (const platform::PlistDictionary *dictionary = value.dictionaryIf())
        for (const auto &[key, element] : *dictionary)
            count += valueCount(element);
    return count;
}

// Keeps the documents a test makes alive until TearDown, which closes them. The property-list
// limits and the memory figure are static, shared by the whole test program, so they have to go
// back to their defaults here, or later tests would run with the lowered ones.
class LargeShowTest : public ::testing::Test {
protected:
    void SetUp() override { package = QUrl::fromLocalFile(testsupport::temporaryFolder() + "/Large.svs"); }
    void TearDown() override
    {
        SVDocument::setPropertyListLimits(PropertyList::defaultLimits);
        SVDocumentWeight::setMemoryFigure({});
        for (const auto &document : documents)
            document->documentWillClose();
        settle();
    }

    std::shared_ptr<SVMacDocument> keep(std::shared_ptr<SVMacDocument> document)
    {
        documents.push_back(document);
        return document;
    }

    std::shared_ptr<SVMacDocument> showOf(int slides)
    {
        // The document is kept before its slides go in, so TearDown closes it even if a later step
        // throws. The test that replaces the slides repeats the next two calls in the same order,
        // since new slides have not been attached yet.
        const auto show = keep(savingDocument());
        show->setSlideObjects(travelSlides(slides));
        show->attachModelAfterReading();
        return show;
    }

    QByteArray storedList() const
    {
        QFile file(package.toLocalFile() + "/" + SVDocument::plistFileName);
        // A file that can't be opened gives an empty array and no failure, so a test that relies
        // on the content has to check that it isn't empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QUrl package;
    std::vector<std::shared_ptr<SVMacDocument>> documents;
};

} // namespace

TEST_F(LargeShowTest, aSavedShowLargerThanTheReadersFloorsOpensAgainWithEverySlide)
{
    const auto show = showOf(12);
    // Floors the show outgrows four times over.
    const QByteArray list = show->encodeToPropertyListData();
    // Both figures are quarters of what the twelve slides take, worked out before the limits are
    // lowered: a list of 40,000 bytes and 800 values would give 10,000 and 200. The last argument
    // makes them floors that grow with the data; without it, as in the last check below, the same
    // numbers are fixed caps.
    const PropertyList::Limits lowFloors{512, valueCount(PropertyList::read(list)) / 4, list.size() / 4, true};
    SVDocument::setPropertyListLimits(lowFloors);
    const SVMacDocument::SaveResult saved = saveAndWait(*show, package, SVMacDocument::SaveOperation::saveAs);
    settle(show.get());
    ASSERT_TRUE(saved.written);
    const QByteArray stored = storedList();
    // The opening reads the stored list, not the one encoded above, and the two may differ in form
    // and size. If it fitted the lowered size, opening it would prove nothing.
    ASSERT_GT(stored.size(), lowFloors.maximumDataSize);

    const auto opened = keep(SVMacDocument::open(package, SVDocumentFileUTI));
    settle(opened.get());
    ASSERT_EQ(opened->slideObjects().size(), 12u);
    for (size_t index = 0; index < 12; ++index) {
        const auto &slide = opened->slideObjects()[index];
        EXPECT_EQ(slide->uuid(), show->slideObjects()[index]->uuid()) << index;
        EXPECT_EQ(slide->cachedIndex(), qint64(index));
        ASSERT_EQ(slide->visualObjects().size(), 3u) << index;
        const auto text = std::dynamic_pointer_cast<SVTextObject>(slide->visualObjects()[1]);
        ASSERT_TRUE(text) << index;
        EXPECT_EQ(text->string(), QStringLiteral("Day %1").arg(index + 1));
    }
    // The same bytes held to the floors as fixed caps are refused: the floors were outgrown.
    const PropertyList::Limits fixed{lowFloors.maximumDepth, lowFloors.maximumValueCount, lowFloors.maximumDataSize};
    EXPECT_THROW(PropertyList::read(stored, fixed), platform::CodingError);
}

// A property list whose slides are empty dictionaries asks for a slide with its defaults for each: a show of
// more than the memory free is refused while it is read, saying why, its package left as it was; one that
// fits opens, each slide holding the effects a slide stores and making the others only when asked.
TEST_F(LargeShowTest, aShowOfEmptySlidesIsWeighedAgainstTheFreeMemoryBeforeItIsBuilt)
{
    const auto show = showOf(1);
    ASSERT_TRUE(saveAndWait(*show, package, SVMacDocument::SaveOperation::saveAs).written);
    settle(show.get());
    constexpr int slides = 3000;
    // The dictionary belongs to the temporary that read returns, so it is copied into top within
    // this statement; a reference to it would dangle on the next line. The rest of a real show's
    // list stays, and just its slides are replaced.
    platform::PlistDictionary top = *PropertyList::read(storedList()).dictionaryIf();
    top.insert(QStringLiteral("slides"), platform::PlistArray(slides, platform::PlistDictionary()));
    const QByteArray list = PropertyList::writeXML(top);
    {
        QFile file(package.toLocalFile() + "/" + SVDocument::plistFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list);
    }
    // Gives name, size and time of change for what lies directly in the package. Folders are
    // listed but not entered: a file added to one shows through the folder's own time, while a
    // file rewritten in place inside one does not show.
    const auto packageFiles = [this] {
        QStringList files;
        for (const QFileInfo &info :
             QDir(package.toLocalFile()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            files << info.fileName() + u' ' + QString::number(info.size()) + u' ' +
                         info.lastModified().toString(Qt::ISODateWithMs);
        return files;
    };
    const QStringList before = packageFiles();

    // Half of what the slides are reckoned to need: room for 1500 of the 3000. The count is
    // widened to qint64 before the product, and as a constexpr it can be read in the lambda
    // without a capture.
    SVDocumentWeight::setMemoryFigure([] { return qint64(slides) * SVDocumentWeight::bytesPerSlide / 2; });
    try {
        keep(SVMacDocument::open(package, SVDocumentFileUTI));
        ADD_FAILURE() << "a show of twice the free memory opened";
    } catch (const SVDocumentException &refused) {
        EXPECT_EQ(refused.error(), SVDocumentError::tooLargeForMemory);
        EXPECT_TRUE(refused.detail().contains(QStringLiteral("MB are free"))) << refused.detail().toStdString();
    }
    settle();
    EXPECT_EQ(packageFiles(), before) << "the refused show's package changed";
    EXPECT_EQ(storedList(), list);

    SVDocumentWeight::setMemoryFigure([] { return qint64(slides) * SVDocumentWeight::bytesPerSlide * 2; });
    const auto opened = keep(SVMacDocument::open(package, SVDocumentFileUTI));
    settle(opened.get());
    ASSERT_EQ(opened->slideObjects().size(), size_t(slides));
    const auto &slide = opened->slideObjects().back();
    const auto made = [&slide] {
        return std::count_if(slide->effectSlots().begin(), slide->effectSlots().end(),
                             [](const auto &effect) { return effect != nullptr; });
    };
    qsizetype offered = 0;
    for (const SVEffectKindRow &row : SVEffectKindRow::all())
        offered += row.isOfferedBy(SVEffectHolder::slide);
    // This has to come before effectBlur(), since that call fills a slot. If a slide offers four
    // kinds, the count is 4 here and 5 at the end: asking for one kind makes that one and no
    // other.
    EXPECT_EQ(made(), offered) << "a slide read holds effects it never stores";
    const auto blur = slide->effectBlur();
    ASSERT_TRUE(blur) << "a kind asked for is made";
    EXPECT_EQ(blur->document(), opened);
    EXPECT_EQ(blur->parent(), slide);
    EXPECT_EQ(made(), offered + 1);
}

TEST_F(LargeShowTest, aSavedShowIsStoredWithoutIndentAndReadsAsTheIndentedFormByUsAndLibplist)
{
    const auto show = showOf(3);
    // One locked layer among unlocked ones.
    show->slideObjects()[1]->visualObjects()[1]->setLocked(true);
    ASSERT_TRUE(saveAndWait(*show, package, SVMacDocument::SaveOperation::saveAs).written);
    settle(show.get());
    const QByteArray stored = storedList();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("\n\t"));
    EXPECT_TRUE(stored.contains("\n<key>slides</key>\n<array>\n<dict>\n<key>className</key>\n"));

    // The other reader finds the same tree: its indented rewrite is ours.
    const QByteArray rewritten = testsupport::libraryPlistRewrite(stored);
    ASSERT_FALSE(rewritten.isEmpty());
    EXPECT_EQ(rewritten, PropertyList::writeXML(PropertyList::read(stored)));

    // Every model object holds its "version" and "locked", at their defaults too.
    int objects = 0;
    int lockedStored = 0;
    // A std::function rather than auto, because the lambda calls itself by name through the
    // reference capture. Arrays and dictionaries are entered to any depth, and other values end
    // the descent.
    const std::function<void(const platform::PlistValue &)> walk = [&](const platform::PlistValue &value) {
        if (const platform::PlistArray *array = value.arrayIf())
            for (const platform::PlistValue &element : *array)
                walk(element);
        const platform::PlistDictionary *dictionary = value.dictionaryIf();
        if (!dictionary)
            return;
        // A dictionary with a uuid is taken for a model object; one without is walked through but
        // not checked itself.
        if (dictionary->contains(QStringLiteral("uuid"))) {
            ++objects;
            const platform::PlistValue *version = dictionary->find(QStringLiteral("version"));
            const platform::PlistValue *locked = dictionary->find(QStringLiteral("locked"));
            EXPECT_TRUE(version && *version == platform::PlistValue(SVModelObject::modelVersion))
                << dictionary->value(QStringLiteral("className")).toString().toStdString();
            EXPECT_TRUE(locked && locked->type() == platform::PlistValue::Type::boolean)
                << dictionary->value(QStringLiteral("className")).toString().toStdString();
            lockedStored += locked && locked->toBool();
        }
        for (const auto &[key, element] : *dictionary)
            walk(element);
    };
    walk(PropertyList::read(stored));
    // Guards against a walk that finds few objects or none and so checks little. The single locked
    // object is the title on the second slide, locked above before the save.
    EXPECT_GT(objects, 100);
    EXPECT_EQ(lockedStored, 1);

    // Returns nothing because ASSERT_EQ needs a void function; when it fails it leaves the lambda,
    // not the test. The same checks run on the package as saved and on the older form of it.
    const auto checkOpened = [&show](const SVMacDocument &opened) {
        ASSERT_EQ(opened.slideObjects().size(), 3u);
        for (size_t index = 0; index < 3; ++index) {
            const auto &slide = opened.slideObjects()[index];
            EXPECT_EQ(slide->uuid(), show->slideObjects()[index]->uuid());
            EXPECT_FALSE(slide->locked());
            EXPECT_EQ(slide->version(), SVModelObject::modelVersion);
            for (size_t layer = 0; layer < 3; ++layer) {
                EXPECT_EQ(slide->visualObjects()[layer]->locked(), index == 1 && layer == 1) << index << " " << layer;
                EXPECT_EQ(slide->visualObjects()[layer]->version(), SVModelObject::modelVersion);
            }
        }
    };
    const auto opened = keep(SVMacDocument::open(package, SVDocumentFileUTI));
    settle(opened.get());
    checkOpened(*opened);

    // Files of ours that left out an unlocked object's "locked" and a current "version" open the same.
    const std::function<platform::PlistValue(const platform::PlistValue &)> older =
        [&](const platform::PlistValue &value) -> platform::PlistValue {
        if (const platform::PlistArray *array = value.arrayIf()) {
            platform::PlistArray elements;
            for (const platform::PlistValue &element : *array)
                elements.push_back(older(element));
            return elements;
        }
        const platform::PlistDictionary *dictionary = value.dictionaryIf();
        if (!dictionary)
            return value;
        platform::PlistDictionary entries;
        for (const auto &[key, element] : *dictionary) {
            // Both conditions matter: an entry is dropped just from a dictionary with a uuid, and
            // just at its default. The title's locked = true therefore stays, while locked = false
            // and a version equal to modelVersion go, and checkOpened can expect the same locks as
            // before.
            const bool atDefault =
                (key == QStringLiteral("version") && element == platform::PlistValue(SVModelObject::modelVersion)) ||
                (key == QStringLiteral("locked") && element == platform::PlistValue(false));
            if (!(dictionary->contains(QStringLiteral("uuid")) && atDefault))
                entries.insert(key, older(element));
        }
        return entries;
    };
    const QByteArray olderList =
        platform::PlistXmlWriter::write(older(PropertyList::read(stored)), platform::XmlIndent::none);
    // If the entries were still there, the opening below would repeat the first one and test
    // nothing new.
    ASSERT_FALSE(olderList.contains("<key>version</key>"));
    {
        QFile file(package.toLocalFile() + "/" + SVDocument::plistFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(olderList), olderList.size());
    }
    const auto openedOlder = keep(SVMacDocument::open(package, SVDocumentFileUTI));
    settle(openedOlder.get());
    checkOpened(*openedOlder);
}

TEST_F(LargeShowTest, aSaveTheReaderWouldRefuseSaysSoAndTheFileThatWasThereStillOpens)
{
    const auto show = showOf(1);
    // Caps that follow no bytes, twice what one slide takes: a show of ten outgrows them.
    const qint64 oneSlide = valueCount(PropertyList::read(show->encodeToPropertyListData()));
    // 1 << 30 bytes is far above what ten slides take, so the value count is the limit that
    // refuses the save.
    SVDocument::setPropertyListLimits(PropertyList::Limits{512, 2 * oneSlide, 1 << 30});
    ASSERT_TRUE(saveAndWait(*show, package, SVMacDocument::SaveOperation::saveAs).written);
    settle(show.get());
    const QByteArray before = storedList();

    show->setSlideObjects(travelSlides(10));
    show->attachModelAfterReading();
    const SVMacDocument::SaveResult refused = saveAndWait(*show, package, SVMacDocument::SaveOperation::save);
    settle(show.get());
    EXPECT_FALSE(refused.written);
    // Rethrowing a null exception_ptr is undefined, so the test stops here if the refusal carries
    // no error.
    ASSERT_TRUE(refused.error);
    try {
        std::rethrow_exception(refused.error);
    } catch (const platform::CodingError &error) {
        EXPECT_EQ(error.kind(), platform::CodingError::Kind::invalidValue);
        EXPECT_TRUE(error.message().contains("would not read back")) << error.message().toStdString();
    } catch (...) {
        ADD_FAILURE() << "the save failed with another error";
    }
    EXPECT_EQ(storedList(), before);
    // Opened with the lowered caps still set, so the old file is shown to pass the very limits
    // that refused the new one.
    const auto opened = keep(SVMacDocument::open(package, SVDocumentFileUTI));
    settle(opened.get());
    EXPECT_EQ(opened->slideObjects().size(), 1u);
}

TEST_F(LargeShowTest, openingAShowPostsOneCreditsNotificationForAllItsLayers)
{
    const auto show = showOf(6);
    ASSERT_TRUE(saveAndWait(*show, package, SVMacDocument::SaveOperation::saveAs).written);
    settle(show.get());
    int posted = 0;
    // Added after the save has settled, so that posts made while building and saving the show are
    // not counted. Opening then reads 6 × 3 = 18 layers and must post once, not 18 times; the
    // count is read after settling so that a late post is included.
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QString(SVVisualObject::updateCreditsNotification), nullptr, [&posted](const auto &) { ++posted; });
    const auto opened = keep(SVMacDocument::open(package, SVDocumentFileUTI));
    settle(opened.get());
    ASSERT_EQ(opened->slideObjects().size(), 6u);
    EXPECT_EQ(posted, 1);
}

// The first save of a show after it was opened finds every layer's thumbnail on file and none in memory: it
// keeps the files in the package as they are and reads none of them, as a later save does not either.
TEST_F(LargeShowTest, aShowSavedAgainAfterOpeningKeepsItsThumbnailsOnFileUnread)
{
    const auto show = showOf(4);
    ASSERT_TRUE(saveAndWait(*show, package, SVMacDocument::SaveOperation::saveAs).written);
    settle(show.get());
    const auto thumbnailsInPackage = [this] {
        return QDir(package.toLocalFile() + QStringLiteral("/Cache"))
            .entryList({QString(SVVisualObject::thumbnailFilePrefix) + QStringLiteral("*")}, QDir::Files, QDir::Name);
    };
    // Uses EXPECT_TRUE and not ASSERT_TRUE, as the lambda returns the document and a fatal
    // assertion needs a void function. The document is handed back so that the caller can look at
    // its layers after the save.
    const auto saveOpened = [this] {
        const auto opened = keep(SVMacDocument::open(package, SVDocumentFileUTI));
        settle(opened.get());
        opened->setAllowSaving(true);
        EXPECT_TRUE(saveAndWait(*opened, package, SVMacDocument::SaveOperation::save).written);
        settle(opened.get());
        return opened;
    };
    // Built without a working folder, the show's package lacks its thumbnails until a save after opening.
    saveOpened();
    const QStringList made = thumbnailsInPackage();
    // With no thumbnails on file, the comparison at the end would hold for two empty lists.
    ASSERT_FALSE(made.isEmpty());

    // The second opening is the one under test: its save finds the thumbnails the first one wrote,
    // and a layer with its image loaded would mean that the files had not been left unread.
    const auto opened = saveOpened();
    for (const auto &slide : opened->slideObjects()) {
        for (const auto &layer : slide->visualObjects())
            EXPECT_FALSE(layer->isThumbnailImageLoaded()) << layer->instanceClassName().toStdString();
    }
    EXPECT_EQ(thumbnailsInPackage(), made);
}

} // namespace large_show_tests
