// The tokens that read pictures: credits of all layers and the metadata of the picture under a text.
#include "TokenTestSupport.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"
#include "tokens/SVTextTokenObserverImageMetadata.h"
#include "tokens/SVTextTokenObserverVisualObjects.h"

#include "platform/foundation/MetadataKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/ImageMetadataReader.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace tokentest;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;
using Metadata = SVTextTokenObserverImageMetadata;

namespace {

// The keys are held as QString because they both name entries in the dictionaries built here and
// look up values in the QVariantMap of the metadata reader.
const QString authors = QString(platform::metadata::authorsKey);
const QString whereFroms = QString(platform::metadata::whereFromsKey);
const QString copyright = QString(platform::metadata::copyrightKey);

// The layer type cannot be deduced from the argument and has to be named in the call. Image,
// video, map and transparent layers can thus carry the same kind of metadata, and a test can show
// which of them count as pictures.
template <class Layer> std::shared_ptr<Layer> layerWith(const PlistDictionary &metadata)
{
    auto layer = SVModelObject::make<Layer>(nullptr, nullptr);
    layer->setMetadata(metadata);
    return layer;
}

// Authors and addresses are stored as lists. A bare string under the same key is a value of
// another type and is ignored by the tokens, so tests of valid metadata have to build their values
// with this helper.
PlistArray strings(std::initializer_list<const char *> values)
{
    PlistArray array;
    for (const char *value : values)
        array.push_back(PlistValue(value));
    return array;
}

} // namespace

using VisualObjectTokens = TokenTest;

TEST_F(VisualObjectTokens, AuthorsAddressesAndCreditsOfEveryPicture)
{
    appendSlides(2);
    insertLayer(0, layerWith<SVImageObject>({{authors, strings({"Ann", "Bob"})},
                                             {whereFroms, strings({"https://one.example", "x"})},
                                             {copyright, "(c) Ann"}}));
    insertLayer(
        0, layerWith<SVVideoObject>({{authors, strings({"Ann"})}, {whereFroms, strings({"https://one.example"})}}));
    // Empty strings in the lists are treated differently by each token: the empty author is
    // skipped, the empty address is kept as an empty last line, and the credit appears with a
    // blank line in place of the address.
    insertLayer(1, layerWith<SVTransparentObject>(
                       {{authors, strings({""})}, {whereFroms, strings({""})}, {copyright, "(c) Empty"}}));
    // The author is no list and there is no address entry, so this layer adds nothing to any of
    // the three tokens.
    insertLayer(1, layerWith<SVImageObject>({{authors, PlistValue("Single String")}, {copyright, "(c) No address"}}));
    // An empty address list counts like a missing one: the layer gives its author "Cy" but neither
    // an address nor a credit.
    insertLayer(
        1, layerWith<SVImageObject>({{authors, strings({"Cy"})}, {whereFroms, PlistArray()}, {copyright, "(c) Cy"}}));
    // A map adds nothing even with complete metadata, and neither does the text layer that gets an
    // author below.
    insertLayer(1,
                layerWith<SVMapObject>({{authors, strings({"Map"})}, {whereFroms, strings({"m"})}, {copyright, "m"}}));
    const auto layer = addText(1, QStringLiteral("<BILD-AUTOREN>|<IMAGE-URLS>|<IMAGE-CREDITS>"));
    layer->setMetadata({{authors, strings({"Text"})}});
    // The addresses are three entries joined by line breaks, the last one empty, which leaves the
    // break before the bar. Each credit ends with its own line break and another one joins it to
    // the next, so a blank line separates "(c) Ann" and its address from "(c) Empty".
    EXPECT_EQ(drawn(*layer), QStringLiteral("Ann\nCy|https://one.example\nhttps://one.example\n|"
                                            "(c) Ann\nhttps://one.example\n\n(c) Empty\n\n"));

    // With neither slide nor document there are no layers to collect from, and all three tokens
    // give empty strings.
    auto loose = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    loose->setTextValues(
        {texttest::title(QStringLiteral("[<IMAGE-AUTHORS>][<IMAGE-URLS>][<IMAGE-CREDITS>]")), std::nullopt});
    EXPECT_EQ(drawn(*loose), QStringLiteral("[][][]"));
}

TEST_F(VisualObjectTokens, TenCreditChangesWithinTwoSecondsEachRenderOnceTwoSecondsAfterTheLast)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("<IMAGE-CREDITS>"));
    // Three seconds are longer than the two-second delay of the credits tokens, so a request
    // caused by adding the text is over before the counter is read.
    step(std::chrono::seconds(3));
    const qint64 before = layer->renderRequest();
    // Every post restarts the two-second wait. The posts are 1.5 seconds apart, so the wait never
    // runs out inside the loop, although the loop takes 15 seconds in all.
    for (int post = 0; post < 10; ++post) {
        platform::NotificationCenter::defaultCenter().post(QString(SVVisualObject::updateCreditsNotification));
        step(std::chrono::milliseconds(1500));
    }
    EXPECT_EQ(layer->renderRequest(), before);
    // The loop ended 1.5 seconds after the last post; these 500 ms complete the two seconds.
    step(std::chrono::milliseconds(500));
    EXPECT_EQ(layer->renderRequest(), before + 1);
    // A longer wait shows that the ten posts left no further request behind.
    step(std::chrono::seconds(5));
    EXPECT_EQ(layer->renderRequest(), before + 1);
}

// Rendering stores a new file reference in the text layer. If that counted as a change of credits,
// each render would ask for the next one and the text would never come to rest.
TEST_F(VisualObjectTokens, RecordingTheRenderedTitleDoesNotWakeTheCreditsTokens)
{
    appendSlides(1);
    const auto layer = addText(0, QStringLiteral("<IMAGE-CREDITS>"));
    step(std::chrono::seconds(3));
    settle();
    const qint64 before = layer->renderRequest();
    layer->render(false);
    settle();
    // Makes sure that the change under test has really happened; without a recorded file the
    // unchanged counter would prove nothing.
    ASSERT_TRUE(layer->workingFileRef()) << "the rendered title is recorded as the layer's file";
    // Outlasts the two-second delay, so a request that was merely postponed would show up in the
    // counter.
    step(std::chrono::seconds(3));
    EXPECT_EQ(layer->renderRequest(), before);
}

// ---- The picture under a text ----

TEST(ImageMetadataFormats, ExposureApertureFocalLengthAndISO)
{
    // The decimal separator of exposure times comes from the default locale, so the expected texts
    // hold just with this one set.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One number goes through all three formatters, which puts their differences side by side in a
    // row.
    struct Case {
        double value;
        const char *exposure;
        const char *aperture;
        const char *focal;
    };
    // Exposures below one second become a rounded reciprocal: 1 / 0.004 gives "1/250s" and 1 / 0.3
    // = 3.33 gives "1/3s". Other numbers show at most one decimal. For aperture and focal length a
    // number just above a whole one loses the decimal, 4.04 giving "f4", while one just below
    // keeps it, 5.97 giving "f6.0"; the exposure time reads "6s" there.
    const Case cases[] = {
        {0.004, "1/250s", "f0", "0mm"},
        {0.3, "1/3s", "f0.3", "0.3mm"},
        {1.0, "1s", "f1", "1mm"},
        {2.0, "2s", "f2", "2mm"},
        {2.5, "2.5s", "f2.5", "2.5mm"},
        {4.04, "4s", "f4", "4mm"},
        {4.5, "4.5s", "f4.5", "4.5mm"},
        {5.97, "6s", "f6.0", "6.0mm"},
        {8.02, "8s", "f8", "8mm"},
        {18.3, "18.3s", "f18.3", "18.3mm"},
        {50.0, "50s", "f50", "50mm"},
        // Values no integer holds, and exposures without a reciprocal, show nothing.
        {0.0, "", "f0", "0mm"},
        {-1.0, "", "f-1", "-1mm"},
        {1e-300, "", "f0", "0mm"},
        {1e300, "", "", ""},
        {std::numeric_limits<double>::infinity(), "", "", ""},
        {std::nan(""), "", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Metadata::exposureTimeText(c.value), QString::fromUtf8(c.exposure)) << c.value;
        EXPECT_EQ(Metadata::apertureText(c.value), QString::fromUtf8(c.aperture)) << c.value;
        EXPECT_EQ(Metadata::focalLengthText(c.value), QString::fromUtf8(c.focal)) << c.value;
    }
    // With German set, exposure time and aperture part ways: the first takes the comma of the
    // locale, the second keeps the point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Metadata::exposureTimeText(2.5), QStringLiteral("2,5s")) << "the locale's separator";
    EXPECT_EQ(Metadata::apertureText(5.6), QStringLiteral("f5.6")) << "always a point";
    EXPECT_EQ(Metadata::exposureTimeText(12345.0), QStringLiteral("12345s")) << "no grouping";
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // after this one.
    QLocale::setDefault(QLocale::system());

    // The speed is the first entry of a list and has to be a number an integer can hold: {400,
    // 800} gives "ISO 400", and 200.0 is accepted as 200. A string entry, a number as large as
    // 1e300 and an empty list give an empty string.
    EXPECT_EQ(Metadata::isoText(PlistValue(PlistArray{PlistValue(400), PlistValue(800)})), QStringLiteral("ISO 400"));
    EXPECT_EQ(Metadata::isoText(PlistValue(PlistArray{PlistValue(200.0)})), QStringLiteral("ISO 200"));
    EXPECT_EQ(Metadata::isoText(PlistValue(400)), QString()) << "a plain number is no list";
    EXPECT_EQ(Metadata::isoText(PlistValue(PlistArray{PlistValue("400")})), QString());
    EXPECT_EQ(Metadata::isoText(PlistValue(PlistArray{PlistValue(1e300)})), QString());
    EXPECT_EQ(Metadata::isoText(PlistValue(PlistArray())), QString());
}

// Both functions parse the whole Exif text with colons in the date, then format their half of it
// for the default locale.
TEST(ImageMetadataFormats, CaptureDateAndTime)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Metadata::captureDateText(QStringLiteral("2019:07:14 18:30:05")), QStringLiteral("Jul 14, 2019"));
    // The expected time is made by QLocale instead of being written out, because the exact short
    // format depends on the locale data of the Qt in use.
    EXPECT_EQ(Metadata::captureTimeText(QStringLiteral("2019:07:14 18:30:05")),
              QLocale().toString(QTime(18, 30, 5), QLocale::ShortFormat));
    // The inputs cover wrong separators, a missing time, an empty string, a well-formed text with
    // an impossible month and hour, and plain garbage. A date without a time is refused by
    // captureDateText() too, since the complete text has to parse.
    for (const char *bad : {"2019-07-14 18:30:05", "2019:07:14", "", "2019:13:40 99:99:99", "garbage"}) {
        EXPECT_EQ(Metadata::captureDateText(QString::fromUtf8(bad)), QString()) << bad;
        EXPECT_EQ(Metadata::captureTimeText(QString::fromUtf8(bad)), QString()) << bad;
    }
    QLocale::setDefault(QLocale::system());
}

using ImageMetadataTokens = TokenTest;

namespace {

// Twelve tokens with eleven bars between them. The expected strings of the tests below rely on
// this order, so an added or moved token shifts the fields in all of them.
const char *everyToken = "<IMAGE-AUTHOR>|<IMAGE-COPYRIGHT>|<IMAGE-URL>|<IMAGE-FILENAME>|<IMAGE-TITLE>|<IMAGE-CAPTION>|"
                         "<CAPTURE-DATE>|<CAPTURE-TIME>|<EXPOSURE-TIME>|<APERTURE>|<FOCAL-LENGTH>|<ISO-SPEED>";

PlistDictionary fullMetadata()
{
    return {{authors, strings({"Ann", "Bob"})},
            {copyright, "(c) Ann"},
            {whereFroms, strings({"https://one.example"})},
            {"{IPTC}", PlistDictionary{{"ObjectName", "Harbour"}}},
            {"{TIFF}", PlistDictionary{{"ImageDescription", "Boats at dusk"}}},
            {"{Exif}", PlistDictionary{{"DateTimeOriginal", "2019:07:14 18:30:05"},
                                       {"ExposureTime", 0.004},
                                       {"ApertureValue", 4.97},
                                       {"FNumber", 5.6},
                                       {"FocalLength", 4.25},
                                       {"FocalLenIn35mmFilm", 27},
                                       {"ISOSpeedRatings", PlistArray{PlistValue(200)}}}}};
}

} // namespace

// From bottom to top the slide holds the far picture, the near one, a map, the text and one more
// picture. The search goes down from the text, passes over the map and stops at the near picture;
// what lies above the text does not count.
TEST_F(ImageMetadataTokens, EveryTokenFromTheStoredMetadataOfTheNearestPictureBelow)
{
    appendSlides(1);
    const QString original = QDir(folder).filePath(QStringLiteral("IMG_0042.JPG"));
    auto far = layerWith<SVImageObject>({{copyright, "(c) Far"}});
    auto near = layerWith<SVImageObject>(fullMetadata());
    SVMediaObject::MediaValues values = near->mediaValues();
    // The original and the working file have different names, so the result shows which one is
    // used: the text reads IMG_0042.JPG, the name of the original.
    values.originalFileRef = SVAbsoluteFileRef::make(QUrl::fromLocalFile(original));
    values.workingFileRef =
        SVMediaFileRef::make(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Files/A1B2.jpg"))));
    near->setMediaValues(std::move(values));
    insertLayer(0, far);
    insertLayer(0, near);
    insertLayer(0, SVModelObject::make<SVMapObject>(nullptr, nullptr));
    const auto text = addText(0, QString::fromUtf8(everyToken));
    insertLayer(0, layerWith<SVImageObject>({{copyright, "(c) Above"}}));
    // Of the two authors just the first is shown.
    EXPECT_EQ(drawn(*text), QStringLiteral("Ann|(c) Ann|https://one.example|IMG_0042.JPG|Harbour|Boats at dusk|"
                                           "Jul 14, 2019|") +
                                QLocale().toString(QTime(18, 30), QLocale::ShortFormat) +
                                QStringLiteral("|1/250s|f5.6|27mm|ISO 200"));

    // Moving the far picture between the text and the near one re-targets the text at once.
    step(std::chrono::milliseconds(200));
    const qint64 before = text->renderRequest();
    undoManager->disableUndoRegistration();
    // Taking out index 0 leaves near, map, text and the upper picture. Index 2 is then the place
    // of the text, so the far picture goes in directly below it.
    slide(0)->removeObjectFromVisualObjectsAtIndex(0);
    slide(0)->insertObjectInVisualObjects(far, 2);
    undoManager->enableUndoRegistration();
    step(std::chrono::milliseconds(0));
    // Removing and inserting are two changes and may each ask for a render, so the check sets a
    // lower bound and no exact number.
    EXPECT_GE(text->renderRequest(), before + 1);
    EXPECT_EQ(drawn(*text), QStringLiteral("|(c) Far||||||||||"));
}

TEST_F(ImageMetadataTokens, MissingPiecesGiveEmptyStrings)
{
    appendSlides(1);
    const auto first = addText(0, QString::fromUtf8(everyToken), 0);
    // All twelve tokens are empty, which leaves the eleven bars between them.
    EXPECT_EQ(drawn(*first), QString(11, u'|')) << "nothing below the text";

    appendSlides(1);
    // Nearly every value has the wrong type or cannot be parsed: a bare string as author, a number
    // as title, a word as exposure, a speed outside a list. The FNumber of 0.0 is a proper number
    // and is therefore shown as "f0", in the tenth field.
    insertLayer(1, layerWith<SVImageObject>({{authors, PlistValue("Ann")},
                                             {whereFroms, PlistArray()},
                                             {"{IPTC}", PlistDictionary{{"ObjectName", 5}}},
                                             {"{Exif}", PlistDictionary{{"ExposureTime", "fast"},
                                                                        {"DateTimeDigitized", "yesterday"},
                                                                        {"FNumber", 0.0},
                                                                        {"ISOSpeedRatings", 400}}}}));
    const auto wrongTypes = addText(1, QString::fromUtf8(everyToken));
    EXPECT_EQ(drawn(*wrongTypes), QStringLiteral("|||||||||f0||")) << "values of another type count as absent";
}

TEST_F(ImageMetadataTokens, APictureWithoutStoredMetadataIsReadFromItsFile)
{
    appendSlides(1);
    // Rational values are written as numerator and denominator: {1, 125} is shown as "1/125s",
    // {28, 10} as "f2.8" and {35, 1} as "35mm". No 35 mm equivalent is stored here, so the plain
    // focal length is shown.
    const QByteArray jpeg = ExifBuilder()
                                .imageText(0x010e, "Pier in fog")
                                .imageText(0x013b, "Cy")
                                .imageText(0x8298, "(c) Cy")
                                .photoRational(0x829a, {1, 125})
                                .photoRational(0x829d, {28, 10})
                                .photoShorts(0x8827, {640})
                                .photoText(0x9003, "2021:01:02 03:04:05")
                                .photoRational(0x920a, {35, 1})
                                .iptc(5, "Pier")
                                .jpeg();
    const QString path = QDir(folder).filePath(QStringLiteral("pier.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    // Closing writes out the buffered bytes, so the complete picture is on disk before the tokens
    // read it.
    file.close();

    // No metadata is set on the layer, which makes the tokens turn to the working file.
    auto picture = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = picture->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
    picture->setMediaValues(std::move(values));
    insertLayer(0, picture);
    const auto text = addText(0, QString::fromUtf8(everyToken));
    // Address and file name stay empty: the file holds no address, and without an original file
    // reference the name pier.jpg of the working file is not used instead.
    EXPECT_EQ(drawn(*text), QStringLiteral("Cy|(c) Cy|||Pier|Pier in fog|Jan 2, 2021|") +
                                QLocale().toString(QTime(3, 4), QLocale::ShortFormat) +
                                QStringLiteral("|1/125s|f2.8|35mm|ISO 640"));
}

TEST_F(ImageMetadataTokens, OnlyTheDocumentsOwnCopyOfAPictureIsRead)
{
    appendSlides(1);
    // Both files get the same bytes, so a difference in the author can come from nothing but the
    // reference under test.
    const QByteArray jpeg = ExifBuilder().imageText(0x013b, "Cy").jpeg();
    const QString elsewhere = testsupport::temporaryFolder() + QStringLiteral("/pier.jpg");
    const QString copy = QDir(folder).filePath(QStringLiteral("Files/pier.jpg"));
    QDir(folder).mkpath(QStringLiteral("Files"));
    for (const QString &path : {elsewhere, copy}) {
        // The file object ends with each pass of the loop, and its destructor closes the file and
        // writes out the bytes.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
    }
    // The author is the part expected in front of the bar; it is empty where the file must not be
    // read.
    struct Case {
        const char *what;
        std::function<std::shared_ptr<SVMediaFileRef>()> reference;
        QString author;
    };
    const Case cases[] = {
        {"a file chosen elsewhere and not copied in",
         [&] { return SVMediaFileRef::make(QUrl::fromLocalFile(elsewhere)); }, QString()},
        {"a location given by value elsewhere",
         [&] {
             // A reference built directly from its values has to be treated like one from make():
             // the location decides, not the way the object came about.
             return std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(elsewhere), {}, {}});
         },
         QString()},
        {"the copy in the working folder",
         [&] {
             auto reference = SVMediaFileRef::make(QUrl::fromLocalFile(elsewhere));
             // The reference starts at the outside location; this call ties it to the document and
             // to the name of the copy in its folder. From then on the metadata is read.
             reference->didCreateWorkingFile(document, QStringLiteral("pier.jpg"));
             return reference;
         },
         QStringLiteral("Cy")},
    };
    for (const Case &c : cases) {
        auto picture = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        SVMediaObject::MediaValues values = picture->mediaValues();
        values.workingFileRef = c.reference();
        // The original is the same in all cases and lies outside the document. Its name is shown
        // each time, because the file name comes from the reference and needs no look into the
        // file.
        values.originalFileRef = SVAbsoluteFileRef::make(QUrl::fromLocalFile(elsewhere));
        picture->setMediaValues(std::move(values));
        // Each pass puts a new picture and then a new text on top, so the nearest picture below
        // the new text is the one of this case.
        insertLayer(0, picture);
        const auto text = addText(0, QStringLiteral("<IMAGE-AUTHOR>|<IMAGE-FILENAME>"));
        EXPECT_EQ(drawn(*text), c.author + QStringLiteral("|pier.jpg")) << c.what;
    }
}

TEST(ImageMetadataReader, EveryFormatOfTheFileAndDamagedEntries)
{
    const QString folder = testsupport::temporaryFolder();
    // The file is closed when the lambda returns, so the reader finds complete contents at the
    // path it is given.
    const auto written = [&folder](const QString &name, const QByteArray &bytes) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    };
    const QVariantMap full =
        platform::media::ImageMetadataReader::metadata(written("full.jpg", ExifBuilder()
                                                                               .imageText(0x010e, "Description")
                                                                               .imageText(0x013b, "Artist")
                                                                               .imageText(0x8298, "Notice")
                                                                               .photoRational(0x829a, {1, 4000})
                                                                               .photoRational(0x829d, {8, 1})
                                                                               .photoShorts(0x8827, {100, 200})
                                                                               .photoText(0x9003, "2020:02:29 12:00:00")
                                                                               .photoText(0x9004, "2020:02:29 12:00:01")
                                                                               .photoRational(0x9202, {6, 1})
                                                                               .photoRational(0x920a, {50, 1})
                                                                               .photoShorts(0xa405, {75})
                                                                               .iptc(5, "Object")
                                                                               .iptc(80, "Byline One")
                                                                               .iptc(80, "Byline Two")
                                                                               .iptc(116, "IPTC Notice")
                                                                               .iptc(120, "Caption")
                                                                               .jpeg()));
    // A missing group would come back as an empty map here, and the comparisons below would then
    // fail on default values instead of stopping the test.
    const QVariantMap exif = full.value("{Exif}").toMap();
    EXPECT_DOUBLE_EQ(exif.value("ExposureTime").toDouble(), 1.0 / 4000.0);
    EXPECT_DOUBLE_EQ(exif.value("FNumber").toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(exif.value("ApertureValue").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(exif.value("FocalLength").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(exif.value("FocalLenIn35mmFilm").toDouble(), 75.0);
    // Both speeds are kept, as a list of floating-point numbers; picking the first one is left to
    // isoText().
    EXPECT_EQ(exif.value("ISOSpeedRatings").toList(), QVariantList({100.0, 200.0}));
    EXPECT_EQ(exif.value("DateTimeOriginal").toString(), "2020:02:29 12:00:00");
    EXPECT_EQ(exif.value("DateTimeDigitized").toString(), "2020:02:29 12:00:01");
    EXPECT_EQ(full.value("{TIFF}").toMap().value("ImageDescription").toString(), "Description");
    const QVariantMap iptc = full.value("{IPTC}").toMap();
    EXPECT_EQ(iptc.value("ObjectName").toString(), "Object");
    EXPECT_EQ(iptc.value("Caption/Abstract").toString(), "Caption");
    // The artist is passed over because bylines are present. In the pier picture above, which has
    // none, the author is taken from there.
    EXPECT_EQ(full.value(authors).toStringList(), QStringList({"Byline One", "Byline Two"})) << "IPTC bylines first";
    EXPECT_EQ(full.value(copyright).toString(), "Notice") << "the TIFF copyright first";
    // The capture date is given a second time under a key at the top level, besides its entry in
    // the Exif group.
    EXPECT_EQ(full.value(QString(platform::metadata::exifCaptureDateKey)).toString(), "2020:02:29 12:00:00");

    // A zero exposure stays a zero (shown as nothing); a zero denominator is no value at all.
    const QVariantMap zero =
        platform::media::ImageMetadataReader::metadata(written("zero.jpg", ExifBuilder()
                                                                               .photoRational(0x829a, {0, 1})
                                                                               .photoRational(0x829d, {4000000000u, 1})
                                                                               .photoRational(0x920a, {5, 0})
                                                                               .jpeg()));
    EXPECT_EQ(zero.value("{Exif}").toMap().value("ExposureTime").toDouble(), 0.0);
    EXPECT_EQ(Metadata::exposureTimeText(0.0), QString());
    // 4000000000 does not fit into a signed 32-bit integer. It has to be read as unsigned and
    // formatted through a wider type, or it would come out negative.
    EXPECT_EQ(Metadata::apertureText(zero.value("{Exif}").toMap().value("FNumber").toDouble()), "f4000000000");
    // For {5, 0} the key is left out, so callers meet neither an infinite value nor a zero that
    // looks like a real one.
    EXPECT_FALSE(zero.value("{Exif}").toMap().contains("FocalLength"));

    // Damaged files give no metadata and no crash.
    QByteArray truncated = ExifBuilder().imageText(0x010e, "Cut short").photoRational(0x829a, {1, 2}).jpeg();
    // Keeps the first 40 bytes, so whatever the entries refer to behind that point is gone.
    truncated.truncate(40);
    QByteArray badOffsets = ExifBuilder().imageText(0x010e, "A long enough description").jpeg();
    // Overwrites two bytes and leaves the length as it was, so this damage can be noticed just by
    // checking the contents against the size of the file.
    badOffsets[30] = char(0x7f);
    badOffsets[31] = char(0xff);
    for (const QByteArray &bytes : {truncated, badOffsets, QByteArray("not an image at all"), QByteArray()}) {
        // All four inputs use the same name; opening for writing empties the file first, so
        // nothing is left of the one before.
        const QVariantMap result = platform::media::ImageMetadataReader::metadata(written("bad.jpg", bytes));
        // The lookup works for an empty result as well as for a partial one, since a missing group
        // gives an empty map.
        EXPECT_FALSE(result.value("{TIFF}").toMap().contains("ImageDescription"));
    }
    // A path that cannot be opened as a file, because it is missing or names a folder, gives an
    // empty map and no error.
    EXPECT_TRUE(platform::media::ImageMetadataReader::metadata(QDir(folder).filePath("missing.jpg")).isEmpty());
    EXPECT_TRUE(platform::media::ImageMetadataReader::metadata(folder).isEmpty()) << "a folder";
}
