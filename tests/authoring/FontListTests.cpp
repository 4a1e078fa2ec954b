/*
 * Checks the font lists, names and lookups the text controller offers, with DejaVu Sans as the
 * installed family and Gill Sans as the absent one. Most questions go to the fixture's controller,
 * while the sort order and the system font are asked of SVFontCatalog directly. The last test puts
 * text layers on the fixture's slide and reads back the fonts the slideshow uses and those it
 * lacks. The results depend on the fonts Qt's database offers the process, so the first test
 * asserts that premise.
 */
#include "TextFormattingFixture.h"

#include "SVFontCatalog.h"

#include <QFontDatabase>

using textformatting::fontAttributes;
using textformatting::TextFormattingTest;

namespace {

// The default family of new text is not among the test fonts; it stands for every missing font.
const QString missingFamily = QStringLiteral("Gill Sans");

// The controller's own list equals the Qt database's and so cannot hold a missing family. This
// override puts one in, so that attributedFontFamilies() meets that case.
class TwoFamilies : public SVSlideshowTextController {
public:
    QStringList fontFamilies() const override { return {QStringLiteral("DejaVu Sans"), missingFamily}; }
};

} // namespace

using FontListTest = TextFormattingTest;

TEST_F(FontListTest, FamiliesAndTheirFacesFromLightestToHeaviest)
{
    // The expectations about missingFamily hold only where it is not installed; on a machine that
    // has it the test stops here.
    ASSERT_FALSE(QFontDatabase::families().contains(missingFamily));
    EXPECT_EQ(controller->fontFamilies(), QFontDatabase::families());
    ASSERT_TRUE(controller->fontFamilies().contains(QStringLiteral("DejaVu Sans")));

    const QStringList names = controller->fontNames(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(names.size(), 2);
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans")));
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans-Bold")));
    EXPECT_LT(names.indexOf(QStringLiteral("DejaVuSans")), names.indexOf(QStringLiteral("DejaVuSans-Bold")));
    // Each member is compared with the one before it. Starting at 0 lets the first one pass, and
    // equal weights are allowed.
    double weight = 0;
    for (const SVFontCatalog::Member &member : SVFontCatalog::sortedMembers(SVFontCatalog::members("DejaVu Sans"))) {
        EXPECT_GE(member.weight, weight) << member.fontName.toStdString();
        weight = member.weight;
    }
    EXPECT_TRUE(controller->fontNames(missingFamily).isEmpty());

    const QStringList installed = controller->installedFontNames();
    EXPECT_TRUE(installed.contains(QStringLiteral("DejaVuSans-Bold")));
    EXPECT_FALSE(installed.contains(QStringLiteral("GillSans")));
}

TEST_F(FontListTest, MembersSortByWeightThenTraitsAndKeepTheDatabaseOrderOfTies)
{
    using Member = SVFontCatalog::Member;
    // Light (300) comes first and heavy (900) last. Of the three with weight 400, "italic" is
    // listed first but has traits 1, so it falls behind "first" and "second" with traits 0. Those
    // two tie on both values and must keep their listed order.
    const QList<Member> members{{"heavy", "Heavy", 900, 0}, {"italic", "Italic", 400, 1}, {"first", "A", 400, 0},
                                {"light", "Light", 300, 0}, {"second", "B", 400, 0}};
    QStringList order;
    for (const Member &member : SVFontCatalog::sortedMembers(members))
        order.append(member.fontName);
    EXPECT_EQ(order, QStringList({"light", "first", "second", "italic", "heavy"}));
}

TEST_F(FontListTest, NamesOfAFontAndOfNoFont)
{
    struct Case {
        QString fontName, display, face;
    };
    // A font that is not installed answers all three questions with the name it was asked by:
    // "GillSans-Bold" is not split into a family and a face.
    const Case cases[] = {
        {"DejaVuSans-Bold", "DejaVu Sans Bold", "Bold"},
        {"DejaVuSans", "DejaVu Sans", "Book"},
        {"GillSans-Bold", "GillSans-Bold", "GillSans-Bold"},
        {"NoSuchFontXYZ", "NoSuchFontXYZ", "NoSuchFontXYZ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fontName.toStdString());
        EXPECT_EQ(controller->fontDisplayName(c.fontName), c.display);
        EXPECT_EQ(controller->fontFaceName(c.fontName), c.face);
        EXPECT_EQ(controller->fontFaceDisplayName(c.fontName), c.face);
    }
}

TEST_F(FontListTest, NewFontFindsInstalledFacesOnly)
{
    const auto bold = controller->newFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), 20);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->family, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(bold->bold);
    EXPECT_EQ(bold->pointSize, 20);
    const auto oblique = controller->newFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Oblique"), 20);
    ASSERT_TRUE(oblique);
    EXPECT_TRUE(oblique->italic);
    EXPECT_FALSE(oblique->bold);
    // "Regular" finds a font although the plain face calls itself "Book", as the names test shows.
    EXPECT_TRUE(controller->newFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Regular"), 20));
    // An installed family is not enough: an unknown face gives no font instead of a near match.
    EXPECT_FALSE(controller->newFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Wide Hairline"), 20));
    EXPECT_FALSE(controller->newFont(missingFamily, QStringLiteral("Regular"), 20));
}

TEST_F(FontListTest, AttributedFamiliesDrawAMissingFamilyInTheSystemFont)
{
    const TwoFamilies fonts;
    const QList<SVAttributedString> entries = fonts.attributedFontFamilies(QColor(Qt::blue), 14);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].string(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(entries[0].fontFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(entries[1].string(), missingFamily);
    // The entry still reads "Gill Sans" but is drawn in the system font, keeping the requested
    // size and colour.
    EXPECT_EQ(entries[1].fontFamily(), SVFontCatalog::systemFont(14).family);
    EXPECT_EQ(entries[1].fontSize(), 14.0);
    EXPECT_EQ(entries[1].textColor(), QColor(Qt::blue));
}

TEST_F(FontListTest, UsedAndMissingFontsOfTheSlideshow)
{
    // Layers read from their stored form know the fonts their text names.
    const auto stored = [this](const QString &family) {
        // This object exists only to produce a plist; the layer under test is the one decoded from
        // it.
        const auto source = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        source->setTextValues({SVAttributedString(QStringLiteral("T"), fontAttributes(family, 40)), std::nullopt});
        auto layer = SVModelObject::make<SVTextObject>(source->plist(), document, nullptr);
        layers.push_back(layer);
        return layer;
    };
    stored("DejaVu Sans");
    stored("DejaVu Sans");
    stored(missingFamily);
    std::vector<std::shared_ptr<SVVisualObject>> visual(layers.begin(), layers.end());
    slide->setVisualObjects(visual);

    // Sorting makes the check independent of the order returned. Three layers give two names,
    // because the two in DejaVu Sans count once.
    QStringList used = controller->usedFontNames();
    used.sort();
    EXPECT_EQ(used, QStringList({"DejaVuSans", "GillSans"}));
    EXPECT_EQ(controller->missingFontNames(), QStringList{"GillSans"});
}
