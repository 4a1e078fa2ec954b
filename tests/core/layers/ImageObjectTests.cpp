/*
 * Tests an image layer: its deflicker settings, the size and orientation it learns from its file,
 * its thumbnails, and how it is stored. Size and orientation are facts loaded asynchronously from
 * the working file; they can be discarded, waited for, or set directly. A layer is saved by three
 * roads, structured tree, plist and keyed archive, and the helpers here write each form, damage it
 * and read it again. The roads differ on purpose in their defaults and in how strictly they treat
 * bad values, so the tests check them side by side.
 */
#include "LayerTestSupport.h"

#include "platform/media/MediaFixtures.h"
#include "platform/media/PdfFixture.h"
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;
using ImageValues = SVImageObject::ImageValues;
using Mode = SVImageObject::DeflickerMode;

namespace {

// Just the URL is filled in; the other two values of the reference stay empty.
std::shared_ptr<SVMediaFileRef> workingRef(const QString &path)
{
    return SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(path), {}, {}});
}

PlistDictionary structuredTree(const SVImageObject &image)
{
    return platform::StructuredEncoder::encodeToValue(image).toDictionary();
}

// The document reaches the decoded layer through the decoder's user info. Without one the layer is
// read unattached and requests no load from its file.
std::shared_ptr<SVImageObject> fromStructured(const PlistDictionary &tree,
                                              const std::shared_ptr<SVDocument> &document = nullptr)
{
    return platform::StructuredDecoder(PlistValue(tree),
                                       SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, document))
        .decode<std::shared_ptr<SVImageObject>>();
}

PlistValue archiveOf(const std::shared_ptr<SVImageObject> &image)
{
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(image));
    return archiver.finishEncoding();
}

// The result is null if the root turns out to be an object of another class, because of the
// dynamic cast.
std::shared_ptr<SVImageObject> fromArchive(const PlistValue &archive)
{
    platform::KeyedUnarchiver coder(archive, {QStringLiteral("SVImageObject")});
    return std::dynamic_pointer_cast<SVImageObject>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
}

// The archive with `change` applied to the archived object that holds "deflickerMode".
PlistValue withImageEntries(const PlistValue &archive, const std::function<void(PlistDictionary &)> &change)
{
    PlistDictionary top = archive.toDictionary();
    // A keyed archive keeps its objects in one flat list, so the layer is found by a key it is
    // known to write and not by its position. The archive must have come from archiveOf or hold
    // the same list.
    PlistArray objects = top.find(QStringLiteral("$objects"))->toArray();
    for (PlistValue &object : objects) {
        if (const PlistDictionary *fields = object.dictionaryIf();
            fields && fields->contains(QStringLiteral("deflickerMode"))) {
            // The fields can be looked at but not changed in place, so a copy is changed and put
            // back in the same slot. References between archived objects go by position, which
            // therefore must not shift.
            PlistDictionary changed = *fields;
            change(changed);
            object = PlistValue(std::move(changed));
        }
    }
    top.insert(QStringLiteral("$objects"), PlistValue(std::move(objects)));
    return PlistValue(std::move(top));
}

// Gives each test a temporary folder and a document that works in it, with helpers that write
// small pictures there and build layers on them.
class ImageObjectTest : public ::testing::Test {
protected:
    void SetUp() override { SVImageObject::registerArchiveClass(); }

    // The orientation is the number written into the picture's metadata; the pixels are stored as
    // width by height whatever it says.
    QString jpeg(const QString &name, int width, int height, int orientation = 0) const
    {
        const QString path = QDir(folder).filePath(name);
        mediafixtures::writeFile(path, mediafixtures::jpegWithOrientation(width, height, orientation));
        return path;
    }

    QString png(const QString &name, int width, int height) const
    {
        const QString path = QDir(folder).filePath(name);
        QImage image(width, height, QImage::Format_ARGB32);
        // Half transparent on purpose: the thumbnail test reads the alpha of 128 back to show that
        // transparency survives scaling.
        image.fill(QColor(10, 200, 30, 128));
        image.save(path, "PNG");
        return path;
    }

    // The layer gets the document before the file, so the reference is set on a layer that already
    // knows its working directory.
    std::shared_ptr<SVImageObject> layerWith(const QString &path) const
    {
        const auto image = SVModelObject::make<SVImageObject>(document, nullptr);
        image->setWorkingFileRef(workingRef(path));
        return image;
    }

    // Members are initialised in the order they are declared, so the folder has to stand before
    // the document that is given it.
    QString folder = testsupport::temporaryFolder();
    std::shared_ptr<SVDocument> document = documentWorkingIn(folder);
};

TEST_F(ImageObjectTest, NewLayerStartsAutomaticWithFullBlur)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    EXPECT_EQ(image->deflickerMode(), static_cast<qint64>(Mode::automatic));
    EXPECT_DOUBLE_EQ(image->deflickerBlur(), 1.0);
    EXPECT_FALSE(image->imageValues());
    EXPECT_FALSE(image->imagePOI());
    EXPECT_TRUE(image->allowSmartGroup());
    EXPECT_EQ(image->legacyClassName(), QStringLiteral("SVImageItem"));
}

TEST_F(ImageObjectTest, KeysHaveOnlyTheirStringForms)
{
    const QStringList names{"imageWidth", "imageHeight",   "imageOrientation",
                            "imagePOI",   "deflickerMode", "deflickerBlur"};
    // The position in the list must equal the value of the key, so the names follow the order of
    // the enumeration. Adding a key in the middle means adding its name at the same place.
    for (qsizetype index = 0; index < names.size(); ++index) {
        const std::optional<SVImageObject::Key> key = SVImageObject::keyFromString(names[index]);
        ASSERT_TRUE(key) << names[index].toStdString();
        EXPECT_EQ(static_cast<qsizetype>(*key), index);
        EXPECT_EQ(toString(*key), names[index]);
    }
    // Neither a raw number nor a different letter case is accepted as a key.
    EXPECT_FALSE(SVImageObject::keyFromString(QStringLiteral("0")));
    EXPECT_FALSE(SVImageObject::keyFromString(QStringLiteral("imagewidth")));
}

TEST_F(ImageObjectTest, ModeOutsideTheCasesOrUnchangedRegistersNothing)
{
    auto undo = std::make_shared<platform::UndoManager>();
    document->setUndoManager(undo);
    const auto image = SVModelObject::make<SVImageObject>(document, nullptr);
    // 3 and -1 lie outside the modes and 2 is the current one. None of them may leave an undo
    // step, or the user would undo something that never changed.
    for (const qint64 raw : {qint64(3), qint64(-1), qint64(2)}) {
        image->setDeflickerMode(raw);
        EXPECT_EQ(image->deflickerMode(), 2) << raw;
    }
    EXPECT_FALSE(undo->canUndo());

    image->setLocked(true);
    // The actions are cleared after locking, so that a step found later could come from the mode
    // change alone.
    undo->removeAllActions();
    image->setDeflickerMode(0);
    EXPECT_EQ(image->deflickerMode(), 2);
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(ImageObjectTest, ModeChangeUndoesAndRedoes)
{
    auto undo = std::make_shared<platform::UndoManager>();
    document->setUndoManager(undo);
    const auto image = SVModelObject::make<SVImageObject>(document, nullptr);
    image->setDeflickerMode(1);
    ASSERT_EQ(image->deflickerMode(), 1);
    // Undoing applies the old mode through the same undo manager, which is what makes the redo
    // below possible.
    undo->undo();
    EXPECT_EQ(image->deflickerMode(), 2);
    undo->redo();
    EXPECT_EQ(image->deflickerMode(), 1);

    image->setDeflickerBlur(0.3);
    // One undo takes back the blur, the latest change, and brings it to the initial 1.0.
    undo->undo();
    EXPECT_DOUBLE_EQ(image->deflickerBlur(), 1.0);
}

TEST_F(ImageObjectTest, EffectiveBlurAndMipmapsFollowTheMode)
{
    struct Row {
        Mode mode;
        double effective;
        bool lowpass;
        std::pair<bool, double> still;
        std::pair<bool, double> animated;
    };
    // Manual mode uses the stored 0.4, automatic mode answers 1.0 whatever is stored, and off
    // answers 0.0. The last two columns are what mipmapParams gives for false and for true;
    // automatic is the one mode where they differ, turning mipmaps on for true alone.
    const Row rows[] = {
        {Mode::off, 0.0, false, {false, 0.0}, {false, 0.0}},
        {Mode::manual, 0.4, true, {true, 0.4}, {true, 0.4}},
        {Mode::automatic, 1.0, false, {false, 1.0}, {true, 1.0}},
    };
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // The stored blur is set once and must outlast the mode changes: the manual row reads 0.4
    // after the layer has been switched off.
    image->setDeflickerBlur(0.4);
    for (const Row &row : rows) {
        image->setDeflickerMode(static_cast<qint64>(row.mode));
        EXPECT_DOUBLE_EQ(image->effectiveDeflickerBlur(), row.effective);
        EXPECT_EQ(image->deflickerLowpassEnabled(), row.lowpass);
        EXPECT_EQ(image->deflickerValues().mipmapParams(false), row.still);
        EXPECT_EQ(image->deflickerValues().mipmapParams(true), row.animated);
    }
    // The loop ends in automatic mode, where the effective blur reads 1.0 whatever is stored. The
    // write still lands in the stored blur, ready for manual mode.
    image->setEffectiveDeflickerBlur(0.7);
    EXPECT_DOUBLE_EQ(image->deflickerBlur(), 0.7);
}

TEST_F(ImageObjectTest, PhotoReportsItsSizeAndOrientation)
{
    const auto image = layerWith(jpeg("turned.jpg", 40, 20, 6));
    // Orientation 6 means a quarter turn, yet the size is the stored 40 by 20 and not the upright
    // 20 by 40. Whoever shows the picture has to combine the two facts.
    EXPECT_EQ(image->size(), QSizeF(40, 20));
    EXPECT_EQ(image->orientation(), 6);
    EXPECT_EQ(image->imageValues(), (ImageValues{QSizeF(40, 20), 6}));

    // After a discard the facts read as unknown; the old values are not kept as a stand-by.
    image->discardAsyncValues();
    EXPECT_FALSE(image->imageValues());
}

TEST_F(ImageObjectTest, PDFIsSizedAndDrawnFromItsFirstPage)
{
    const QString path = QDir(folder).filePath("page.pdf");
    mediafixtures::writePdf(path, QSizeF(200, 100), 2);
    const auto page = layerWith(path);
    // A page of 200 by 100 is reported at three times its size, 600 by 300, with a small tolerance
    // because page sizes are not whole pixels.
    EXPECT_NEAR(page->size().width(), 600.0, 0.05);
    EXPECT_NEAR(page->size().height(), 300.0, 0.05);
    EXPECT_EQ(page->orientation(), 0);

    const std::optional<QImage> thumbnail = page->createThumbnail();
    ASSERT_TRUE(thumbnail);
    // The page keeps its 2:1 shape with a long side of 500, which is larger than the 256 that
    // photo thumbnails are held to.
    EXPECT_EQ(thumbnail->size(), QSize(500, 250));
    EXPECT_EQ(thumbnail->format(), QImage::Format_RGBA8888_Premultiplied);
    // A bright centre shows that the page was drawn on a light ground; an unpainted, transparent
    // image would read 0 here.
    EXPECT_GT(thumbnail->pixelColor(250, 125).red(), 240);
}

TEST_F(ImageObjectTest, UnreadableFileLeavesTheFactsUnknown)
{
    const QString path = QDir(folder).filePath("broken.png");
    // The eight signature bytes of a PNG are followed by eleven bytes of text, 19 in all, so the
    // file starts like a picture but cannot be decoded.
    mediafixtures::writeFile(path, QByteArray("\x89PNG\r\n\x1a\n not really", 19));
    const auto broken = layerWith(path);
    // size() and orientation() answer zero for unknown facts, while imageValues() stays empty.
    // Code that must tell an unknown size from a real one has to ask the latter.
    EXPECT_EQ(broken->size(), QSizeF(0, 0));
    EXPECT_EQ(broken->orientation(), 0);
    EXPECT_FALSE(broken->imageValues());

    const auto missing = layerWith(QDir(folder).filePath("gone.jpg"));
    EXPECT_EQ(missing->size(), QSizeF(0, 0));

    const QString emptyPDF = QDir(folder).filePath("empty.pdf");
    // This has the header and the end marker of a PDF but no page, so there is nothing to measure
    // or draw.
    mediafixtures::writeFile(emptyPDF, QByteArray("%PDF-1.4\n%%EOF\n"));
    const auto unreadablePage = layerWith(emptyPDF);
    EXPECT_EQ(unreadablePage->size(), QSizeF(0, 0));
    EXPECT_FALSE(unreadablePage->imageValues());
    EXPECT_FALSE(unreadablePage->createThumbnail());
}

// Loads write the facts on a background thread while other threads read them.
TEST_F(ImageObjectTest, FactsReadFromManyThreadsWhileLoadsRun)
{
    const auto image = layerWith(jpeg("shared.jpg", 24, 12, 3));
    std::vector<std::thread> readers;
    std::atomic<int> wrong = 0;
    for (int thread = 0; thread < 4; ++thread) {
        readers.emplace_back([&image, &wrong] {
            for (int round = 0; round < 50; ++round) {
                // Each of the four readers throws the facts away in every tenth round, which is 20
                // discards in all, so that loading and reading keep overlapping.
                if (round % 10 == 0)
                    image->discardAsyncValues();
                const QSizeF size = image->size();
                // A reader may see the full size or, while the facts are unknown, zero. A mixture
                // such as 24 by 0 would mean that it caught a half written value.
                if (size != QSizeF(24, 12) && size != QSizeF(0, 0))
                    ++wrong;
            }
        });
    }
    for (std::thread &reader : readers)
        reader.join();
    // The last discard may have left a load under way, so the final facts are checked after
    // waiting for it.
    image->waitForAsyncValues();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(image->orientation(), 3);
}

TEST_F(ImageObjectTest, TransparencyDependsOnTheFileType)
{
    const QString pdf = QDir(folder).filePath("page.pdf");
    mediafixtures::writeFile(pdf, QByteArray("%PDF-1.4\n%%EOF\n"));
    // The answer depends on the kind of file: the PDF here has no page at all and still counts as
    // able to be transparent. The file has to exist, though, as the missing PNG shows in spite of
    // its name.
    EXPECT_FALSE(layerWith(jpeg("photo.jpg", 8, 8))->allowTransparency());
    EXPECT_TRUE(layerWith(png("cut.png", 8, 8))->allowTransparency());
    EXPECT_TRUE(layerWith(pdf)->allowTransparency());
    EXPECT_FALSE(layerWith(QDir(folder).filePath("missing.png"))->allowTransparency());
    EXPECT_FALSE(SVModelObject::make<SVImageObject>(nullptr, nullptr)->allowTransparency());
}

TEST_F(ImageObjectTest, ThumbnailIsSmallAndUpright)
{
    const auto turned = layerWith(jpeg("big-turned.jpg", 1200, 600, 6));
    const std::optional<QImage> thumbnail = turned->createThumbnail();
    ASSERT_TRUE(thumbnail);
    // Turned upright, 1200 by 600 becomes 600 by 1200, and scaling the long side to 256 gives 128
    // by 256.
    EXPECT_EQ(thumbnail->size(), QSize(128, 256));
    EXPECT_EQ(thumbnail->format(), QImage::Format_RGBA8888_Premultiplied);

    const std::optional<QImage> small = layerWith(png("small.png", 30, 10))->createThumbnail();
    ASSERT_TRUE(small);
    // A picture that already fits is not enlarged.
    EXPECT_EQ(small->size(), QSize(30, 10));
    EXPECT_EQ(small->pixelColor(0, 0).alpha(), 128);

    EXPECT_FALSE(layerWith(QDir(folder).filePath("absent.jpg"))->createThumbnail());
    EXPECT_FALSE(SVModelObject::make<SVImageObject>(nullptr, nullptr)->createThumbnail());
}

TEST_F(ImageObjectTest, EveryRoadKeepsItsKeys)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // The size has fractions so that the roads can be told apart: the first two keep 640.5 by
    // 480.25 and the archive gives 640 by 480.
    image->setImageValues(ImageValues{QSizeF(640.5, 480.25), 8});
    image->setDeflickerMode(1);
    image->setDeflickerBlur(0.25);
    image->setImagePOI(QPointF(0.25, 0.75));

    const PlistDictionary tree = structuredTree(*image);
    const auto structured = fromStructured(tree);
    ASSERT_TRUE(structured);
    EXPECT_EQ(structured->imageValues(), (ImageValues{QSizeF(640.5, 480.25), 8}));
    EXPECT_EQ(structured->imagePOI(), QPointF(0.25, 0.75));
    EXPECT_EQ(structured->deflickerMode(), 1);
    EXPECT_DOUBLE_EQ(structured->deflickerBlur(), 0.25);
    // The structured tree holds the point as a plain array of two numbers.
    EXPECT_EQ(tree.find(QStringLiteral("imagePOI"))->toArray().size(), 2u);

    const PlistDictionary plist = image->plist();
    // The plist road leaves the point of interest out even when it is set, so a layer read from it
    // comes back without one.
    EXPECT_FALSE(plist.contains(QStringLiteral("imagePOI")));
    const auto listed = SVModelObject::make<SVImageObject>(plist, nullptr, nullptr);
    EXPECT_EQ(listed->imageValues(), (ImageValues{QSizeF(640.5, 480.25), 8}));
    EXPECT_FALSE(listed->imagePOI());
    EXPECT_EQ(listed->deflickerMode(), 1);
    EXPECT_DOUBLE_EQ(listed->deflickerBlur(), 0.25);

    // The archive reads width and height as whole numbers.
    const auto archived = fromArchive(archiveOf(image));
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->imageValues(), (ImageValues{QSizeF(640, 480), 8}));
    EXPECT_EQ(archived->imagePOI(), QPointF(0.25, 0.75));
    EXPECT_EQ(archived->deflickerMode(), 1);
    EXPECT_DOUBLE_EQ(archived->deflickerBlur(), 0.25);
}

TEST_F(ImageObjectTest, UnknownFactsAreWrittenOnNoRoad)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    const PlistDictionary tree = structuredTree(*image);
    const PlistDictionary plist = image->plist();
    // Unknown facts are left out, not written as zero, so a reader can tell them from real values
    // and load them. The deflicker keys are written even when they hold the defaults.
    for (const char *key : {"imageWidth", "imageHeight", "imageOrientation", "imagePOI"}) {
        EXPECT_FALSE(tree.contains(QLatin1String(key))) << key;
        EXPECT_FALSE(plist.contains(QLatin1String(key))) << key;
    }
    EXPECT_TRUE(tree.contains(QStringLiteral("deflickerMode")));
    EXPECT_TRUE(plist.contains(QStringLiteral("deflickerBlur")));
}

TEST_F(ImageObjectTest, MissingBlurReadsZeroOnTheStructuredRoadAndOneOnTheOthers)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    PlistDictionary tree = structuredTree(*image);
    // The missing key reads as 0.0 here and as 1.0 on the other two roads. Giving all three a
    // common default would change how stored layers without the key look.
    tree.remove(QStringLiteral("deflickerBlur"));
    EXPECT_DOUBLE_EQ(fromStructured(tree)->deflickerBlur(), 0.0);

    PlistDictionary plist = image->plist();
    plist.remove(QStringLiteral("deflickerBlur"));
    EXPECT_DOUBLE_EQ(SVModelObject::make<SVImageObject>(plist, nullptr, nullptr)->deflickerBlur(), 1.0);

    const PlistValue archive = withImageEntries(
        archiveOf(image), [](PlistDictionary &fields) { fields.remove(QStringLiteral("deflickerBlur")); });
    EXPECT_DOUBLE_EQ(fromArchive(archive)->deflickerBlur(), 1.0);
}

TEST_F(ImageObjectTest, StoredModeOutsideTheCasesGivesTheClassDefault)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    image->setDeflickerMode(0);
    PlistDictionary tree = structuredTree(*image);
    tree.insert(QStringLiteral("deflickerMode"), PlistValue(qint64(5)));
    EXPECT_EQ(fromStructured(tree)->deflickerMode(), 2);

    PlistDictionary plist = image->plist();
    // The fallback is the default mode and not the nearest one: clamping would turn -1 into 0,
    // while the layer reads 2.
    plist.insert(QStringLiteral("deflickerMode"), PlistValue(qint64(-1)));
    EXPECT_EQ(SVModelObject::make<SVImageObject>(plist, nullptr, nullptr)->deflickerMode(), 2);

    const PlistValue archive = withImageEntries(archiveOf(image), [](PlistDictionary &fields) {
        fields.insert(QStringLiteral("deflickerMode"), PlistValue(qint64(7)));
    });
    EXPECT_EQ(fromArchive(archive)->deflickerMode(), 2);
}

TEST_F(ImageObjectTest, PartialFactsAreLoadedFromTheFileOfTheReadingDocument)
{
    const auto stored = layerWith(jpeg("stored.jpg", 16, 8, 6));
    // These facts differ from the file's own 16 by 8 and orientation 6, so the values found after
    // reading tell whether they came from storage or from the file.
    stored->setImageValues(ImageValues{QSizeF(99, 99), 1});
    PlistDictionary tree = structuredTree(*stored);
    // Removing one fact makes the whole set incomplete, and the layer then loads all of it again
    // instead of mixing the stored width with a loaded orientation.
    tree.remove(QStringLiteral("imageOrientation"));

    const auto unattached = fromStructured(tree);
    ASSERT_TRUE(unattached);
    // Without a document no load is requested, and the facts stay unknown.
    EXPECT_EQ(unattached->asyncValuesRequestCount(), 0);

    const auto read = fromStructured(tree, document);
    ASSERT_TRUE(read);
    // The slide's reader takes the layer in.
    read->setParent(SVModelObject::make<SVSlideObject>(document));
    // By the time the layer belongs to a slide, one load has been requested, not one for decoding
    // and another for the new parent.
    EXPECT_EQ(read->asyncValuesRequestCount(), 1);
    read->waitForAsyncValues();
    EXPECT_EQ(read->imageValues(), (ImageValues{QSizeF(16, 8), 6}));

    PlistDictionary plist = stored->plist();
    plist.remove(QStringLiteral("imageWidth"));
    const auto listed = SVModelObject::make<SVImageObject>(plist, document, nullptr);
    // The plist constructor is given the document directly, so the load is requested without the
    // layer being put into a slide.
    EXPECT_EQ(listed->asyncValuesRequestCount(), 1);
    listed->waitForAsyncValues();
    EXPECT_EQ(listed->imageValues(), (ImageValues{QSizeF(16, 8), 6}));
}

TEST_F(ImageObjectTest, MistypedValuesFailOnlyTheStructuredRoad)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    image->setImageValues(ImageValues{QSizeF(10, 20), 1});
    // The tree is built afresh for each key, so each error comes from one wrong value alone.
    for (const char *key : {"imageWidth", "deflickerMode", "deflickerBlur", "imagePOI"}) {
        PlistDictionary tree = structuredTree(*image);
        tree.insert(QLatin1String(key), PlistValue(QStringLiteral("text")));
        EXPECT_THROW(fromStructured(tree), platform::CodingError) << key;
    }
    PlistDictionary shortPoint = structuredTree(*image);
    // A point needs two numbers; an array with one is as wrong as text.
    shortPoint.insert(QStringLiteral("imagePOI"), PlistValue(PlistArray{PlistValue(0.5)}));
    EXPECT_THROW(fromStructured(shortPoint), platform::CodingError);

    PlistDictionary plist = image->plist();
    plist.insert(QStringLiteral("imageWidth"), PlistValue(QStringLiteral("wide")));
    plist.insert(QStringLiteral("deflickerBlur"), PlistValue(QStringLiteral("soft")));
    const auto listed = SVModelObject::make<SVImageObject>(plist, nullptr, nullptr);
    // One unreadable number leaves all the facts unknown, although the height and orientation in
    // the same plist are good. The blur falls back to its default on its own.
    EXPECT_FALSE(listed->imageValues());
    EXPECT_DOUBLE_EQ(listed->deflickerBlur(), 1.0);

    const PlistValue archive = withImageEntries(archiveOf(image), [](PlistDictionary &fields) {
        // Wrong types in the archive do not stop it from being read; the point of interest is
        // simply absent afterwards.
        fields.insert(QStringLiteral("imageHeight"), PlistValue(true));
        fields.insert(QStringLiteral("imagePOI"), PlistValue(qint64(4)));
    });
    const auto archived = fromArchive(archive);
    ASSERT_TRUE(archived);
    EXPECT_FALSE(archived->imagePOI());
}

TEST_F(ImageObjectTest, NewWorkingFileAnnouncesTheCredits)
{
    const auto image = layerWith(jpeg("first.jpg", 8, 8));
    int posts = 0;
    const platform::NotificationCenter::Token token = platform::NotificationCenter::defaultCenter().addObserver(
        QString(SVVisualObject::updateCreditsNotification), nullptr,
        [&posts](const platform::Notification &) { ++posts; });
    image->setWorkingFileRef(workingRef(jpeg("second.jpg", 8, 8)));
    // Notices may still be waiting in the main queue, so it is emptied before they are counted.
    testsupport::drainMainQueue();
    EXPECT_EQ(posts, 1);
}

TEST_F(ImageObjectTest, PointOfInterestWriteAnnouncesTheChange)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // Locking does not hold this write back, unlike a change of the deflicker mode, and the
    // observer is told of it once.
    image->setLocked(true);
    int notices = 0;
    const platform::Cancellable token = image->objectWillChange().sink([&notices] { ++notices; });
    image->setImagePOI(QPointF(0.1, 0.2));
    EXPECT_EQ(image->imagePOI(), QPointF(0.1, 0.2));
    EXPECT_EQ(notices, 1);
}

} // namespace
