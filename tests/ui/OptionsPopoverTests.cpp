/*
 * Drives the popover forms for a chapter and for a slide, and checks what their edits write to the
 * model. Each test makes a small show with an empty undo stack, opens a form on it, edits through
 * the form's own fields, boxes and swatches, and reads the model back. Undoing everything then
 * gives the number of steps an edit made, and the form has to show the restored values. Edits
 * reach the model at once, while the form hears of model changes through the main queue, so the
 * queue is drained before the form is read.
 */
#include "UiFixtures.h"
#include "VisibleTexts.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/HVMultiValueInspectors.h"
#include "optionsviews/SVMacChapterOptionsPopoverView.h"
#include "optionsviews/SVMacSlideOptionsPopoverView.h"

#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// A show of two slides, the first starting a chapter, and a popover form shown for it.
struct PopoverShow : authoringfixtures::Show {
    // The chapter of the first slide, kept here so that tests can read it after the form has
    // changed it.
    std::shared_ptr<SVChapterObject> chapter;

    PopoverShow()
    {
        build({0, 0});
        chapter = SVModelObject::make<SVChapterObject>(document, slide(0));
        // The name and the link to the slide are part of the starting point, not steps a test
        // should be able to undo.
        undo().makeChangesWithoutUndoRegistration([&] {
            slide(0)->setChapterObject(chapter);
            chapter->setName(QStringLiteral("Morning"));
        });
        // Clears whatever building the show has recorded, so that the steps counted later come
        // from the form.
        undo().removeAllActions();
    }
    // Takes the form, shows it and hands it back. Callers keep it in a local declared after the
    // show, so it is destroyed before the model it edits.
    template <class Form> std::unique_ptr<Form> show(std::unique_ptr<Form> form)
    {
        form->show();
        testsupport::drainMainQueue();
        return form;
    }
};

// Setting the text from code does not make a line edit report that editing has finished, so the
// signal that commits the text is sent by hand.
void enterText(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->setText(text);
    emit field->editingFinished();
}

// Puts the editable values into one line, so that a single comparison covers them. Missing notes
// read "none" and a missing colour -1, which keeps them apart from empty notes and an alpha of 0.
// A chapter named Morning without notes or colour, not looping and in all three variants gives
// "Morning [none] -1 0 111".
QString chapterState(const SVChapterObject &chapter)
{
    return QStringLiteral("%1 [%2] %3 %4 %5%6%7")
        .arg(chapter.name(), chapter.notes() ? chapter.notes()->string() : QStringLiteral("none"))
        .arg(chapter.color() ? chapter.color()->values().a : -1)
        .arg(chapter.loops())
        .arg(chapter.isIncluded(QStringLiteral("A")))
        .arg(chapter.isIncluded(QStringLiteral("B")))
        .arg(chapter.isIncluded(QStringLiteral("C")));
}

// Each row edits one value in a show of its own, so that one undo step is the whole history. The
// colour has an undo name of its own; the other edits share one.
TEST(ChapterOptionsPopover, EachEditWritesTheChapterAsOneNamedStepThatUndoRestores)
{
    using Form = SVMacChapterOptionsPopoverView;
    struct Case {
        const char *what;
        const char *undoName;
        std::function<void(Form &)> edit;
        std::function<bool(const SVChapterObject &)> holds;
    };
    const std::vector<Case> cases{
        {"name", "Chapter Options", [](Form &f) { enterText(f.nameRow()->field(), QStringLiteral("Evening")); },
         [](const SVChapterObject &c) { return c.name() == QStringLiteral("Evening"); }},
        {"notes", "Chapter Options",
         [](Form &f) {
             // Setting the text fills the editor; the commit on the next line is what hands it to
             // the chapter.
             f.notesRow()->textView()->setPlainText(QStringLiteral("Sunset"));
             f.notesRow()->commit();
         },
         [](const SVChapterObject &c) { return c.notes() && c.notes()->string() == QStringLiteral("Sunset"); }},
        {"loops", "Chapter Options", [](Form &f) { f.loopsRow()->checkBox()->click(); },
         [](const SVChapterObject &c) { return c.loops(); }},
        {"a variant", "Chapter Options", [](Form &f) { f.variantRows()[1]->checkBox()->click(); },
         [](const SVChapterObject &c) { return !c.isIncluded(QStringLiteral("B")); }},
        {"a colour", "Chapter Color", [](Form &f) { uitests::click(f.swatches()[3]); },
         [](const SVChapterObject &c) {
             // The fourth swatch is yellow at an alpha of 0.3.
             return c.color() && c.color()->values() == SVColor::Values{1, 1, 0, 0.3};
         }},
    };
    for (const Case &c : cases) {
        PopoverShow s;
        // Taken before the form exists, so a change made by merely opening the form would show up
        // after the undo as well.
        const QString before = chapterState(*s.chapter);
        auto form = s.show(std::make_unique<Form>(s.chapter));
        c.edit(*form);
        testsupport::drainMainQueue();
        EXPECT_TRUE(c.holds(*s.chapter)) << c.what;
        EXPECT_EQ(s.undo().undoActionName(), QString::fromLatin1(c.undoName)) << c.what;
        // Counts the steps while undoing them: an edit recorded in two parts would give 2.
        EXPECT_EQ(s.undoAll(), 1) << c.what;
        EXPECT_EQ(chapterState(*s.chapter), before) << c.what;
        // The form follows the undo.
        testsupport::drainMainQueue();
        EXPECT_EQ(form->nameRow()->field()->text(), QStringLiteral("Morning")) << c.what;
    }
}

// The first swatch stands for no colour and the second for red at 0.3.
TEST(ChapterOptionsPopover, TheSwatchesSetTranslucentColoursOrNone)
{
    PopoverShow s;
    auto form = s.show(std::make_unique<SVMacChapterOptionsPopoverView>(s.chapter));
    ASSERT_EQ(form->swatches().size(), 8u);
    form->chooseSwatch(1);
    ASSERT_TRUE(s.chapter->color());
    EXPECT_EQ(s.chapter->color()->values(), (SVColor::Values{1, 0, 0, 0.3}));
    // The chapter's own colour, not one of the form's.
    const std::shared_ptr<SVColor> stored = s.chapter->color();
    // Choosing the colour the chapter already has keeps the same colour object and records
    // nothing, so the count below is 1 and not 2.
    form->chooseSwatch(1);
    EXPECT_EQ(s.chapter->color(), stored);
    EXPECT_EQ(s.undoAll(), 1);

    // The stack is empty again here. Setting a colour and then clearing it are two steps, which
    // the last line counts.
    form->chooseSwatch(6);
    form->chooseSwatch(0);
    EXPECT_FALSE(s.chapter->color());
    EXPECT_EQ(s.undoAll(), 2);
}

TEST(ChapterOptionsPopover, TheWarningShowsWhileTheChapterPlaysInNoVariant)
{
    PopoverShow s;
    auto form = s.show(std::make_unique<SVMacChapterOptionsPopoverView>(s.chapter));
    EXPECT_EQ(form->allVariants(), (QStringList{"A", "B", "C"}));
    ASSERT_EQ(form->variantRows().size(), 3u);
    EXPECT_EQ(form->variantRows()[0]->checkBox()->text(), QStringLiteral("Variant \u201CA\u201D"));
    // Asks whether the warning itself is hidden within the form, whatever the state of the window
    // around it.
    EXPECT_FALSE(form->warning()->isVisibleTo(form.get()));
    // The chapter starts in all three variants, so one click on each box takes it out of every
    // one.
    for (HVMultiValueBoolInspectorView *row : form->variantRows())
        row->checkBox()->click();
    testsupport::drainMainQueue();
    EXPECT_TRUE(form->warning()->isVisibleTo(form.get()));
    // One variant is enough for the warning to go.
    form->variantRows()[2]->checkBox()->click();
    testsupport::drainMainQueue();
    EXPECT_FALSE(form->warning()->isVisibleTo(form.get()));

    // A chapter of no document: no variants, the warning, and edits without undo.
    auto loose = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    SVMacChapterOptionsPopoverView alone(loose);
    alone.show();
    // The variants come from the document, so without one there are no rows, and the warning shows
    // from the start.
    EXPECT_TRUE(alone.variantRows().empty());
    EXPECT_TRUE(alone.warning()->isVisibleTo(&alone));
    alone.chooseSwatch(2);
    EXPECT_TRUE(loose->color());
}

// Every text of the two popovers is words, the warning included: none is a key of the string tables.
TEST(OptionsPopovers, ShowNoKeyAsText)
{
    PopoverShow s;
    auto chapter = s.show(std::make_unique<SVMacChapterOptionsPopoverView>(s.chapter));
    // Brings out the warning, since the texts are gathered from what is visible.
    for (HVMultiValueBoolInspectorView *row : chapter->variantRows())
        row->checkBox()->click();
    testsupport::drainMainQueue();
    ASSERT_TRUE(chapter->warning()->isVisibleTo(chapter.get()));
    const QStringList chapterTexts = uitests::visibleTexts(*chapter);
    // Shows that texts were gathered at all; an empty list would pass the search for keys below.
    EXPECT_TRUE(chapterTexts.contains(QStringLiteral("Chapter Options"))) << chapterTexts.join(u'|').toStdString();
    // Joined into one string so that a failure prints the keys it found.
    EXPECT_EQ(uitests::keysAmong(chapterTexts).join(u'|').toStdString(), "");

    auto slide = s.show(std::make_unique<SVMacSlideOptionsPopoverView>(s.slide(1)));
    EXPECT_EQ(uitests::keysAmong(uitests::visibleTexts(*slide)).join(u'|').toStdString(), "");
}

// An emptied field must store no value at all, not an empty text. The undo names differ here: the
// name and the notes are steps called after themselves.
TEST(SlideOptionsPopover, NameAndNotesAreStepsOfTheirOwnAndEmptiedOnesLeaveNone)
{
    using Form = SVMacSlideOptionsPopoverView;
    struct Case {
        const char *undoName;
        std::function<void(Form &)> edit;
        std::function<bool(const SVSlideObject &)> holds;
    };
    const std::vector<Case> cases{
        {"Name", [](Form &f) { enterText(f.nameRow()->field(), QStringLiteral("Harbour")); },
         [](const SVSlideObject &slide) { return slide.name() == QStringLiteral("Harbour"); }},
        {"Name", [](Form &f) { enterText(f.nameRow()->field(), QString()); },
         [](const SVSlideObject &slide) { return !slide.name(); }},
        {"Notes",
         [](Form &f) {
             f.notesRow()->textView()->setPlainText(QStringLiteral("Boats"));
             f.notesRow()->commit();
         },
         [](const SVSlideObject &slide) { return slide.notes() && slide.notes()->string() == "Boats"; }},
        {"Notes",
         [](Form &f) {
             // Clearing the editor needs the commit just as typing does.
             f.notesRow()->textView()->clear();
             f.notesRow()->commit();
         },
         [](const SVSlideObject &slide) { return !slide.notes(); }},
    };
    for (const Case &c : cases) {
        PopoverShow s;
        // Gives the slide both values before the form opens, so that emptying one removes
        // something. Kept out of undo, they stay in place when the single step is undone.
        s.undo().makeChangesWithoutUndoRegistration([&] {
            s.slide(1)->setName(QStringLiteral("Pier"));
            s.slide(1)->setNotes(SVAttributedString(QStringLiteral("Gulls")));
        });
        auto form = s.show(std::make_unique<Form>(s.slide(1)));
        EXPECT_EQ(form->nameRow()->field()->text(), QStringLiteral("Pier"));
        c.edit(*form);
        // Checked without draining the queue, so the edit must have reached the slide by the time
        // the call returns.
        EXPECT_TRUE(c.holds(*s.slide(1))) << c.undoName;
        EXPECT_EQ(s.undo().undoActionName(), QString::fromLatin1(c.undoName));
        EXPECT_EQ(s.undoAll(), 1) << c.undoName;
        testsupport::drainMainQueue();
        // Both fields are checked whichever was edited, so the undo must bring back the one and
        // leave the other alone.
        EXPECT_EQ(form->nameRow()->field()->text(), QStringLiteral("Pier"));
        EXPECT_EQ(form->notesRow()->textView()->toPlainText(), QStringLiteral("Gulls"));
    }

    // A slide without a name shows an empty field.
    PopoverShow s;
    // This slide starts the chapter named Morning, so the empty field also shows that the form
    // does not fill in the chapter's name.
    auto form = s.show(std::make_unique<Form>(s.slide(0)));
    EXPECT_TRUE(form->nameRow()->field()->text().isEmpty());
}

} // namespace
