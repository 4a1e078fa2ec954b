/*
 * Exercises the text layer from outside: its width and text setters, its stored forms, its
 * handling of fonts that are not installed, and the bitmap it draws and saves as a PNG. A fixture
 * gives each test a temporary folder and a document with an undo manager, and attachedText() hands
 * out layers tied to that document. Drawing and saving are partly asynchronous, so the tests spin
 * the main thread until a reference, a scale or the document's file group shows that work has
 * finished. TearDown() does the same for whatever is still running.
 */
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVTextObject.h"
#include "model/SVTransform.h"
#include "text/SVAttributedStringArchive.h"
#include "text/SVRTFCodec.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <future>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace text_object_tests {

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Two calls with the same arguments give equal strings, which the comparisons below rely on. The
// family is a parameter so that a test can name a font that is not installed.
SVAttributedString title(const QString &text, const QString &family = QStringLiteral("DejaVu Sans"))
{
    SVTextAttributes attributes;
    attributes.font = SVTextFont{family, 48.0, true, false};
    attributes.foregroundColor = QColor(Qt::white);
    return SVAttributedString(text, attributes);
}

// The purpose travels in the coding user info and decides which keys the layer writes: fileIO adds
// the RTF and the cached fill colour, deepCopy leaves both out.
PlistDictionary structuredTree(const SVTextObject &text, SVModelObject::CodingPurpose purpose)
{
    return platform::StructuredEncoder::encodeToValue(text, SVModelObject::codingUserInfo(purpose)).toDictionary();
}

std::shared_ptr<SVTextObject>
fromStructured(const PlistDictionary &tree, SVModelObject::CodingPurpose purpose = SVModelObject::CodingPurpose::fileIO)
{
    // The decoded layer has no document yet; a test that needs one sets it afterwards.
    return platform::StructuredDecoder(PlistValue(tree), SVModelObject::codingUserInfo(purpose))
        .decode<std::shared_ptr<SVTextObject>>();
}

// Owns the document and the layers together, so that TearDown() can wait for the work of both
// before either is released.
class TextObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::temporaryFolder();
        document = std::make_shared<SVDocument>();
        // The undo tests ask this manager directly whether a change, or the recording of a file,
        // became an undo step.
        document->setUndoManager(std::make_shared<platform::UndoManager>());
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder));
    }

    // Renders and saves still on their way must not outlive the test, nor the application object at exit.
    void TearDown() override
    {
        // With false the call returns only once the thumbnail work is over, so no render still
        // holds the layer when the list is cleared.
        for (const auto &layer : layers)
            layer->renderThumbnailImage(false);
        layers.clear();
        // Work on one queue can post a follow-up to another, so a single pass could leave a block
        // behind; going round three times lets such chains run out.
        for (int round = 0; round < 3; ++round) {
            testsupport::drainMainQueue();
            platform::SharedQueues::serial().sync([] {});
            platform::SharedQueues::concurrent().sync([] {});
        }
        // File work is counted in the document's group, so an empty group means that no save is
        // still writing to the folder.
        testsupport::spinUntil([this] { return document->fileIOGroup().isEmpty(); });
    }

    // The text goes in before the document, so at that moment the layer has no document to
    // register an undo step with. The layer is also kept in the list that TearDown() works
    // through.
    std::shared_ptr<SVTextObject> attachedText(const std::optional<SVAttributedString> &text = title("Title"))
    {
        auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        layer->setTextValues({text, std::nullopt});
        layer->setDocument(document);
        layers.push_back(layer);
        return layer;
    }

    // Sets all transforms alike, so the largest zoom of the layer is exactly the given value.
    void setZoom(SVTextObject &layer, double zoom)
    {
        for (const auto &transform : layer.transforms())
            transform->setZoom(zoom);
    }

    QString folder;
    std::shared_ptr<SVDocument> document;
    // Keeps the layers of attachedText() alive until TearDown() has waited for them, even after
    // the test's own pointer is gone.
    std::vector<std::shared_ptr<SVTextObject>> layers;
};

} // namespace

TEST_F(TextObjectTest, NewLayerDefaults)
{
    const auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    EXPECT_FALSE(layer->text());
    EXPECT_EQ(layer->width(), 0.0);
    // width() answers 0 for a layer without a width; only storedWidth() tells a missing width from
    // a number.
    EXPECT_FALSE(layer->storedWidth());
    EXPECT_EQ(layer->bitmapScale(), 1.0);
    EXPECT_EQ(layer->deflickerMode(), qint64(SVImageObject::DeflickerMode::off));
    EXPECT_FALSE(layer->locked());
    EXPECT_FALSE(layer->hasMissingFonts());
    EXPECT_EQ(layer->legacyClassName(), QStringLiteral("SVTitleItem"));
    EXPECT_TRUE(layer->allowTransparency());
    EXPECT_FALSE(layer->isMissingMediaFile());
    EXPECT_EQ(layer->autoWrapWidth(), 0.0);
}

TEST_F(TextObjectTest, WidthOfZeroOrLessIsStoredAsNone)
{
    const auto layer = attachedText();
    // NaN is in the list because each ordered comparison with it is false, so a check written as
    // "width <= 0" alone would let it through.
    for (const double width : {-5.0, 0.0, std::nan("")}) {
        // A valid width goes in first, so that each refused value really has something to clear.
        layer->setWidth(120.0);
        layer->setWidth(width);
        EXPECT_FALSE(layer->storedWidth()) << width;
        EXPECT_EQ(layer->width(), 0.0);
    }
    // The loop ends with no width stored, so undoing the 300 has to bring back the absence and not
    // 0 or 120.
    layer->setWidth(300.0);
    document->undoManager()->undo();
    EXPECT_FALSE(layer->storedWidth()) << "undo restores the missing width";
}

TEST_F(TextObjectTest, ANewTextRequestsOneThrottledRenderAnEqualTextNone)
{
    const auto layer = attachedText();
    // Only the difference counts, since setting the layer up may already have raised the counter.
    const qint64 before = layer->renderRequest();
    // This is a separately built string that compares equal, so the setter has to compare contents
    // to leave the counter alone.
    layer->setText(title("Title"));
    EXPECT_EQ(layer->renderRequest(), before);
    layer->setText(title("Other"));
    EXPECT_EQ(layer->renderRequest(), before + 1);
    // setText() only raises the request; the bitmap arrives later, while the main thread spins.
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->storedBitmapImage().has_value(); }));
}

TEST_F(TextObjectTest, StructuredRoadForFilesWritesEveryKeyAndReadsThemBack)
{
    const auto layer = attachedText();
    layer->setWidth(420.0);
    const PlistDictionary tree = structuredTree(*layer, SVModelObject::CodingPurpose::fileIO);
    for (const char *key : {"attributedString", "text", "width", "cachedImageScale", "cachedImageFillColor"})
        EXPECT_TRUE(tree.contains(QString::fromLatin1(key))) << key;
    // The archive is stored as raw data, and beside it "text" holds the same title as RTF, which
    // readers fall back on.
    EXPECT_EQ(tree.value("attributedString").type(), PlistValue::Type::data);
    EXPECT_EQ(SVRTFCodec::read(tree.value("text").toData())->string(), QStringLiteral("Title"));

    const auto back = fromStructured(tree);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), layer->text());
    EXPECT_EQ(back->width(), 420.0);
    // Reading from a file keeps the identity of the layer, whereas a deep copy gets a new one.
    EXPECT_EQ(back->uuid(), layer->uuid());
    EXPECT_FALSE(back->hasMissingFonts());
}

TEST_F(TextObjectTest, DeepCopyKeepsAttributesTheArchiveCannotHold)
{
    SVAttributedString linked = title("Linked");
    // The link is the attribute that the comparison of the copy depends on: a copy made through
    // the file's archive would come back without it and differ from the original.
    linked.modifyAttributes(
        std::nullopt, [](SVTextAttributes &attributes) { attributes.link = QStringLiteral("https://example.org"); });
    const auto layer = attachedText(linked);
    const PlistDictionary tree = structuredTree(*layer, SVModelObject::CodingPurpose::deepCopy);
    EXPECT_FALSE(tree.contains("text"));
    EXPECT_FALSE(tree.contains("cachedImageFillColor"));
    const auto copy = layer->deepCopyAs<SVTextObject>();
    ASSERT_TRUE(copy);
    // Equality covers the attributes as well as the characters, so the link must have survived.
    EXPECT_EQ(copy->text(), linked);
    EXPECT_NE(copy->uuid(), layer->uuid());
}

TEST_F(TextObjectTest, PropertyListAndKeyedArchiveRoadsReadBack)
{
    const auto layer = attachedText();
    layer->setWidth(250.0);
    const PlistDictionary plist = layer->plist();
    // The property list names the layer by its legacy class name, while the keyed archive below
    // uses SVTextObject.
    EXPECT_EQ(plist.value("class").toString(), QStringLiteral("SVTitleItem"));
    const auto fromPlist = SVModelObject::make<SVTextObject>(plist, document, nullptr);
    EXPECT_EQ(fromPlist->text(), layer->text());
    EXPECT_EQ(fromPlist->width(), 250.0);

    platform::KeyedArchiver archiver;
    // The root is handed over as the base type, so the archive itself has to record which class to
    // create when reading.
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(layer));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {QStringLiteral("SVTextObject")});
    // The cast gives null if the archive produced another class, which the assertion after it
    // catches.
    const auto fromArchive = std::dynamic_pointer_cast<SVTextObject>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(fromArchive->text(), layer->text());
    EXPECT_EQ(fromArchive->width(), 250.0);
}

TEST_F(TextObjectTest, UnreadableArchiveFallsBackToTheRTFAndThenToThePlainCharacters)
{
    const auto layer = attachedText();
    PlistDictionary tree = structuredTree(*layer, SVModelObject::CodingPurpose::fileIO);
    QByteArray broken = tree.value("attributedString").toData();
    // Both names have six characters, so the data keeps its length and offsets. The container can
    // still be parsed, but the font attribute is no longer found under its name.
    broken.replace("NSFont", "NSLink");
    tree.insert("attributedString", PlistValue(broken));
    const auto fromRTF = fromStructured(tree);
    ASSERT_TRUE(fromRTF->text());
    EXPECT_EQ(fromRTF->text()->string(), QStringLiteral("Title"));
    // Bold can only come from the RTF here, because the fallback to plain characters carries no
    // styling.
    EXPECT_TRUE(fromRTF->text()->attributesAt(0).font->bold) << "styled from the RTF";

    // Without the RTF only the characters inside the damaged archive are left to read.
    tree.remove("text");
    const auto plain = fromStructured(tree);
    ASSERT_TRUE(plain->text());
    EXPECT_EQ(plain->text()->string(), QStringLiteral("Title"));

    // These bytes are no archive at all, so not even characters can be recovered. The decoder
    // still returns a layer, which merely has no text.
    tree.insert("attributedString", PlistValue(QByteArray("garbage")));
    EXPECT_FALSE(fromStructured(tree)->text()) << "no text, no error";
}

TEST_F(TextObjectTest, MissingFontsHoldTheLayerWithoutLockingItAndKeepTheStoredData)
{
    const auto layer = attachedText(title("Gone", QStringLiteral("NoSuchFontXYZ")));
    const PlistDictionary tree = structuredTree(*layer, SVModelObject::CodingPurpose::fileIO);
    const auto read = fromStructured(tree);
    read->setDocument(document);
    // The missing font is reported by its full name: the family asked for, plus "-Bold" because
    // title() asks for bold.
    EXPECT_EQ(read->missingFontNames(), QStringList{QStringLiteral("NoSuchFontXYZ-Bold")});
    EXPECT_TRUE(read->hasMissingFonts());
    EXPECT_TRUE(read->isHeldForMissingFonts());
    EXPECT_FALSE(read->locked()) << "the user's lock flag is untouched";
    EXPECT_EQ(read->text()->string(), QStringLiteral("Gone"));

    const PlistDictionary written = structuredTree(*read, SVModelObject::CodingPurpose::fileIO);
    // An untouched layer must write back the very bytes it read. Encoding the text anew could put
    // a substitute font into the file and lose the name of the original.
    EXPECT_EQ(written.value("attributedString"), tree.value("attributedString"));
    EXPECT_FALSE(written.value("locked").toBool());
    EXPECT_FALSE(read->bitmapImage()) << "no render, no cached file";

    read->setText(title("Changed"));
    EXPECT_EQ(read->text()->string(), QStringLiteral("Gone")) << "held while fonts are missing";
    // locked() was false already, but the explicit call also ends the hold, so the next setText()
    // gets through.
    read->setLocked(false);
    read->setText(title("Changed"));
    EXPECT_EQ(read->text()->string(), QStringLiteral("Changed"));
    // Once the text is changed, the preserved bytes no longer describe it and must not be written
    // again.
    EXPECT_NE(structuredTree(*read, SVModelObject::CodingPurpose::fileIO).value("attributedString"),
              tree.value("attributedString"));
}

TEST_F(TextObjectTest, BitmapIsRenderedAtTheLargestZoomAndSavedAsTheWorkingPNG)
{
    const auto layer = attachedText();
    setZoom(*layer, 2.0);
    // Setting the zoom may have registered undo steps; clearing them makes canUndo() below speak
    // only for the rendering and the saving.
    document->undoManager()->removeAllActions();
    const std::optional<QImage> bitmap = layer->bitmapImage();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(layer->bitmapScale(), 2.0);
    // size() counts bitmap pixels and logicalSize() divides them by the scale: a bitmap 300 pixels
    // wide at scale 2 is 150 wide in the layout.
    EXPECT_EQ(layer->size(), QSizeF(bitmap->size()));
    EXPECT_EQ(layer->logicalSize(), QSizeF(bitmap->width() / 2.0, bitmap->height() / 2.0));
    // Equal cache keys mean the same QImage data, so a second drawing with identical pixels would
    // not pass.
    EXPECT_EQ(layer->bitmapImage()->cacheKey(), bitmap->cacheKey()) << "asking again renders nothing";

    const QString path = QDir(folder).filePath("Files/title-" + layer->uuid() + ".png");
    // The bitmap is returned at once, but its file reference appears only after the save has
    // finished.
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->workingFileRef() != nullptr; }));
    // A render that was still on its way writes its temporary file meanwhile; none is left once the file
    // work is done.
    EXPECT_TRUE(testsupport::spinUntil([&] { return document->fileIOGroup().isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(QDir(folder).filePath("Files")).entryList({"tmp-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_EQ(layer->workingFileRef()->url(), QUrl::fromLocalFile(path));
    // The reader takes the size from the file's header, so the saved picture is checked without
    // decoding it.
    EXPECT_EQ(QImageReader(path).size(), bitmap->size());
    EXPECT_TRUE(document->filesNeedsSaving());
    EXPECT_FALSE(document->undoManager()->canUndo()) << "recording the file is no undo step";

    // A second save replaces the file under the same name, so the folder still holds exactly one.
    layer->saveToDisk(bitmap, 2.0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->fileIOGroup().isEmpty(); }));
    EXPECT_EQ(QDir(QDir(folder).filePath("Files")).entryList(QDir::Files).size(), 1);

    const std::optional<QImage> thumbnail = layer->createThumbnail();
    ASSERT_TRUE(thumbnail);
    // The longer side is scaled to 256 pixels and the other follows the proportions.
    EXPECT_EQ(std::max(thumbnail->width(), thumbnail->height()), 256);

    layer->discardRenderedPNG();
    // Discarding takes effect before the call returns, so nothing has to be waited for here.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(layer->workingFileRef());
    EXPECT_FALSE(layer->storedBitmapImage());
}

TEST_F(TextObjectTest, AFailedMoveIntoPlaceLeavesNoReferenceToTheOldFile)
{
    const auto layer = attachedText();
    ASSERT_TRUE(layer->bitmapImage());
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->workingFileRef() != nullptr; }));
    // The first save has to be over completely, or it could put its file back after the removal
    // below.
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->fileIOGroup().isEmpty(); }));

    // A folder in the file's place makes the rename fail.
    const QString path = QDir(folder).filePath("Files/title-" + layer->uuid() + ".png");
    ASSERT_TRUE(QFile::remove(path));
    // The child folder keeps the blocking folder from being empty, so a rename cannot simply
    // replace it.
    ASSERT_TRUE(QDir().mkpath(QDir(path).filePath("blocker")));
    layer->saveToDisk(layer->bitmapImage(), 1.0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->fileIOGroup().isEmpty(); }));
    // The result of the save may be recorded on the main queue, so that queue is emptied before
    // the reference is checked.
    testsupport::drainMainQueue();
    EXPECT_FALSE(layer->workingFileRef());
    EXPECT_TRUE(QDir(QDir(folder).filePath("Files")).entryList({"tmp-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST_F(TextObjectTest, DrawingTheSamePictureAgainAnnouncesNothing)
{
    const auto layer = attachedText();
    // The first picture is drawn before anyone observes, so the counter starts from a layer that
    // already shows its bitmap.
    layer->render(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->fileIOGroup().isEmpty(); }));
    int notices = 0;
    const platform::KVO observation(layer, QStringLiteral("bitmapImage"), {},
                                    [&notices](platform::Object &, const platform::KeyValueChange &) { ++notices; });
    // Nothing shows a different picture, so previews and thumbnails are left alone.
    layer->render(false);
    EXPECT_EQ(notices, 0);
    // A different title gives different pixels, which shows that the observation works and that
    // the silence before it meant something.
    layer->setTextValues({title("Another title"), std::nullopt});
    layer->render(false);
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(testsupport::spinUntil([&] { return document->fileIOGroup().isEmpty(); }));
}

TEST_F(TextObjectTest, SavingIsSkippedWhenNotAllowedOrWithoutBitmap)
{
    document->setAllowSaving(false);
    const auto layer = attachedText();
    // Forbidding saves does not stop the drawing; only the file work is left out.
    ASSERT_TRUE(layer->bitmapImage());
    layer->saveToDisk(std::nullopt, 1.0);
    testsupport::drainMainQueue();
    EXPECT_TRUE(document->fileIOGroup().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("Files")));
    // The URL is derived from the working folder and the layer's identifier, so it is known even
    // though no file was written.
    EXPECT_EQ(layer->urlForAsyncValues(),
              QUrl::fromLocalFile(QDir(folder).filePath("Files/title-" + layer->uuid() + ".png")));
}

TEST_F(TextObjectTest, ZoomChangesBeyondTheThresholdsRequireRendering)
{
    const auto layer = attachedText();
    ASSERT_TRUE(layer->bitmapImage());
    ASSERT_EQ(layer->bitmapScale(), 1.0);
    // Nothing is rendered between the cases, so each zoom is compared with the scale 1.0 of the
    // first bitmap: 1.2 is too far above it and 0.6 too far below, while 1.05 is near enough to
    // keep the bitmap.
    const std::pair<double, bool> cases[] = {{1.0, false}, {1.2, true}, {0.6, true}, {1.05, false}};
    for (const auto &[zoom, required] : cases) {
        setZoom(*layer, zoom);
        EXPECT_EQ(layer->zoomChangesRequireRendering(), required) << zoom;
    }
}

TEST_F(TextObjectTest, StaleScaleIsRenderedAgainOnceFileWorkIsIdle)
{
    const auto layer = attachedText();
    ASSERT_TRUE(layer->bitmapImage());
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->workingFileRef() != nullptr; }));
    setZoom(*layer, 1.5);
    // The check does not draw before returning, so the new scale is waited for.
    layer->checkBitmapImage();
    ASSERT_TRUE(testsupport::spinUntil([&] { return layer->bitmapScale() == 1.5; }));
}

TEST_F(TextObjectTest, ZeroZoomDrawsAtTheSmallestScale)
{
    const auto layer = attachedText();
    // A zoom of 0 would ask for a picture without pixels; the scale stops at 0.01 instead, so a
    // bitmap still exists.
    setZoom(*layer, 0.0);
    ASSERT_TRUE(layer->bitmapImage());
    EXPECT_EQ(layer->bitmapScale(), 0.01);
}

TEST_F(TextObjectTest, BitmapMayBeAskedForFromSeveralThreadsAtOnce)
{
    const auto layer = attachedText();
    std::vector<std::future<std::optional<QImage>>> results;
    for (int index = 0; index < 4; ++index)
        results.push_back(std::async(std::launch::async, [layer] { return layer->bitmapImage(); }));
    std::optional<QSize> size;
    for (auto &result : results) {
        // get() blocks the main thread, so bitmapImage() must be able to finish without anything
        // running on the main queue.
        const std::optional<QImage> image = result.get();
        ASSERT_TRUE(image);
        if (size) {
            EXPECT_EQ(image->size(), *size);
        }
        size = image->size();
    }
    // Lets blocks that the worker threads posted to the main queue run before the stored bitmap is
    // compared.
    testsupport::drainMainQueue();
    EXPECT_EQ(layer->storedBitmapImage()->size(), *size);
}

} // namespace text_object_tests
