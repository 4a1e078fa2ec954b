/*
 * Checks kerning and leading through the formatting controller, on selected layers and on a text
 * being edited. An action changes the attributes of the text's runs, and the tests then compare
 * both the values the controller reports and the attributes stored in the text. Two distinctions
 * run through the cases: an attribute that is unset against one that is zero, and a caret against
 * a selected range. The last test takes spaced text through its stored forms and back.
 */
#include "TextFormattingFixture.h"

#include "text/SVAttributedStringArchive.h"

using textformatting::fontAttributes;
using textformatting::TextFormattingTest;
using Range = SVAttributedString::Range;
using ParagraphStyle = SVTextAttributes::ParagraphStyle;

namespace {

// The result is empty when the character has no kern attribute, which the tests keep apart from a
// stored kern of 0.
std::optional<double> kernAt(const SVAttributedString &text, qsizetype position)
{
    return text.attributesAt(position).kern;
}

std::optional<ParagraphStyle> styleAt(const SVAttributedString &text, qsizetype position)
{
    return text.attributesAt(position).paragraphStyle;
}

} // namespace

using KerningTest = TextFormattingTest;

TEST_F(KerningTest, CaretRuleInTheEditedText)
{
    struct Case {
        qsizetype caret;
        std::set<double> valuesAfter;
        std::optional<qsizetype> kernedCharacter;
    };
    // "abcdef" at 36 points: a step of 2 adds 1 point to the character before the caret.
    const Case cases[] = {{3, {1.0}, 2}, {0, {}, std::nullopt}, {6, {}, std::nullopt}, {1, {1.0}, 0}};
    // The step is scaled by font size over 72: 2 * 36 / 72 = 1. With the caret at 3 it goes to
    // character 2. At 0 no character stands before the caret, and at 6, the end of the text,
    // nothing is kerned and no value is reported.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caret);
        const SVAttributedString text(QStringLiteral("abcdef"), fontAttributes("DejaVu Sans", 36));
        // A range of length 0 is a caret; routing the buffer to the controller makes the kerning
        // calls act on it instead of on selected layers.
        auto view = std::make_shared<SVSlideshowTextBuffer>(text, Range{c.caret, 0});
        controller->routeTextFormatting(view);
        EXPECT_EQ(controller->kerningValues(), c.caret > 0 && c.caret < 6 ? std::set<double>{0.0} : std::set<double>{});
        controller->adjustKerning(2.0);
        EXPECT_EQ(view->textChangeCount(), 1) << "the view hears of every change, even one that changed nothing";
        EXPECT_EQ(controller->kerningValues(), c.valuesAfter);
        // Every character is checked, so a step that spilled over to a neighbour would show.
        for (qsizetype i = 0; i < text.length(); ++i)
            EXPECT_EQ(kernAt(view->textStorage(), i), c.kernedCharacter == i ? std::optional<double>(1.0) : std::nullopt)
                << i;
    }
}

TEST_F(KerningTest, SetAdjustAndResetOverRuns)
{
    struct Case {
        const char *name;
        std::function<void()> action;
        std::set<double> values;
    };
    // Two runs: 72 points kerned 3, 36 points without kerning; a third run has no font.
    SVTextAttributes kerned = fontAttributes("DejaVu Sans", 72);
    kerned.kern = 3.0;
    SVAttributedString text(QStringLiteral("ab"), kerned);
    text.append(QStringLiteral("cd"), fontAttributes("DejaVu Sans", 36));
    text.append(QStringLiteral("ef"), SVTextAttributes{});
    // From kerns 3, unset and unset, a step of 2 gives 3 + 2 = 5 at 72 points, 0 + 1 = 1 at 36
    // points and 0 + 2 = 2 without a font. A step of -8 gives -5, -4 and -8 in the same way. An
    // unset kern reads as 0, hence the 0 and 3 of the first case.
    const Case cases[] = {
        {"read", [] {}, {0.0, 3.0}},
        {"adjust scales by size, no font counts as 72",
         [&] { controller->adjustKerning(2.0); }, {5.0, 1.0, 2.0}},
        {"adjust negative", [&] { controller->adjustKerning(-8.0); }, {-5.0, -4.0, -8.0}},
        {"set", [&] { controller->setKerningValues({1.5}); }, {1.5}},
        {"empty set does nothing", [&] { controller->setKerningValues({}); }, {0.0, 3.0}},
        {"reset", [&] { controller->resetKerning(); }, {0.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The actions change the layer's text, so each case starts over with a new layer made from
        // the same runs.
        layers.clear();
        const auto layer = addLayer(text);
        select({layer});
        c.action();
        EXPECT_EQ(controller->kerningValues(), c.values);
    }
}

TEST_F(KerningTest, LeadingSetStepAndReset)
{
    struct Case {
        const char *name;
        std::vector<std::function<void()>> actions;
        double lineSpacing;
        double lineHeightMultiple;
    };
    // A negative spacing sets the multiple to 1 + spacing / 200: -20 gives 0.9 and -10 gives 0.95.
    // For -500 the formula gives -1.5, which is held at 0.01. The stepped case adds 2 and -12 to
    // -10 and derives the multiple from that sum.
    const Case cases[] = {
        {"negative narrows the multiple", {[&] { controller->setLeadingValues({-20}); }}, -20, 0.9},
        {"the multiple stops at 0.01", {[&] { controller->setLeadingValues({-500}); }}, -500, 0.01},
        {"a positive spacing keeps the narrowed multiple",
         {[&] { controller->setLeadingValues({-500}); }, [&] { controller->setLeadingValues({5}); }}, 5, 0.01},
        {"steps add", {[&] { controller->setLeadingValues({2}); }, [&] { controller->adjustLeading(-12); }}, -10, 0.95},
        {"reset clears both",
         {[&] { controller->setLeadingValues({-40}); }, [&] { controller->resetLeading(); }}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layers.clear();
        const auto layer = addLayer(SVAttributedString(QStringLiteral("Lines"), fontAttributes("DejaVu Sans", 40)));
        select({layer});
        // Actions of a case run in order on one layer, so the second sees the spacing and multiple
        // left by the first.
        for (const auto &action : c.actions)
            action();
        const std::optional<ParagraphStyle> style = styleAt(*layer->text(), 0);
        ASSERT_TRUE(style);
        EXPECT_DOUBLE_EQ(style->lineSpacing, c.lineSpacing);
        EXPECT_DOUBLE_EQ(style->lineHeightMultiple, c.lineHeightMultiple);
        // The controller reports the line spacing as it was set, not the multiple derived from it.
        EXPECT_EQ(controller->leadingValues(), std::set<double>{c.lineSpacing});
    }
}

TEST_F(KerningTest, LeadingStepsAndResetLeaveRunsWithoutAStyleAlone)
{
    const auto layer = addLayer(SVAttributedString(QStringLiteral("Plain"), fontAttributes("DejaVu Sans", 40)));
    select({layer});
    // A run without a paragraph style reads as 0, yet stepping or resetting it must not create a
    // style. Only setting a leading does that, as the table above relies on.
    EXPECT_EQ(controller->leadingValues(), std::set<double>{0.0});
    controller->adjustLeading(4.0);
    controller->resetLeading();
    EXPECT_FALSE(styleAt(*layer->text(), 0));
}

TEST_F(KerningTest, CaretInsideTheTextSetsButDoesNotStepTheLeading)
{
    const SVAttributedString text(QStringLiteral("abcdef"), fontAttributes("DejaVu Sans", 36));
    auto view = std::make_shared<SVSlideshowTextBuffer>(text, Range{3, 0});
    controller->routeTextFormatting(view);
    controller->adjustLeading(5.0);
    controller->resetLeading();
    controller->resetKerning();
    // All three calls leave the text equal to the original, but the view is still told of each,
    // which gives the count of 3.
    EXPECT_EQ(view->textStorage(), text);
    EXPECT_EQ(view->textChangeCount(), 3);

    controller->setLeadingValues({4.0});
    // Setting at caret 3 gives a style to character 2 alone; its neighbours 1 and 3 stay without
    // one. The value reported afterwards is read from that same character.
    EXPECT_EQ(styleAt(view->textStorage(), 2)->lineSpacing, 4.0);
    EXPECT_FALSE(styleAt(view->textStorage(), 3));
    EXPECT_FALSE(styleAt(view->textStorage(), 1));
    EXPECT_EQ(controller->leadingValues(), std::set<double>{4.0});

    // With a selection the steps act on it exactly.
    view->setSelectedRange(Range{0, 6});
    controller->adjustLeading(1.0);
    EXPECT_EQ(controller->leadingValues(), (std::set<double>{0.0, 5.0}));
}

TEST_F(KerningTest, SelectedLayersShareOneStepAndNoDefaults)
{
    SVTextAttributes two = fontAttributes("DejaVu Sans", 40);
    two.paragraphStyle = ParagraphStyle{SVTextAttributes::Alignment::left, 2.0};
    SVTextAttributes six = two;
    six.paragraphStyle->lineSpacing = 6.0;
    const auto first = addLayer(SVAttributedString(QStringLiteral("First"), two));
    const auto second = addLayer(SVAttributedString(QStringLiteral("Second"), six));
    // A layer without text adds no value; if it did, a 0 would stand beside 2 and 6.
    const auto empty = addLayer(SVAttributedString());
    select({first, second, empty});
    EXPECT_EQ(controller->leadingValues(), (std::set<double>{2.0, 6.0}));

    controller->setLeadingValues({10.0});
    EXPECT_EQ(controller->leadingValues(), std::set<double>{10.0});
    // Setting the leading rewrites the spacing inside the existing style, so the alignment must
    // still be there.
    EXPECT_EQ(styleAt(*first->text(), 0)->alignment, SVTextAttributes::Alignment::left);
    for (const QString &key : textformatting::defaultKeys())
        EXPECT_FALSE(platform::prefs().contains(key)) << key.toStdString();

    // One undo restores both layers and empties the stack, which shows that the change was a
    // single step.
    undoManager->undo();
    EXPECT_EQ(controller->leadingValues(), (std::set<double>{2.0, 6.0}));
    EXPECT_FALSE(undoManager->canUndo());
}

TEST_F(KerningTest, SpacingSurvivesTheStoredFormsOfAText)
{
    SVTextAttributes attributes = fontAttributes("DejaVu Sans", 40);
    attributes.kern = -1.25;
    // The multiple 0.85 is what a spacing of -30 derives: 1 - 30 / 200.
    attributes.paragraphStyle = ParagraphStyle{SVTextAttributes::Alignment::center, -30.0, 0.85};
    SVAttributedString text(QStringLiteral("Spaced"), attributes);
    // The second run has neither kern nor style, so the round trips must also bring unset
    // attributes back as unset, not as 0.
    text.append(QStringLiteral(" plain"), fontAttributes("DejaVu Sans", 40));

    EXPECT_EQ(SVAttributedStringArchive::fromArchivedData(SVAttributedStringArchive::archivedData(text)), text);
    EXPECT_EQ(SVAttributedString::fromPlistValue(text.plistValue()), text);
    // Texts without spacing keep the archived form they had.
    const SVAttributedString plain(QStringLiteral("plain"), fontAttributes("DejaVu Sans", 40));
    EXPECT_FALSE(SVAttributedStringArchive::archivedData(plain).contains("NSKern"));
    EXPECT_FALSE(SVAttributedStringArchive::archivedData(plain).contains("NSLineSpacing"));
}
