/*
 * Tests how the text controller reads and changes the formatting of its current target. While a
 * text view is routed to it, the target is that view's selection, or its typing attributes at a
 * caret; otherwise it is the selected layers. Single-value getters answer nullopt, or -1 for
 * alignment, when values are mixed or absent, and the set getters list what was found. An accepted
 * change of font, colour or alignment also becomes the default for new text, so several tests
 * check the target, the undo stack and the preferences together.
 */
#include "TextFormattingFixture.h"

#include "SVFontCatalog.h"

#include "document/SVDocument.h"

#include <limits>

using textformatting::fontAttributes;
using textformatting::TextFormattingTest;
using Range = SVAttributedString::Range;

namespace {

// "Hello" fills indexes 0 to 4 and " world" 5 to 10, so a range that crosses index 5 meets both
// sets of attributes.
SVAttributedString twoRuns(const SVTextAttributes &first, const SVTextAttributes &second)
{
    SVAttributedString text(QStringLiteral("Hello"), first);
    text.append(QStringLiteral(" world"), second);
    return text;
}

} // namespace

TEST_F(TextFormattingTest, SelectedLayersReadOneValueOrTheSetOfValues)
{
    const auto sans = addLayer(SVAttributedString(QStringLiteral("A"), fontAttributes("DejaVu Sans", 40)));
    const auto serif = addLayer(SVAttributedString(QStringLiteral("B"), fontAttributes("DejaVu Serif", 60)));
    const auto plain = addLayer(SVAttributedString(QStringLiteral("no font")));
    const auto empty = addLayer(std::nullopt);

    select({sans, serif});
    EXPECT_EQ(controller->fontFamily(), std::nullopt);
    EXPECT_EQ(controller->fontFamilyValues(), (std::set<QString>{"DejaVu Sans", "DejaVu Serif"}));
    EXPECT_EQ(controller->fontSize(), std::nullopt);
    EXPECT_EQ(controller->fontSizeValues(), (std::set<double>{40, 60}));
    // Both layers share white and Regular, so these two getters still give one value while family
    // and size do not.
    EXPECT_EQ(controller->textColor(), QColor(Qt::white));
    EXPECT_EQ(controller->fontFace(), QStringLiteral("Regular"));

    // A layer whose runs carry no font does not make the family mixed; one without text first ends the scan.
    select({sans, plain});
    EXPECT_EQ(controller->fontFamily(), QStringLiteral("DejaVu Sans"));
    select({empty, sans});
    EXPECT_EQ(controller->fontFamily(), std::nullopt);
    // The set getter goes on past the layer without text and still finds this family.
    EXPECT_EQ(controller->fontFamilyValues(), std::set<QString>{"DejaVu Sans"});

    select({});
    EXPECT_EQ(controller->fontFamily(), std::nullopt);
    // -1 means that there is no single alignment, for an empty selection as well as for mixed
    // styles.
    EXPECT_EQ(controller->alignment(), -1);
    EXPECT_TRUE(controller->alignmentValues().empty());
    EXPECT_TRUE(controller->textColorValues().isEmpty());
}

TEST_F(TextFormattingTest, AlignmentComparesWholeParagraphStyles)
{
    SVTextAttributes centred = fontAttributes("DejaVu Sans", 40);
    centred.paragraphStyle = SVTextAttributes::ParagraphStyle{SVTextAttributes::Alignment::center};
    SVTextAttributes spaced = centred;
    // Both runs are centred and differ in line spacing alone. That is enough for -1 from the
    // single getter, while the set holds alignments only and so has the one entry 2, for centre.
    spaced.paragraphStyle->lineSpacing = 4;
    select({addLayer(twoRuns(centred, spaced))});
    EXPECT_EQ(controller->alignment(), -1);
    EXPECT_EQ(controller->alignmentValues(), std::set<int>{2});

    // With equal styles on both runs the getter gives 2, which pins the -1 above on the line
    // spacing.
    select({addLayer(twoRuns(centred, centred))});
    EXPECT_EQ(controller->alignment(), 2);
}

TEST_F(TextFormattingTest, ChangingSelectedLayersIsOneUndoStepAndBecomesTheDefault)
{
    const auto first = addLayer(SVAttributedString(QStringLiteral("A"), fontAttributes("DejaVu Sans", 40)));
    // The runs differ in family and size, so a change has to reach both of them before the layer
    // reads back as one value.
    const auto second = addLayer(twoRuns(fontAttributes("DejaVu Sans", 40), fontAttributes("DejaVu Serif", 20)));
    // make_pair copies the strings, so later edits to the layers leave these two as they were.
    const auto before = std::make_pair(*first->text(), *second->text());
    select({first, second});

    struct Case {
        const char *name;
        std::function<void()> change;
        std::function<void()> check;
    };
    // The cases share the two layers, and the undo at the end of a round restores the starting
    // text for the next. Defaults written by earlier cases do not interfere, as each case checks a
    // default of its own.
    const Case cases[] = {
        {"family", [&] { controller->setFontFamily(QStringLiteral("DejaVu Serif")); },
         [&] {
             EXPECT_EQ(controller->fontFamily(), QStringLiteral("DejaVu Serif"));
             EXPECT_EQ(SVSlideshowTextController::defaultFontFamily(), QStringLiteral("DejaVu Serif"));
         }},
        {"face", [&] { controller->setFontFaceValues({QStringLiteral("Bold")}); },
         [&] {
             EXPECT_EQ(controller->fontFaceValues(), std::set<QString>{"Bold"});
             EXPECT_EQ(SVSlideshowTextController::defaultFontFace(), QStringLiteral("Bold"));
         }},
        {"size", [&] { controller->setFontSizeValues({33.0}); },
         [&] {
             EXPECT_EQ(controller->fontSize(), 33.0);
             EXPECT_EQ(SVSlideshowTextController::defaultFontSize(), 33.0);
         }},
        {"colour", [&] { controller->setTextColor(QColor(Qt::red)); },
         [&] {
             EXPECT_EQ(controller->textColorValues(), QList<QColor>{QColor(Qt::red)});
             EXPECT_EQ(SVSlideshowTextController::defaultFontColor(), QColor(Qt::red));
         }},
        {"alignment", [&] { controller->setAlignment(1); },
         [&] {
             // The controller's number 1 corresponds to Alignment::right in the stored default.
             EXPECT_EQ(controller->alignment(), 1);
             EXPECT_EQ(SVSlideshowTextController::defaultTextAlignment(), SVTextAttributes::Alignment::right);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        c.check();
        EXPECT_NE(*first->text(), before.first);
        EXPECT_NE(*second->text(), before.second);
        ASSERT_TRUE(undoManager->canUndo());
        undoManager->undo();
        EXPECT_EQ(*first->text(), before.first) << "one step undoes both layers";
        EXPECT_EQ(*second->text(), before.second);
        EXPECT_FALSE(undoManager->canUndo());
        // Also drops the redo entry that the undo has just created, so the next case starts with
        // an empty manager.
        undoManager->removeAllActions();
    }
}

TEST_F(TextFormattingTest, IgnoredValuesChangeNothingAndWriteNoDefault)
{
    const auto layer = addLayer(SVAttributedString(QStringLiteral("A"), fontAttributes("DejaVu Sans", 40)));
    const SVAttributedString before = *layer->text();
    select({layer});
    // nullopt and the empty set are also what getters give for mixed or missing values, so handing
    // such a reading back must change nothing.
    controller->setFontFamily(std::nullopt);
    controller->setFontFamilyValues({});
    controller->setFontFace(std::nullopt);
    controller->setFontSize(std::nullopt);
    controller->setFontSizeValues({});
    controller->setTextColor(std::nullopt);
    controller->setTextColorValues({});
    // 9 matches no alignment, and -1 is the getter's own answer for having no single one.
    controller->setAlignment(9);
    controller->setAlignment(-1);
    controller->setAlignmentValues({});
    // Sizes no font can have, and spacings that are no numbers, would be stored as broken text.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double size : {0.0, -12.0, nan, infinity})
        controller->setFontSize(size);
    controller->setKerningValues({nan});
    controller->adjustKerning(infinity);
    controller->setLeadingValues({-infinity});
    controller->adjustLeading(nan);
    EXPECT_EQ(*layer->text(), before);
    // Catches a setter that registers a step even though the text ends up equal.
    EXPECT_FALSE(undoManager->canUndo());
    // SetUp cleared these keys, so one found here must have been written by a setter above.
    for (const QString &key : textformatting::defaultKeys())
        EXPECT_FALSE(platform::prefs().contains(key)) << key.toStdString();
}

TEST_F(TextFormattingTest, WithNothingSelectedAChangeStillBecomesTheDefault)
{
    const auto layer = addLayer(SVAttributedString(QStringLiteral("A"), fontAttributes("DejaVu Sans", 40)));
    // The layer is on the slide but not selected, so it keeps its white and only the default turns
    // green.
    controller->setTextColor(QColor(Qt::green));
    EXPECT_EQ(layer->text()->textColor(), QColor(Qt::white));
    EXPECT_EQ(SVSlideshowTextController::defaultFontColor(), QColor(Qt::green));

    // Without a document there are no layers to change either.
    const auto alone = std::make_shared<SVSlideshowTextController>();
    // The default is written without a document too, while the getters have nothing to read and
    // return empty results.
    alone->setFontSize(17.0);
    EXPECT_EQ(SVSlideshowTextController::defaultFontSize(), 17.0);
    EXPECT_TRUE(alone->fontSizeValues().empty());
    EXPECT_TRUE(alone->usedFontNames().isEmpty());
}

TEST_F(TextFormattingTest, CaretInTheEditedTextChangesOnlyTheTypingAttributes)
{
    const SVAttributedString text(QStringLiteral("Typed"), fontAttributes("DejaVu Sans", 40));
    // A length of 0 makes this a caret, between "y" and "p".
    auto view = std::make_shared<SVSlideshowTextBuffer>(text, Range{2, 0});
    view->setTypingAttributes(fontAttributes("DejaVu Sans", 40));
    controller->routeTextFormatting(view);

    controller->setFontFamily(QStringLiteral("DejaVu Serif"));
    // The family goes into the typing attributes, so neither the text nor its change count moves.
    // The getters below read it from there as well.
    EXPECT_EQ(view->textStorage(), text);
    EXPECT_EQ(view->textChangeCount(), 0);
    EXPECT_EQ(view->typingAttributes().font->family, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(controller->fontFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(controller->fontFamilyValues(), std::set<QString>{"DejaVu Serif"});
    EXPECT_EQ(SVSlideshowTextController::defaultFontFamily(), QStringLiteral("DejaVu Serif"));

    view->insertText(QStringLiteral("!"));
    // The caret stood at 2, so the inserted character has that index and takes the changed typing
    // attributes.
    EXPECT_EQ(view->textStorage().attributesAt(2).font->family, QStringLiteral("DejaVu Serif"));

    controller->setAlignment(2);
    controller->setTextColor(QColor(Qt::blue));
    EXPECT_EQ(controller->alignment(), 2);
    EXPECT_EQ(controller->textColor(), QColor(Qt::blue));
}

TEST_F(TextFormattingTest, TypingWithoutAFontFallsBackToAnInstalledFont)
{
    // Neither fallback family is among the test fonts, so the system font is the one left.
    ASSERT_FALSE(controller->newFont(QStringLiteral("Gill Sans"), QStringLiteral("Regular"), 72));
    // This buffer starts without a font in its typing attributes, so setting a size has to supply
    // a whole font first.
    auto view = std::make_shared<SVSlideshowTextBuffer>();
    controller->routeTextFormatting(view);
    controller->setFontSize(30.0);
    const std::optional<SVTextFont> font = view->typingAttributes().font;
    // Ends the test before the dereferences below if no font was supplied.
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize, 30.0);
    // Whether Helvetica resolves depends on the installed fonts. The expected family is therefore
    // worked out here: the one newFont gives, or the system font's when it gives none.
    const std::optional<SVTextFont> helvetica =
        controller->newFont(QStringLiteral("Helvetica"), QStringLiteral("Regular"), 30);
    EXPECT_EQ(font->family, helvetica ? helvetica->family : SVFontCatalog::systemFont(30).family);
    EXPECT_FALSE(font->bold);
}

TEST_F(TextFormattingTest, SelectionInTheEditedTextChangesItsRangeAndLeavesTheLayersAlone)
{
    const auto layer = addLayer(SVAttributedString(QStringLiteral("Layer"), fontAttributes("DejaVu Sans", 40)));
    const SVAttributedString layerText = *layer->text();
    select({layer});
    auto view = std::make_shared<SVSlideshowTextBuffer>(
        twoRuns(fontAttributes("DejaVu Sans", 40), fontAttributes("DejaVu Serif", 20)), Range{3, 5});
    // Five characters from index 3, so 3 to 7, cover "lo" of the first run and " wo" of the
    // second, hence the sizes 20 and 40. Indexes 0 and 9 lie outside the range and keep 40 and 20
    // after the change.
    controller->routeTextFormatting(view);
    EXPECT_EQ(controller->fontFamily(), std::nullopt);
    EXPECT_EQ(controller->fontSizeValues(), (std::set<double>{20, 40}));

    controller->setFontSize(25.0);
    EXPECT_EQ(view->textChangeCount(), 1);
    EXPECT_EQ(controller->fontSize(), 25.0);
    EXPECT_EQ(view->textStorage().attributesAt(0).font->pointSize, 40.0);
    EXPECT_EQ(view->textStorage().attributesAt(9).font->pointSize, 20.0);
    // The layer is still selected, but the routed view takes precedence over it. The edit also
    // stays off the document's undo manager.
    EXPECT_EQ(*layer->text(), layerText);
    EXPECT_FALSE(undoManager->canUndo());

    controller->setTextColor(QColor(Qt::red));
    EXPECT_EQ(controller->textColor(), QColor(Qt::red));
    // Widened to the whole text, the selection holds the red range and the white rest: two
    // colours, so no single one.
    view->setSelectedRange(Range{0, view->textStorage().length()});
    EXPECT_EQ(controller->textColor(), std::nullopt);
    EXPECT_EQ(controller->textColorValues().size(), 2);

    // The controller holds the view weakly; once it is gone the layers are the target again.
    view.reset();
    EXPECT_EQ(controller->editingTextView(), nullptr);
    EXPECT_EQ(controller->fontSize(), 40.0);
    // Null is accepted and ends the routing, here with the view already gone.
    controller->routeTextFormatting(nullptr);
}

TEST_F(TextFormattingTest, FontChangesUpdateSmartGroupsButSpacingDoesNot)
{
    const auto grouped = addLayer(SVAttributedString(QStringLiteral("A"), fontAttributes("DejaVu Sans", 40)));
    // Only this layer belongs to a group, so the host should hear of it alone, and once, although
    // both layers change.
    grouped->setStoredSmartGroupUUIDs({QStringLiteral("GROUP")});
    const auto single = addLayer(SVAttributedString(QStringLiteral("B"), fontAttributes("DejaVu Sans", 40)));
    select({grouped, single});

    controller->setFontFamily(QStringLiteral("DejaVu Serif"));
    ASSERT_EQ(host->masters.size(), 1u);
    EXPECT_EQ(host->masters.front(), grouped);
    EXPECT_FALSE(host->adjusted);

    controller->adjustKerning(1.0);
    controller->setLeadingValues({3.0});
    // Still the one entry from the family change, so neither spacing call reached the host.
    EXPECT_EQ(host->masters.size(), 1u);
}

TEST_F(TextFormattingTest, DocumentRegistersAndUnregistersTheController)
{
    // SetUp has already given the controller its document, so the entry under this key is in place
    // from the start.
    const QString key = QStringLiteral("SVSlideshowTextController");
    EXPECT_EQ(document->controllers().value(key), controller);
    // Detaching works on both sides: the document loses its entry and the controller forgets the
    // document. The fixture's own pointer keeps the controller alive for the checks that follow.
    controller->setDocument(nullptr);
    EXPECT_FALSE(document->controllers().contains(key));
    EXPECT_EQ(controller->document(), nullptr);
    EXPECT_EQ(controller->mode(), SVControllerMode::authoring);
}
