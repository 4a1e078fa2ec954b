/*
 * Sends slides through three stored forms, a structured tree, a property list and a keyed archive,
 * and checks what comes back. Each form is a road, a function from a slide to a newly read slide,
 * and the roads sit in one table so that a test can loop over them. Other tests change the stored
 * dictionary between writing and reading, because the readers differ in how they treat missing,
 * mistyped or unknown entries. The rest cover deep copies, upgrading, the description text and the
 * table of fields that storage, observation and panels have in common.
 */
#include "SlideTestSupport.h"

#include "core/model/ValueObjectsTestSupport.h"

#include "document/SVCacheFileRef.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVColor.h"
#include "model/SVFields.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"

#include "support/TestSupport.h"

#include <functional>
#include <typeinfo>

// This file's own names, apart from those of the test files compiled with it.
namespace slide_coding_tests {

namespace {

using ContinueType = SVSlideObject::ContinueType;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;
using Road = std::function<std::shared_ptr<SVSlideObject>(const std::shared_ptr<SVSlideObject> &)>;

// Decoded objects meet their children once they are shared, as the document's reader and deepCopy() do it.
std::shared_ptr<SVSlideObject> throughStructured(const std::shared_ptr<SVSlideObject> &slide)
{
    auto read = valuetests::decodeStructured<SVSlideObject>(valuetests::structuredTree(*slide));
    read->setParentOfChildObjects();
    return read;
}

// Reads with neither a document nor a parent. Unlike the structured road it has no separate
// linking step, yet the tests expect the children to have the new slide as their parent.
std::shared_ptr<SVSlideObject> throughPlist(const std::shared_ptr<SVSlideObject> &slide)
{
    return SVModelObject::make<SVSlideObject>(slide->plist(), nullptr, nullptr);
}

std::shared_ptr<SVSlideObject> throughArchive(const std::shared_ptr<SVSlideObject> &slide)
{
    // Done before reading, so that the class name of an archived image layer can be matched to its
    // type.
    SVImageObject::registerArchiveClass();
    return valuetests::unarchived<SVSlideObject>(valuetests::archived(slide), QStringLiteral("SVSlideObject"));
}

// The name only labels failures, so that a failed check inside a loop tells which road it was on.
struct NamedRoad {
    const char *name;
    Road road;
};

const std::vector<NamedRoad> &roads()
{
    // Built once on the first call and shared by the tests, which is why it is handed out as a
    // constant reference.
    static const std::vector<NamedRoad> all{
        {"structured", throughStructured}, {"plist", throughPlist}, {"archive", throughArchive}};
    return all;
}

// Takes the property list of a real layer and replaces only its class entries, so the remaining
// fields stay readable whatever class is named. className is set on every call, while class is
// either set or removed, because the structured and property list readers treat the two
// differently.
platform::PlistDictionary layerNamed(const std::shared_ptr<SVVisualObject> &layer, const QString &className,
                                     const std::optional<QString> &olderName)
{
    platform::PlistDictionary stored = layer->plist();
    stored.insert(QStringLiteral("className"), className);
    if (olderName)
        stored.insert(QStringLiteral("class"), *olderName);
    else
        stored.remove(QStringLiteral("class"));
    return stored;
}

class SlideCodingTest : public SlideTest {
protected:
    // A slide with every stored value away from its default.
    std::shared_ptr<SVSlideObject> fullSlide()
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->setContinueType(ContinueType::networkEvent);
        // 6.25 has an exact binary form, as does the 1.5 of the transition below, so the tests can
        // compare the duration with plain equality.
        slide->setDuration(6.25);
        slide->setAnimated(false);
        slide->setTransient(true);
        slide->setSuppressWarnings(true);
        slide->setShowForegroundLayer(false);
        slide->setShowCameraLayer(false);
        slide->setName(QStringLiteral("Harbour"));
        slide->setNotes(SVAttributedString(QStringLiteral("Mention the boats")));
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::push, 1.5));
        slide->setChapterObject(SVModelObject::make<SVChapterObject>(std::shared_ptr<SVDocument>(), nullptr));
        slide->insertObjectInVisualObjects(image(), 0);
        slide->insertObjectInAudioObjects(audio(), 0);
        // The slide already owns its sepia effect, so it is switched on in place and not inserted
        // like the layers.
        slide->effectSepia()->setEnabled(true);
        return slide;
    }
};

} // namespace

TEST_F(SlideCodingTest, EveryRoadKeepsTheStoredValues)
{
    for (const NamedRoad &road : roads()) {
        SCOPED_TRACE(road.name);
        // Built anew for each road, so that nothing one road does to its input can affect the
        // next.
        const auto original = fullSlide();
        const auto copy = road.road(original);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->continueType(), ContinueType::networkEvent);
        EXPECT_EQ(copy->duration(), 6.25);
        EXPECT_FALSE(copy->animated());
        EXPECT_TRUE(copy->transient());
        EXPECT_TRUE(copy->suppressWarnings());
        EXPECT_FALSE(copy->showForegroundLayer());
        EXPECT_FALSE(copy->showCameraLayer());
        EXPECT_EQ(copy->name(), QStringLiteral("Harbour"));
        ASSERT_TRUE(copy->notes());
        EXPECT_EQ(copy->notes()->string(), QStringLiteral("Mention the boats"));
        EXPECT_EQ(copy->transitionObject()->type(), SVTransitionType::push);
        // Values alone are not enough: a child read without its parent link would be cut off from
        // the slide. The transition, chapter, layer, audio and effect are each checked for it.
        EXPECT_EQ(copy->transitionObject()->parent(), copy);
        ASSERT_TRUE(copy->chapterObject());
        EXPECT_EQ(copy->chapterObject()->parent(), copy);
        // Stops the test on a wrong count, since the next lines read the layer at index 0.
        ASSERT_EQ(copy->countOfVisualObjects(), 1);
        EXPECT_TRUE(std::dynamic_pointer_cast<SVImageObject>(copy->objectInVisualObjectsAtIndex(0)));
        EXPECT_EQ(copy->objectInVisualObjectsAtIndex(0)->parent(), copy);
        ASSERT_EQ(copy->countOfAudioObjects(), 1);
        EXPECT_EQ(copy->objectInAudioObjectsAtIndex(0)->parent(), copy);
        EXPECT_TRUE(copy->effectSepia()->enabled());
        EXPECT_EQ(copy->effectSepia()->parent(), copy);
        // The kinds a slide stores; the others wait until asked for.
        EXPECT_EQ(copy->effectObjects().size(),
                  size_t(std::count_if(SVEffectKindRow::all().begin(), SVEffectKindRow::all().end(),
                                       [](const auto &row) { return row.isOfferedBy(SVEffectHolder::slide); })));
    }
}

// The kinds a slide does not store are made only when asked for, and asking for them changes nothing stored
// on any road.
TEST_F(SlideCodingTest, TheKindsASlideDoesNotStoreAreMadeWhenAskedAndStayUnstored)
{
    const auto slide = fullSlide();
    // Both stored forms are taken before the loop, because at() fills the slots that are still
    // empty.
    const platform::PlistDictionary structured = valuetests::structuredTree(*slide);
    const platform::PlistDictionary listed = slide->plist();
    for (std::size_t index = 0; index < SVEffectKindRow::count; ++index) {
        const bool stored = SVEffectKindRow::all()[index].isOfferedBy(SVEffectHolder::slide);
        // begin() looks at the slot as it is, while at() makes a missing effect. This check must
        // come first, as after at() the slot is filled in either case.
        EXPECT_EQ(slide->effectSlots().begin()[index] != nullptr, stored) << index;
        ASSERT_TRUE(slide->effectSlots().at(index)) << index;
        EXPECT_EQ(slide->effectSlots().at(index)->parent(), slide) << index;
    }
    // By now every slot holds an effect. The added ones must not show up in either form, or merely
    // looking at an effect would change what is saved.
    EXPECT_EQ(valuetests::structuredTree(*slide), structured);
    EXPECT_EQ(slide->plist(), listed);
}

TEST_F(SlideCodingTest, AbsentOptionalsAreNotWrittenOnAnyRoad)
{
    const auto slide = SVModelObject::make<SVSlideObject>();
    for (const platform::PlistDictionary &stored : {valuetests::structuredTree(*slide), slide->plist()}) {
        // An absent optional leaves no key at all, not an entry with an empty value.
        for (const char *key : {"name", "notes", "chapter", "previewFileRef"})
            EXPECT_FALSE(stored.contains(QString::fromLatin1(key))) << key;
        // Empty lists are still written, unlike absent optionals. The vignette belongs to the
        // kinds a slide stores and the blur does not.
        EXPECT_TRUE(stored.contains(QStringLiteral("visualItems")));
        EXPECT_TRUE(stored.contains(QStringLiteral("audioItems")));
        EXPECT_TRUE(stored.contains(QStringLiteral("transitionItem")));
        EXPECT_TRUE(stored.contains(QStringLiteral("effectVignette")));
        EXPECT_FALSE(stored.contains(QStringLiteral("effectBlur")));
    }
    // Reading must keep absence as absence: a missing name comes back as no name, not as an empty
    // string.
    for (const NamedRoad &road : roads()) {
        const auto copy = road.road(slide);
        ASSERT_TRUE(copy) << road.name;
        EXPECT_FALSE(copy->name()) << road.name;
        EXPECT_FALSE(copy->notes()) << road.name;
        EXPECT_FALSE(copy->chapterObject()) << road.name;
    }
}

TEST_F(SlideCodingTest, ContinueTypeOutsideTheCasesFailsOnlyTheStructuredRoad)
{
    const auto slide = SVModelObject::make<SVSlideObject>();
    // 7 lies outside the cases of ContinueType. The structured reader refuses the whole slide,
    // while the property list reader falls back to slideDuration and goes on.
    const platform::PlistDictionary structured =
        valuetests::with(valuetests::structuredTree(*slide), QStringLiteral("continueType"), 7);
    EXPECT_THROW(valuetests::decodeStructured<SVSlideObject>(structured), platform::CodingError);
    const platform::PlistDictionary plist = valuetests::with(slide->plist(), QStringLiteral("continueType"), 7);
    EXPECT_EQ(SVModelObject::make<SVSlideObject>(plist, nullptr, nullptr)->continueType(), ContinueType::slideDuration);
    // A value of the wrong type, text where a flag belongs, makes the structured reader throw as
    // well.
    const platform::PlistDictionary wrongType =
        valuetests::with(valuetests::structuredTree(*slide), QStringLiteral("animated"), QStringLiteral("yes"));
    EXPECT_THROW(valuetests::decodeStructured<SVSlideObject>(wrongType), platform::CodingError);
}

TEST_F(SlideCodingTest, MissingAudioItemsReadAsNoAudioOnEveryRoad)
{
    const auto slide = SVModelObject::make<SVSlideObject>();
    platform::PlistDictionary structured = valuetests::structuredTree(*slide);
    // A tree without the list must read as a slide without audio, not fail as the mistyped entries
    // do. An empty list is normally written, so the key has to be removed by hand.
    structured.remove(QStringLiteral("audioItems"));
    structured.insert(QStringLiteral("duration"), 5.0);
    const auto decoded = valuetests::decodeStructured<SVSlideObject>(structured);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->countOfAudioObjects(), 0);
    EXPECT_EQ(decoded->duration(), 5.0);
    platform::PlistDictionary plist = slide->plist();
    plist.remove(QStringLiteral("audioItems"));
    // Given as the whole number 5 here, against 5.0 in the structured tree, and it must still be
    // read as the floating-point 5.0.
    plist.insert(QStringLiteral("duration"), 5);
    const auto read = SVModelObject::make<SVSlideObject>(plist, nullptr, nullptr);
    EXPECT_EQ(read->countOfAudioObjects(), 0);
    EXPECT_EQ(read->duration(), 5.0);
}

TEST_F(SlideCodingTest, StructuredLayersAreDecodedByTheirStoredClassAndTransparentOnesDropped)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    platform::PlistDictionary tree = valuetests::structuredTree(*slide);
    const auto base = image();
    // Five entries go in and three layers come out, in their stored order. The transparent item
    // and the unknown class are dropped without an error. The fourth entry is read as a map
    // although its class entry says SVImageItem, so className decides on this road. SVMovieItem is
    // an older name that gives a SVVideoObject.
    const platform::PlistArray layers{
        layerNamed(base, QStringLiteral("SVImageObject"), std::nullopt),
        layerNamed(base, QStringLiteral("SVTransparentItem"), std::nullopt),
        layerNamed(base, QStringLiteral("SVNoSuchLayer"), std::nullopt),
        layerNamed(base, QStringLiteral("SVMapObject"), QStringLiteral("SVImageItem")),
        layerNamed(base, QStringLiteral("SVMovieItem"), std::nullopt),
    };
    tree.insert(QStringLiteral("visualItems"), layers);
    const auto read = valuetests::decodeStructured<SVSlideObject>(tree);
    ASSERT_EQ(read->countOfVisualObjects(), 3);
    // typeid on the object itself compares the exact class, where a dynamic cast would also accept
    // a subclass.
    EXPECT_EQ(typeid(*read->objectInVisualObjectsAtIndex(0)), typeid(SVImageObject));
    EXPECT_EQ(typeid(*read->objectInVisualObjectsAtIndex(1)), typeid(SVMapObject));
    EXPECT_EQ(typeid(*read->objectInVisualObjectsAtIndex(2)), typeid(SVVideoObject));
}

TEST_F(SlideCodingTest, PropertyListLayersGoByTheOlderClassName)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    platform::PlistDictionary stored = slide->plist();
    const auto base = image();
    // Becomes an entry whose class is a number. It must not keep the slide's other layers from
    // being read.
    platform::PlistDictionary notAString = layerNamed(base, QStringLiteral("SVImageObject"), std::nullopt);
    notAString.insert(QStringLiteral("class"), 3);
    // The first entry names an image in class and a map in className. No map may come out, so
    // className does not decide here as it does in the structured tree. Of the five entries two
    // layers remain, an image followed by a text.
    const platform::PlistArray layers{
        layerNamed(base, QStringLiteral("SVMapObject"), QStringLiteral("SVImageItem")),
        layerNamed(base, QStringLiteral("SVMapObject"), std::nullopt),
        layerNamed(base, QStringLiteral("SVTextObject"), QStringLiteral("SVTransparentItem")),
        notAString,
        layerNamed(base, QStringLiteral("SVTitleItem"), std::nullopt),
    };
    stored.insert(QStringLiteral("visualItems"), layers);
    const auto read = SVModelObject::make<SVSlideObject>(stored, document, nullptr);
    ASSERT_EQ(read->countOfVisualObjects(), 2);
    EXPECT_EQ(typeid(*read->objectInVisualObjectsAtIndex(0)), typeid(SVImageObject));
    EXPECT_EQ(typeid(*read->objectInVisualObjectsAtIndex(1)), typeid(SVTextObject));
    // The reader has linked the layers by itself, as no setParentOfChildObjects() call is made
    // here.
    EXPECT_EQ(read->objectInVisualObjectsAtIndex(1)->parent(), read);
}

TEST_F(SlideCodingTest, ArchivedLayersOfAnUnknownClassAreSkippedAndTheOthersKept)
{
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->insertObjectInVisualObjects(image(), 0);
    // The map sits between two images, so the test also shows that reading goes on after the
    // skipped layer.
    slide->insertObjectInVisualObjects(
        SVModelObject::make<SVMapObject>(std::shared_ptr<SVDocument>(), std::shared_ptr<platform::Object>()), 1);
    slide->insertObjectInVisualObjects(image(), 2);
    // With the map's own class registered, it is the renaming below that makes the layer
    // unreadable.
    SVMapObject::registerArchiveClass();

    // The map's class becomes one this version has never heard of.
    platform::PlistDictionary archive = platform::PropertyList::read(valuetests::archived(slide)).toDictionary();
    // A keyed archive keeps its objects in one flat list and refers to them by position. A class
    // has an entry of its own there, so replacing that entry in place renames the class and leaves
    // the other positions valid.
    platform::PlistArray objects = archive.find(QStringLiteral("$objects"))->toArray();
    for (platform::PlistValue &object : objects) {
        // Gives null for entries that are not dictionaries, such as plain strings, and those are
        // passed over.
        const platform::PlistDictionary *fields = object.dictionaryIf();
        if (fields && fields->find(QStringLiteral("$classname")) &&
            fields->value(QStringLiteral("$classname")).toString() == QStringLiteral("SVMapObject"))
            object = platform::PlistDictionary{
                {QStringLiteral("$classname"), QStringLiteral("SVFutureLayer")},
                {QStringLiteral("$classes"),
                 platform::PlistArray{QStringLiteral("SVFutureLayer"), QStringLiteral("NSObject")}}};
    }
    // The loop changed a separate array, so it has to be put back before the archive is written
    // again.
    archive.insert(QStringLiteral("$objects"), objects);
    const auto read = valuetests::unarchived<SVSlideObject>(platform::PropertyList::writeBinary(archive),
                                                            QStringLiteral("SVSlideObject"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->countOfVisualObjects(), 2);
    EXPECT_EQ(typeid(*read->objectInVisualObjectsAtIndex(0)), typeid(SVImageObject));
    EXPECT_EQ(typeid(*read->objectInVisualObjectsAtIndex(1)), typeid(SVImageObject));
}

TEST_F(SlideCodingTest, ACopyLeavesStashedAudioBehind)
{
    const auto slide = SVModelObject::make<SVSlideObject>();
    const auto stashed = audio();
    stashed->setStashed(true);
    const auto kept = audio();
    // The stashed item comes first, so leaving it out moves the kept one from index 1 to index 0
    // in the copy.
    slide->insertObjectInAudioObjects(stashed, 0);
    slide->insertObjectInAudioObjects(kept, 1);

    const auto copy = slide->deepCopyAs<SVSlideObject>();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->countOfAudioObjects(), 1);
    EXPECT_NE(copy->uuid(), slide->uuid());
    // Copying records which new identifier replaced which old one, so the kept item's old uuid
    // leads to that of its copy.
    EXPECT_EQ(SVModelObject::uuidMap().value(kept->uuid()), copy->objectInAudioObjectsAtIndex(0)->uuid());
    // Only copying leaves stashed audio out. Both storage roads have to keep the two items, or
    // saving would lose the stashed one.
    EXPECT_EQ(throughStructured(slide)->countOfAudioObjects(), 2);
    EXPECT_EQ(throughPlist(slide)->countOfAudioObjects(), 2);
}

TEST_F(SlideCodingTest, PreviewFileRefTravelsOnlyTheStructuredRoad)
{
    const QString folder = testsupport::temporaryFolder();
    // The working directory and the cache file share one temporary folder, so that the reference
    // belongs to this document's cache.
    document->setWorkingDirectoryURL(QUrl::fromLocalFile(folder));
    const auto slide = attachedSlide();
    const auto fileRef = SVCacheFileRef::make(QUrl::fromLocalFile(folder + QStringLiteral("/Cache/preview.jpg")));
    ASSERT_TRUE(fileRef);
    fileRef->didCreateCacheFile(document, QStringLiteral("preview.jpg"));
    slide->setPreviewFileRef(fileRef);

    // Carries the document and the file purpose. The same information goes to the writer and the
    // reader, so both work on behalf of the same document.
    const platform::CodingUserInfo userInfo =
        SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, document);
    const platform::PlistDictionary tree = valuetests::structuredTree(*slide, userInfo);
    ASSERT_TRUE(tree.contains(QStringLiteral("previewFileRef")));
    const auto read = valuetests::decodeStructured<SVSlideObject>(tree, userInfo);
    ASSERT_TRUE(read->previewFileRef());
    EXPECT_EQ(read->previewFileRef()->cacheFilename(), QStringLiteral("preview.jpg"));

    platform::PlistDictionary plist = slide->plist();
    EXPECT_FALSE(plist.contains(QStringLiteral("previewFileRef")));
    // Leaving the key out when writing is only half of the rule. Here a valid entry from the
    // structured tree is put in by hand, and the property list reader must still ignore it.
    plist.insert(QStringLiteral("previewFileRef"), tree.value(QStringLiteral("previewFileRef")));
    EXPECT_FALSE(SVModelObject::make<SVSlideObject>(plist, nullptr, nullptr)->previewFileRef());
    EXPECT_FALSE(throughArchive(slide)->previewFileRef());
}

TEST_F(SlideCodingTest, UnreadableNotesGiveNoNotes)
{
    const auto slide = SVModelObject::make<SVSlideObject>();
    // Bytes that are no archive. Both readers must drop just the notes and still return the slide,
    // in contrast to the mistyped flag that fails the structured road.
    const platform::PlistValue junk(QByteArray("not an archive"));
    EXPECT_FALSE(valuetests::decodeStructured<SVSlideObject>(
                     valuetests::with(valuetests::structuredTree(*slide), QStringLiteral("notes"), junk))
                     ->notes());
    EXPECT_FALSE(SVModelObject::make<SVSlideObject>(valuetests::with(slide->plist(), QStringLiteral("notes"), junk),
                                                    nullptr, nullptr)
                     ->notes());
}

TEST_F(SlideCodingTest, UpgradeAsksEveryChildAndReportsAnyChange)
{
    const auto slide = fullSlide();
    // The chapter is taken out before the first call, which expects the remaining parts to need no
    // change and upgrade() to return false.
    slide->setChapterObject(nullptr);
    EXPECT_FALSE(slide->upgrade(SVModelObject::modelVersion, nullptr));
    // A colour stored by an older version is brought up to date: the sepia slot holds none, the
    // transition's colour does.
    const auto transition = SVModelObject::make<SVTransitionObject>(SVTransitionType::fade, 1.0, 0.0, 0.0, 0.0, 0, 0,
                                                                    std::make_shared<SVColor>(1.0, 0.0, 0.0, 1.0));
    // Only this colour, a child of the transition, is marked as old. For the slide to return true,
    // the result has to pass up through the transition.
    transition->color()->setVersion(5);
    slide->setTransitionObject(transition);
    EXPECT_TRUE(slide->upgrade(SVModelObject::modelVersion, nullptr));
}

TEST_F(SlideCodingTest, DescriptionNamesTheSlideAndItsParts)
{
    const auto slides = slideList(2);
    slides[1]->setName(QStringLiteral("Second"));
    const QString text = slides[1]->description();
    // The number after the class name is the slide's position counted from 0, so the second slide
    // prints 1. A slide that belongs to no document prints "(unlinked)" instead.
    EXPECT_TRUE(text.startsWith(QStringLiteral("SVSlideObject 1\n{\n    continueType = slideDuration\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    name = Second\n")));
    // Absent values are printed as nil, although the stored forms leave them out.
    EXPECT_TRUE(text.contains(QStringLiteral("    notes = nil\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("SVTransitionObject")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("}\n")));
    EXPECT_TRUE(
        SVModelObject::make<SVSlideObject>()->description().startsWith(QStringLiteral("SVSlideObject (unlinked)\n")));
}

TEST_F(SlideCodingTest, EachTableFieldIsStoredOnEveryRoadAndObservableUnderItsKey)
{
    const auto slide = fullSlide();
    const platform::PlistDictionary tree = valuetests::structuredTree(*slide);
    const platform::PlistDictionary plist = slide->plist();
    const platform::PlistDictionary archived = valuetests::archivedRootFields(valuetests::archived(slide));
    // Goes through the table itself, so a field added to it is checked here without a change to
    // this test.
    for (const auto &field : SVSlideObject::fields().fields()) {
        SCOPED_TRACE(field.key.toStdString());
        ASSERT_TRUE(slide->propertyTable().find(field.key));
        // Fields that are not coded need only be observable, so they stop here. name and notes are
        // also left out of the comparison with the stored forms.
        if (!field.isCoded() || field.key == QStringLiteral("name") || field.key == QStringLiteral("notes"))
            continue;
        EXPECT_TRUE(tree.contains(field.key));
        EXPECT_TRUE(archived.contains(field.key));
        ASSERT_TRUE(plist.contains(field.key));
        // The value read by its key is turned into a property list value and compared with the
        // stored one. For the tree and the archive only the presence of the key is checked.
        EXPECT_EQ(platform::PlistValue::fromVariant(slide->value(field.key)), *plist.find(field.key));
    }
}

TEST_F(SlideCodingTest, PanelsFindTheDurationRangeAndTheContinueMenu)
{
    const auto *duration = SVSlideObject::fields().find(QStringLiteral("duration"));
    ASSERT_TRUE(duration);
    // A panel takes its limits from the field's traits, so 0 and 60 are pinned here as part of the
    // table.
    EXPECT_EQ(duration->traits.minimum, 0.0);
    EXPECT_EQ(duration->traits.maximum, 60.0);
    const auto *continueType = SVSlideObject::fields().find(QStringLiteral("continueType"));
    ASSERT_TRUE(continueType);
    std::vector<qint64> offered;
    // Only the stored numbers are collected, not the titles. The comparison below minds their
    // order as well, since that is the order of the options.
    for (const auto &[value, title] : continueType->traits.options)
        offered.push_back(value);
    // The menu offers no network event.
    EXPECT_EQ(offered, (std::vector<qint64>{0, 1, 2}));
}

} // namespace slide_coding_tests
