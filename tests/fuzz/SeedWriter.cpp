// Writes the seed corpus of every fuzz target into <folder>/<target>/, from the system's own writers and
// the media fixtures, each seed small: build/tests/fuzz/fuzz_seed_writer tests/fuzz/corpus
#include "FuzzSupport.h"

#include "clipboard/SVMacPasteboard.h"
#include "clipboard/SVStagePasteboardForms.h"
#include "pasteboard/SVPasteboardItem.h"

#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedStringArchive.h"
#include "text/SVRTFCodec.h"
#include "tokens/SVTextTokenObserver.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaFixtures.h"
#include "platform/mediabrowser/ThumbnailCache.h"

#include <QBuffer>
#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistUid;
using platform::PlistValue;
using platform::PropertyList;

namespace {

// The corpus folder. main sets it before the first writer runs, and seed() puts every path under
// it.
QString root;

// Makes the target's folder on each call, so writers can name a new target without preparing
// anything.
void seed(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(root + u'/' + target);
    mediafixtures::writeFile(root + u'/' + target + u'/' + name, bytes);
}

// Bridges writers that want a path to seeds that are bytes. The file is removed after reading, so
// a name can be used again, as "seed.gpkg" is for each of the map databases. `write` has to close
// the file before it returns, or the bytes read here may be incomplete.
QByteArray fileMadeBy(const QString &name, const std::function<void(const QString &)> &write)
{
    const QString path = fuzzsupport::temporaryFolder() + u'/' + name;
    write(path);
    const QByteArray bytes = mediafixtures::readFile(path);
    QFile::remove(path);
    return bytes;
}

PlistValue everyType()
{
    // The data is given its length of 3 because it starts with a zero byte, which would otherwise
    // end it at once. "shared" repeats equal strings and reals, which a binary property list can
    // store once and refer to several times, and the nested empty array and dictionary cover
    // containers without children.
    return PlistDictionary{
        {"string", QStringLiteral("h\u00e9llo <&> \"quoted\"")},
        {"negative", qint64(-42)},
        {"large", std::numeric_limits<qint64>::max()},
        {"real", 0.1},
        {"data", QByteArray("\x00\x01\xFF", 3)},
        {"date", QDateTime(QDate(2020, 2, 29), QTime(12, 30, 15), Qt::UTC)},
        {"array", PlistArray{1, "two", PlistArray{}, PlistDictionary{}, true, false}},
        {"shared", PlistArray{"className", "className", "className", 2.5, 2.5}},
        {"inner", PlistDictionary{{"zeta", true}, {"uid", PlistUid{7}}}},
    };
}

// Sets only font and foreground colour; whatever else SVTextAttributes holds keeps its default, so
// a caller adds paragraph style or background to the result, as styledText() does for its second
// run.
SVTextAttributes look(double size, const QColor &color, bool bold, bool italic)
{
    SVTextAttributes attributes;
    attributes.font = SVTextFont{QStringLiteral("DejaVu Sans"), size, bold, italic};
    attributes.foregroundColor = color;
    return attributes;
}

SVAttributedString styledText()
{
    // Braces and the backslash are RTF's own syntax and a writer has to escape them, and the
    // newline ends a paragraph inside the first run. The second run adds characters outside ASCII,
    // a tab and a line separator, so one text reaches several escapes at once. The rich text,
    // styled archive and pasteboard seeds share it.
    SVAttributedString text(QStringLiteral("Hello {world}\\\n"), look(18, Qt::red, true, false));
    SVTextAttributes second = look(11, Qt::blue, false, true);
    second.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::justified};
    second.backgroundColor = QColor(Qt::yellow);
    text.append(QStringLiteral("\u00fcber\t\u20ac\u2028end"), second);
    return text;
}

void writeCodingSeeds()
{
    seed("plist_xml", "every-type.plist", PropertyList::writeXML(everyType()));
    // Written by hand to hold what a writer of plain lists has little reason to produce: a
    // comment, an entity in a key, a CDATA section directly followed by a character reference in
    // one string, an empty array in its short form, a real with an exponent, and a UID spelled as
    // a dictionary with the single key CF$UID.
    seed("plist_xml", "markup.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"http://x/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><!-- a comment --><dict><key>a&amp;b</key><string><![CDATA[<raw>]]>&#x20AC;"
         "</string><key>uid</key><dict><key>CF$UID</key><integer>3</integer></dict><key>e</key><array/>"
         "<key>d</key><data>AAEC/w==</data><key>t</key><date>2020-01-02T03:04:05Z</date>"
         "<key>r</key><real>-1.5e3</real></dict></plist>\n");
    seed("plist_binary", "every-type.bplist", PropertyList::writeBinary(everyType()));

    const QVariantMap archived{{"name", QStringLiteral("Slide")},
                               {"count", 3},
                               {"ratio", 0.5},
                               {"data", QByteArray("\x01\x02", 2)},
                               {"when", QDateTime(QDate(2021, 5, 6), QTime(7, 8), Qt::UTC)},
                               {"list", QVariantList{QStringLiteral("a"), true, QVariantMap{{"k", 1}}}}};
    seed("keyed_archive", "values.bplist", platform::KeyedArchiver::archivedData(QVariant(archived)));
    // The same values as the seed before, asked for as XML, so that the archive reader meets both
    // property-list forms.
    seed("keyed_archive", "values.plist",
         platform::KeyedArchiver::archivedData(QVariant(archived), PropertyList::Format::xml));

    seed("rtf", "written.rtf", SVRTFCodec::write(styledText()));
    seed("rtf", "hand-made.rtf",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl\\f0\\fswiss\\fcharset0 DejaVu Sans;\\f1\\fnil DejaVuSerif-Bold;}"
         "\n{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}{\\*\\generator x;}{\\info{\\title t}}\n"
         "\\pard\\qc\\f0\\fs48\\cf1 Title\\par\\pard\\qr\\f1\\fs24\\b\\i\\cf2\\cb1 caf\\'e9 \\u8364? \\uc0\\u8212 "
         "\\tab x\\line y\\~z\\_w\\{\\}\\\\ {\\b0 group}\\plain end}");
    // The length is explicit because of the zero bytes: 4 for "rtfd", 4 for the bytes up to \x03
    // and 7 for "TXT.rtf" make 15. Without it the literal would end after the first four.
    seed("rtf", "rtfd", QByteArray("rtfd\0\0\0\x03TXT.rtf", 15) + "{\\rtf1 inside}" + QByteArray(4, '\0'));

    seed("styled_text_archive", "runs.bplist", SVAttributedStringArchive::archivedData(styledText()));
    seed("styled_text_archive", "one-run.bplist",
         SVAttributedStringArchive::archivedData(
             SVAttributedString(QStringLiteral("Plain"), look(30, Qt::white, false, false))));
}

void writeDocumentSeeds()
{
    const auto document = SVMacDocument::create();
    document->setSlideObjects({SVModelObject::make<SVSlideObject>(nullptr, nullptr)});
    document->attachModelAfterReading();
    // The stored form of one empty slide in the binary form, which shares the many repeated keys, and a
    // text layer alone: the whole XML form runs to tens of kilobytes.
    const PlistValue stored = PropertyList::read(document->encodeToPropertyListData());
    // The layer goes into the slide only now, after `stored` was read back from bytes already
    // encoded, so "one-slide" keeps its empty slide and "title-layer" differs from it by this
    // layer.
    auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    title->setTextValues({SVAttributedString(QStringLiteral("Title"), look(30, Qt::white, true, false)), 400.0});
    document->slideObjects().front()->insertObjectInVisualObjects(title, 0);
    // The whole stored form, settings and all: a document without settings is refused before its slides.
    const PlistValue withTitle = PropertyList::read(document->encodeToPropertyListData());
    // Both targets get the same two seeds.
    for (const QString &target : {QStringLiteral("structured_decoder"), QStringLiteral("document_package")}) {
        seed(target, "one-slide.bplist", PropertyList::writeBinary(stored));
        seed(target, "title-layer.bplist", PropertyList::writeBinary(withTitle));
    }
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    // QImage::save writes to an open device, and QBuffer appends to `bytes` directly, so nothing
    // needs copying out afterwards.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Half transparent (alpha 128 of 255), so the PNG carries an alpha channel, unlike those made
    // from halves().
    image.fill(QColor(10, 200, 30, 128));
    return encoded(image, "PNG");
}

// A picture of two colours, halves side by side, that a scaled decode still tells apart.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    // The right half starts at width / 2 rounded down, so an odd width gives the extra column to
    // blue: of 33 columns, 0 to 15 stay red and 16 to 32 turn blue.
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(30, 60, 220));
    return image;
}

// One page of 200 x 100 points with a filled rectangle and a line of text.
QByteArray pdf()
{
    const QByteArray content = "0.2 0.4 0.8 rg 10 10 80 40 re f BT /F1 12 Tf 20 70 Td (Slide) Tj ET";
    // The order is fixed by the references inside: the object at index n is written as number n +
    // 1, so "2 0 R" means the second entry and "/Root 1 0 R" the first. Inserting one anywhere but
    // at the end means renumbering the references. /Length counts the content alone, 67 bytes,
    // without the line breaks around it.
    const QByteArrayList objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray file = "%PDF-1.4\n";
    // Entry 0 is the head of the free list, which the format requires, so the table has one entry
    // more than there are objects: 6 for these 5. Each entry must be exactly 20 bytes long,
    // including the space before the line break, as readers find entries by multiplying.
    QByteArray table = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype index = 0; index < objects.size(); ++index) {
        // The offset is taken before the object is appended. The header line is 9 bytes long, so
        // object 1 gets 0000000009; that object takes 49 bytes with its "obj" and "endobj" lines,
        // so object 2 gets 0000000058.
        table += QByteArray::number(file.size()).rightJustified(10, '0') + " 00000 n \n";
        file += QByteArray::number(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    // The table follows the last object directly, so the length of the file up to here is the
    // table's offset, which startxref has to give.
    const QByteArray start = QByteArray::number(file.size());
    return file + table + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
}

// What the stage's copies put on the clipboard: a title, a photo layer naming its file in a slideshow
// package, a layer's geometry and its animation.
void writePasteboardSeeds()
{
    SVMacPasteboard &pasteboard = SVMacPasteboard::shared();
    SVStagePasteboardForms::registerWith(pasteboard);
    // Answers the bytes of one type from whatever the clipboard holds now. Each copy below
    // replaces the one before, so it has to be read before the next copy. The clipboard belongs to
    // the application object, which main makes first.
    const auto clipboard = [](const QString &type) { return QGuiApplication::clipboard()->mimeData()->data(type); };
    auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    title->setTextValues({styledText(), 400.0});
    pasteboard.copy(std::static_pointer_cast<SVVisualObject>(title));
    seed("pasteboard", "title.bplist", clipboard(SVStagePasteboardForms::layersMimeType));
    auto photo = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    photo->setWorkingFileRef(
        SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/tmp/Show.svs/Files/photo.jpg"))));
    pasteboard.copy(std::static_pointer_cast<SVVisualObject>(photo));
    seed("pasteboard", "photo.bplist", clipboard(SVStagePasteboardForms::layersMimeType));
    const auto transform = SVModelObject::make<SVTransform>(0.0, 0.0, 1.5, 30.0);
    pasteboard.copy(transform);
    seed("pasteboard", "geometry.bplist", clipboard(SVStagePasteboardForms::geometryMimeType));
    auto animation = std::make_shared<SVStageAnimationParams>();
    // The speed runs in a straight line from (0, 0) to (1, 1), two points being enough for a
    // curve.
    animation->speed = std::make_shared<SVEnvelope>(
        SVEnvelope::PointList{std::make_shared<SVPoint>(0.0, 0.0), std::make_shared<SVPoint>(1.0, 1.0)});
    // A default transform followed by the one copied as geometry above, so the animation has a
    // start and an end that differ.
    animation->transforms = {SVModelObject::make<SVTransform>(), transform};
    pasteboard.copy(animation);
    seed("pasteboard", "animation.bplist", clipboard(SVStagePasteboardForms::animationMimeType));
    pasteboard.clear();

    // Pasteboard items: a slide holding both layers and a music item, alone and in a list with a layer
    // group and the music item itself.
    auto music = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    music->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/tmp/Show.svs/Files/tune.m4a"))));
    // Reuses the photo and title from above, so the slide item nests the same layers that the
    // clipboard seeds hold singly.
    auto slide = SVModelObject::make<SVSlideObject>(std::vector<std::shared_ptr<SVVisualObject>>{photo, title});
    slide->insertObjectInAudioObjects(music, 0);
    const SVPasteboardItem slideItem = *SVPasteboardItem::with(*slide, 0);
    seed("pasteboard", "item-slide.bplist", *slideItem.data(SVPasteboardType::slideObject));
    // Three kinds of item in one list: a slide, a group of two layers in the opposite order to the
    // slide's, and an audio object. The slide item is the one already seeded alone, so the two
    // seeds differ in the list around it.
    const std::vector<SVPasteboardItem> items{
        slideItem, *SVPasteboardItem::with(std::vector<std::shared_ptr<SVVisualObject>>{title, photo}, 0),
        *SVPasteboardItem::with(*music, 0)};
    QMimeData list;
    SVPasteboardItem::write(items, list);
    seed("pasteboard", "item-list.bplist", list.data(SVPasteboardType::itemList));
}

// Waypoints with names, elevations and times, two tracks of several segments with what readers skip, and a
// track long enough to be thinned.
void writeTrackSeeds()
{
    // Mixes usable points with odd ones: latitude 95 is past the pole, one coordinate is padded
    // with spaces and another written as 1e1, which is 10, an elevation is "nan", and times come
    // with fractions and with an offset (12:00 at +02:00 is 10:00 UTC). The longitudes 179.99 and
    // -179.9 lie on either side of the date line.
    seed("gpx_track", "walk.gpx",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"seed\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<metadata><name>Walk</name></metadata>\n"
         "<wpt lat=\"47.5\" lon=\"8.25\"><ele>410</ele><time>2024-05-01T10:00:00Z</time><name>Start</name></wpt>\n"
         "<wpt lat=\"-33.9\" lon=\"179.99\"><name>Date line &amp; more</name></wpt>\n"
         "<rte><rtept lat=\"1\" lon=\"1\"/></rte>\n"
         "<trk><name>Morning</name><trkseg>\n"
         "<trkpt lat=\"47.5\" lon=\"8.25\"><ele>410.5</ele><time>2024-05-01T10:00:00.250Z</time></trkpt>\n"
         "<trkpt lat=\"47.51\" lon=\"8.26\"><extensions><hr>120</hr></extensions></trkpt>\n"
         "<trkpt lat=\"95\" lon=\"8\"/></trkseg><trkseg><trkpt lat=\"47.6\" lon=\"-179.9\"/></trkseg></trk>\n"
         "<trk><trkseg><trkpt lat=\" 12.5 \" lon=\"1e1\"><ele>nan</ele><time>2024-05-01T12:00:00+02:00</time>"
         "</trkpt></trkseg></trk>\n</gpx>\n");
    QByteArray longTrack = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>\n";
    // Each point moves by 0.0001 degree, from 46.5, 7.9 to 46.6099, 7.7901. arg() prints six
    // significant digits by default, which is just enough to keep neighbours apart at this
    // latitude (46.5001, 46.5002); a finer step would repeat points.
    for (int i = 0; i < 1100; ++i)
        longTrack +=
            QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"/>\n").arg(46.5 + i * 1e-4).arg(7.9 - i * 1e-4).toUtf8();
    seed("gpx_track", "long-track.gpx", longTrack + "</trkseg></trk></gpx>\n");
}

void writeNewsSeeds()
{
    // The entries go from complete to unusable: two with dates in different zones, one without a
    // date and with a relative link, a bare string where an object belongs, and an object whose
    // subject is a number and whose date is a word.
    seed("news_feed", "feed.json",
         R"({"url": "https://example.org/news", "items": [
  {"subject": "New transitions", "link": "https://example.org/news/1", "date": "2021-11-02T09:00:00Z"},
  {"subject": "Older", "link": "https://example.org/news/0", "date": "2021-10-01T09:00:00+02:00"},
  {"subject": "Undated", "link": "relative/link"},
  "not an item", {"subject": 3, "date": "yesterday"}]}
)");
}

// A snippet's information on the structured road, the property-list road and as an older keyed archive.
void writeSnippetSeeds()
{
    const auto info = SVModelObject::make<SVSnippetInfo>();
    SVSnippetInfo::Values values;
    values.identifier = QStringLiteral("com.example.snippet.intro");
    values.groupID = QStringLiteral("intro");
    values.revision = 3;
    values.minimumApplicationVersion = 6000;
    values.installationPath = QStringLiteral("Snippets/Intro.svs");
    values.displayNames = {{QStringLiteral("en"), QStringLiteral("Intro")},
                           {QStringLiteral("de"), QStringLiteral("Einleitung")}};
    values.universal = true;
    values.sortPriority = -2;
    values.creatorURL = QStringLiteral("https://example.org/");
    values.sourceURL = QStringLiteral("https://example.org/intro");
    info->setValues(values);
    // One set of values goes out in three encodings, so a change to `values` reaches all the seeds
    // of this target.
    seed("snippet_info", "structured.bplist",
         PropertyList::writeBinary(platform::StructuredEncoder::encodeToValue(*info)));
    seed("snippet_info", "listed.plist", PropertyList::writeXML(info->plist()));
    // Registered ahead of the archiving below, which stores the object under its class, the same
    // order as for SVColor in the settings values.
    SVSnippetInfo::registerArchiveClass();
    seed("snippet_info", "archived.bplist",
         platform::KeyedArchiver::archivedData(platform::KeyedArchiver::objectVariant(info)));
}

// Every placeholder token of a text layer once, localized-string tokens with their arguments, and a text
// past libFuzzer's default input length with the tokens repeated.
void writeTokenSeeds()
{
    QString text = QStringLiteral("Title ");
    // The tokens come from the observer's own tables, not from a list here, so a token added there
    // is in the seed the next time the corpus is written.
    for (const SVTextTokenObserver::ClassInfo *info : SVTextTokenObserver::textObjectClasses())
        for (const QString &token : info->tokenStrings)
            text += token + u' ';
    // Arguments with straight quotes, with typographic quotes and with spaces around the equals
    // sign, then a localized token whose argument has no value.
    text += QStringLiteral("<LOCALIZED en=\"Hello\" de=\u201cHallo\u201d fr = \"Bonjour\"> <LOCALIZED xx> <TITLES>");
    seed("text_tokens", "every-token.txt", text.toUtf8());
    QString longText;
    // Appends whole copies, so the text ends at or past 20,000 UTF-16 units, by less than one
    // copy. The bytes are more, since the accented letter, the euro sign and the curly quotes take
    // two or three bytes each in UTF-8.
    while (longText.size() < 20'000)
        longText += text + QStringLiteral(" \u00e9\u20ac ");
    seed("text_tokens", "long.txt", longText.toUtf8());
}

// An ID3 version 2.3 tag (title, album, artist, album artist, a comment) in front of a sound.
QByteArray id3Tagged(const QByteArray &sound)
{
    // One frame: a four-letter id, the size, two flag bytes of zero, then the body. The body's
    // first byte, 0, says the text is Latin-1, and it counts in the size: "Seed Song" has 9
    // characters, so the size is 10, stored as 00 00 00 0A, and the whole frame is 20 bytes.
    // Version 2.3 stores this size as a plain big-endian number with 8 bits a byte, unlike the
    // size in the tag's header.
    const auto frame = [](const char *id, const QByteArray &text) {
        const QByteArray body = QByteArray(1, '\0') + text;
        QByteArray bytes(id, 4);
        for (int shift : {24, 16, 8, 0})
            bytes += char((body.size() >> shift) & 0xFF);
        return bytes + QByteArray(2, '\0') + body;
    };
    // A comment's text starts with a three-letter language and a description ended by a zero byte,
    // here empty: 3 + 1 + 9 characters make the 13 given, which the literal needs because of the
    // zero inside.
    const QByteArray frames = frame("TIT2", "Seed Song") + frame("TALB", "Seeds") + frame("TPE1", "Artist") +
                              frame("TPE2", "Band") + frame("TBPM", "120") +
                              frame("COMM", QByteArray("eng\0a comment", 13));
    // Version 3, revision 0 and no flags follow the "ID3" mark; the length is given so that the
    // two zeros are kept.
    QByteArray header("ID3\x03\0\0", 6);
    // The tag's size uses only the low 7 bits of each byte, so that no byte can look like the
    // start of an MPEG frame. It leaves out the 10 header bytes. These frames come to 106 bytes,
    // stored as 00 00 00 6A; 200 would be 00 00 01 48, that is 1 * 128 + 72.
    for (int shift : {21, 14, 7, 0})
        header += char((frames.size() >> shift) & 0x7F);
    return header + frames + sound;
}

void writeMediaSeeds()
{
    // The sounds and the movie are made once and shared below, so that the targets reading the
    // same kind of file start from the same bytes.
    const QByteArray tone =
        fileMadeBy(QStringLiteral("tone.wav"), [](const QString &path) { mediafixtures::writeTone(path, 0.1); });
    const QByteArray mp3 = fileMadeBy(QStringLiteral("tone.mp3"),
                                      [](const QString &path) { mediafixtures::writeMp3Tone(path, 0.2, 1, 8000); });
    const QByteArray movie = fileMadeBy(QStringLiteral("movie.mkv"),
                                        [](const QString &path) { mediafixtures::writeMovieWithTone(path, 2); });
    const QByteArray jpeg = mediafixtures::jpegWithOrientation(16, 8, 6);
    seed("media_facts", "tone.wav", tone);
    seed("media_facts", "tone.mp3", mp3);
    seed("media_facts", "movie.mkv", movie);
    seed("audio_decoder", "tone.wav", tone);
    seed("audio_decoder", "tone.mp3", mp3);
    seed("audio_decoder", "movie.mkv", movie);
    seed("image_facts", "turned.jpg", jpeg);
    seed("image_facts", "small.png", png(12, 6));
    seed("image_facts", "header-only.png", mediafixtures::pngHeaderOnly(64, 32));
    seed("image_metadata", "turned.jpg", jpeg);
    seed("image_metadata", "small.png", png(12, 6));
    const QByteArray photo = encoded(halves(40, 24), "JPEG");
    seed("whole_picture", "turned.jpg", jpeg);
    seed("whole_picture", "photo.jpg", photo);
    // Two thirds of the bytes keep the header intact and stop within the picture's data, so a
    // reader learns the full size and then runs out.
    seed("whole_picture", "cut-short.jpg", photo.left(photo.size() * 2 / 3));
    // The 16 extra bytes lie behind the JPEG's end marker, so the picture itself is whole.
    seed("whole_picture", "more-after-the-end.jpg", photo + QByteArray(16, '\x55'));
    // Odd sides, which a decode scaled down by two or four can't divide evenly.
    seed("whole_picture", "halves.png", encoded(halves(33, 17), "PNG"));
    seed("whole_picture", "halves.bmp", encoded(halves(9, 5), "BMP"));
    seed("whole_picture", "header-only.png", mediafixtures::pngHeaderOnly(64, 32));
    // At 4 bytes a pixel this size would take 1.6 GB, while the file itself holds little more than
    // a header. It tries a reader that sizes its memory by what the header says.
    seed("whole_picture", "claims-too-much.png", mediafixtures::pngHeaderOnly(20000, 20000));
    seed("pdf_page", "page.pdf", pdf());
    seed("video_frames", "movie.mkv", movie);
    seed("video_frames", "h264.mp4", fileMadeBy(QStringLiteral("h264.mp4"), [](const QString &path) {
             mediafixtures::writeH264Movie(path, 6, 32, 16, 25);
         }));
    seed("video_frames", "turned.mov", fileMadeBy(QStringLiteral("turned.mov"), [](const QString &path) {
             mediafixtures::writeMovie(path, 4, 24, 16, 0, 1, -1, 0);
         }));
    seed("audio_tags", "tagged.mp3", id3Tagged(mp3));
    seed("audio_tags", "movie.mkv", movie);
    seed("audio_tags", "tone.wav", tone);
}

// Well-known binary in little-endian order, with the GeoPackage header (an xy envelope, reference system
// 4326) before it: a multi-polygon of boxes (each a ring of 5 points, the ones after a polygon's first its
// holes) or a multi-line-string.
class Wkb {
public:
    // Each polygon is its number of rings followed by the rings, and a ring has no head of its
    // own, just a count and points. The first corner is repeated because a ring has to be closed:
    // QRectF(2, 42, 8, 6) gives (2, 42), (10, 42), (10, 48), (2, 48) and (2, 42) again. Here y is
    // the latitude, so a rectangle's "top" is its southern edge.
    static QByteArray boxes(const std::vector<std::vector<QRectF>> &polygons)
    {
        Wkb body;
        // 6 is the code of a multi-polygon and 3, below, that of each polygon in it. Every member
        // repeats the byte order and type, so head() is called once more for each.
        body.head(6);
        body.uint32(quint32(polygons.size()));
        for (const auto &rings : polygons) {
            body.head(3);
            body.uint32(quint32(rings.size()));
            for (const QRectF &r : rings)
                body.points({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()});
        }
        return body.withHeader();
    }
    static QByteArray lines(const std::vector<std::vector<QPointF>> &lines)
    {
        Wkb body;
        // 5 is a multi-line-string and 2 each line in it. A line is stored as a count and points,
        // the layout points() writes for a ring too.
        body.head(5);
        body.uint32(quint32(lines.size()));
        for (const auto &line : lines) {
            body.head(2);
            body.points(line);
        }
        return body.withHeader();
    }

private:
    void uint32(quint32 value)
    {
        // Shifts, not a copy of memory, put the lowest byte first on a machine of either byte
        // order: 4326 is 0x10E6 and becomes E6 10 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xff));
    }
    void real(double value)
    {
        quint64 bits = 0;
        // memcpy reads the double's bits without breaking the aliasing rules. 1.0 has the bits
        // 3FF0000000000000 and is written as six zero bytes, then F0 3F.
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            m_bytes.append(char((bits >> (8 * i)) & 0xff));
    }
    // The byte order (little-endian) and the type of a geometry.
    void head(quint32 type)
    {
        m_bytes.append(char(1));
        uint32(type);
    }
    // Writes the count and the coordinates and widens the bounds as it goes, so the envelope
    // covers all points once the body is complete. Points appended to m_bytes by another way would
    // be missing from it.
    void points(const std::vector<QPointF> &points)
    {
        uint32(quint32(points.size()));
        for (const QPointF &p : points) {
            real(p.x());
            real(p.y());
            m_minX = std::min(m_minX, p.x());
            m_maxX = std::max(m_maxX, p.x());
            m_minY = std::min(m_minY, p.y());
            m_maxY = std::max(m_maxY, p.y());
        }
    }
    // Called last, since the envelope in front of the geometry is known only when all points are
    // written. The prefix is built in a second Wkb, to use the same little-endian writers; that
    // one's own bounds aren't used.
    QByteArray withHeader() const
    {
        Wkb header;
        // The mark "GP", version 0 and the flags. Flags 3 are binary 011: the lowest bit means
        // that the header's numbers are little-endian, and the 1 in the next bits means an
        // envelope of four doubles. The header is therefore 4 + 4 + 32 = 40 bytes long.
        header.m_bytes = QByteArray("GP\x00\x03", 4);
        header.uint32(4326);
        // GeoPackage's order pairs by axis, both x bounds before both y bounds, the same as the
        // columns of the R-tree tables below.
        for (const double value : {m_minX, m_maxX, m_minY, m_maxY})
            header.real(value);
        return header.m_bytes + m_bytes;
    }

    QByteArray m_bytes;
    // Starts inside out, so that the first point sets all four bounds. This holds for coordinates
    // within a thousand million either way, which degrees are by far.
    double m_minX = 1e9, m_maxX = -1e9, m_minY = 1e9, m_maxY = -1e9;
};

// Runs SQL on a database made in a scratch file, with blobs bound to the "?" of the statements in order,
// and answers the file's bytes: small pages and a vacuum keep the seed small.
QByteArray database(const QStringList &statements, const QList<QByteArray> &blobs = {})
{
    return fileMadeBy(QStringLiteral("seed.gpkg"), [&](const QString &path) {
        // A leftover database would make the CREATE TABLE statements fail.
        QFile::remove(path);
        sqlite3 *db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            qFatal("cannot make %s", qPrintable(path));
        // Runs on across the statements: in world.gpkg the countries take blobs 0 and 1, the
        // states 2 and 3 and the border 4. `blobs` needs an entry for every "?" in all statements
        // together.
        qsizetype blob = 0;
        // The page size has to come before the first table, as it applies only to a database that
        // isn't yet created. The vacuum comes last, to rebuild the file without unused pages.
        for (const QString &sql : QStringList{QStringLiteral("PRAGMA page_size = 512")} + statements +
                                      QStringList{QStringLiteral("VACUUM")}) {
            sqlite3_stmt *statement = nullptr;
            // SQLite compiles just the first statement of a string, so each entry of the list has
            // to be a single one.
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
                qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
            // SQLite counts parameters from 1, the list from 0, so the two counters advance
            // together but stay apart.
            for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i, ++blob)
                sqlite3_bind_blob(statement, i, blobs.at(blob).constData(), int(blobs.at(blob).size()),
                                  SQLITE_TRANSIENT);
            // Only statements that answer no rows fit here: a SELECT would give SQLITE_ROW and end
            // the program.
            if (sqlite3_step(statement) != SQLITE_DONE)
                qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
            // Every statement is finalized before the close, because sqlite3_close refuses while
            // one is open, and the file's bytes are read right after this function returns.
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    });
}

// The offline world map's three layers with their R-tree indexes, around 5° E 45° N where the fuzz target
// draws: a country with a hole and an island, one whose parts lie on both sides of the 180th meridian, a
// state of each, a disputed border; then the same layers holding what a damaged or foreign file may (no
// geometry, a text for one, names of other types, bounds the wrong way round, an index entry without its
// feature); and a file with the countries alone.
void writeMapSeeds()
{
    // The feature table and its index, which is a table of its own: nothing here fills it from the
    // features, so each insert into a layer needs a matching insert into rtree_<table>_geom, with
    // the bounds in the order minx, maxx, miny, maxy.
    const auto layer = [](const QString &table, const QString &columns) {
        return QStringList{
            QStringLiteral("CREATE TABLE %1 (fid INTEGER PRIMARY KEY, geom BLOB, %2)").arg(table, columns),
            QStringLiteral("CREATE VIRTUAL TABLE rtree_%1_geom USING rtree(id, minx, maxx, miny, maxy)").arg(table)};
    };
    const QStringList tables = layer("countries", "NAME TEXT") + layer("states_provinces", "name TEXT, admin TEXT") +
                               layer("disputed_borders", "name TEXT");
    // Rectangles are longitude, latitude, width, height. The first country covers 2 to 10° E and
    // 42 to 48° N with a hole of one degree at 4° E 44° N, and its island is a second polygon, not
    // a second ring, which would be a hole. The second country ends at 180 and goes on from -180.
    // The positions matter: the inserts below take these in order or by index.
    const QList<QByteArray> geometries = {
        Wkb::boxes({{QRectF(2, 42, 8, 6), QRectF(4, 44, 1, 1)}, {QRectF(10, 41, 1, 1)}}),
        Wkb::boxes({{QRectF(177, -18, 3, 2)}, {QRectF(-180, -17, 1.5, 1)}}),
        Wkb::boxes({{QRectF(3, 43, 3, 3)}}),
        Wkb::boxes({{QRectF(178, -17.5, 1, 1)}}),
        Wkb::lines({{QPointF(2, 48), QPointF(5, 47), QPointF(10, 48)}}),
    };
    // The second country's index entry spans -180 to 180, since one box over parts on both sides
    // of the meridian has to run all the way round. A search by longitude thus finds it anywhere,
    // and the latitudes alone keep it out of the view.
    seed("map_tiles", "world.gpkg",
         database(tables +
                      QStringList{
                          "INSERT INTO countries VALUES (1, ?, 'Lowland'), (2, ?, 'Meridia')",
                          "INSERT INTO rtree_countries_geom VALUES (1, 2, 10, 41, 48), (2, -180, 180, -18, -16)",
                          "INSERT INTO states_provinces VALUES (1, ?, 'Upper Lowland', 'Lowland'), "
                          "(2, ?, 'East Meridia', 'Meridia')",
                          "INSERT INTO rtree_states_provinces_geom VALUES (1, 3, 6, 43, 46), (2, 178, 179, -17.5, "
                          "-16.5)",
                          "INSERT INTO disputed_borders VALUES (1, ?, 'Northern line')",
                          "INSERT INTO rtree_disputed_borders_geom VALUES (1, 2, 10, 47, 48)",
                      },
                  geometries));
    // The four blobs go to countries 3 and -4, the state and the border. Country -4 is indexed at
    // 3 to 6° E, yet its shape lies at the 180th meridian, and entry 9 has no country. The border
    // keeps 40 bytes, exactly the header with its envelope and nothing of the lines. In a TEXT
    // column SQLite turns the numbers 7 and 3.5 into text, while NULL and the blob X'C3' stay what
    // they are.
    seed("map_tiles", "odd-values.gpkg",
         database(tables +
                      QStringList{
                          "INSERT INTO countries VALUES (1, NULL, 'No shape'), (2, 'text', 7), (3, ?, NULL), "
                          "(-4, ?, X'C3')",
                          "INSERT INTO rtree_countries_geom VALUES (1, 0, 1, 0, 1), (2, 4, 6, 44, 46), "
                          "(3, 2, 10, 41, 48), (-4, 3, 6, 43, 46), (9, 4, 5, 44, 45)",
                          "INSERT INTO states_provinces VALUES (1, ?, '  ', 3.5)",
                          "INSERT INTO rtree_states_provinces_geom VALUES (1, 3, 6, 43, 46)",
                          "INSERT INTO disputed_borders VALUES (1, ?, NULL)",
                          "INSERT INTO rtree_disputed_borders_geom VALUES (1, -180, 180, -90, 90)",
                      },
                  {geometries[0], geometries[1], geometries[2], geometries[4].left(40)}));
    // Neither the tables nor the indexes of the other two layers exist here, unlike a layer that
    // is there but empty.
    seed("map_tiles", "countries-only.gpkg",
         database(layer("countries", "NAME TEXT") +
                      QStringList{"INSERT INTO countries VALUES (1, ?, 'Lowland')",
                                  "INSERT INTO rtree_countries_geom VALUES (1, 2, 10, 41, 48)"},
                  {geometries[0]}));
}

// The thumbnail cache's pictures of the fuzz target's fixed file, as the cache writes them: one of each
// size, its failure note, one whose modification time is not the file's, and one of no tags.
void writeThumbnailSeeds()
{
    using platform::mediabrowser::ThumbnailCache;
    // The name, contents and time have to be those the fuzz target uses, because a thumbnail names
    // its file by path and time. The contents are no picture and needn't be: the cache is handed a
    // picture made here.
    const QString file = fuzzsupport::fixedFile(QStringLiteral("picture.jpg"), "not decoded", 1700000000);
    // The cache lies in the process's own temporary folder, so the user's real thumbnails are
    // neither read nor changed.
    const ThumbnailCache cache(fuzzsupport::temporaryFolder() + QStringLiteral("/thumbnails"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    if (!cache.store(file, ThumbnailCache::Size::normal, picture) ||
        !cache.store(file, ThumbnailCache::Size::large, picture) || !cache.storeFailure(file))
        qFatal("cannot write the thumbnail seeds");
    seed("thumbnail_cache", "normal.png", mediafixtures::readFile(cache.pathFor(file, ThumbnailCache::Size::normal)));
    seed("thumbnail_cache", "large.png", mediafixtures::readFile(cache.pathFor(file, ThumbnailCache::Size::large)));
    seed("thumbnail_cache", "failed.png", mediafixtures::readFile(cache.failurePathFor(file)));
    // Tagged by hand with the right file but with 1600000000 as its time, where the file has
    // 1700000000, so the tag and the file disagree by the time alone.
    QImage stale = picture.scaled(48, 32);
    stale.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(ThumbnailCache::uriOf(file)));
    stale.setText(QStringLiteral("Thumb::MTime"), QStringLiteral("1600000000"));
    QByteArray staleBytes;
    QBuffer buffer(&staleBytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG format keeps an image's text entries, so both tags set above are in the bytes.
    QImageWriter(&buffer, "png").write(stale);
    seed("thumbnail_cache", "stale.png", staleBytes);
    // A valid PNG from png(), which sets no text, so it names no file at all.
    seed("thumbnail_cache", "untagged.png", png(4, 4));
}

// Tiles as a tile server sends them: of both sizes the source takes, as PNG and JPEG, and ones it refuses
// (another size, a header claiming a vast picture, no picture at all).
void writeTileSeeds()
{
    // The same picture as PNG and JPEG, so that the format is what differs.
    seed("online_map_tiles", "tile.png", encoded(halves(256, 256), "PNG"));
    seed("online_map_tiles", "tile.jpg", encoded(halves(256, 256), "JPEG"));
    seed("online_map_tiles", "large-tile.png", encoded(halves(512, 512), "PNG"));
    seed("online_map_tiles", "other-size.png", png(100, 256));
    // The width is that of a proper tile and only the height is beyond reason, so a check of the
    // width alone would let it pass.
    seed("online_map_tiles", "claims-too-much.png", mediafixtures::pngHeaderOnly(256, 100000));
    seed("online_map_tiles", "no-picture.txt", "<html>Not found</html>");
}

// A content package's icon: a picture, one cut short, one whose header claims more than an icon may be.
void writeIconSeeds()
{
    const QByteArray icon = encoded(halves(64, 64), "PNG");
    seed("content_icon", "icon.png", icon);
    seed("content_icon", "icon.jpg", encoded(halves(48, 32), "JPEG"));
    // Half of the bytes: the PNG's header is whole, but the file ends before its closing chunk.
    seed("content_icon", "cut-short.png", icon.left(icon.size() / 2));
    // 5000 by 1 has few pixels, so it is the side and not the area that is large.
    seed("content_icon", "too-wide.png", mediafixtures::pngHeaderOnly(5000, 1));
}

// A frame as a client sends it: masked, final unless told.
QByteArray clientFrame(int opcode, const QByteArray &payload, bool final = true)
{
    QByteArray frame;
    // The top bit marks the last frame of a message, the low four bits are the opcode.
    frame += char((final ? 0x80 : 0) | opcode);
    // The top bit of the length byte says that a mask follows. Lengths up to 125 fit beside it: 9
    // gives 0x89. The value 126 announces two more bytes, high one first, so 200 gives FE 00 C8.
    // The form for more than 65535 bytes isn't written, so payloads must stay within that.
    if (payload.size() < 126) {
        frame += char(0x80 | payload.size());
    } else {
        frame += char(0x80 | 126);
        frame += char(payload.size() >> 8);
        frame += char(payload.size() & 0xff);
    }
    const QByteArray mask("\x12\x34\x56\x78", 4);
    frame += mask;
    // The mask repeats every four bytes and starts anew with each frame. Applying it again
    // restores the payload: 'p' is 0x70, sent as 0x62 under 0x12.
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame += char(payload[i] ^ mask[i % 4]);
    return frame;
}

// Requests to the running web server. The first byte says where the rest is cut (0: sent whole, 128: in
// the middle); "@KEY@" and "@PORT@" stand for the pairing key and the port.
void writeWebServerSeeds()
{
    // `head` brings the line break of its last header, and the one added here makes the empty line
    // that ends the headers. `after` is whatever follows them, a body or frames.
    const auto request = [](char cut, const QByteArray &head, const QByteArray &after = {}) {
        return QByteArray(1, cut) + head + "\r\n" + after;
    };
    const QByteArray host = "Host: 127.0.0.1:@PORT@\r\n";
    const QByteArray upgrade = "GET /websocket?key=@KEY@ HTTP/1.1\r\n" + host +
                               "Origin: http://127.0.0.1:@PORT@\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    // A text, a ping, a text in two fragments that join to "volumeSlider=40" (the second with
    // opcode 0, a continuation), an empty pong, a text of 200 bytes that needs the longer length
    // form, and a close with status 1000, which is 03 E8 with the high byte first.
    const QByteArray frames = clientFrame(0x1, "playPause") + clientFrame(0x9, "ping") +
                              clientFrame(0x1, "volume", false) + clientFrame(0x0, "Slider=40") + clientFrame(0xA, "") +
                              clientFrame(0x1, QByteArray(200, 'x')) + clientFrame(0x8, QByteArray("\x03\xe8", 2));
    seed("web_server_requests", "status.http", request(0, "GET /status HTTP/1.1\r\nHost: localhost\r\n"));
    seed("web_server_requests", "paired-page.http", request(0, "GET /page/one?key=@KEY@ HTTP/1.1\r\n" + host));
    seed("web_server_requests", "page-with-cookie.http",
         request(0, "GET /page/two HTTP/1.1\r\n" + host + "Cookie: theme=dark; pairing=@KEY@\r\n"));
    seed("web_server_requests", "page-without-key.http", request(0, "GET /page/three HTTP/1.1\r\n" + host));
    seed("web_server_requests", "asset-head.http", request(0, "HEAD /remote.html HTTP/1.1\r\n" + host));
    seed("web_server_requests", "asset-climbing.http", request(0, "GET /../remote.html HTTP/1.1\r\n" + host));
    seed("web_server_requests", "upgrade-and-frames.http", request(0, upgrade, frames));
    // Same bytes as the seed before except for the first, so the frames' arrival apart from the
    // headers is the only difference.
    seed("web_server_requests", "upgrade-then-frames.http", request(char(128), upgrade, frames));
    // replace() changes its array in place, so each variant works on a copy and `upgrade` stays as
    // it is for the next one.
    seed("web_server_requests", "upgrade-from-elsewhere.http",
         request(0, QByteArray(upgrade).replace("Origin: http://127.0.0.1", "Origin: http://example.org"), frames));
    seed("web_server_requests", "upgrade-without-key.http",
         request(0, QByteArray(upgrade).replace("?key=@KEY@", ""), frames));
    seed("web_server_requests", "upgrade-other-version.http",
         request(0, QByteArray(upgrade).replace("Version: 13", "Version: 8")));
    // 81 is a final text frame and 02 a length of two without the mask bit. The WebSocket protocol
    // requires a client to mask its frames, which is why clientFrame() can't make this one.
    seed("web_server_requests", "unmasked-frame.http", request(0, upgrade, QByteArray("\x81\x02hi", 4)));
    seed("web_server_requests", "post.http",
         request(0, "POST /status HTTP/1.1\r\n" + host + "Content-Length: 4\r\n", "body"));
}

// Messages a phone's page sends: commands, the volume slider's values, and what no page sends.
void writeRemoteMessageSeeds()
{
    seed("remote_message", "command.txt", "button-play-pause");
    seed("remote_message", "volume.txt", "volumeSlider=42.5");
    // "inf" is a number to many parsers, and here it has a space in front of it.
    seed("remote_message", "volume-not-a-number.txt", "volumeSlider= inf");
    seed("remote_message", "three-fields.txt", "a=b=c");
    seed("remote_message", "empty-fields.txt", "==x=");
    // Eight UTF-16 units, as the emoji takes two, and 14 bytes in UTF-8, so 20 copies make 160
    // units and 280 bytes. Among them are a control character, a quote, a backslash, a direction
    // mark and a line separator, which matter where a message is quoted or logged.
    seed("remote_message", "long-with-controls.txt",
         QString(QStringLiteral("x\u0007'\\\u200e\u2028\U0001F600")).repeated(20).toUtf8());
}

// The settings' values that are JSON or property lists, as the program writes them: a list of transition
// types, the colour favourites, a transition's default colour, the default text colour.
void writeSettingsValueSeeds()
{
    seed("settings_values", "transitions.json", "[2,5,7,11]");
    // A fraction, a negative number and one far past any integer type, in a list that is valid
    // JSON.
    seed("settings_values", "transitions-odd.json", "[2, 5.5, -1, 1e300]");
    const auto red = std::make_shared<SVColor>(1.0, 0.0, 0.0, 1.0);
    const auto grey = std::make_shared<SVColor>(0.5, 0.5, 0.5, 0.25);
    // The favourites are a plain array of structured values, whereas the single colour below is a
    // keyed archive, so the two seeds take different readers.
    seed("settings_values", "favourites.plist",
         PropertyList::writeXML(PlistArray{platform::StructuredEncoder::encodeToValue(*red),
                                           platform::StructuredEncoder::encodeToValue(*grey)}));
    SVColor::registerArchiveClass();
    seed("settings_values", "colour.bplist",
         platform::KeyedArchiver::archivedData(platform::KeyedArchiver::objectVariant(grey)));
    seed("settings_values", "text-colour.bplist", SVAttributedStringArchive::archivedColorData(QColor(20, 90, 200)));
}

} // namespace

// The settings file as the user defaults write it, and typed values in forms no writer of ours makes: nested
// past the bound, counts that claim more than the bytes hold, types that are not read back.
void writeSettingsSeeds()
{
    // The values' types matter more than their names: containers within containers, bytes with a
    // zero, a point, and a text whose quotes, semicolon and line break all mean something in an
    // INI file. sync() writes them out before fileMadeBy() reads the file.
    seed("settings_file", "every-type.ini", fileMadeBy(QStringLiteral("Slidovia.ini"), [](const QString &path) {
             platform::UserDefaults defaults(path);
             defaults.setValue(QStringLiteral("a"), QVariantMap{{"list", QVariantList{1, "two", 3.5, true}},
                                                                {"strings", QStringList{"x", "y"}}});
             defaults.setValue(QStringLiteral("b"), QByteArray("\x00\x01\xff", 3));
             defaults.setValue(QStringLiteral("c"), QPointF(1.5, -2));
             defaults.setValue(QStringLiteral("d"), QStringLiteral("\"quoted\" = x;\nnew line"));
             defaults.setValue(QStringLiteral("date"), QDateTime(QDate(2020, 2, 29), QTime(12, 30), Qt::UTC));
             defaults.setValue(QStringLiteral("number"), -42);
             defaults.setValue(QStringLiteral("real"), 0.1);
             defaults.sync();
         }));
    // Builds the settings file around a serialized value that `write` streams. The stream's
    // version is fixed, so that the bytes stay the same under a newer Qt. The plain "b=1" after it
    // shows whether reading goes on past a bad value.
    const auto form = [](const std::function<void(QDataStream &)> &write) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        write(stream);
        return "[General]\na=@Variant(" + bytes.toBase64() + ")\nb=1\n";
    };
    // Writes `depth` containers of one element each, in the stream's own layout: type, null flag,
    // count, and for a map the key before the value. The element is the next container and the
    // innermost is the number 7. The bytes are written by hand, with no nested QVariant ever
    // built.
    const auto nested = [](QDataStream &stream, int depth, quint32 container) {
        for (int i = 0; i < depth; ++i) {
            stream << container << qint8(0) << quint32(1);
            if (container != QMetaType::QVariantList)
                stream << QStringLiteral("k");
        }
        stream << QVariant(7);
    };
    // One level more than UserDefaults allows, while the maps below stop exactly at the limit, so
    // the two seeds stand on either side of it.
    seed("settings_file", "lists-past-the-bound.ini", form([&](QDataStream &stream) {
             nested(stream, platform::UserDefaults::maximumNesting + 1, QMetaType::QVariantList);
         }));
    seed("settings_file", "maps-to-the-bound.ini", form([&](QDataStream &stream) {
             nested(stream, platform::UserDefaults::maximumNesting, QMetaType::QVariantMap);
         }));
    // Here a variant holds a variant directly, with no container and so no count: each of the 100
    // levels is just a type and a null flag.
    seed("settings_file", "variants-in-variants.ini", form([](QDataStream &stream) {
             for (int i = 0; i < 100; ++i)
                 stream << quint32(QMetaType::QVariant) << qint8(0);
             stream << QVariant(7);
         }));
    // Claims 4,294,967,280 strings and supplies one, so a reader that reserves room by the count
    // would ask for far more than the file can fill.
    seed("settings_file", "count-beyond-the-bytes.ini", form([](QDataStream &stream) {
             stream << quint32(QMetaType::QStringList) << qint8(0) << quint32(0xfffffff0u) << QStringLiteral("x");
         }));
    seed("settings_file", "picture.ini",
         form([](QDataStream &stream) { stream << QVariant(QImage(2, 2, QImage::Format_RGB32)); }));
}

int main(int argc, char **argv)
{
    // Exactly one argument, the corpus folder; there is no default, so a bare call writes nothing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    root = QFile::decodeName(argv[1]);
    // Has to come before the writers: images, text and the clipboard need the application object,
    // and its test mode keeps standard paths away from the user's own.
    fuzzsupport::ensureApplication();
    writeCodingSeeds();
    writeDocumentSeeds();
    writeMediaSeeds();
    writePasteboardSeeds();
    writeTrackSeeds();
    writeNewsSeeds();
    writeSnippetSeeds();
    writeTokenSeeds();
    writeMapSeeds();
    writeThumbnailSeeds();
    writeSettingsSeeds();
    writeTileSeeds();
    writeIconSeeds();
    writeWebServerSeeds();
    writeRemoteMessageSeeds();
    writeSettingsValueSeeds();
    // Reached only when the writers' own checks passed, since those end the program through
    // qFatal.
    return 0;
}
