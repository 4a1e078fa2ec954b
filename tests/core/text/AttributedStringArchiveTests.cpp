/*
 * Checks that attributed text survives archiving and reading back, and that archives which cannot
 * be fully rebuilt fail in a defined way. Round trips compare what fromArchivedData returns with
 * the text given to archivedData. For other input, the helpers in the unnamed namespace build
 * archives straight through the keyed archiver, and one test edits a byte of a finished archive.
 * The outcomes kept apart are a rebuilt text, no text but readable plain characters, no text at
 * all, and an exception while writing.
 */
#include "TextTestSupport.h"

#include "text/SVAttributedStringArchive.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/PropertyList.h"

#include <QVariantMap>
#include <gtest/gtest.h>

using texttest::attributes;

namespace {

// Archived objects as another writer stores them: a font by name and a link with its URL.
class ForeignObject : public platform::KeyedCoding {
public:
    ForeignObject(QString className, QVariantMap fields) : m_class(std::move(className)), m_fields(std::move(fields)) {}
    // The chain runs from the object's own class up to its root, so the reader meets the foreign
    // class name first.
    QStringList archiveClassChain() const override { return {m_class, QStringLiteral("NSObject")}; }
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
            // Doubles take the overload for double, while strings, maps and nested objects go
            // through the one for variants. NSSize is the double used here.
            if (it.value().typeId() == QMetaType::Double)
                archiver.encode(it.key(), it.value().toDouble());
            else
                archiver.encode(it.key(), it.value());
        }
    }

private:
    QString m_class;
    QVariantMap m_fields;
};

// Wraps a foreign object in a variant so that it can be a field of another object or the root of
// an archive.
QVariant object(const QString &className, const QVariantMap &fields)
{
    return platform::KeyedArchiver::objectVariant(std::make_shared<ForeignObject>(className, fields));
}

// An archived text "Visit us" in one font, with a link attribute when asked.
QByteArray foreignArchive(const QString &fontName, bool withLink)
{
    QVariantMap attributeMap{
        {QStringLiteral("NSFont"),
         object(QStringLiteral("NSFont"), {{QStringLiteral("NSName"), fontName}, {QStringLiteral("NSSize"), 24.0}})}};
    if (withLink)
        attributeMap.insert(QStringLiteral("NSLink"), object(QStringLiteral("NSURL"), {{QStringLiteral("NS.relative"),
                                                                                        QStringLiteral("https://x")}}));
    return platform::KeyedArchiver::archivedData(
        object(QStringLiteral("NSAttributedString"), {{QStringLiteral("NSString"), QStringLiteral("Visit us")},
                                                      {QStringLiteral("NSAttributes"), attributeMap}}));
}

} // namespace

TEST(AttributedStringArchive, FontsColoursAndParagraphStylesReadBack)
{
    // The first and last runs have equal attributes but are kept apart by the italic one, so three
    // runs need only two font names below.
    SVAttributedString text(QStringLiteral("Bold "), attributes(30.0, QColor::fromRgbF(1.0f, 0.5f, 0.25f), true));
    SVTextAttributes second = attributes(12.0, Qt::blue, false, true);
    second.backgroundColor = QColor(Qt::yellow);
    second.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::center};
    text.append(QStringLiteral("and italic"), second);
    text.append(QStringLiteral("!"), attributes(30.0, QColor::fromRgbF(1.0f, 0.5f, 0.25f), true));

    const QByteArray data = SVAttributedStringArchive::archivedData(text);
    const std::optional<SVAttributedString> back = SVAttributedStringArchive::fromArchivedData(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
    EXPECT_EQ(SVAttributedStringArchive::usedFontNames(data),
              (QStringList{QStringLiteral("DejaVuSans-Bold"), QStringLiteral("DejaVuSans-Italic")}));
}

TEST(AttributedStringArchive, UsesThePlatformLayoutOfAttributedStrings)
{
    SVAttributedString text(QStringLiteral("ab"), attributes());
    text.append(QStringLiteral("c"), attributes(20.0));
    const platform::PlistValue archive = platform::PropertyList::read(SVAttributedStringArchive::archivedData(text));
    const platform::PlistDictionary &top = archive.toDictionary();
    EXPECT_EQ(top.value(QStringLiteral("$archiver")).toString(), QStringLiteral("NSKeyedArchiver"));
    bool foundRoot = false;
    for (const platform::PlistValue &entry : top.value(QStringLiteral("$objects")).toArray()) {
        // The object table mixes kinds of entries, so only dictionaries are looked at, and the
        // root is recognised by its NSString key.
        if (const platform::PlistDictionary *fields = entry.dictionaryIf(); fields && fields->contains("NSString")) {
            foundRoot = true;
            EXPECT_TRUE(fields->contains(QStringLiteral("NSAttributes")));
            EXPECT_TRUE(fields->contains(QStringLiteral("NSAttributeInfo")));
        }
    }
    // Without this check the test would pass when no entry matched, since the expectations in the
    // loop would then not run.
    EXPECT_TRUE(foundRoot);
}

TEST(AttributedStringArchive, AttributesThatWouldNotReadBackAreLeftOutOfTheArchive)
{
    SVTextAttributes linked = attributes();
    linked.link = QStringLiteral("https://example.org");
    linked.attachment = QByteArray("picture");
    linked.shadowColor = QColor(Qt::black);
    SVAttributedString text(QStringLiteral("Linked"), linked);
    // Establishes that the text holds something the archive has to drop; otherwise the comparison
    // below would prove nothing.
    ASSERT_TRUE(text.hasUnarchivableAttributes());

    const std::optional<SVAttributedString> back =
        SVAttributedStringArchive::fromArchivedData(SVAttributedStringArchive::archivedData(text));
    ASSERT_TRUE(back) << "the archive must read back";
    EXPECT_EQ(back->string(), QStringLiteral("Linked"));
    // Link, attachment and shadow are gone, and what is left equals the attributes that linked
    // started from.
    EXPECT_EQ(back->attributesAt(0), attributes());
}

TEST(AttributedStringArchive, ForeignClassesMakeTheArchiveUnreadableButKeepThePlainCharacters)
{
    const QByteArray withLink = foreignArchive(QStringLiteral("DejaVuSans-Bold"), true);
    // The NSURL object is the only difference from the readable archive further down, so it alone
    // costs the whole text, font included.
    EXPECT_EQ(SVAttributedStringArchive::fromArchivedData(withLink), std::nullopt);
    EXPECT_EQ(SVAttributedStringArchive::plainStringInArchivedData(withLink), QStringLiteral("Visit us"));

    const std::optional<SVAttributedString> plain =
        SVAttributedStringArchive::fromArchivedData(foreignArchive(QStringLiteral("DejaVuSans-Bold"), false));
    ASSERT_TRUE(plain);
    ASSERT_TRUE(plain->attributesAt(0).font);
    // The stored name DejaVuSans-Bold comes back split into a family and a bold trait, with the
    // size taken from NSSize.
    EXPECT_EQ(plain->attributesAt(0).font->family, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(plain->attributesAt(0).font->bold);
    EXPECT_EQ(plain->attributesAt(0).font->pointSize, 24.0);
}

TEST(AttributedStringArchive, BadDataReadsAsNoText)
{
    const QByteArray valid = SVAttributedStringArchive::archivedData(SVAttributedString(QStringLiteral("x")));
    // The four inputs fail at different depths: no bytes, bytes in no known format, an archive cut
    // in half, and a well-formed archive whose root is a string instead of an attributed string.
    for (const QByteArray &data : {QByteArray(), QByteArray("not an archive"), valid.left(valid.size() / 2),
                                   platform::KeyedArchiver::archivedData(QVariant(QStringLiteral("a string")))}) {
        EXPECT_EQ(SVAttributedStringArchive::fromArchivedData(data), std::nullopt);
        EXPECT_TRUE(SVAttributedStringArchive::usedFontNames(data).isEmpty());
    }
    EXPECT_EQ(SVAttributedStringArchive::deepCopy(SVAttributedString(QStringLiteral("copy"))),
              SVAttributedString(QStringLiteral("copy")));
}

TEST(AttributedStringArchive, AStoredNulIsRemovedAndTheTextArchivesAgain)
{
    // Two runs over "aXb", then the X turned into U+0000 in the binary archive's characters.
    SVAttributedString text = texttest::title(QStringLiteral("aX"), 30.0, Qt::red);
    text.append(texttest::title(QStringLiteral("b"), 30.0, Qt::blue));
    // The binary format is asked for because it stores ASCII characters as plain bytes, which lets
    // the search below find the text.
    QByteArray data = platform::KeyedArchiver::archivedData(SVAttributedStringArchive::archiveObject(text),
                                                            platform::PropertyList::Format::binary);
    const qsizetype at = data.indexOf("aXb");
    ASSERT_GE(at, 0);
    // One byte replaces another, so the lengths and offsets in the binary archive still hold and
    // only the X changes.
    data[at + 1] = '\0';
    const std::optional<SVAttributedString> read = SVAttributedStringArchive::fromArchivedData(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string(), QStringLiteral("ab"));
    // The red run covered two characters and now covers one. Had its length stayed at 2, the runs
    // would reach past the shortened text.
    EXPECT_EQ(read->textColor(SVAttributedString::Range{0, 1}), QColor(Qt::red));
    // Archiving again works only because the U+0000 was removed on reading; the next test shows
    // that a text still holding one is refused.
    EXPECT_EQ(SVAttributedStringArchive::fromArchivedData(SVAttributedStringArchive::archivedData(*read)), read);
}

TEST(AttributedStringArchive, ATextTheArchiverRefusesIsReportedNotStoredEmpty)
{
    // The NUL is added as a QChar because a C string would end at it.
    const SVAttributedString withNul(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_THROW(SVAttributedStringArchive::archivedData(withNul), platform::CodingError);
}
