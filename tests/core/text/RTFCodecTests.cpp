/*
 * Feeds RTF bytes to the codec and checks the characters and attributes that come out. One sample
 * covers the ordinary controls, and a written text is read back and compared as a whole. The
 * remaining tests give the reader input it has to survive: RTF embedded in other bytes, documents
 * cut off in the middle, unknown controls, and zero characters. A missing result means that no RTF
 * was found, while damaged RTF still gives a text.
 */
#include "TextTestSupport.h"

#include "text/SVRTFCodec.h"

#include <gtest/gtest.h>

namespace {

const QByteArray sample = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
                          "{\\fonttbl\\f0\\fswiss\\fcharset0 DejaVu Sans;\\f1\\fnil DejaVuSerif-Bold;}\n"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
                          "{\\*\\expandedcolortbl;;\\csgenericrgb\\c100000;}\n"
                          "\\pard\\tx560\\pardirnatural\\qc\\partightenfactor0\n"
                          "\\f0\\fs48 \\cf1 Red \\b bold\\b0  \\i it\\i0\\par\n"
                          "\\pard\\qr\\f1\\fs24\\cf2\\unknownword42 Caf\\'e9 \\uc0\\u8364 \\{x\\}}";

} // namespace

TEST(RTFCodec, ReadsFontsSizesTraitsColoursAndAlignment)
{
    const std::optional<SVAttributedString> text = SVRTFCodec::read(sample);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Red bold it\nCaf\u00e9 \u20ac{x}"));

    const SVTextAttributes red = text->attributesAt(0);
    ASSERT_TRUE(red.font);
    EXPECT_EQ(red.font->family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(red.font->pointSize, 24.0);
    EXPECT_FALSE(red.font->bold);
    EXPECT_EQ(red.foregroundColor, QColor(255, 0, 0));
    EXPECT_EQ(red.paragraphStyle->alignment, SVTextAttributes::Alignment::center);
    // In "Red bold it" offset 5 is the o of bold and offset 10 the t of it. Offset 13 below is
    // past the line break at 11, on the a of the second line.
    EXPECT_TRUE(text->attributesAt(5).font->bold);
    EXPECT_TRUE(text->attributesAt(10).font->italic);

    const SVTextAttributes second = text->attributesAt(13);
    // The table entry DejaVuSerif-Bold is split into a family and a bold trait. No \b is in force
    // here, since \b0 ended it in the first paragraph.
    EXPECT_EQ(second.font->family, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(second.font->bold) << "the trait of the font's own name";
    EXPECT_EQ(second.font->pointSize, 12.0);
    EXPECT_EQ(second.foregroundColor, QColor(0, 0, 255));
    EXPECT_EQ(second.paragraphStyle->alignment, SVTextAttributes::Alignment::right);

    // Here the names come back as the font table spells them, not split into family and trait as
    // in the attributes.
    EXPECT_EQ(SVRTFCodec::usedFontNames(sample),
              (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVuSerif-Bold")}));
}

TEST(RTFCodec, WrittenTextReadsBack)
{
    // Braces, a backslash and a line break have meaning in RTF, so the writer must escape them for
    // the text to survive.
    SVAttributedString text(QStringLiteral("Hello {world}\\\n"), texttest::attributes(18.0, Qt::red, true));
    SVTextAttributes second = texttest::attributes(11.0, Qt::blue, false, true);
    second.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::justified};
    second.backgroundColor = QColor(Qt::yellow);
    text.append(QStringLiteral("\u00fcber\t\u20ac"), second);
    // Alignment belongs to whole paragraphs. The first one is 15 characters long with its
    // backslash and line break, so the range stops where the justified paragraph begins.
    text.setAlignment(SVTextAttributes::Alignment::center, SVAttributedString::Range{0, 15});

    const std::optional<SVAttributedString> back = SVRTFCodec::read(SVRTFCodec::write(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
}

TEST(RTFCodec, DocumentsInsideOtherDataAreFoundAndBrokenInputEndsCleanly)
{
    // The explicit length of 15 keeps the zero bytes; without it the array would end after rtfd.
    // The reader has to find the document behind this prefix and ignore the zeros after it.
    const std::optional<SVAttributedString> wrapped =
        SVRTFCodec::read(QByteArray("rtfd\0\0\0\x03TXT.rtf", 15) + "{\\rtf1 inside}" + QByteArray(4, '\0'));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->string(), QStringLiteral("inside"));

    EXPECT_EQ(SVRTFCodec::read("plain text"), std::nullopt);
    EXPECT_EQ(SVRTFCodec::read(QByteArray()), std::nullopt);
    // These end inside a group, after a backslash, within a hexadecimal escape and after a minus
    // sign; the last has a number too large for an integer and surplus closing braces. What text
    // results is left open, as long as there is one.
    for (const QByteArray &broken :
         {QByteArray("{\\rtf1 unterminated {\\b group"), QByteArray("{\\rtf1\\"), QByteArray("{\\rtf1\\'"),
          QByteArray("{\\rtf1\\u-"), QByteArray("{\\rtf1\\fs99999999999999999 x}}}}")}) {
        const std::optional<SVAttributedString> text = SVRTFCodec::read(broken);
        EXPECT_TRUE(text) << broken.constData();
    }
}

TEST(RTFCodec, UnknownControlWordsAndDestinationsAreSkippedAndTheTextKept)
{
    const std::optional<SVAttributedString> text =
        SVRTFCodec::read("{\\rtf1\\ansi\\madeupword42{\\fonttbl\\f0\\fnil\\fcharset0 Helvetica;}"
                         "{\\*\\unknowndestination skipped {\\nested also skipped}}\\f0\\fs48\\futureword Hello\\par "
                         "\\somethingnew-7 world\\~again}");
    ASSERT_TRUE(text);
    // The space after an unknown control word ends the word and is not text, so the result starts
    // directly with Hello.
    EXPECT_TRUE(text->string().startsWith(QStringLiteral("Hello\n"))) << text->string().toStdString();
    EXPECT_TRUE(text->string().contains(QStringLiteral("world"))) << text->string().toStdString();
    // Skipping covers the whole unknown group, including the group nested in it.
    EXPECT_FALSE(text->string().contains(QStringLiteral("skipped")));
    EXPECT_FALSE(text->string().contains(QStringLiteral("madeupword")));
    // Known controls keep working next to unknown ones: \fs48 still gives 24 points.
    EXPECT_EQ(text->fontSize(SVAttributedString::Range{0, 5}), 24.0);
}

// No stored form of a text can hold U+0000, so a text read with one could never be saved again: every
// spelling of it in RTF is dropped, in the text and in font names.
TEST(RTFCodec, NulCharactersInEveryFormAreDropped)
{
    using namespace Qt::Literals::StringLiterals;
    const struct {
        const char *name;
        QByteArray rtf;
        QString text;
        QString font;
    } cases[] = {
        {"a raw byte", "{\\rtf1{\\fonttbl\\f0 Sans;}\\f0 a\0b}"_ba, QStringLiteral("ab"), QStringLiteral("Sans")},
        {"a hexadecimal escape", "{\\rtf1{\\fonttbl\\f0 Sans;}\\f0 a\\'00b}", QStringLiteral("ab"),
         QStringLiteral("Sans")},
        {"a Unicode escape", "{\\rtf1\\uc0{\\fonttbl\\f0 Sans;}\\f0 a\\u0 b}", QStringLiteral("ab"),
         QStringLiteral("Sans")},
        {"in a font name", "{\\rtf1{\\fonttbl\\f0 Sa\0ns;}\\f0 ab}"_ba, QStringLiteral("ab"), QStringLiteral("Sans")},
    };
    for (const auto &c : cases) {
        const std::optional<SVAttributedString> text = SVRTFCodec::read(c.rtf);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->string(), c.text) << c.name;
        EXPECT_EQ(SVRTFCodec::usedFontNames(c.rtf), QStringList{c.font}) << c.name;
    }
}
