/*
 * Exercises the attributed string as a value: a text plus runs of attributes that cover it without
 * gaps. Setters split runs at the borders of a range and merge neighbours that have become equal,
 * while queries give a value only when the runs in the range agree on it. Further tests take the
 * text through its property list form and a QTextDocument and back, rebase it on another font and
 * colour, replace characters, and join texts with operators. Ranges are written as a start and a
 * length, and a call without one covers the whole text.
 */
#include "TextTestSupport.h"

#include "text/SVAttributedString.h"
#include "text/SVTextDocumentConverter.h"

#include "platform/foundation/Object.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using Range = SVAttributedString::Range;
using texttest::attributes;

TEST(AttributedString, AppendsMergeEqualRunsAndRangesSplitThem)
{
    SVAttributedString text(QStringLiteral("Hello "), attributes());
    text.append(QStringLiteral("World"), attributes());
    ASSERT_EQ(text.runs().size(), 1u);

    // The range is cut at the end of the text: of the 100 characters asked for from index 6, only
    // the 5 of "World" exist, which gives runs of 6 and 5.
    text.setTextColor(Qt::red, Range{6, 100});
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.runs()[0].length, 6);
    EXPECT_EQ(text.runs()[1].length, 5);
    EXPECT_EQ(text.attributesAt(7).foregroundColor, QColor(Qt::red));

    // Only the colour differed between the two runs, so one colour for the whole text makes them
    // equal again.
    text.setTextColor(Qt::black);
    EXPECT_EQ(text.runs().size(), 1u) << "equal neighbours merge again";
}

TEST(AttributedString, CommonValueQueriesAreEmptyForMixedRuns)
{
    SVAttributedString text(QStringLiteral("ab"), attributes(12.0));
    text.append(QStringLiteral("cd"), attributes(14.0));
    text.append(QStringLiteral("ef"), SVTextAttributes{});
    // The runs have size 12, size 14 and no font, so there is no common size. The narrower range
    // below covers only "ab" and gives 12.
    EXPECT_EQ(text.fontSize(), std::nullopt);
    EXPECT_EQ(text.fontSize(Range{0, 2}), 12.0);
    EXPECT_EQ(text.fontSize(Range{0, 2}), text.fontSize(Range{0, 2}));
    EXPECT_EQ(text.fontSize(Range{4, 2}), std::nullopt) << "no run carries a font";
    // The set collects the sizes that occur; the run without a font adds nothing to it.
    EXPECT_EQ(text.fontSizes(), (std::set<double>{12.0, 14.0}));
    EXPECT_EQ(text.alignment(), std::nullopt);
    // Unlike a font size, an alignment can be given to a run that has no font, so afterwards the
    // whole text agrees on it.
    text.setAlignment(SVTextAttributes::Alignment::center);
    EXPECT_EQ(text.alignment(), SVTextAttributes::Alignment::center);
}

TEST(AttributedString, FamilyOnRunsWithoutFontGivesRegularAt72Points)
{
    SVAttributedString text(QStringLiteral("plain"));
    // The order matters: the size set here finds no font to change and is not remembered, so the
    // family set later starts at 72 points and not at 30.
    text.setFontSize(30.0);
    EXPECT_FALSE(text.attributesAt(0).font) << "size alone changes nothing without a font";
    text.setFontFamily(QStringLiteral("DejaVu Serif"));
    ASSERT_TRUE(text.attributesAt(0).font);
    EXPECT_EQ(text.attributesAt(0).font->pointSize, 72.0);
    EXPECT_EQ(text.fontFamily(), QStringLiteral("DejaVu Serif"));
}

TEST(AttributedString, OwnPlistFormKeepsEveryAttribute)
{
    SVAttributedString text(QStringLiteral("Go "), attributes(20.0, Qt::blue, true, true));
    SVTextAttributes linked = attributes();
    linked.link = QStringLiteral("https://example.org");
    linked.attachment = QByteArray("icon");
    linked.shadowColor = QColor(Qt::gray);
    linked.backgroundColor = QColor(Qt::yellow);
    linked.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::right};
    text.append(QStringLiteral("there"), linked);
    // Link, attachment and shadow come back here, although the keyed archive leaves them out.
    EXPECT_EQ(SVAttributedString::fromPlistValue(text.plistValue()), text);
    // A property list value of the wrong kind gives no text instead of an empty one.
    EXPECT_EQ(SVAttributedString::fromPlistValue(platform::PlistValue(QStringLiteral("junk"))), std::nullopt);
}

TEST(AttributedString, TextDocumentRoundTripKeepsStylesAndParagraphs)
{
    SVAttributedString text(QStringLiteral("Title\n"), attributes(30.0, Qt::red, true));
    // The six characters include the line break, so the first paragraph has one alignment up to
    // and including its end.
    text.setAlignment(SVTextAttributes::Alignment::center, Range{0, 6});
    SVTextAttributes second = attributes(12.0, Qt::blue, false, true);
    second.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::right};
    text.append(QStringLiteral("subtitle"), second);

    QTextDocument document;
    SVTextDocumentConverter::fill(document, text);
    // The line break becomes the border between two blocks. Converting back has to restore it with
    // the attributes of the first run, or the equality below fails.
    EXPECT_EQ(document.blockCount(), 2);
    EXPECT_EQ(SVTextDocumentConverter::attributedString(document), text);
}

TEST(AttributedString, RebasingKeepsTraitsAndSaturatedColoursOnly)
{
    SVAttributedString text(QStringLiteral("bold italic "), attributes(30.0, Qt::darkGray, true, true));
    text.append(QStringLiteral("red"), attributes(10.0, Qt::red));
    text.append(QStringLiteral(" black"), attributes(10.0, Qt::black));
    // The base is neither bold nor italic, so traits found in the result can only come from the
    // original runs.
    const SVTextFont base{QStringLiteral("DejaVu Serif"), 20.0, false, false};
    const SVAttributedString rebased = text.stringByReplacing(base, Qt::blue);
    EXPECT_EQ(rebased.string(), text.string());
    // Family and size come from the base while bold and italic stay: 30 points become 20.
    EXPECT_EQ(rebased.attributesAt(0).font, (SVTextFont{QStringLiteral("DejaVu Serif"), 20.0, true, true}));
    EXPECT_EQ(rebased.attributesAt(0).foregroundColor, QColor(Qt::blue));
    // "bold italic " has 12 characters, so index 13 lies in "red", whose saturated colour stays.
    // Index 16 lies in " black", and black, like the dark grey at the start, gives way to the new
    // colour.
    EXPECT_EQ(rebased.attributesAt(13).foregroundColor, QColor(Qt::red));
    EXPECT_EQ(rebased.attributesAt(16).foregroundColor, QColor(Qt::blue));
    EXPECT_EQ(rebased.fontSizes(), std::set<double>{20.0});
}

TEST(AttributedString, FaceSetterAndQueries)
{
    SVAttributedString text(QStringLiteral("one "), attributes());
    text.append(QStringLiteral("two"), attributes(40.0, Qt::red));
    text.append(QStringLiteral(" three"));
    text.setFontFace(QStringLiteral("Bold Italic"), SVAttributedString::Range{0, 4});
    EXPECT_EQ(text.fontFace(SVAttributedString::Range{0, 4}), QStringLiteral("Bold Italic"));
    // "one " is now bold italic and "two" still regular, so the whole text has no common face.
    EXPECT_EQ(text.fontFace(), std::nullopt);
    // " three" was appended without attributes and adds neither a face here nor a colour below.
    EXPECT_EQ(text.fontFaces(), (std::set<QString>{QStringLiteral("Bold Italic"), QStringLiteral("Regular")}));
    EXPECT_EQ(text.textColors(), (QList<QColor>{Qt::black, Qt::red}));
    text.setFontFace(QStringLiteral("Condensed"));
    EXPECT_EQ(text.fontFace(SVAttributedString::Range{0, 4}), QStringLiteral("Bold Italic"))
        << "unknown faces change nothing";
    // Index 8 lies in " three", which starts at index 7. Setting a face creates no font, whereas
    // setting a family does.
    EXPECT_FALSE(text.attributesAt(8).font) << "runs without a font stay without one";
}

TEST(AttributedString, ReplacingCharactersTakesTheAttributesOfTheFirstReplacedOne)
{
    const auto colored = [](const QString &text, const QColor &color) {
        SVTextAttributes attributes;
        attributes.foregroundColor = color;
        return SVAttributedString(text, attributes);
    };
    SVAttributedString text = colored(QStringLiteral("ab"), Qt::red);
    text.append(colored(QStringLiteral("cd"), Qt::blue));
    // Each case starts again from "abcd", with "ab" red and "cd" blue. The colour is checked on
    // the inserted characters only, so it has no effect on the removal case.
    struct Case {
        SVAttributedString::Range range;
        const char *with;
        const char *result;
        QColor insertedColor;
    };
    const Case cases[] = {
        {{1, 2}, "XYZ", "aXYZd", Qt::red}, // across both runs: the first replaced is red
        {{2, 2}, "", "ab", Qt::red},       // removal only
        {{2, 0}, "-", "ab-cd", Qt::red},   // an insertion takes the character before it
        {{0, 0}, "-", "-abcd", Qt::red},   // at the start, the one after it
        {{4, 0}, "!", "abcd!", Qt::blue},  // at the end, the last one
        {{3, 10}, "Q", "abcQ", Qt::blue},  // a range past the end is cut there
    };
    for (const Case &c : cases) {
        SVAttributedString copy = text;
        copy.replaceCharacters(c.range, QString::fromUtf8(c.with));
        EXPECT_EQ(copy.string(), QString::fromUtf8(c.result)) << c.result;
        // Adding up the run lengths catches runs that were not shortened or lengthened along with
        // the text.
        qsizetype total = 0;
        for (const auto &run : copy.runs())
            total += run.length;
        EXPECT_EQ(total, copy.length()) << "runs cover the characters without gaps";
        const qsizetype at = copy.string().indexOf(QString::fromUtf8(c.with));
        // A search for an empty string succeeds at 0, so the length test is what skips the removal
        // case.
        if (at >= 0 && qstrlen(c.with) > 0) {
            EXPECT_EQ(copy.textColor(SVAttributedString::Range{at, qsizetype(qstrlen(c.with))}), c.insertedColor)
                << c.result;
        }
    }
    // An empty text has no neighbouring character to take attributes from, yet the insertion must
    // still work.
    SVAttributedString empty;
    empty.replaceCharacters({0, 0}, QStringLiteral("new"));
    EXPECT_EQ(empty.string(), QStringLiteral("new"));
}

TEST(AttributedString, CompositionOperatorsAndDefaultAttributes)
{
    // The style that a bare string gets when it is joined to attributed text; the expectations
    // below compare with it.
    const SVTextAttributes style = SVAttributedString::defaultStyle();
    ASSERT_TRUE(style.font && style.foregroundColor);
    EXPECT_EQ(style.font->pointSize, 11.0);
    EXPECT_FALSE(style.font->family.isEmpty()) << "the system font when Menlo is not installed";
    EXPECT_NEAR(style.foregroundColor->greenF(), 0.8330649, 1e-4) << "as close as 16-bit channels hold it";
    EXPECT_NEAR(style.foregroundColor->blueF(), 0.1186455, 1e-4);

    SVTextAttributes red;
    red.foregroundColor = QColor(Qt::red);
    SVAttributedString text(QStringLiteral("Red"), red);
    text += QStringLiteral(" plain");
    EXPECT_EQ(text.string(), QStringLiteral("Red plain"));
    // Index 4 is the "p" of " plain", which took the default style and not the red before it. The
    // "!" at index 9 arrives as attributed text and keeps its own attributes.
    EXPECT_EQ(text.attributesAt(4), style);
    text += SVAttributedString(QStringLiteral("!"), red);
    EXPECT_EQ(text.attributesAt(9), red);

    SVTextAttributes paragraph;
    paragraph.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::center};
    // Adding bare attributes appends no characters: they are laid over the runs already there,
    // replacing only what they set.
    text += paragraph;
    EXPECT_EQ(text.alignment(), SVTextAttributes::Alignment::center) << "over the whole length";
    EXPECT_EQ(text.textColor(SVAttributedString::Range{0, 3}), QColor(Qt::red)) << "the other attributes stay";

    const SVAttributedString left = QStringLiteral("L") + SVAttributedString(QStringLiteral("r"), red);
    EXPECT_EQ(left.string(), QStringLiteral("Lr"));
    EXPECT_EQ(left.attributesAt(0), style);
    EXPECT_EQ((SVAttributedString(QStringLiteral("a"), red) + QStringLiteral("b")).attributesAt(1), style);
    // A bare fallback gets the default style, while a text that is present is returned and the
    // fallback ignored.
    EXPECT_EQ(SVAttributedString::valueOr(std::nullopt, QStringLiteral("fallback")).attributesAt(0), style);
    EXPECT_EQ(SVAttributedString::valueOr(SVAttributedString(QStringLiteral("kept")), QStringLiteral("x")).string(),
              QStringLiteral("kept"));

    // These attributes are separate from defaultStyle and have their own colour. They carry an
    // object only when one is passed in.
    const SVTextAttributes plain = SVAttributedString::defaultAttributes();
    EXPECT_EQ(*plain.foregroundColor, QColor::fromRgbF(45.0 / 255.0, 127.0 / 255.0, 193.0 / 255.0));
    EXPECT_FALSE(plain.object);
    const auto object = std::make_shared<platform::Object>();
    const SVTextAttributes tagged = SVAttributedString::defaultAttributes(object);
    ASSERT_TRUE(tagged.object);
    EXPECT_EQ(tagged.object->key, QStringLiteral("Object"));
    // The very same object is held, not a copy, since shared pointers compare by address.
    EXPECT_EQ(tagged.object->object, object);
    EXPECT_FALSE(tagged.archivable().object) << "objects are never archived";
}
