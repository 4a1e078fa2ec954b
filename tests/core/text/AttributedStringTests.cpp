#include "TextTestSupport.h"

#include "text/SVAttributedString.h"
#include "text/SVTextDocumentConverter.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using Range = SVAttributedString::Range;
using texttest::attributes;

TEST(AttributedString, AppendsMergeEqualRunsAndRangesSplitThem)
{
    SVAttributedString text(QStringLiteral("Hello "), attributes());
    text.append(QStringLiteral("World"), attributes());
    ASSERT_EQ(text.runs().size(), 1u);

    text.setTextColor(Qt::red, Range{6, 100});
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.runs()[0].length, 6);
    EXPECT_EQ(text.runs()[1].length, 5);
    EXPECT_EQ(text.attributesAt(7).foregroundColor, QColor(Qt::red));

    text.setTextColor(Qt::black);
    EXPECT_EQ(text.runs().size(), 1u) << "equal neighbours merge again";
}

TEST(AttributedString, CommonValueQueriesAreEmptyForMixedRuns)
{
    SVAttributedString text(QStringLiteral("ab"), attributes(12.0));
    text.append(QStringLiteral("cd"), attributes(14.0));
    text.append(QStringLiteral("ef"), SVTextAttributes{});
    EXPECT_EQ(text.fontSize(), std::nullopt);
    EXPECT_EQ(text.fontSize(Range{0, 2}), 12.0);
    EXPECT_EQ(text.fontSize(Range{0, 2}), text.fontSize(Range{0, 2}));
    EXPECT_EQ(text.fontSize(Range{4, 2}), std::nullopt) << "no run carries a font";
    EXPECT_EQ(text.fontSizes(), (std::set<double>{12.0, 14.0}));
    EXPECT_EQ(text.alignment(), std::nullopt);
    text.setAlignment(SVTextAttributes::Alignment::center);
    EXPECT_EQ(text.alignment(), SVTextAttributes::Alignment::center);
}

TEST(AttributedString, FamilyOnRunsWithoutFontGivesRegularAt72Points)
{
    SVAttributedString text(QStringLiteral("plain"));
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
    EXPECT_EQ(SVAttributedString::fromPlistValue(text.plistValue()), text);
    EXPECT_EQ(SVAttributedString::fromPlistValue(platform::PlistValue(QStringLiteral("junk"))), std::nullopt);
}

TEST(AttributedString, TextDocumentRoundTripKeepsStylesAndParagraphs)
{
    SVAttributedString text(QStringLiteral("Title\n"), attributes(30.0, Qt::red, true));
    text.setAlignment(SVTextAttributes::Alignment::center, Range{0, 6});
    SVTextAttributes second = attributes(12.0, Qt::blue, false, true);
    second.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::right};
    text.append(QStringLiteral("subtitle"), second);

    QTextDocument document;
    SVTextDocumentConverter::fill(document, text);
    EXPECT_EQ(document.blockCount(), 2);
    EXPECT_EQ(SVTextDocumentConverter::attributedString(document), text);
}

TEST(AttributedString, RebasingKeepsTraitsAndSaturatedColoursOnly)
{
    SVAttributedString text(QStringLiteral("bold italic "), attributes(30.0, Qt::darkGray, true, true));
    text.append(QStringLiteral("red"), attributes(10.0, Qt::red));
    text.append(QStringLiteral(" black"), attributes(10.0, Qt::black));
    const SVTextFont base{QStringLiteral("DejaVu Serif"), 20.0, false, false};
    const SVAttributedString rebased = text.stringByReplacing(base, Qt::blue);
    EXPECT_EQ(rebased.string(), text.string());
    EXPECT_EQ(rebased.attributesAt(0).font, (SVTextFont{QStringLiteral("DejaVu Serif"), 20.0, true, true}));
    EXPECT_EQ(rebased.attributesAt(0).foregroundColor, QColor(Qt::blue));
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
    EXPECT_EQ(text.fontFace(), std::nullopt);
    EXPECT_EQ(text.fontFaces(), (std::set<QString>{QStringLiteral("Bold Italic"), QStringLiteral("Regular")}));
    EXPECT_EQ(text.textColors(), (QList<QColor>{Qt::black, Qt::red}));
    text.setFontFace(QStringLiteral("Condensed"));
    EXPECT_EQ(text.fontFace(SVAttributedString::Range{0, 4}), QStringLiteral("Bold Italic"))
        << "unknown faces change nothing";
    EXPECT_FALSE(text.attributesAt(8).font) << "runs without a font stay without one";
}
