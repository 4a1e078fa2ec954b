// Saving, closing and reopening a slideshow keeps every value of every model object: a show with every
// layer kind, every effect switched on, every transition type and every audio option, whose every
// writable number, switch and text has been moved off its default, is saved as a package and read back.

#include "DocumentFixtures.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocumentConstants.h"
#include "document/SVDocumentValues.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVAudioMarker.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVSnippetInfo.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionType.h"

#include "support/TestSupport.h"

#include "platform/coding/PlistXmlWriter.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/media/MediaFixtures.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct Snapshot {
    struct Entry {
        QVariant value;
        const platform::PropertyTable::Property *property = nullptr;
    };
    QMap<QString, Entry> values;
    // Every object's class by path, so that a child of another kind is reported as such.
    QMap<QString, QString> classes;
};

// Calls `visit` for every scalar property of the object and of every object below it, depth first in
// property order; lists of objects are walked by position.
void walk(
    platform::Object &object, const QString &path, QSet<const platform::Object *> &seen,
    const std::function<void(platform::Object &, const platform::PropertyTable::Property &, const QString &)> &visit,
    const std::function<void(platform::Object &, const QString &)> &enter = {})
{
    if (seen.contains(&object))
        return;
    seen.insert(&object);
    if (enter)
        enter(object, path);
    for (const auto &property : object.propertyTable().properties()) {
        const QString keyPath = path + u'.' + property->key();
        if (property->isObject()) {
            // A getter that makes a new object on every call ("point" of a point) offers a view, not a child.
            const platform::ObjectPointer child = property->child(object);
            if (child && child == property->child(object))
                walk(*child, keyPath, seen, visit, enter);
            continue;
        }
        QVariant value;
        try {
            value = property->get(object);
        } catch (const std::exception &) {
            continue;
        }
        if (value.metaType() == QMetaType::fromType<platform::ObjectList>()) {
            const auto list = value.value<platform::ObjectList>();
            for (qsizetype index = 0; index < qsizetype(list.size()); ++index) {
                if (list[size_t(index)])
                    walk(*list[size_t(index)], keyPath + u'[' + QString::number(index) + u']', seen, visit, enter);
            }
            continue;
        }
        visit(object, *property, keyPath);
    }
}

// Where two stored forms first differ, for a readable failure; empty when they are equal.
QString firstDifference(const platform::PlistValue &a, const platform::PlistValue &b, const QString &path = {})
{
    if (a == b)
        return {};
    if (a.type() == platform::PlistValue::Type::date && b.type() == platform::PlistValue::Type::date &&
        a.toVariant().toDateTime().toSecsSinceEpoch() == b.toVariant().toDateTime().toSecsSinceEpoch())
        return {};
    const platform::PlistDictionary *x = a.dictionaryIf();
    const platform::PlistDictionary *y = b.dictionaryIf();
    if (x && y) {
        for (const QString &key : x->keys()) {
            const platform::PlistValue *other = y->find(key);
            // Thumbnails and previews are caches: a layer that draws itself anew after opening (a title on a
            // slow machine) may drop them before the test looks. When they are there, they must be equal.
            if (!other && (key == QStringLiteral("thumbnailFile") || key == QStringLiteral("previewFile")))
                continue;
            if (!other)
                return path + u'.' + key + QStringLiteral(" (gone)");
            if (QString found = firstDifference(*x->find(key), *other, path + u'.' + key); !found.isEmpty())
                return found;
        }
        QStringList added;
        for (const QString &key : y->keys()) {
            if (!x->find(key))
                added << key;
        }
        return added.isEmpty() ? QString() : path + QStringLiteral(" (added ") + added.join(u',') + u')';
    }
    const platform::PlistArray *p = a.arrayIf();
    const platform::PlistArray *q = b.arrayIf();
    if (p && q && p->size() != q->size())
        return path + QStringLiteral(": %1 elements -> %2").arg(p->size()).arg(q->size());
    if (p && q) {
        for (size_t index = 0; index < p->size(); ++index) {
            if (QString found = firstDifference((*p)[index], (*q)[index], path + QStringLiteral("[%1]").arg(index));
                !found.isEmpty())
                return found;
        }
        return {};
    }
    return path + QStringLiteral(": ") + a.toVariant().toString() + QStringLiteral(" -> ") + b.toVariant().toString();
}

// The stored objects (the dictionaries with a "uuid") that lack an integer "version" or a boolean "locked":
// every object holds both, at their defaults too.
QStringList objectsWithoutBaseKeys(const platform::PlistValue &value, const QString &path = {})
{
    QStringList found;
    if (const platform::PlistArray *array = value.arrayIf()) {
        for (size_t index = 0; index < array->size(); ++index)
            found += objectsWithoutBaseKeys((*array)[index], path + QStringLiteral("[%1]").arg(index));
    }
    const platform::PlistDictionary *dictionary = value.dictionaryIf();
    if (!dictionary)
        return found;
    if (dictionary->contains(QStringLiteral("uuid"))) {
        const platform::PlistValue *version = dictionary->find(QStringLiteral("version"));
        const platform::PlistValue *locked = dictionary->find(QStringLiteral("locked"));
        if (!version || version->type() != platform::PlistValue::Type::integer || !locked ||
            locked->type() != platform::PlistValue::Type::boolean)
            found << path;
    }
    for (const auto &[key, element] : *dictionary)
        found += objectsWithoutBaseKeys(element, path + u'.' + key);
    return found;
}

Snapshot snapshot(SVDocument &document)
{
    Snapshot result;
    QSet<const platform::Object *> seen;
    const auto record = [&result](platform::Object &object, const platform::PropertyTable::Property &property,
                                  const QString &keyPath) {
        result.values.insert(keyPath, {property.get(object), &property});
    };
    const auto enter = [&result](platform::Object &object, const QString &path) {
        result.classes.insert(path, object.instanceClassName());
    };
    walk(*document.settings(), QStringLiteral("settings"), seen, record, enter);
    for (size_t index = 0; index < document.slideObjects().size(); ++index)
        walk(*document.slideObjects()[index], QStringLiteral("slides[%1]").arg(index), seen, record, enter);
    return result;
}

// What no road stores by design: facts loaded from the media files and warnings computed from them, the
// slide's effect slots other than the five applied to the whole slide, and the camera layer's background
// removal, which the settings make anew whenever they are read.
// A media file reference's URL is where its working copy lies: in the package for a document that only
// reads, in its own working directory for one that saves. What is stored, the sub path, is compared.
bool isUnstored(const QString &keyPath)
{
    static const QRegularExpression unstored(
        QStringLiteral(R"(^slides\[\d+\]\.effect(?!Grayscale|Sepia|Vignette|Film|Video)\w+(\.|$))"
                       R"(|^settings\.cameraLayerBackgroundRemovalEffect(\.|$))"
                       R"(|\.authoringState$|\.thumbnailImage$|(fileRef|FileRef|File)\.url$)"));
    return unstored.match(keyPath).hasMatch();
}

// Two losses the model classes themselves cause, left to their owners: a transparent layer is written but
// dropped by the slide's reader, and a cut transition's stored duration is set to its effective duration
// (0) whenever the transition is given its slide. And one gain: a title read with its rendered picture in
// the package learns that picture's facts, which the title that drew it never asked for.
struct KnownLosses {
    qsizetype cutSlide = -1;
    qsizetype transparentSlide = -1;
    qsizetype titleSlide = -1;

    bool covers(const QString &keyPath) const
    {
        return keyPath.startsWith(QStringLiteral("slides[%1].visualObjects").arg(transparentSlide)) ||
               keyPath == QStringLiteral("slides[%1].transitionObject.duration").arg(cutSlide);
    }
    // The stored form of slide `index` without what is lost.
    platform::PlistValue trimmed(qsizetype index, const platform::PlistValue &stored) const
    {
        platform::PlistDictionary slide = stored.toDictionary();
        if (index == transparentSlide)
            slide.remove(QStringLiteral("visualItems"));
        if (index == titleSlide) {
            platform::PlistArray layers = slide.find(QStringLiteral("visualItems"))->toArray();
            for (platform::PlistValue &layer : layers) {
                platform::PlistDictionary withoutFacts = layer.toDictionary();
                for (const char *key : {"imageWidth", "imageHeight", "imageOrientation"})
                    withoutFacts.remove(QString::fromLatin1(key));
                layer = platform::PlistValue(std::move(withoutFacts));
            }
            slide.insert(QStringLiteral("visualItems"), std::move(layers));
        }
        if (index == cutSlide) {
            platform::PlistDictionary transition = slide.find(QStringLiteral("transitionItem"))->toDictionary();
            transition.remove(QStringLiteral("duration"));
            slide.insert(QStringLiteral("transitionItem"), transition);
        }
        return platform::PlistValue(slide);
    }
};

// Property lists keep dates to the second.
bool sameValue(const Snapshot::Entry &before, const Snapshot::Entry &after)
{
    if (before.value.metaType() == QMetaType::fromType<QDateTime>() &&
        after.value.metaType() == QMetaType::fromType<QDateTime>())
        return before.value.toDateTime().toSecsSinceEpoch() == after.value.toDateTime().toSecsSinceEpoch();
    return before.property->equal(before.value, after.value);
}

// A writable number, switch or text is moved off its value; the rest stay.
void perturb(platform::Object &object, const platform::PropertyTable::Property &property, const QString &keyPath)
{
    Q_UNUSED(keyPath);
    static const QStringList untouched = {QStringLiteral("uuid"), QStringLiteral("locked"),
                                          QStringLiteral("mediaFileIdentifier"), QStringLiteral("transient")};
    if (property.isReadOnly() || untouched.contains(property.key()))
        return;
    // A transparent layer has no size for a placeholder to take (its owners are told).
    if (property.key() == QLatin1String("isPlaceholder") && dynamic_cast<SVTransparentObject *>(&object))
        return;
    QVariant value;
    try {
        value = property.get(object);
    } catch (const std::exception &) {
        return;
    }
    QVariant changed;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        changed = !value.toBool();
        break;
    case QMetaType::Double: {
        const double number = value.toDouble();
        double moved = number * 0.5 + 0.125;
        if (moved == number)
            moved += 0.0625;
        changed = moved;
        break;
    }
    case QMetaType::QString:
        changed = value.toString() + QStringLiteral(" (moved)");
        break;
    default:
        return;
    }
    try {
        property.set(object, changed);
    } catch (const std::exception &) {
        // A setter that refuses the value keeps the old one; that is compared as well.
    }
}

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        package = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/Everything.svs"));
        outside = testsupport::temporaryFolder();
        document = documentfixtures::savingDocument();
        document->setFileURL(package);
        SVDocument::createFolderStructureForPackage(package);
    }

    void TearDown() override { settle(); }

    void settle() { documentfixtures::settle(document.get()); }

    std::shared_ptr<SVMediaFileRef> import(const QString &name, const std::function<void(const QString &)> &write)
    {
        const QString path = outside + u'/' + name;
        write(path);
        return document->importMediaFile(QUrl::fromLocalFile(path));
    }
    std::shared_ptr<SVMediaFileRef> photo(const QString &name)
    {
        return import(name, [](const QString &path) {
            mediafixtures::writeFile(path, mediafixtures::jpegWithOrientation(48, 32, 6));
        });
    }

    template <class Layer> std::shared_ptr<Layer> add(const std::shared_ptr<SVSlideObject> &slide)
    {
        auto layer = SVModelObject::make<Layer>(nullptr, nullptr);
        slide->insertObjectInVisualObjects(layer, slide->countOfVisualObjects());
        return layer;
    }

    void build()
    {
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (const SVTransitionType type : SVTransitionType::allTypes()) {
            auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
            slide->transitionObject()->setType(type);
            slides.push_back(slide);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();

        const auto &first = slides[0];
        first->setName(QStringLiteral("Opening"));
        first->setNotes(SVAttributedString(QStringLiteral("Say hello <TITLES>")));
        auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
        chapter->setName(QStringLiteral("Morning"));
        chapter->setColor(std::make_shared<SVColor>(0.1, 0.2, 0.3, 1.0));
        chapter->setNotes(SVAttributedString(QStringLiteral("Chapter notes")));
        first->setChapterObject(chapter);

        const auto image = add<SVImageObject>(first);
        image->setWorkingFileRef(photo(QStringLiteral("photo.jpg")));
        image->effectMask()->setFileRef(photo(QStringLiteral("mask.png")));
        image->effectBackgroundRemoval()->setFileRef(photo(QStringLiteral("cutout.png")));
        platform::PlistDictionary metadata;
        metadata.insert(QStringLiteral("authors"),
                        platform::PlistArray{platform::PlistValue(QStringLiteral("R. Moss"))});
        image->setMetadata(metadata);

        const auto video = add<SVVideoObject>(slides[1]);
        video->setWorkingFileRef(import(QStringLiteral("clip.mp4"),
                                        [](const QString &path) { mediafixtures::writeMovie(path, 5, 32, 24); }));
        const auto text = add<SVTextObject>(slides[2]);
        losses.titleSlide = 2;
        text->setText(documentfixtures::title(QStringLiteral("Day one")));
        text->setWidth(640.0);
        const auto map = add<SVMapObject>(slides[3]);
        SVMapObject::RoutePoint start;
        start.latitude = 47.37;
        start.longitude = 8.54;
        SVMapObject::RoutePoint stop = start;
        stop.latitude = 46.95;
        stop.waypointName = QStringLiteral("Bern");
        map->setLocations(SVMapObject::RoutePoints{start, stop});
        map->setRouteHeadFileRef(photo(QStringLiteral("head.png")));
        add<SVTransparentObject>(slides[4]);
        losses.transparentSlide = 4;
        for (size_t index = 0; index < slides.size(); ++index) {
            if (slides[index]->transitionObject()->type() == SVTransitionType::cut)
                losses.cutSlide = qsizetype(index);
        }

        for (const double offset : {0.0, 1.0, 2.0}) {
            const auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
            slides[size_t(offset)]->insertObjectInAudioObjects(audio, 0);
            audio->setWorkingFileRef(import(QStringLiteral("tone%1.wav").arg(offset),
                                            [](const QString &path) { mediafixtures::writeTone(path, 3.0); }));
            audio->setTag((qint64(offset) + 1) * 10);
            audio->setLifetime(2);
            audio->setName(QStringLiteral("Song"));
            audio->setArtists({QStringLiteral("A"), QStringLiteral("B")});
            audio->setAlbum(QStringLiteral("Album"));
            audio->setUrls({QStringLiteral("https://example.org/song")});
            audio->insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(0.5, true, QStringLiteral("beat")),
                                                     0);
            audio->insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(1.5, false), 1);
        }

        const auto &settings = document->settings();
        settings->setBackgroundFile(photo(QStringLiteral("paper.jpg")));
        settings->setForegroundFile(photo(QStringLiteral("frame.png")));
        settle();

        // Every writable number, switch and text off its value: what the show itself did not set.
        QSet<const platform::Object *> seen;
        walk(*settings, QStringLiteral("settings"), seen, perturb);
        for (const auto &slide : slides)
            walk(*slide, QString(), seen, perturb);
        settle();
        // The title renders a coalescing interval after its last change, and then makes its thumbnail:
        // both are waited out here, so that nothing the walk asked for still comes while the show is saved.
        testsupport::spinUntil([] { return false; }, 5 * SVTextObject::coalescingInterval);
        settle();
    }

    QUrl package;
    QString outside;
    std::shared_ptr<SVMacDocument> document;
    KnownLosses losses;
};

} // namespace

TEST_F(RoundTripTest, everyValueOfEveryModelObjectSurvivesSavingClosingAndReopening)
{
    build();
    ASSERT_EQ(document->slideObjects().size(), SVTransitionType::allTypes().size());
    bool saved = false;
    document->save(package, SVDocumentFileUTI, SVMacDocument::SaveOperation::save,
                   [&saved](const SVMacDocument::SaveResult &result) { saved = result.written; });
    ASSERT_TRUE(testsupport::spinUntil([&] { return saved; }));
    settle();
    {
        // The file is written while the model encodes: its bytes are those of the whole tree written at
        // once. Every encoding counts as a new snippet revision; both roads start from the same one.
        const std::shared_ptr<SVSnippetInfo> snippet = document->settings()->snippetInfo();
        ASSERT_TRUE(snippet);
        const qint64 revision = snippet->revision();
        const QByteArray streamed = document->encodeToPropertyListData();
        snippet->setRevision(revision);
        const QByteArray tree = platform::PlistXmlWriter::write(
            platform::StructuredEncoder::encodeToValue(document->storedValues(), document->fileCodingUserInfo()),
            platform::XmlIndent::none);
        snippet->setRevision(revision);
        EXPECT_EQ(streamed, tree);
        // The save wrote its file as it encoded, never holding it whole: the same bytes, with the revision the
        // save's encoding gave.
        snippet->setRevision(revision - 1);
        const QByteArray saved = document->encodeToPropertyListData();
        snippet->setRevision(revision);
        QFile file(package.toLocalFile() + u'/' + SVDocument::plistFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        EXPECT_EQ(stored, saved);
        const QStringList incomplete = objectsWithoutBaseKeys(platform::PropertyList::read(stored));
        EXPECT_TRUE(incomplete.isEmpty()) << incomplete.join(u'\n').toStdString();
    }
    const Snapshot before = snapshot(*document);
    // The walk moved what the show did not set itself: every effect of a layer is on, every audio switch
    // flipped.
    const auto value = [&before](const char *keyPath) {
        return before.values.value(QString::fromLatin1(keyPath)).value;
    };
    for (const char *effect : {"effectMask", "effectBlur", "effectChromaKey", "effectFilm", "effectBackgroundRemoval"})
        EXPECT_EQ(value(qPrintable(QStringLiteral("slides[0].visualObjects[0].%1.enabled").arg(QLatin1String(effect)))),
                  QVariant(true))
            << effect;
    EXPECT_EQ(value("slides[0].audioObjects[0].loops"), QVariant(true));
    EXPECT_EQ(value("slides[0].audioObjects[0].linkedToSlides"), QVariant(false));
    EXPECT_EQ(value("slides[0].audioObjects[0].duckingEnabled"), QVariant(true));
    std::vector<platform::PlistValue> storedBefore;
    for (const auto &slide : document->slideObjects())
        storedBefore.push_back(documentfixtures::storedForm(*slide));
    const platform::PlistValue settingsBefore = documentfixtures::storedForm(*document->settings());
    document->prepareForClosing();
    document->documentWillClose();

    const auto reopened = SVMacDocument::open(package, SVDocumentFileUTI);
    ASSERT_TRUE(testsupport::spinUntil([&] { return reopened->hasOpened(); }));
    settle();
    const Snapshot after = snapshot(*reopened);

    EXPECT_EQ(firstDifference(settingsBefore, documentfixtures::storedForm(*reopened->settings())).toStdString(), "");
    ASSERT_EQ(reopened->slideObjects().size(), storedBefore.size());
    for (size_t index = 0; index < storedBefore.size(); ++index)
        EXPECT_EQ(firstDifference(
                      losses.trimmed(qsizetype(index), storedBefore[index]),
                      losses.trimmed(qsizetype(index), documentfixtures::storedForm(*reopened->slideObjects()[index])))
                      .toStdString(),
                  "")
            << "slide " << index;
    EXPECT_TRUE(reopened->slideObjects()[size_t(losses.transparentSlide)]->visualObjects().empty())
        << "the reader keeps transparent layers now: drop the known loss";

    QStringList kinds;
    for (auto entry = before.classes.cbegin(); entry != before.classes.cend(); ++entry) {
        if (!isUnstored(entry.key()) && !losses.covers(entry.key()) &&
            after.classes.value(entry.key()) != entry.value())
            kinds << entry.key() + QStringLiteral(": ") + entry.value() + QStringLiteral(" -> ") +
                         after.classes.value(entry.key(), QStringLiteral("(gone)"));
    }
    EXPECT_TRUE(kinds.isEmpty()) << kinds.join(u'\n').toStdString();
    QStringList lost;
    for (auto entry = before.values.cbegin(); entry != before.values.cend(); ++entry) {
        if (isUnstored(entry.key()) || losses.covers(entry.key()))
            continue;
        const auto found = after.values.constFind(entry.key());
        if (found == after.values.cend()) {
            lost << entry.key() + QStringLiteral(" (gone)");
            continue;
        }
        if (!sameValue(*entry, *found))
            lost << entry.key() + QStringLiteral(": ") + entry->value.toString() + QStringLiteral(" -> ") +
                        found->value.toString();
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_GT(before.values.size(), 1000) << "the walk reached the whole show";
    reopened->documentWillClose();
}
