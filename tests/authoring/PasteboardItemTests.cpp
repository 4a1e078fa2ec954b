/*
 * Encodes slides, layer groups and audio items into pasteboard items, carries them through
 * QMimeData or the system clipboard, and checks what is decoded on the far side. The usual path is
 * SVPasteboardItem::with, then write and items, then decodeObject, or
 * SVVisualObjectFamily::visualObjects for a group. The coding purpose is static state shared by
 * the tests and decides whether decoded objects keep their uuids, so tests that change it must put
 * it back. The later tests build damaged or foreign bytes by hand and expect an empty list or a
 * null object. MediaFolders lays out real files on disk, because decoding also depends on where an
 * object's media lie.
 */
#include "AudioFixtures.h"

#include "pasteboard/SVPasteboardItem.h"
#include "pasteboard/SVPasteboardTypes.h"
#include "pasteboard/SVVisualObjectFamily.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVTransparentObject.h"
#include "layers/SVVideoObject.h"

#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <typeinfo>

namespace {

using audiofixtures::AudioShow;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;
namespace Type = SVPasteboardType;

// The clipboard is emptied and the coding purpose set back to deep copy when a test ends.
struct ClipboardTest : ::testing::Test {
    // Doing this in the destructor covers tests that an ASSERT ends early. The purpose is static,
    // so a leftover move would let later decodes keep their uuids and fail the checks that expect
    // fresh ones.
    ~ClipboardTest() override
    {
        QGuiApplication::clipboard()->clear();
        SVPasteboardItem::setCodingPurpose(SVModelObject::CodingPurpose::deepCopy);
    }

    // The items as a paste finds them after they went through the system clipboard.
    static std::vector<SVPasteboardItem> throughClipboard(const std::vector<SVPasteboardItem> &items)
    {
        // On the heap and never deleted here, because QClipboard::setMimeData takes ownership. It
        // is filled before it is handed over.
        auto *data = new QMimeData;
        SVPasteboardItem::write(items, *data);
        QGuiApplication::clipboard()->setMimeData(data);
        return SVPasteboardItem::items(QGuiApplication::clipboard()->mimeData());
    }
};

// Three slides in a document: the middle one with a title over a photo, a music item of two slides and a
// stashed one; the last one with a narration item.
struct ItemShow : AudioShow {
    // The title and photo are created by member initialisers, so they exist when the constructor
    // body puts them on the slide. They stay reachable here so that tests can compare uuids with
    // the originals.
    std::shared_ptr<SVTextObject> title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    std::shared_ptr<SVImageObject> photo = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    std::shared_ptr<SVAudioObject> music;
    std::shared_ptr<SVAudioObject> narration;

    ItemShow() : AudioShow({5.0, 5.0, 5.0})
    {
        // The photo goes in at index 0 and the title at 1, so a higher index lies further to the
        // front. Tests that read visualObjects() of a decoded slide count on this order.
        undo().makeChangesWithoutUndoRegistration([this] {
            slide(1)->setName(QStringLiteral("Harbour"));
            slide(1)->insertObjectInVisualObjects(photo, 0);
            slide(1)->insertObjectInVisualObjects(title, 1);
        });
        // The arguments are slide index, track index and lifetime: (1, 0, 2) is later read back as
        // slideIndex 1, trackIndex 0 and lifetime 2.
        music = addAudio(1, 0, 2);
        music->setName(QStringLiteral("Waltz"));
        // The stashed item sits on the same slide as the music, so a copy of slide 1 must report
        // one audio object although the slide was given two. No pointer to it is kept.
        addAudio(1, 1, 1)->setStashed(true);
        narration = addAudio(2, 2, 1);
    }
};

// These strings are the format names on the clipboard, so two processes agree only while the
// strings stay the same. Spelling them out here makes a changed constant fail the test.
TEST(PasteboardTypes, TheTenTypesAreTheProgramsPrefixAndTheirNames)
{
    const std::vector<std::pair<QString, const char *>> table{
        {Type::slideObject, "slideObject"},
        {Type::visualObjects, "visualObjects"},
        {Type::audioObject, "audioObject"},
        {Type::slideObjectCount, "slideObjectCount"},
        {Type::visualObjectCount, "visualObjectCount"},
        {Type::audioObjectCount, "audioObjectCount"},
        {Type::clickedIndex, "clickedIndex"},
        {Type::trackIndex, "trackIndex"},
        {Type::slideIndex, "slideIndex"},
        {Type::lifetime, "lifetime"},
    };
    for (const auto &[type, name] : table)
        EXPECT_EQ(type, QStringLiteral("com.halvorn.slidovia.pasteboard.") + QLatin1String(name));
}

// Each kind of item: what it holds under the integer types, and the object it gives back after the clipboard.
TEST_F(ClipboardTest, EachKindOfItemComesBackFromTheClipboardWithItsCountsAndAFreshCopy)
{
    // The lambdas in the table capture the show by reference, so it has to be declared before the
    // table and outlive it.
    ItemShow show;
    using Integers = std::map<QString, std::optional<qint64>>;
    // The functions are stored and called later, so encoding and checking run inside the loop
    // under the trace of their own case. In the integers, nullopt demands that the value is
    // absent, which is not the same as 0: a slide has no trackIndex at all, while the music has
    // trackIndex 0.
    struct Case {
        const char *kind;
        std::function<std::optional<SVPasteboardItem>()> make;
        Integers integers;
        // An ASSERT inside one of these lambdas returns only from the lambda, so the remaining
        // cases still run.
        std::function<void(const SVPasteboardItem &)> checkDecoded;
    };
    const std::vector<Case> table{
        {"slide",
         [&] { return SVPasteboardItem::with(*show.slide(1), 4); },
         {{Type::slideIndex, 1},
          {Type::slideObjectCount, 1},
          {Type::visualObjectCount, 2},
          {Type::audioObjectCount, 1},
          {Type::clickedIndex, 4},
          {Type::trackIndex, std::nullopt},
          {Type::lifetime, std::nullopt}},
         [&](const SVPasteboardItem &item) {
             // The stored visualObjectCount and audioObjectCount must agree with what the decoded
             // slide holds, here 2 and 1.
             const auto slide = item.decodeObject<SVSlideObject>(Type::slideObject);
             ASSERT_TRUE(slide);
             EXPECT_EQ(slide->name(), QStringLiteral("Harbour"));
             ASSERT_EQ(slide->countOfVisualObjects(), 2);
             EXPECT_TRUE(dynamic_cast<SVImageObject *>(slide->visualObjects()[0].get()));
             EXPECT_TRUE(dynamic_cast<SVTextObject *>(slide->visualObjects()[1].get()));
             EXPECT_EQ(slide->countOfAudioObjects(), 1) << "the stashed item stays behind";
             // Under the deep copy purpose the decoded slide gets its own uuid, so it can be
             // pasted beside the original. It belongs to no document until someone inserts it.
             EXPECT_NE(slide->uuid(), show.slide(1)->uuid());
             EXPECT_FALSE(slide->document());
         }},
        {"layer group",
         [&] {
             // The title is named first although it has the higher index on the slide. The decoded
             // group must therefore follow the vector passed in, not the stacking order.
             return SVPasteboardItem::with(Layers{show.title, show.photo}, 0);
         },
         {{Type::slideIndex, 1},
          {Type::slideObjectCount, 0},
          {Type::visualObjectCount, 2},
          {Type::audioObjectCount, 0},
          {Type::clickedIndex, 0},
          {Type::trackIndex, std::nullopt},
          {Type::lifetime, std::nullopt}},
         [&](const SVPasteboardItem &item) {
             const Layers layers = SVVisualObjectFamily::visualObjects(*item.data(Type::visualObjects));
             ASSERT_EQ(layers.size(), 2u);
             // Comparing typeid asks for the exact class, where dynamic_cast would also accept a
             // subclass.
             EXPECT_EQ(typeid(*layers[0]), typeid(SVTextObject)) << "the creator's order";
             EXPECT_EQ(typeid(*layers[1]), typeid(SVImageObject));
             EXPECT_NE(layers[0]->uuid(), show.title->uuid());
         }},
        {"audio",
         [&] { return SVPasteboardItem::with(*show.music, 2); },
         {{Type::slideIndex, 1},
          {Type::slideObjectCount, 0},
          {Type::visualObjectCount, 0},
          {Type::audioObjectCount, 1},
          {Type::clickedIndex, 2},
          {Type::trackIndex, 0},
          {Type::lifetime, 2}},
         [&](const SVPasteboardItem &item) {
             const auto audio = item.decodeObject<SVAudioObject>(Type::audioObject);
             ASSERT_TRUE(audio);
             EXPECT_EQ(audio->name(), QStringLiteral("Waltz"));
             EXPECT_EQ(audio->lifetime(), 2);
             EXPECT_NE(audio->uuid(), show.music->uuid());
         }},
    };
    for (const Case &test : table) {
        SCOPED_TRACE(test.kind);
        const std::optional<SVPasteboardItem> made = test.make();
        ASSERT_TRUE(made);
        // Each round replaces the clipboard contents, so a case sees only its own item. The size
        // check must come before front(), which is undefined on an empty vector.
        const std::vector<SVPasteboardItem> pasted = throughClipboard({*made});
        ASSERT_EQ(pasted.size(), 1u);
        for (const auto &[type, value] : test.integers)
            EXPECT_EQ(pasted.front().integer(type), value) << type.toStdString();
        test.checkDecoded(pasted.front());
    }
    // The music lies on track 0, which could not be told from a default value. The narration on
    // track 2 of slide 2 shows that both indexes come from the object.
    const auto narration = SVPasteboardItem::with(*show.narration, 0);
    ASSERT_TRUE(narration);
    EXPECT_EQ(narration->integer(Type::trackIndex), 2);
    EXPECT_EQ(narration->integer(Type::slideIndex), 2);
}

TEST_F(ClipboardTest, ALoneItemAlsoTravelsUnderItsTypesWithIntegersAsDecimalText)
{
    ItemShow show;
    // The two digits of 12 tell decimal text from a raw byte: the clipboard must hold the
    // characters 1 and 2.
    const auto item = SVPasteboardItem::with(*show.music, 12);
    ASSERT_TRUE(item);
    QMimeData data;
    SVPasteboardItem::write({*item}, data);
    EXPECT_EQ(data.data(Type::clickedIndex), QByteArray("12"));
    EXPECT_EQ(data.data(Type::lifetime), QByteArray("2"));
    // The object's bytes go out unchanged under their own type, as a binary property list, while
    // the integers beside them are turned into text.
    EXPECT_EQ(data.data(Type::audioObject), *item->data(Type::audioObject));
    EXPECT_EQ(platform::PropertyList::detectFormat(data.data(Type::audioObject)),
              platform::PropertyList::Format::binary);

    // Another program that writes only the type strings is read as well.
    QMimeData alone;
    // Only the formats listed by types() are copied, so the list format is not there and reading
    // has to assemble the item from its single types, parsing the text "12" back into a number.
    for (const QString &type : item->types())
        alone.setData(type, data.data(type));
    const std::vector<SVPasteboardItem> read = SVPasteboardItem::items(&alone);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front().integer(Type::clickedIndex), 12);
    EXPECT_TRUE(read.front().decodeObject<SVAudioObject>(Type::audioObject));
}

TEST_F(ClipboardTest, SeveralItemsTravelAsOneListInTheirOrder)
{
    ItemShow show;
    // One item of each kind. The optionals are dereferenced unchecked, so each with() call here
    // must succeed.
    const std::vector<SVPasteboardItem> items{*SVPasteboardItem::with(*show.slide(0), 1),
                                              *SVPasteboardItem::with(Layers{show.photo}, 1),
                                              *SVPasteboardItem::with(*show.narration, 1)};
    auto *data = new QMimeData;
    SVPasteboardItem::write(items, *data);
    // A QMimeData maps a format to one value, so with three items the single types are left out
    // altogether and only the list carries them.
    EXPECT_FALSE(data->hasFormat(Type::slideObject)) << "one value per format cannot hold several items";
    EXPECT_FALSE(data->hasFormat(Type::clickedIndex));
    QGuiApplication::clipboard()->setMimeData(data);
    const std::vector<SVPasteboardItem> pasted = SVPasteboardItem::items(QGuiApplication::clipboard()->mimeData());
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_TRUE(pasted[0].decodeObject<SVSlideObject>(Type::slideObject));
    EXPECT_EQ(SVVisualObjectFamily::visualObjects(*pasted[1].data(Type::visualObjects)).size(), 1u);
    EXPECT_TRUE(pasted[2].decodeObject<SVAudioObject>(Type::audioObject));
    // Comparing types() shows that no integer is lost or added on the way, for instance the
    // trackIndex and lifetime that only the audio item has. The size check above keeps the index
    // within both vectors.
    for (std::size_t index = 0; index < items.size(); ++index)
        EXPECT_EQ(pasted[index].types(), items[index].types());
}

TEST_F(ClipboardTest, MoveKeepsTheIdentitiesAndDeepCopyIsWhereTheProcessStarts)
{
    // Read before anything is set, so this relies on the fixture having restored the purpose after
    // earlier tests in the same process.
    EXPECT_EQ(SVPasteboardItem::codingPurpose(), SVModelObject::CodingPurpose::deepCopy);
    ItemShow show;
    // Set before both the encoding and the decoding below, so the whole round trip runs as a move.
    SVPasteboardItem::setCodingPurpose(SVModelObject::move);
    const auto moved = SVPasteboardItem::with(*show.slide(1), 0);
    ASSERT_TRUE(moved);
    const auto slide = moved->decodeObject<SVSlideObject>(Type::slideObject);
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->uuid(), show.slide(1)->uuid());
    // The identity must hold for nested layers too, not just for the slide. Index 1 is the title.
    EXPECT_EQ(slide->visualObjects()[1]->uuid(), show.title->uuid());
    // The temporary item lives until the end of the full expression, so its data can still be read
    // while the layers are decoded.
    const Layers layers =
        SVVisualObjectFamily::visualObjects(*SVPasteboardItem::with(Layers{show.photo}, 0)->data(Type::visualObjects));
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.front()->uuid(), show.photo->uuid());

    // The same bytes, encoded under move, are decoded again under deep copy and now yield a new
    // uuid. Switching the purpose between copying and pasting therefore changes the result.
    SVPasteboardItem::setCodingPurpose(SVModelObject::CodingPurpose::deepCopy);
    EXPECT_NE(moved->decodeObject<SVSlideObject>(Type::slideObject)->uuid(), show.slide(1)->uuid())
        << "the decoder reads the purpose when it is made";
}

TEST(PasteboardItem, ObjectsOutsideADocumentAreWrittenAtSlideIndexZero)
{
    const auto detached = SVModelObject::make<SVSlideObject>();
    const auto loose = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    const auto onDetachedSlide = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // The holder is not read again. It is there to put onDetachedSlide on a slide that itself has
    // no place in a document.
    const auto holder = SVModelObject::make<SVSlideObject>(Layers{onDetachedSlide});
    const auto audio = audiofixtures::audioItem(0, 1);
    // The integer must be present and 0, not absent, in each of these cases. An empty group also
    // gives an item. The clicked index is passed in by the caller, so it stays 3 whatever the
    // object belongs to.
    const std::vector<std::pair<const char *, std::optional<SVPasteboardItem>>> table{
        {"slide without an index", SVPasteboardItem::with(*detached, 3)},
        {"group whose first layer has no slide", SVPasteboardItem::with(Layers{loose, onDetachedSlide}, 3)},
        {"group on a slide without an index", SVPasteboardItem::with(Layers{onDetachedSlide}, 3)},
        {"empty group", SVPasteboardItem::with(Layers{}, 3)},
        {"audio without a slide", SVPasteboardItem::with(*audio, 3)},
    };
    for (const auto &[name, item] : table) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->integer(Type::slideIndex), 0);
        EXPECT_EQ(item->integer(Type::clickedIndex), 3);
    }
}

TEST(PasteboardItem, AnObjectThatCannotBeEncodedGivesNoItem)
{
    // A property list holds no NUL character in a string.
    const QString unwritable = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    // The bad name sits in a field of an otherwise ordinary object, so one value that cannot be
    // written is enough for with() to return nullopt instead of a partial item.
    const auto slide = SVModelObject::make<SVSlideObject>();
    slide->setName(unwritable);
    const auto audio = audiofixtures::audioItem(0, 1);
    audio->setName(unwritable);
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    const std::vector<std::pair<const char *, std::function<std::optional<SVPasteboardItem>()>>> table{
        {"slide", [&] { return SVPasteboardItem::with(*slide, 0); }},
        {"audio", [&] { return SVPasteboardItem::with(*audio, 0); }},
        {"group with an empty place",
         [&] {
             // The first layer is valid and the second is null. The group is refused as a whole;
             // the null place is not skipped to give a group of one.
             return SVPasteboardItem::with(Layers{layer, nullptr}, 0);
         }},
    };
    for (const auto &[name, make] : table) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(make());
    }
}

// A stored group whose elements are rewritten by `edit`.
QByteArray editedGroup(const Layers &layers, const std::function<void(platform::PlistArray &)> &edit)
{
    // Encodes the group the normal way, then reads it back into a value that can be edited, so
    // that only the change made by the callback differs from a real item. The layers must be
    // encodable, as neither result is checked before it is dereferenced.
    platform::PlistValue stored =
        platform::PropertyList::read(*SVPasteboardItem::with(layers, 0)->data(Type::visualObjects));
    // A copy of the stored array, so the edited elements have to be wrapped in a new value before
    // writing.
    platform::PlistArray elements = *stored.arrayIf();
    edit(elements);
    return platform::PropertyList::writeBinary(platform::PlistValue(elements));
}

// The index must be in range and name a dictionary element. The dictionary is copied out, changed
// and assigned back, because editing the copy alone would leave the array as it was.
void renameClass(platform::PlistArray &elements, std::size_t index, const QString &name)
{
    platform::PlistDictionary element = *elements[index].dictionaryIf();
    element.insert(QString(SVVisualObjectFamily::classNameKey), name);
    elements[index] = platform::PlistValue(element);
}

TEST(VisualObjectFamily, TheFourLayerClassesDecodeAndAnyOtherClassFailsTheWholeGroup)
{
    const Layers family{
        SVModelObject::make<SVImageObject>(nullptr, nullptr), SVModelObject::make<SVTextObject>(nullptr, nullptr),
        SVModelObject::make<SVMapObject>(nullptr, nullptr), SVModelObject::make<SVVideoObject>(nullptr, nullptr)};
    // The family is decoded in one group, so the four classes are also shown to work side by side
    // and in order.
    const Layers decoded =
        SVVisualObjectFamily::visualObjects(*SVPasteboardItem::with(family, 0)->data(Type::visualObjects));
    ASSERT_EQ(decoded.size(), family.size());
    for (std::size_t index = 0; index < family.size(); ++index) {
        EXPECT_EQ(typeid(*decoded[index]), typeid(*family[index]));
        EXPECT_EQ(SVVisualObjectFamily::fromRawValue(decoded[index]->instanceClassName()).has_value(), true);
    }

    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    const auto transparent = SVModelObject::make<SVTransparentObject>(nullptr, nullptr);
    // A transparent layer can be encoded, and is refused only when decoded. Where a group has two
    // elements, the first is good and the second bad: the result must be 0 layers, not 1, since a
    // partly pasted group would pass unnoticed.
    const std::vector<std::pair<const char *, QByteArray>> refused{
        {"a transparent layer", *SVPasteboardItem::with(Layers{image, transparent}, 0)->data(Type::visualObjects)},
        {"an unknown class",
         editedGroup({image, image},
                     [](platform::PlistArray &elements) { renameClass(elements, 1, "SVFutureObject"); })},
        {"an older stored name of a family class",
         editedGroup({image}, [](platform::PlistArray &elements) { renameClass(elements, 0, "SVImageItem"); })},
        {"an element without a class name", editedGroup({image},
                                                        [](platform::PlistArray &elements) {
                                                            // Drops just the class name and leaves the other
                                                            // fields in place, so the refusal can come from
                                                            // nothing else.
                                                            platform::PlistDictionary element =
                                                                *elements[0].dictionaryIf();
                                                            element.remove(QString(SVVisualObjectFamily::classNameKey));
                                                            elements[0] = platform::PlistValue(element);
                                                        })},
        {"an element that is no record",
         editedGroup({image, image}, [](platform::PlistArray &elements) { elements[1] = elements[1].toArray(); })},
        {"a record in place of the list",
         platform::PropertyList::writeBinary(platform::PlistValue(platform::PlistDictionary{}))},
        {"no property list", QByteArray("SVImageObject")},
    };
    for (const auto &[name, data] : refused) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SVVisualObjectFamily::visualObjects(data).empty());
    }

    EXPECT_FALSE(SVVisualObjectFamily::fromRawValue(QStringLiteral("SVTransparentObject")));
    EXPECT_EQ(SVVisualObjectFamily::fromRawValue(QStringLiteral("SVMapObject")), SVVisualObjectFamily::Case::mapObject);
    EXPECT_EQ(SVVisualObjectFamily(SVVisualObjectFamily::Case::videoObject).rawValue(),
              QStringLiteral("SVVideoObject"));
}

// The stored slide with its layer at `index` of another class.
QByteArray withLayerClass(const QByteArray &slide, std::size_t index, const QString &name)
{
    // A stored slide is a dictionary with its layers as an array under the visualObjects key, each
    // with a class name like the elements of a group, which is why renameClass serves here too.
    // The index must be below the number of layers.
    platform::PlistDictionary fields = *platform::PropertyList::read(slide).dictionaryIf();
    const QString key = toString(SVSlideObject::Key::visualObjects);
    platform::PlistArray layers = fields.find(key)->toArray();
    renameClass(layers, index, name);
    fields.insert(key, platform::PlistValue(layers));
    return platform::PropertyList::writeBinary(platform::PlistValue(fields));
}

TEST(PasteboardItem, DamagedObjectDataDecodesAsNothing)
{
    ItemShow show;
    const SVPasteboardItem slideItem = *SVPasteboardItem::with(*show.slide(1), 0);
    const QByteArray stored = *slideItem.data(Type::slideObject);
    // The undamaged bytes must decode first. Otherwise the failures below would prove nothing
    // about the damage.
    ASSERT_TRUE(slideItem.decodeObject<SVSlideObject>(Type::slideObject));
    const QByteArray audio = *SVPasteboardItem::with(*show.music, 0)->data(Type::audioObject);
    // Layer 0 is the photo and layer 1 the title. One refused layer makes the whole slide decode
    // as null. The audio entry is a well-formed object of another class, so being a readable
    // property list is not enough.
    const std::vector<std::pair<const char *, QByteArray>> table{
        {"a layer of an unknown class", withLayerClass(stored, 1, QStringLiteral("SVFutureObject"))},
        {"a transparent layer", withLayerClass(stored, 0, QStringLiteral("SVTransparentItem"))},
        {"truncated", stored.left(stored.size() / 2)},
        {"not a property list", QByteArray("slide")},
        {"empty", QByteArray()},
        {"an audio object", audio},
        {"a list", platform::PropertyList::writeBinary(platform::PlistValue(platform::PlistArray{}))},
    };
    for (const auto &[name, bytes] : table) {
        SCOPED_TRACE(name);
        QMimeData data;
        data.setData(Type::slideObject, bytes);
        data.setData(Type::slideObjectCount, "1");
        // Reading the clipboard still gives one item, even for empty bytes, because the object's
        // data is not examined at this stage. The damage shows only in decodeObject, so callers
        // must check its result for null.
        const std::vector<SVPasteboardItem> items = SVPasteboardItem::items(&data);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_FALSE(items.front().decodeObject<SVSlideObject>(Type::slideObject));
    }
    EXPECT_FALSE(slideItem.decodeObject<SVSlideObject>(Type::audioObject)) << "no data for the type";
}

// Clipboard contents another program may leave under our formats.
TEST(PasteboardItem, MalformedClipboardContentsGiveNoItems)
{
    // An empty dictionary stands for the object. Its contents don't matter, since reading items
    // does not decode them, so each refusal below is due to the other values of the case.
    const QByteArray object = platform::PropertyList::writeBinary(platform::PlistValue(platform::PlistDictionary{}));
    // Wraps the entries as the only item of a stored list, so each list case differs from a
    // plausible item in one respect.
    const auto list = [](std::initializer_list<platform::PlistDictionary::Entry> entries) {
        return platform::PropertyList::writeBinary(
            platform::PlistValue(platform::PlistArray{platform::PlistValue(platform::PlistDictionary(entries))}));
    };
    // Opens 2000 arrays one inside the other, a depth the reader must turn down rather than
    // follow.
    QByteArray deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int level = 0; level < 2000; ++level)
        deep += "<array>";
    // Each case names the formats to put on the clipboard. Integers in a list must be integer
    // values in range: 1 shifted by 40 is 1099511627776, too large for 32 bits. Integers under
    // single types must be plain decimal text, so a space, a sign, trailing letters or no digits
    // are refused, as are twenty nines, which exceed 64 bits. An item needs exactly one object,
    // and one bad value drops the item instead of being ignored.
    const std::vector<std::pair<const char *, std::vector<std::pair<QString, QByteArray>>>> table{
        {"list of no property list", {{Type::itemList, "items"}}},
        {"list nested beyond the reader's limit", {{Type::itemList, deep}}},
        {"record in place of the list", {{Type::itemList, object}}},
        {"list of a text",
         {{Type::itemList, platform::PropertyList::writeBinary(
                               platform::PlistValue(platform::PlistArray{platform::PlistValue("x")}))}}},
        {"index beyond any show",
         {{Type::itemList, list({{Type::slideObject, object}, {Type::clickedIndex, qint64(1) << 40}})}}},
        {"negative count", {{Type::itemList, list({{Type::slideObject, object}, {Type::visualObjectCount, -1}})}}},
        {"two slides in one item",
         {{Type::itemList, list({{Type::slideObject, object}, {Type::slideObjectCount, 2}})}}},
        {"index as a real", {{Type::itemList, list({{Type::slideObject, object}, {Type::slideIndex, 1.5}})}}},
        {"object as a text", {{Type::itemList, list({{Type::slideObject, "slide"}})}}},
        {"count as data", {{Type::itemList, list({{Type::audioObject, object}, {Type::audioObjectCount, object}})}}},
        {"item without an object", {{Type::itemList, list({{Type::clickedIndex, 1}})}}},
        {"item with two objects", {{Type::itemList, list({{Type::slideObject, object}, {Type::audioObject, object}})}}},
        {"item with a type of another program", {{Type::itemList, list({{Type::slideObject, object}, {"other", 1}})}}},
        {"lone index with letters", {{Type::slideObject, object}, {Type::clickedIndex, "12abc"}}},
        {"lone negative index", {{Type::slideObject, object}, {Type::slideIndex, "-1"}}},
        {"lone index with a space", {{Type::slideObject, object}, {Type::slideIndex, " 5"}}},
        {"lone empty count", {{Type::slideObject, object}, {Type::visualObjectCount, ""}}},
        {"lone index beyond any show", {{Type::audioObject, object}, {Type::trackIndex, "99999999999999999999"}}},
        {"lone counts without an object", {{Type::slideObjectCount, "1"}, {Type::clickedIndex, "0"}}},
        {"lone item with two objects", {{Type::slideObject, object}, {Type::visualObjects, object}}},
    };
    for (const auto &[name, formats] : table) {
        SCOPED_TRACE(name);
        // A new QMimeData for each case, so formats from one case cannot complete or spoil the
        // next.
        QMimeData data;
        for (const auto &[format, bytes] : formats)
            data.setData(format, bytes);
        EXPECT_TRUE(SVPasteboardItem::items(&data).empty());
    }
    // Ordinary text and a null pointer are normal states when pasting, so both give an empty list
    // and callers need no check beforehand.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_TRUE(SVPasteboardItem::items(&text).empty());
    EXPECT_TRUE(SVPasteboardItem::items(nullptr).empty());
}

// A slideshow package and a folder beside it that belongs to no show.
struct MediaFolders {
    // Declared first because the paths below are initialised from it, and members are initialised
    // in order of declaration. The folder and its contents are removed when the object goes.
    QTemporaryDir root;
    QString inside = root.filePath(QStringLiteral("Show.svs/Files/photo.jpg"));
    QString outside = root.filePath(QStringLiteral("Private/photo.jpg"));
    QString linkOut = root.filePath(QStringLiteral("Show.svs/Files/link.jpg"));

    MediaFolders()
    {
        // QFile does not create parent folders, so both must exist before the files are opened for
        // writing.
        QDir(root.path()).mkpath(QStringLiteral("Show.svs/Files"));
        QDir(root.path()).mkpath(QStringLiteral("Private"));
        // Show.svs gets the document's plist as well as the photo; the Private folder gets only a
        // photo. The files hold a single letter, as these tests look at where media lie and not at
        // the picture.
        for (const QString &path :
             {inside, outside, root.filePath(QStringLiteral("Show.svs/") + SVDocument::plistFileName)}) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        // The link's own path is inside the package while its target is the private photo, so only
        // resolving the link reveals where it leads.
        QFile::link(outside, linkOut);
    }

    // Makes the reference without judging the path, so layers with media outside the package can
    // be built and encoded.
    static std::shared_ptr<SVImageObject> layerWith(const QString &path)
    {
        auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        layer->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(path)));
        return layer;
    }
};

TEST(PasteboardItem, MediaOutsideTheProgramsFoldersAreRefused)
{
    MediaFolders folders;
    ASSERT_TRUE(folders.root.isValid());
    const auto slideHolding = [](const std::shared_ptr<SVVisualObject> &layer) {
        return SVModelObject::make<SVSlideObject>(Layers{layer});
    };
    const auto audioAt = [](const QString &path) {
        auto audio = audiofixtures::audioItem(0, 1);
        audio->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(path)));
        return audio;
    };
    struct Case {
        const char *name;
        QString path;
        bool accepted;
    };
    // The climbing path begins with the package's folder but resolves to Private/photo.jpg, the
    // same file as the outside case. Comparing the start of the path text would accept it.
    const std::vector<Case> table{
        {"in a package", folders.inside, true},
        {"outside any show", folders.outside, false},
        {"a link out of the package", folders.linkOut, false},
        {"a path climbing out of the package",
         folders.root.filePath(QStringLiteral("Show.svs/Files/../../Private/photo.jpg")), false},
    };
    for (const Case &test : table) {
        SCOPED_TRACE(test.name);
        // Encoding succeeds for each path, and the refusal comes from the decoder. That is the
        // side that matters, since the bytes on a clipboard may have been written by another
        // program.
        const auto slide = SVPasteboardItem::with(*slideHolding(MediaFolders::layerWith(test.path)), 0);
        EXPECT_EQ(bool(slide->decodeObject<SVSlideObject>(Type::slideObject)), test.accepted);
        // The first layer is always acceptable, so a refused path must give 0 layers and not the 1
        // that is fine.
        const auto group = SVPasteboardItem::with(
            Layers{MediaFolders::layerWith(folders.inside), MediaFolders::layerWith(test.path)}, 0);
        EXPECT_EQ(SVVisualObjectFamily::visualObjects(*group->data(Type::visualObjects)).size(),
                  test.accepted ? 2u : 0u);
        const auto audio = SVPasteboardItem::with(*audioAt(test.path), 0);
        EXPECT_EQ(bool(audio->decodeObject<SVAudioObject>(Type::audioObject)), test.accepted);
    }
}

TEST(PasteboardItem, AnOriginalLocationOutsideTheProgramsFoldersIsDroppedFromTheCopy)
{
    MediaFolders folders;
    const auto layer = MediaFolders::layerWith(folders.inside);
    // The working file is inside the package and only the remembered original lies outside. Unlike
    // an outside working file, this does not refuse the layer: it decodes with its source URL
    // intact and the original URL empty.
    layer->workingFileRef()->setOriginalURL(QUrl::fromLocalFile(folders.outside));
    const Layers decoded =
        SVVisualObjectFamily::visualObjects(*SVPasteboardItem::with(Layers{layer}, 0)->data(Type::visualObjects));
    ASSERT_EQ(decoded.size(), 1u);
    const auto reference = decoded.front()->workingFileRef();
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->sourceURL(), QUrl::fromLocalFile(folders.inside));
    EXPECT_FALSE(reference->originalURL());
}

} // namespace
