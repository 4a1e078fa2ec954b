/*
 * Checks chapters, which hang on the slide that opens them: the slides they cover, their inclusion
 * per variant, undo, locking, notices and their stored forms. Show supplies a document with
 * numbered slides for the tests that need a range or an undo stack. The copy helpers send a
 * chapter through the structured form or the keyed archive and back, and fullChapter feeds them
 * values whose loss would show as a default.
 */
#include "core/model/ValueObjectsTestSupport.h"
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedStringArchive.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/HVDoubleLinkedListElement.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// A document with `count` slides, linked and numbered as the slideshow controller leaves them.
struct Show {
    std::shared_ptr<SVDocument> document = valuetests::documentWithUndo();

    // Needs a count of at least 1, because front() on an empty list is undefined.
    explicit Show(int count)
    {
        for (int index = 0; index < count; ++index) {
            auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
            // The slides go straight into the document's list, so document and parent have to be
            // set by hand.
            slide->setDocument(document);
            slide->setParent(document);
            document->slideObjects().push_back(slide);
        }
        // The links must exist before the numbering: only the first slide is given an index here,
        // and the rest are reached from it.
        generateLinkedList(document->slideObjects());
        document->slideObjects().front()->updateCachedIndex(0);
    }

    // Hangs a new chapter on the slide at `index`, which must exist since the access is unchecked.
    // The undo stack is emptied afterwards, so a test that then finds canUndo() true caused the
    // step itself.
    std::shared_ptr<SVChapterObject> chapterAt(int index) const
    {
        auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
        document->slideObjects()[static_cast<std::size_t>(index)]->setChapterObject(chapter);
        document->undoManager()->removeAllActions();
        return chapter;
    }
    platform::UndoManager &undo() const { return *document->undoManager(); }
};

// Counts the notifications of one name sent for one chapter.
struct Counter {
    int count = 0;
    platform::NotificationCenter::Token token;
    // The observer captures this object's address, so a Counter must stay where it was built; a
    // copy's observer would go on counting in the original.
    Counter(const QString &name, const void *object)
        : token(platform::NotificationCenter::defaultCenter().addObserver(
              name, object, [this](const platform::Notification &) { ++count; }))
    {
    }
};

// Goes through the encoder's value tree in memory, without writing any bytes.
std::shared_ptr<SVChapterObject> structuredCopy(const SVChapterObject &chapter)
{
    const platform::StructuredDecoder decoder(platform::StructuredEncoder::encodeToValue(chapter));
    return SVModelObject::make<SVChapterObject>(decoder);
}

std::shared_ptr<SVChapterObject> archivedCopy(const std::shared_ptr<SVChapterObject> &chapter)
{
    return valuetests::unarchived<SVChapterObject>(valuetests::archived(chapter), QStringLiteral("SVChapterObject"));
}

// A chapter with every value away from its default.
std::shared_ptr<SVChapterObject> fullChapter()
{
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    chapter->setExpanded(true);
    chapter->setName(QStringLiteral("Arrival"));
    chapter->setColor(std::make_shared<SVColor>(0.2, 0.4, 0.6, 1.0));
    chapter->setNotes(SVAttributedString(QStringLiteral("Speak slowly")));
    // Loops and the variant entry survive only in the structured form, so they are what tells the
    // forms apart.
    chapter->setLoops(true);
    chapter->setIncluded(false, QStringLiteral("short"));
    return chapter;
}

} // namespace

TEST(Chapter, IncludedUnlessTheVariantHoldsFalse)
{
    SVChapterObject chapter(nullptr, nullptr);
    chapter.setIncluded(false, QStringLiteral("short"));
    // Exclusion needs a stored false for the very variant asked about. Asking without a variant,
    // or for one that has no entry, answers true.
    EXPECT_TRUE(chapter.isIncluded(std::nullopt));
    EXPECT_TRUE(chapter.isIncluded(QStringLiteral("long")));
    EXPECT_FALSE(chapter.isIncluded(QStringLiteral("short")));
}

TEST(Chapter, IncludingWithoutAnEntryStoresNothingAndUndoLeavesAnExplicitTrue)
{
    Show show(1);
    const auto chapter = show.chapterAt(0);
    // A missing entry already means included, so there is nothing to store and no undo step to
    // register.
    chapter->setIncluded(true, QStringLiteral("short"));
    EXPECT_FALSE(chapter->included().has_value());
    EXPECT_FALSE(show.undo().canUndo());

    chapter->setIncluded(false, QStringLiteral("short"));
    // Undo writes the earlier answer back as an entry; it does not remove the entry. The variant
    // thus ends with an explicit true where it had nothing before.
    show.undo().undo();
    ASSERT_TRUE(chapter->included().has_value());
    // The fallback is false, so a true here can only come from a stored entry.
    EXPECT_EQ(chapter->included()->value(QStringLiteral("short"), false), true);
    show.undo().redo();
    EXPECT_FALSE(chapter->isIncluded(QStringLiteral("short")));
}

TEST(Chapter, LockedChapterIgnoresEveryWrite)
{
    Show show(1);
    const auto chapter = show.chapterAt(0);
    chapter->setLocked(true);
    // Clears any step the locking itself may have left, so the final canUndo() speaks for the
    // ignored writes alone.
    show.undo().removeAllActions();
    chapter->setIncluded(false, QStringLiteral("short"));
    chapter->setName(QStringLiteral("Other"));
    chapter->setExpanded(true);
    chapter->setColor(std::make_shared<SVColor>(1, 0, 0, 1));
    EXPECT_TRUE(chapter->isIncluded(QStringLiteral("short")));
    // Refused writes raise no error; the values simply stay at their defaults.
    EXPECT_EQ(chapter->name(), SVChapterObject::defaultName());
    EXPECT_FALSE(chapter->expanded());
    EXPECT_FALSE(chapter->color());
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(Chapter, SlideRangeEndsBeforeTheNextChapterOrAtTheLastSlide)
{
    Show show(5);
    // The chapters open on slides 1, 2 and 4 of five, so slide 0 belongs to none.
    const auto first = show.chapterAt(1);
    const auto second = show.chapterAt(2);
    const auto last = show.chapterAt(4);
    struct Case {
        std::shared_ptr<SVChapterObject> chapter;
        qsizetype start, end, length;
        qint64 index;
    };
    // Ends are inclusive. The second chapter starts at 2 and stops at 3, just before the one on
    // slide 4, so its length is 3 - 2 + 1 = 2. The index counts chapters, not slides, which makes
    // the chapter on slide 4 number 2.
    for (const Case &c : {Case{first, 1, 1, 1, 0}, Case{second, 2, 3, 2, 1}, Case{last, 4, 4, 1, 2}}) {
        EXPECT_EQ(c.chapter->startIndex(), c.start) << c.start;
        EXPECT_EQ(c.chapter->endIndex(), c.end) << c.start;
        EXPECT_EQ(c.chapter->length(), c.length) << c.start;
        EXPECT_EQ(c.chapter->indexes(), std::make_pair(c.start, c.end)) << c.start;
        EXPECT_EQ(c.chapter->index(), c.index) << c.start;
    }
}

TEST(Chapter, ChapterOutsideADocumentHasNoRangeAndNoIndex)
{
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    // The chapter does get its parent, but a slide without a document has no place in a show, so
    // every position is empty and not 0.
    slide->setChapterObject(chapter);
    EXPECT_EQ(chapter->parent(), slide);
    EXPECT_FALSE(chapter->startIndex());
    EXPECT_FALSE(chapter->endIndex());
    EXPECT_FALSE(chapter->indexes());
    EXPECT_FALSE(chapter->length());
    EXPECT_FALSE(chapter->index());
}

TEST(Chapter, ParentMustBeASlide)
{
    auto chapter = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    // A colour is a model object too, so the call compiles and the refusal comes at run time,
    // before any parent is set.
    auto stranger = SVModelObject::make<SVColor>();
    EXPECT_THROW(chapter->setParent(stranger), SVModelObject::Error);
    EXPECT_FALSE(chapter->parent());
}

TEST(Chapter, ColourFollowsTheChapterAndIsDetachedWhenReplaced)
{
    Show show(1);
    const auto chapter = show.chapterAt(0);
    const auto red = std::make_shared<SVColor>(1, 0, 0, 1);
    // The chapter passes its own document on to the colour and becomes its parent.
    chapter->setColor(red);
    EXPECT_EQ(red->document(), show.document);
    EXPECT_EQ(red->parent(), chapter);

    chapter->setColor(std::make_shared<SVColor>(0, 1, 0, 1));
    EXPECT_FALSE(red->document());
    EXPECT_FALSE(red->parent());
    // Undo brings back the same colour object, not an equal copy, so it has to be attached to the
    // chapter again.
    show.undo().undo();
    EXPECT_EQ(chapter->color(), red);
    EXPECT_EQ(red->parent(), chapter);
}

TEST(Chapter, ChangesPostTheirNoticesAndEqualValuesPostNothing)
{
    Show show(1);
    const auto chapter = show.chapterAt(0);
    chapter->setColor(std::make_shared<SVColor>(1, 0, 0, 1));
    chapter->setName(QStringLiteral("Start"));
    // The setup changes post notices as well, some of them on a later turn of the queue. They are
    // drained before the counters exist, or they would be counted below.
    testsupport::drainMainQueue();
    show.undo().removeAllActions();

    Counter toggles(SVChapterObject::didToggle, chapter.get());
    Counter colours(SVChapterObject::didChangeColor, chapter.get());
    // Listens without naming a sender, unlike the two counters above.
    Counter tokens(SVChapterObject::chapterNameTokensInvalidate, nullptr);

    // This is a new object with the same components, so colours are compared by value and not by
    // address.
    chapter->setColor(std::make_shared<SVColor>(1, 0, 0, 1));
    chapter->setName(QStringLiteral("Start"));
    chapter->setExpanded(false);
    testsupport::drainMainQueue();
    EXPECT_EQ(colours.count + toggles.count + tokens.count, 0);
    EXPECT_FALSE(show.undo().canUndo());

    chapter->setExpanded(true);
    chapter->setColor(std::make_shared<SVColor>(0, 0, 1, 1));
    EXPECT_EQ(toggles.count, 0) << "posted on a later turn of the main queue";
    chapter->setName(QStringLiteral("Middle"));
    EXPECT_EQ(tokens.count, 1) << "the tokens are told at once";
    // Delivers the two waiting notices; each counter must then stand at exactly one.
    testsupport::drainMainQueue();
    EXPECT_EQ(toggles.count, 1);
    EXPECT_EQ(colours.count, 1);
}

TEST(Chapter, EqualityLooksAtNameAndColourOnly)
{
    const auto a = fullChapter();
    // This chapter lacks the notes, loops, expanded state and variant entry of the full one and
    // still compares equal.
    SVChapterObject b(nullptr, nullptr);
    b.setName(QStringLiteral("Arrival"));
    b.setColor(std::make_shared<SVColor>(0.2, 0.4, 0.6, 1.0));
    EXPECT_TRUE(*a == b);
    EXPECT_TRUE(a->values() == b.values());

    SVChapterObject noColour(nullptr, nullptr);
    noColour.setName(QStringLiteral("Arrival"));
    EXPECT_FALSE(*a == noColour);
    EXPECT_FALSE(a->isEqual(b)) << "object equality stays identity";
}

TEST(Chapter, StructuredRoadKeepsEveryValue)
{
    const auto chapter = fullChapter();
    const auto copy = structuredCopy(*chapter);
    EXPECT_TRUE(copy->expanded());
    EXPECT_EQ(copy->name(), QStringLiteral("Arrival"));
    ASSERT_TRUE(copy->color());
    EXPECT_TRUE(SVColor::areEqual(copy->color(), chapter->color()));
    // The decoded colour must point to the copy as its parent, not to the source chapter.
    EXPECT_EQ(copy->color()->parent(), copy);
    ASSERT_TRUE(copy->notes());
    EXPECT_EQ(copy->notes()->string(), QStringLiteral("Speak slowly"));
    EXPECT_TRUE(copy->loops());
    EXPECT_FALSE(copy->isIncluded(QStringLiteral("short")));
    // The copy keeps the identifier as well, so it is not a new chapter with the same content.
    EXPECT_EQ(copy->uuid(), chapter->uuid());
}

TEST(Chapter, StructuredFormWritesOptionalKeysOnlyWhenSet)
{
    SVChapterObject chapter(nullptr, nullptr);
    const PlistDictionary tree = platform::StructuredEncoder::encodeToValue(chapter).toDictionary();
    // These three are written even at their default values, while the optional ones below are left
    // out until something is set.
    for (const char *key : {"expanded", "name", "loops"})
        EXPECT_TRUE(tree.contains(QString::fromLatin1(key))) << key;
    for (const char *key : {"color", "notes", "included"})
        EXPECT_FALSE(tree.contains(QString::fromLatin1(key))) << key;
}

TEST(Chapter, StoredFormsWithoutNameGetTheDefaultAndMistypedEntriesFailOnlyOnTheStructuredRoad)
{
    SVChapterObject chapter(nullptr, nullptr);
    chapter.setName(QStringLiteral("Stored"));
    PlistDictionary tree = platform::StructuredEncoder::encodeToValue(chapter).toDictionary();
    tree.remove(QStringLiteral("name"));
    EXPECT_EQ(platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVChapterObject>>()->name(),
              SVChapterObject::defaultName());

    // A missing name is tolerated, but a number in its place makes the structured decoder throw.
    tree.insert(QStringLiteral("name"), PlistValue(qint64(5)));
    EXPECT_THROW(platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVChapterObject>>(),
                 platform::CodingError);

    // The property list reader is lenient: a number as name gives the default name, and the text
    // "yes" is not taken for a true flag.
    PlistDictionary plist = chapter.plist();
    plist.insert(QStringLiteral("name"), PlistValue(qint64(5)));
    plist.insert(QStringLiteral("expanded"), PlistValue(QStringLiteral("yes")));
    const auto read = SVModelObject::make<SVChapterObject>(plist, nullptr, nullptr);
    EXPECT_EQ(read->name(), SVChapterObject::defaultName());
    EXPECT_FALSE(read->expanded());
}

TEST(Chapter, PropertyListAndArchiveRoadsDropLoopsAndVariants)
{
    const auto chapter = fullChapter();
    const auto fromPlist = SVModelObject::make<SVChapterObject>(chapter->plist(), nullptr, nullptr);
    const auto fromArchive = archivedCopy(chapter);
    ASSERT_TRUE(fromArchive);
    // Both copies must agree on what is kept and what is lost. The source loops and excludes
    // "short", yet the copies read as not looping and included.
    for (const auto &copy : {fromPlist, fromArchive}) {
        EXPECT_TRUE(copy->expanded());
        EXPECT_EQ(copy->name(), QStringLiteral("Arrival"));
        EXPECT_TRUE(SVColor::areEqual(copy->color(), chapter->color()));
        ASSERT_TRUE(copy->notes());
        EXPECT_EQ(copy->notes()->string(), QStringLiteral("Speak slowly"));
        EXPECT_FALSE(copy->loops());
        EXPECT_TRUE(copy->isIncluded(QStringLiteral("short")));
    }
    EXPECT_EQ(fromPlist->color()->parent(), fromPlist);
}

TEST(Chapter, UnreadableNotesReadAsNone)
{
    SVChapterObject chapter(nullptr, nullptr);
    PlistDictionary tree = platform::StructuredEncoder::encodeToValue(chapter).toDictionary();
    // Bytes that cannot be read as styled text cost only the notes; the chapter itself still
    // decodes without throwing.
    tree.insert(QStringLiteral("notes"), PlistValue(QByteArray("not an archive")));
    EXPECT_FALSE(platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVChapterObject>>()->notes());
}

TEST(Chapter, DescriptionListsFiveValues)
{
    SVChapterObject chapter(nullptr, nullptr);
    chapter.setName(QStringLiteral("Intro"));
    // Unset objects print as nil, and the text ends with a line feed after the closing brace.
    EXPECT_EQ(chapter.description(), QStringLiteral("SVChapterObject\n{\n    expanded = false\n    name = Intro\n"
                                                    "    color = nil\n    notes = nil\n}\n"));
}

TEST(Chapter, UpgradeAsksTheColour)
{
    SVChapterObject plain(nullptr, nullptr);
    // With no colour there is nothing to bring up to date, so the answer is false.
    EXPECT_FALSE(plain.upgrade(SVModelObject::modelVersion, nullptr));

    SVChapterObject coloured(nullptr, nullptr);
    auto colour = std::make_shared<SVColor>(0.5, 0.5, 0.5, 1.0);
    // Only the colour is given another version, so a true result shows that the chapter passes its
    // colour's answer on.
    colour->setVersion(5);
    coloured.setColor(colour);
    EXPECT_TRUE(coloured.upgrade(SVModelObject::modelVersion, nullptr));
}

// Inside a keyed archive the notes of chapters and slides are a styled-text object of that archive; the
// archived data that stood there before is still read.
TEST(Chapter, ArchivedNotesAreATextObjectAndTheOlderDataIsRead)
{
    using platform::PlistArray;
    using platform::PlistUid;
    auto slide = SVModelObject::make<SVSlideObject>();
    slide->setNotes(SVAttributedString(QStringLiteral("Speak slowly")));
    // Chapters and slides are put through the same steps, as both must store their notes alike.
    const std::pair<std::shared_ptr<SVModelObject>, QString> owners[] = {{fullChapter(), "SVChapterObject"},
                                                                         {slide, "SVSlideObject"}};
    for (const auto &[owner, className] : owners) {
        SCOPED_TRACE(className.toStdString());
        const QByteArray data = valuetests::archived(owner);
        PlistDictionary archive = platform::PropertyList::read(data).toDictionary();
        // A keyed archive holds its objects in one flat table, and a UID is an index into it. The
        // root's index is found under $top.
        PlistArray objects = archive.find(QStringLiteral("$objects"))->toArray();
        const quint64 root =
            archive.value(QStringLiteral("$top")).toDictionary().value(QStringLiteral("root")).toUid().value;
        PlistDictionary fields = objects[root].toDictionary();
        const PlistValue &notes = fields.value(QStringLiteral("notes"));
        // The notes must be a reference to another table entry, not data stored in place.
        ASSERT_EQ(notes.type(), PlistValue::Type::uid);
        const PlistDictionary text = objects[notes.toUid().value].toDictionary();
        EXPECT_EQ(text.value(QStringLiteral("NSString")).type(), PlistValue::Type::uid);
        // The text's class is one more reference, leading to the entry that carries the class
        // name.
        const PlistDictionary textClass = objects[text.value(QStringLiteral("$class")).toUid().value].toDictionary();
        EXPECT_EQ(textClass.value(QStringLiteral("$classname")).toString(), QStringLiteral("NSAttributedString"));

        // The same archive with the notes as archived data.
        objects.push_back(PlistValue(SVAttributedStringArchive::archivedData(SVAttributedString("Older"))));
        // The data was appended at the end, so the existing UIDs stay valid and its own index is
        // size - 1: in a table that had 12 entries it is 12.
        fields.insert(QStringLiteral("notes"), PlistValue(PlistUid{quint64(objects.size() - 1)}));
        // The fields, the table and the archive are separate copies, so the change has to be put
        // back level by level before writing.
        objects[root] = PlistValue(fields);
        archive.insert(QStringLiteral("$objects"), PlistValue(objects));
        const QByteArray older =
            platform::PropertyList::write(PlistValue(archive), platform::PropertyList::Format::binary);
        const auto read = std::dynamic_pointer_cast<SVModelObject>(
            platform::KeyedUnarchiver::codingObject(platform::KeyedUnarchiver::unarchivedObject(older, {className})));
        ASSERT_TRUE(read);
        // The static casts rely on className naming the type that was archived.
        const auto readNotes = className == QStringLiteral("SVSlideObject")
                                   ? std::static_pointer_cast<SVSlideObject>(read)->notes()
                                   : std::static_pointer_cast<SVChapterObject>(read)->notes();
        ASSERT_TRUE(readNotes);
        // The replaced text differs from "Speak slowly", so this value can only come from the data
        // put in above.
        EXPECT_EQ(readNotes->string(), QStringLiteral("Older"));
    }
}
