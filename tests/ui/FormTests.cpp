/*
 * Drives property forms with simulated typing, key presses, clicks and picker colours, and checks
 * the model objects, the editors and the undo manager against one another. Number rows run over
 * two transforms, the other kinds of editor over two swatches, and the paired objects differ so
 * that rows of several values occur. An edit travels from the control through its editor and the
 * form to the selected objects, inside one undo group. Both fixtures switch off grouping by event
 * and empty the undo stack after their set-up, so canUndo() and a single undo() tell whether an
 * edit made no step, one step or more.
 */
#include "UiFixtures.h"
#include "support/TestSupport.h"

#include "document/SVDocument.h"
#include "editors/SVCheckBoxEditor.h"
#include "editors/SVColorWellEditor.h"
#include "editors/SVNumberEditor.h"
#include "editors/SVNumberField.h"
#include "editors/SVOptionMenuEditor.h"
#include "editors/SVPointEditor.h"
#include "forms/SVForm.h"
#include "forms/SVFormBuilder.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"

#include "platform/foundation/UndoManager.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using uitests::Swatch;

namespace {

// A field without a line edit gives the same empty string as a line edit without a placeholder.
QString placeholderOf(const SVNumberField *field)
{
    const auto *line = field->findChild<QLineEdit *>();
    return line ? line->placeholderText() : QString();
}

// Two layers of one show, each with its transform; the selection is the two transforms, which share x and
// rotation and differ in y and zoom.
struct TwoLayers {
    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<SVTransform> first = std::make_shared<SVTransform>(10, 20, 0.5, 15);
    std::shared_ptr<SVTransform> second = std::make_shared<SVTransform>(10, 30, 2.0, 15);
    // Members are initialised in the order they are declared, so the list has to stand below the
    // two transforms it is made from.
    platform::ObjectList selection{first, second};

    TwoLayers()
    {
        // Steps registered outside a group are steps of their own: a write outside the form's group shows.
        undo->setGroupsByEvent(false);
        document->setUndoManager(undo);
        for (const auto &transform : {first, second}) {
            const auto layer = SVModelObject::make<SVVisualObject>(document, nullptr);
            layer->setDocument(document);
            layer->setTransforms({transform});
        }
        // Setting up the layers may register steps of its own; without them, a false canUndo()
        // means that the test wrote nothing.
        undo->removeAllActions();
    }

    // The form asks for the selection through the lambda, so a test can assign a new list to
    // selection and call reload() to show it. The lambda and the undo pointer refer to this
    // fixture, which therefore must outlive the form; the tests declare it first, so it is
    // destroyed last.
    SVFormBuilder builder()
    {
        return SVFormBuilder(
                   SVTransform::staticPropertyTable(), [this] { return selection; }, undo.get())
            .field(QStringLiteral("x"), QStringLiteral("X:"))
            .field(QStringLiteral("y"), QStringLiteral("Y:"))
            .field(QStringLiteral("zoom"), QStringLiteral("Zoom:"))
            .field(QStringLiteral("rotation"), QStringLiteral("Rotation:"));
    }
    // Gives null when the row's editor is not a number editor, which the caller can check before
    // using the field.
    SVNumberField *field(SVForm &form, const char *keyPath) const
    {
        auto *editor = dynamic_cast<SVNumberEditor *>(form.editor(QString::fromLatin1(keyPath)));
        return editor ? editor->field() : nullptr;
    }
};

TEST(Form, showsTheSelectionsValueAtEachKeyPathAndSeveralAsAnEmptyFieldWithAPlaceholder)
{
    TwoLayers show;
    std::unique_ptr<SVForm> form(show.builder().build());
    ASSERT_EQ(form->rows().size(), 4u);
    struct Case {
        const char *keyPath;
        bool several;
        double shown; // in the field's own terms: a percentage for the zoom
    };
    // Both transforms hold x 10 and rotation 15, so those rows show a number. y is 20 and 30, zoom
    // is 0.5 and 2.0, so those rows count as several values, and their shown number of 0 is not
    // used.
    for (const Case c :
         {Case{"x", false, 10}, Case{"y", true, 0}, Case{"zoom", true, 0}, Case{"rotation", false, 15}}) {
        SCOPED_TRACE(c.keyPath);
        SVNumberField *field = show.field(*form, c.keyPath);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->objectName(), QString::fromLatin1(c.keyPath));
        EXPECT_TRUE(form->editor(QString::fromLatin1(c.keyPath))->isEnabled());
        EXPECT_EQ(field->isEmptyShown(), c.several);
        EXPECT_EQ(form->editor(QString::fromLatin1(c.keyPath))->showsMultipleValues(), c.several);
        if (c.several) {
            EXPECT_TRUE(field->text().isEmpty());
            EXPECT_EQ(placeholderOf(field), SVPropertyEditor::multipleValuesPlaceholder());
            // The editor reports an invalid QVariant for several values, so a reader can't mistake
            // one object's number for the value of both.
            EXPECT_FALSE(form->editor(QString::fromLatin1(c.keyPath))->value().isValid());
        } else {
            EXPECT_DOUBLE_EQ(field->value(), c.shown);
        }
    }

    // One layer: its zoom as a percentage.
    show.selection = {show.first};
    form->reload();
    // The field and its editor speak different units: the model's 0.5 is 50 in the field, while
    // the editor's value() stays 0.5.
    EXPECT_DOUBLE_EQ(show.field(*form, "zoom")->value(), 50.0);
    EXPECT_EQ(form->editor(QStringLiteral("zoom"))->value(), QVariant(0.5));
    EXPECT_EQ(placeholderOf(show.field(*form, "zoom")), QString());

    // Nothing selected, or an object without the key path: nothing to edit.
    auto unrelated = std::make_shared<Swatch>(nullptr);
    // In the second list one object has the key paths and the other lacks them. One such object is
    // enough to disable the row, and the row then shows neither the first object's value nor the
    // sign for several values.
    for (const platform::ObjectList &selection :
         {platform::ObjectList{}, platform::ObjectList{show.first, unrelated}}) {
        show.selection = selection;
        form->reload();
        for (const SVForm::Row &row : form->rows()) {
            SCOPED_TRACE(row.keyPath.toStdString());
            EXPECT_FALSE(row.editor->isEnabled());
            EXPECT_FALSE(row.editor->value().isValid());
            EXPECT_FALSE(row.editor->showsMultipleValues());
        }
    }
}

TEST(Form, anEditWritesEverySelectedObjectAsOneUndoStepNamedAfterItsRow)
{
    TwoLayers show;
    std::unique_ptr<SVForm> form(show.builder().build());
    // 150 is typed as a percentage and reaches both transforms as 1.5, replacing 0.5 and 2.0.
    uitests::typeIn(show.field(*form, "zoom"), QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(show.first->zoom(), 1.5);
    EXPECT_DOUBLE_EQ(show.second->zoom(), 1.5);
    EXPECT_FALSE(show.field(*form, "zoom")->isEmptyShown()) << "the one value now held is shown";
    EXPECT_DOUBLE_EQ(show.field(*form, "zoom")->value(), 150.0);
    // The step takes the row's label without its colon: "Zoom:" gives "Zoom".
    EXPECT_EQ(show.undo->undoActionName(), QStringLiteral("Zoom"));
    show.undo->undo();
    EXPECT_FALSE(show.undo->canUndo()) << "one step for both layers";
    // Undo gives each transform the value it had itself, 0.5 and 2.0, not one value for the two.
    EXPECT_DOUBLE_EQ(show.first->zoom(), 0.5);
    EXPECT_DOUBLE_EQ(show.second->zoom(), 2.0);

    // Below the model's smallest zoom, which the field has from the traits, it takes nothing, and it
    // steps down to that zoom and no further.
    show.selection = {show.first};
    form->reload();
    SVNumberField *zoom = show.field(*form, "zoom");
    // 1 in the field means a zoom of 0.01. The field refuses it outright instead of raising it to
    // the smallest zoom, so the model keeps 0.5 and gets no undo step.
    uitests::typeIn(zoom, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(show.first->zoom(), 0.5);
    EXPECT_FALSE(show.undo->canUndo());
    // The start is close enough to the lower limit for three presses of Down to reach it; a press
    // that would go below it must stop at the limit.
    zoom->setValue(6.0);
    for (int i = 0; i < 3; ++i)
        uitests::sendKey(zoom, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(show.first->zoom(), SVTransform::minimumZoom());
    // How many steps the key presses made is not the point here, so the stack is undone until it
    // is empty. The checks that follow need both the old zoom and an empty stack.
    while (show.undo->canUndo())
        show.undo->undo();
    EXPECT_DOUBLE_EQ(show.first->zoom(), 0.5);

    // Leaving an empty field of several values writes nothing and keeps it empty.
    show.selection = {show.first, show.second};
    form->reload();
    SVNumberField *y = show.field(*form, "y");
    // Return commits the field. If it committed the number behind the empty text, that number
    // would replace both 20 and 30.
    uitests::sendKey(y, Qt::Key_Return);
    EXPECT_TRUE(y->isEmptyShown());
    EXPECT_DOUBLE_EQ(show.first->y(), 20);
    EXPECT_DOUBLE_EQ(show.second->y(), 30);
    EXPECT_FALSE(show.undo->canUndo());
    // A number typed into it counts even when it is the one the field hides.
    const double hidden = y->value();
    uitests::typeIn(y, QString::number(hidden));
    EXPECT_DOUBLE_EQ(show.first->y(), hidden);
    EXPECT_DOUBLE_EQ(show.second->y(), hidden);
    EXPECT_EQ(show.undo->undoActionName(), QStringLiteral("Y"));
}

// A press on a field starts a scrub: every step until the release writes at once, and the whole scrub
// is one undo step; Escape before the release takes it back and leaves no step.
TEST(Form, aScrubIsOneUndoStepAndEscapeTakesItBack)
{
    // Both endings start from a new fixture, so the values and undo steps of one pass can't reach
    // the other.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "release");
        TwoLayers show;
        std::unique_ptr<SVForm> form(show.builder().build());
        SVNumberField *rotation = show.field(*form, "rotation");
        // Only the press is sent here; the release comes after the keys, so both Up presses fall
        // inside the scrub. They take the rotation from 15 to 16 and then to 17.
        uitests::sendMouse(rotation, QEvent::MouseButtonPress);
        uitests::sendKey(rotation, Qt::Key_Up);
        uitests::sendKey(rotation, Qt::Key_Up);
        EXPECT_DOUBLE_EQ(show.first->rotation(), 17) << "a scrub writes as it goes";
        EXPECT_DOUBLE_EQ(show.second->rotation(), 17);
        // One open group across both key presses is what later joins their writes into a single
        // step.
        EXPECT_EQ(show.undo->groupingLevel(), 1);
        if (escape)
            uitests::sendKey(rotation, Qt::Key_Escape);
        // In the Escape pass the scrub is already over when the release arrives. The release must
        // then neither write 17 again nor close a group a second time.
        uitests::sendMouse(rotation, QEvent::MouseButtonRelease);
        EXPECT_EQ(show.undo->groupingLevel(), 0);
        EXPECT_DOUBLE_EQ(show.first->rotation(), escape ? 15 : 17);
        EXPECT_DOUBLE_EQ(show.second->rotation(), escape ? 15 : 17);
        EXPECT_DOUBLE_EQ(rotation->value(), escape ? 15 : 17) << "the field shows the model again";
        EXPECT_EQ(show.undo->canUndo(), !escape);
        // After Escape there is no step, so the name and the undo are checked only for the scrub
        // that was released.
        if (escape)
            continue;
        EXPECT_EQ(show.undo->undoActionName(), QStringLiteral("Rotation"));
        show.undo->undo();
        EXPECT_DOUBLE_EQ(show.first->rotation(), 15);
        EXPECT_FALSE(show.undo->canUndo());
    }
}

TEST(Form, aFormThatWritesOnApplyHoldsItsEditsAndWritesOnlyThoseAsOneStep)
{
    TwoLayers show;
    // The zoom is given many digits and its row is never edited. If apply() wrote that row too,
    // any rounding in the field would show in the model.
    show.first->setZoom(0.123456);
    show.undo->removeAllActions();
    {
        // The form lives in a block of its own, so the checks after it also cover what its
        // destruction might do to the model.
        std::unique_ptr<SVForm> form(show.builder().writing(SVForm::Writing::onApply).build());
        uitests::typeIn(show.field(*form, "x"), QStringLiteral("40"));
        uitests::typeIn(show.field(*form, "rotation"), QStringLiteral("90"));
        EXPECT_DOUBLE_EQ(show.first->x(), 10) << "nothing is written before apply";
        EXPECT_FALSE(show.undo->canUndo());
        EXPECT_EQ(form->pendingKeyPaths(), QStringList({"x", "rotation"}));
        // The model still holds x 10 at this point. A reload reads the model again, but a held
        // edit has to win over what it reads.
        form->reload();
        EXPECT_DOUBLE_EQ(show.field(*form, "x")->value(), 40) << "a held edit stays shown";
        // The step may span several rows, here x and rotation, so its name comes from the caller
        // and not from a row's label.
        form->apply(QStringLiteral("Geometry"));
        EXPECT_TRUE(form->pendingKeyPaths().isEmpty());
    }
    EXPECT_DOUBLE_EQ(show.first->x(), 40);
    EXPECT_DOUBLE_EQ(show.second->x(), 40);
    EXPECT_DOUBLE_EQ(show.second->rotation(), 90);
    EXPECT_DOUBLE_EQ(show.first->zoom(), 0.123456) << "a field left alone is not written, not even rounded";
    EXPECT_DOUBLE_EQ(show.second->y(), 30);
    EXPECT_EQ(show.undo->undoActionName(), QStringLiteral("Geometry"));
    // One undo takes back both x and rotation, so the writes of the two rows have to share a
    // group.
    show.undo->undo();
    EXPECT_FALSE(show.undo->canUndo());
    EXPECT_DOUBLE_EQ(show.first->x(), 10);
    EXPECT_DOUBLE_EQ(show.second->rotation(), 15);

    // A form dropped without apply writes nothing.
    {
        std::unique_ptr<SVForm> form(show.builder().writing(SVForm::Writing::onApply).build());
        // The 70 is only held by the form and is lost with it at the end of the block.
        uitests::typeIn(show.field(*form, "x"), QStringLiteral("70"));
    }
    EXPECT_DOUBLE_EQ(show.first->x(), 10);
    EXPECT_FALSE(show.undo->canUndo());
}

// ---- the other editors, over two swatches that differ in every property ----

struct TwoSwatches {
    // Both swatches and the form hold this manager's address. Members are destroyed in reverse
    // order, so it has to stay the first one: the form goes first, then the swatches, and the
    // manager last.
    platform::UndoManager undo;
    std::shared_ptr<Swatch> first = std::make_shared<Swatch>(&undo);
    std::shared_ptr<Swatch> second = std::make_shared<Swatch>(&undo);
    std::unique_ptr<SVForm> form;

    TwoSwatches()
    {
        undo.setGroupsByEvent(false);
        // Only the first swatch is changed in these three properties; the second keeps the values
        // it was made with, such as its red colour, and that makes the rows differ.
        first->setVisible(true);
        first->setQuality(1);
        first->setColor(Qt::green);
        first->setAnchor(QPointF(1, 2));
        second->setAnchor(QPointF(3, 4));
        undo.removeAllActions();
        form.reset(SVFormBuilder(
                       Swatch::staticPropertyTable(),
                       [this] {
                           return platform::ObjectList{first, second};
                       },
                       &undo)
                       .field(QStringLiteral("visible"), QStringLiteral("Visible:"))
                       .field(QStringLiteral("quality"), QStringLiteral("Quality:"))
                       .field(QStringLiteral("color"), QStringLiteral("Color:"))
                       .field(QStringLiteral("anchor"), QStringLiteral("Anchor:"))
                       .build());
    }
    // Gives null when the row's editor is of another class than the one asked for.
    template <class Editor> Editor *editor(const char *keyPath) const
    {
        return dynamic_cast<Editor *>(form->editor(QString::fromLatin1(keyPath)));
    }
    // The step the edit made, undone: both swatches as before it.
    void expectOneStepNamed(const QString &name)
    {
        // An edit has to close its group before it is undone here. Undoing is part of this helper,
        // so what a test checks after the call is the state before the edit.
        EXPECT_EQ(undo.groupingLevel(), 0);
        EXPECT_EQ(undo.undoActionName(), name);
        undo.undo();
        EXPECT_FALSE(undo.canUndo()) << "one step for both swatches";
    }
};

TEST(Form, aCheckBoxOfSeveralValuesIsHalfCheckedAndAClickSetsEveryObject)
{
    TwoSwatches swatches;
    QCheckBox *box = swatches.editor<SVCheckBoxEditor>("visible")->checkBox();
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    // A click on the half state leads to checked, not to unchecked. The first swatch was visible
    // already; the second changes, and one undo hides only that one again.
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_FALSE(box->isTristate()) << "the half state is never chosen";
    EXPECT_TRUE(swatches.first->visible());
    EXPECT_TRUE(swatches.second->visible());
    swatches.expectOneStepNamed(QStringLiteral("Visible"));
    EXPECT_FALSE(swatches.second->visible());
}

TEST(Form, anOptionMenuOfSeveralValuesShowsNoChoiceAndAChoiceSetsEveryObject)
{
    TwoSwatches swatches;
    QComboBox *menu = swatches.editor<SVOptionMenuEditor>("quality")->menu();
    // Index -1 is QComboBox's way of having no current item, and its placeholder is shown in that
    // state.
    EXPECT_EQ(menu->currentIndex(), -1);
    EXPECT_EQ(menu->placeholderText(), SVPropertyEditor::multipleValuesPlaceholder());
    // QComboBox emits activated() only when a user chooses an item, not when the index is set from
    // code, so the test sets the index and then emits the signal itself.
    menu->setCurrentIndex(2);
    emit menu->activated(2); // the choice from the menu's list
    EXPECT_EQ(swatches.first->quality(), 2);
    EXPECT_EQ(swatches.second->quality(), 2);
    EXPECT_EQ(menu->currentIndex(), 2);
    swatches.expectOneStepNamed(QStringLiteral("Quality"));
    EXPECT_EQ(swatches.first->quality(), 1);
}

// The colours the picker passes while it is open are one step, which OK keeps and Cancel takes back.
TEST(Form, aColourPickerIsOneStepFromOpeningToOKAndCancelTakesItBack)
{
    // And a form that goes while its picker is open takes the colours back too.
    {
        TwoSwatches swatches;
        swatches.editor<SVColorWellEditor>("color")->openPicker();
        swatches.editor<SVColorWellEditor>("color")->picker()->setCurrentColor(Qt::blue);
        // Opening the picker opens the undo group, and the group stays open while colours are
        // tried.
        EXPECT_EQ(swatches.undo.groupingLevel(), 1);
        // The form is destroyed with the picker still open. It has to close the group as well as
        // restore the colours, or later edits would land in a group that nobody ends.
        swatches.form.reset();
        EXPECT_EQ(swatches.undo.groupingLevel(), 0);
        // The two swatches began with different colours, so each must get back its own: green for
        // the first and red for the second.
        EXPECT_EQ(swatches.first->color(), QColor(Qt::green));
        EXPECT_EQ(swatches.second->color(), QColor(Qt::red));
        EXPECT_FALSE(swatches.undo.canUndo());
    }
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        TwoSwatches swatches;
        SVColorWellEditor *well = swatches.editor<SVColorWellEditor>("color");
        EXPECT_EQ(well->well()->text(), SVPropertyEditor::multipleValuesPlaceholder());
        EXPECT_FALSE(well->value().isValid());
        well->openPicker();
        QColorDialog *picker = well->picker();
        ASSERT_NE(picker, nullptr);
        picker->setCurrentColor(Qt::blue);
        // Blue and then yellow are both written while the picker is open. After OK a single undo
        // has to skip blue and lead straight back to green and red.
        picker->setCurrentColor(Qt::yellow);
        EXPECT_EQ(swatches.first->color(), QColor(Qt::yellow)) << "the colour shows on the objects as it is picked";
        EXPECT_EQ(swatches.second->color(), QColor(Qt::yellow));
        accept ? picker->accept() : picker->reject();
        // Once the picker is closed the editor reports none, so the local pointer is not used
        // after this line.
        EXPECT_EQ(well->picker(), nullptr);
        EXPECT_EQ(swatches.first->color(), accept ? QColor(Qt::yellow) : QColor(Qt::green));
        EXPECT_EQ(swatches.second->color(), accept ? QColor(Qt::yellow) : QColor(Qt::red));
        if (accept)
            swatches.expectOneStepNamed(QStringLiteral("Color"));
        else
            EXPECT_FALSE(swatches.undo.canUndo());
        // Both passes end in the starting colours by different ways: Cancel has restored them
        // itself, and after OK the helper above has undone the step.
        EXPECT_EQ(swatches.first->color(), QColor(Qt::green));
        EXPECT_EQ(swatches.second->color(), QColor(Qt::red));
    }
}

// Of several points the editor writes once both coordinates are given, never one chosen coordinate with
// one nobody chose.
TEST(Form, aPointOfSeveralValuesIsWrittenOnceBothCoordinatesAreGiven)
{
    TwoSwatches swatches;
    SVPointEditor *point = swatches.editor<SVPointEditor>("anchor");
    EXPECT_TRUE(point->xField()->isEmptyShown());
    EXPECT_TRUE(point->yField()->isEmptyShown());
    EXPECT_EQ(point->xField()->objectName(), QStringLiteral("anchor.x"));
    // The anchors are (1, 2) and (3, 4). With only x given as 5 there is no y that both points
    // share, so nothing is written and no step is made.
    uitests::typeIn(point->xField(), QStringLiteral("5"));
    EXPECT_EQ(swatches.first->anchor(), QPointF(1, 2));
    EXPECT_FALSE(swatches.undo.canUndo());
    // The y of 6 completes the pair. The 5 typed earlier was kept, and (5, 6) goes to both
    // swatches as one step.
    uitests::typeIn(point->yField(), QStringLiteral("6"));
    EXPECT_EQ(swatches.first->anchor(), QPointF(5, 6));
    EXPECT_EQ(swatches.second->anchor(), QPointF(5, 6));
    swatches.expectOneStepNamed(QStringLiteral("Anchor"));
    EXPECT_EQ(swatches.second->anchor(), QPointF(3, 4));
}

TEST(FormBuilder, refusesAKeyPathWithoutAPropertyOrWithoutAnEditor)
{
    for (const char *keyPath : {"width", "name", "identifier", "visible.x"}) {
        SCOPED_TRACE(keyPath);
        // No selection and no undo manager are given: the refusal has to follow from the property
        // table alone.
        SVFormBuilder builder(Swatch::staticPropertyTable(), {}, nullptr);
        // The valid row comes first, so the exception has to be caused by the second one. field()
        // accepts any key path, and the check happens in build().
        builder.field(QStringLiteral("visible"), QStringLiteral("Visible:")).field(QString::fromLatin1(keyPath), {});
        EXPECT_THROW(builder.build(), std::invalid_argument);
    }
}

} // namespace
