/*
 * Runs the formatting controller against a view on a QTextDocument. routeTextFormatting points the
 * controller at the view; changes then go through the view into the document, or into the format
 * of its cursor when nothing is selected. Results are read back by converting the document to an
 * attributed string.
 */
#include "TextFormattingFixture.h"

#include "SVSlideshowTextDocumentView.h"

#include "text/SVTextDocumentConverter.h"

#include <QTextDocument>

using textformatting::fontAttributes;
using textformatting::TextFormattingTest;
using Range = SVAttributedString::Range;

using TextFormattingDocumentViewTest = TextFormattingTest;

TEST_F(TextFormattingDocumentViewTest, FormattingAQtDocumentKeepsItsCharactersAndIsOneOfItsUndoSteps)
{
    SVAttributedString text(QStringLiteral("First line"), fontAttributes("DejaVu Sans", 40));
    text.append(QStringLiteral("\nSecond"), fontAttributes("DejaVu Serif", 20, QColor(Qt::red)));
    QTextDocument document;
    SVTextDocumentConverter::fill(document, text);
    // Steps left over from filling the document are cleared, so that the count of 3 below holds
    // the edits alone.
    document.clearUndoRedoStacks();
    // Read from the document and not taken from text, so the last comparison sets two conversions
    // side by side.
    const SVAttributedString original = SVTextDocumentConverter::attributedString(document);
    auto view = std::make_shared<SVSlideshowTextDocumentView>(&document);
    int notices = 0;
    view->setTextDidChangeHandler([&notices] { ++notices; });
    // Eight characters from index 6, so 6 to 13: "line", the paragraph break at 10 and "Sec".
    // Indexes 0 and 15 lie outside and must keep their sizes, while 12 lies inside and must keep
    // its red.
    view->setSelectedRange(Range{6, 8});
    controller->routeTextFormatting(view);
    EXPECT_EQ(controller->fontFamilyValues(), (std::set<QString>{"DejaVu Sans", "DejaVu Serif"}));

    controller->setFontSize(30.0);
    controller->setKerningValues({2.5});
    controller->setLeadingValues({6.0});
    // One notice per setter, and below one undo step per setter, even though the range spans two
    // paragraphs.
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("First line\nSecond"));
    EXPECT_EQ(view->selectedRange(), (Range{6, 8}));
    EXPECT_EQ(controller->fontSize(), 30.0);
    EXPECT_EQ(controller->kerningValues(), std::set<double>{2.5});
    EXPECT_EQ(controller->leadingValues(), std::set<double>{6.0});
    const SVAttributedString edited = SVTextDocumentConverter::attributedString(document);
    EXPECT_EQ(edited.attributesAt(0).font->pointSize, 40.0);
    EXPECT_EQ(edited.attributesAt(15).font->pointSize, 20.0);
    EXPECT_EQ(edited.attributesAt(12).foregroundColor, QColor(Qt::red));

    EXPECT_EQ(document.availableUndoSteps(), 3);
    document.undo();
    document.undo();
    document.undo();
    EXPECT_EQ(SVTextDocumentConverter::attributedString(document), original);
}

TEST_F(TextFormattingDocumentViewTest, CaretSetsTheFormatOfTheNextCharacters)
{
    QTextDocument document;
    SVTextDocumentConverter::fill(document, SVAttributedString(QStringLiteral("Typed"), fontAttributes("DejaVu Sans", 40)));
    auto view = std::make_shared<SVSlideshowTextDocumentView>(&document);
    // A length of 0 makes this a caret, placed after the last of the five characters.
    view->setSelectedRange(Range{5, 0});
    controller->routeTextFormatting(view);
    controller->setFontFamily(QStringLiteral("DejaVu Serif"));
    controller->setAlignment(2);
    EXPECT_EQ(controller->fontFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(controller->alignment(), 2);
    // The new family is still pending in the view; the stored text has not changed.
    EXPECT_EQ(SVTextDocumentConverter::attributedString(document).fontFamily(), QStringLiteral("DejaVu Sans"));
    // Goes through the view's cursor because a QTextCursor carries its own character format for
    // the next insertion.
    view->cursor().insertText(QStringLiteral("!"));
    EXPECT_EQ(SVTextDocumentConverter::attributedString(document).attributesAt(5).font->family,
              QStringLiteral("DejaVu Serif"));
}
