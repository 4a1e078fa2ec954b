/*
 * Tests the geometry sheet from the keyboard to the undo history. The fixture opens it on a
 * layer's transform, and the tests type into its fields, close it in various ways and compare the
 * transform, the field texts and the name of the next undo step. A value passes through two
 * stages: committing a field writes it to the controller's scratch transform, and OK writes the
 * scratch values to the real one as a single step. The fixture's earlier "Mirror" step serves as a
 * marker: while it is still the next to undo, the sheet has recorded nothing.
 */
#include "inspectors/SVMacTransformView.h"
#include "inspectors/SVMacTransformViewController.h"

#include "SVAppearance.h"
#include "controls/SVModalSheetController.h"
#include "controls/SVNumericTextField.h"
#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "support/TestSupport.h"

#include "platform/foundation/Subject.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVAppearance.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace {

// NaN compares unequal even to itself, so transforms holding it are compared through expectValues.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A key pressed and released on the widget, passed up to its parents while they ignore it, as typed keys are.
void keyClick(QWidget *widget, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void keyClicks(QWidget *widget, const QString &text)
{
    // Qt numbers letter keys by their capitals, so "p" is sent as key code 0x50 with the text "p";
    // digits and signs use their own character code.
    for (const QChar character : text)
        keyClick(widget, character.isLetter() ? character.toUpper().unicode() : character.unicode(),
                 QString(character));
}

// A layer of a show with two keyframe transforms, an earlier step in the undo history, and the geometry
// sheet open over the first transform on a shown document window.
struct GeometrySheet {
    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<SVVisualObject> layer;
    std::shared_ptr<SVTransform> transform;
    std::shared_ptr<SVTransform> sibling = std::make_shared<SVTransform>(1, 2, 1, 0);
    std::shared_ptr<SVMacTransformViewController> controller;
    QWidget window;

    // The default zoom of 0.123456 is shown as "12 %". A field that wrote its rounded text back
    // would turn it into 0.12, which the exact comparisons catch.
    explicit GeometrySheet(SVTransform::Values values = {12, -30, 0.123456, 45}, bool syncTransforms = false)
    {
        undo->setGroupsByEvent(false);
        document->setUndoManager(undo);
        layer = SVModelObject::make<SVVisualObject>(document, nullptr);
        layer->setDocument(document);
        transform = std::make_shared<SVTransform>(values);
        layer->setTransforms({transform, sibling});
        layer->setSyncTransforms(syncTransforms);
        // Discards whatever the setup above has recorded, so that "Mirror" is the only step in the
        // history when the sheet opens.
        undo->removeAllActions();
        // An unrelated step the sheet must leave alone.
        layer->setMirrored(true);
        undo->setActionName(QStringLiteral("Mirror"));

        window.resize(800, 600);
        window.show();
        controller = std::make_shared<SVMacTransformViewController>(transform);
        controller->presentAsSheet(&window);
        // Qt gives a widget the keyboard focus only in the active window, and the typing helpers
        // need the sheet's fields to have it.
        QApplication::setActiveWindow(sheet());
        testsupport::drainMainQueue();
    }
    // Many tests leave the sheet open. It is cancelled here while its parent window still exists,
    // since the members are destroyed after this body, the window first.
    ~GeometrySheet()
    {
        if (controller->isPresented())
            controller->cancel();
        testsupport::drainMainQueue();
    }

    QDialog *sheet() const { return controller->sheet(); }
    SVMacTransformView *form() const { return controller->transformView(); }
    SVNumericTextField *field(const char *name) const { return form()->field(QString::fromLatin1(name)); }
    // Finds the button by its object name and gives null if there is none.
    QPushButton *button(const char *name) const { return form()->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // Types into the field as a user does, leaving the keyboard focus in it.
    void type(const char *name, const char *text) const
    {
        SVNumericTextField *typedInto = field(name);
        typedInto->setFocus();
        // Selects the shown text so that typing replaces it. With an empty string nothing is
        // typed: the field is entered and keeps what it shows.
        typedInto->selectAll();
        keyClicks(typedInto, QString::fromUtf8(text));
    }
    SVTransform::Values values() const { return transform->values(); }
};

void expectValues(const SVTransform::Values &actual, const SVTransform::Values &expected)
{
    // Exact comparison on purpose, with no tolerance, so that a value rounded on its way through a
    // field is noticed. Two NaNs count as the same; infinities already compare equal.
    const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    EXPECT_TRUE(same(actual.x, expected.x)) << actual.x << " vs " << expected.x;
    EXPECT_TRUE(same(actual.y, expected.y)) << actual.y << " vs " << expected.y;
    EXPECT_TRUE(same(actual.zoom, expected.zoom)) << actual.zoom << " vs " << expected.zoom;
    EXPECT_TRUE(same(actual.rotation, expected.rotation)) << actual.rotation << " vs " << expected.rotation;
}

double fieldOpacity(const SVNumericTextField &field)
{
    // The background's transparency is the alpha of the palette's Base colour, from 0 to 1.
    return field.palette().color(QPalette::Base).alphaF();
}

TEST(TransformSheet, isAWindowModalFormOfFourLabelledFieldsThreeHundredSixtyWide)
{
    GeometrySheet geometry;
    ASSERT_NE(geometry.sheet(), nullptr);
    EXPECT_EQ(geometry.sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(geometry.sheet()->parentWidget(), &geometry.window);
    EXPECT_EQ(geometry.form()->width(), 360);
    EXPECT_EQ(geometry.form()->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Edit Geometry"));
    struct Case {
        const char *name;
        const char *label;
        const char *shown;
    };
    for (const Case c : {Case{"x", "X Position:", "12 px"}, Case{"y", "Y Position:", "-30 px"},
                         Case{"zoom", "Zoom:", "12 %"}, Case{"rotation", "Rotation:", "45.0°"}}) {
        SCOPED_TRACE(c.name);
        SVNumericTextField *field = geometry.field(c.name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        EXPECT_NEAR(fieldOpacity(*field),
                    SVModalSheetController::borderedTextFieldOpacity(platform::isDarkMode(*field), true), 0.01)
            << "the sheet's bordered field";
        const auto labels = geometry.form()->findChildren<QLabel *>();
        // Finds the label by its buddy, which also proves that each field has a label tied to it.
        const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == field; });
        ASSERT_NE(label, labels.end());
        EXPECT_EQ((*label)->text(), QString::fromLatin1(c.label));
        EXPECT_TRUE((*label)->alignment() & Qt::AlignRight);
    }
    for (const char *name : {"cancel", "ok"}) {
        EXPECT_EQ(geometry.button(name)->width(), 72) << name;
        // A push button in a dialog is auto-default unless told otherwise and would then answer
        // Return typed in a field. Return is meant to commit the field only.
        EXPECT_FALSE(geometry.button(name)->autoDefault()) << name;
    }
}

TEST(TransformSheet, itsFieldsFollowTheAppearanceWhileItIsOpen)
{
    // The environment's functions capture the theme and the subject by reference, so both are
    // declared before the appearance and outlive it.
    SVAppearance::UserInterfaceTheme theme = SVAppearance::UserInterfaceTheme::light;
    platform::Subject<> changed;
    SVAppearance appearance(SVAppearance::Environment{
        [&theme] { return theme; },
        [&changed](std::function<void()> handler) { return changed.sink(std::move(handler)); },
        {},
        [] { return false; }});
    SVModalSheetController::setAppearance(&appearance);
    {
        // The inner block closes the sheet before the shared appearance is taken away and the
        // local object is destroyed.
        GeometrySheet geometry;
        EXPECT_FALSE(platform::isDarkMode(*geometry.form()));
        EXPECT_NEAR(fieldOpacity(*geometry.field("zoom")), 1.0, 0.01);
        theme = SVAppearance::UserInterfaceTheme::dark;
        // Nothing is drained afterwards: the open sheet must have taken the new theme when send
        // returns, its field backgrounds going from opaque to 0.07.
        changed.send();
        EXPECT_TRUE(platform::isDarkMode(*geometry.form()));
        for (const char *name : {"x", "y", "zoom", "rotation"})
            EXPECT_NEAR(fieldOpacity(*geometry.field(name)), 0.07, 0.01) << name;
    }
    SVModalSheetController::setAppearance(nullptr);
}

TEST(TransformSheet, okAppliesWhatIsStillBeingTypedIntoAField)
{
    struct Case {
        const char *name;
        const char *typed;
        SVTransform::Values expected;
    };
    // Units may be typed or left out, and the zoom field counts in percent: "150" is stored as
    // 1.5.
    for (const Case c : {Case{"x", "250", {250, -30, 0.123456, 45}}, Case{"y", "7.5 px", {12, 7.5, 0.123456, 45}},
                         Case{"zoom", "150", {12, -30, 1.5, 45}}, Case{"rotation", "-90", {12, -30, 0.123456, -90}}}) {
        SCOPED_TRACE(c.name);
        GeometrySheet geometry;
        geometry.type(c.name, c.typed);
        ASSERT_TRUE(geometry.field(c.name)->isEditing()) << "the field still has the keyboard focus";
        // Typing alone must not reach the transform. The button's click is what makes the pending
        // text count.
        expectValues(geometry.values(), {12, -30, 0.123456, 45});
        geometry.button("ok")->click();
        expectValues(geometry.values(), c.expected);
        EXPECT_FALSE(geometry.controller->isPresented());
        EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Edit Geometry"));
    }
}

TEST(TransformSheet, returnCommitsTheFieldIntoTheScratchCopyAndLeavesTheSheetOpen)
{
    GeometrySheet geometry;
    geometry.type("x", "99");
    keyClick(geometry.field("x"), Qt::Key_Return);
    EXPECT_TRUE(geometry.controller->isPresented()) << "neither button answers Return";
    // The scratch copy has the 99 while the real transform keeps its 12, and no undo step exists
    // until OK.
    EXPECT_DOUBLE_EQ(geometry.controller->tmpTransform()->x(), 99);
    EXPECT_DOUBLE_EQ(geometry.transform->x(), 12);
    EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Mirror"));
}

TEST(TransformSheet, aClickSelectsTheWholeNumberAndTheSpaceKeyTypesNothing)
{
    GeometrySheet geometry;
    SVNumericTextField *rotation = geometry.field("rotation");
    const QPointF inside(rotation->width() / 2.0, rotation->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, inside, rotation->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Real mouse events are used instead of setFocus, because selecting the whole text is the
    // field's answer to the click.
    QApplication::sendEvent(rotation, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, rotation->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(rotation, &release);
    EXPECT_EQ(rotation->selectedText(), QString::fromUtf8("45.0°"));
    // The first digit replaces the selected "45.0°" and the space is dropped, which leaves "12".
    keyClicks(rotation, QStringLiteral("1 2"));
    EXPECT_EQ(rotation->text(), QStringLiteral("12"));
    geometry.button("ok")->click();
    EXPECT_DOUBLE_EQ(geometry.transform->rotation(), 12);
}

TEST(TransformSheet, theFieldsFollowAChangeOfTheTransformTheyEditButKeepWhatIsBeingTyped)
{
    GeometrySheet geometry;
    geometry.type("y", "7");
    // Changes the scratch copy behind the form's back. The x field is idle and takes 321; the y
    // field is being edited and must keep the typed "7" instead of showing 654.
    geometry.controller->tmpTransform()->setX(321);
    geometry.controller->tmpTransform()->setY(654);
    testsupport::drainMainQueue();
    EXPECT_EQ(geometry.field("x")->text(), QStringLiteral("321 px"));
    EXPECT_EQ(geometry.field("y")->text(), QStringLiteral("7"));
}

TEST(TransformSheet, cancelAndEscapeLeaveTheTransformAndTheUndoHistoryAsTheyWere)
{
    struct Case {
        const char *how;
        std::function<void(GeometrySheet &)> close;
    };
    const Case cases[] = {
        {"Cancel", [](GeometrySheet &g) { g.button("cancel")->click(); }},
        {"Escape in the field being typed in", [](GeometrySheet &g) { keyClick(g.field("zoom"), Qt::Key_Escape); }},
        {"Escape on the form", [](GeometrySheet &g) { keyClick(g.form(), Qt::Key_Escape); }},
        {"closing the sheet", [](GeometrySheet &g) { g.sheet()->reject(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        GeometrySheet geometry;
        geometry.type("x", "500");
        // Commits x so that the scratch copy really differs, while the zoom stays half typed.
        // Closing has to discard both kinds of edit.
        geometry.field("x")->commit();
        geometry.type("zoom", "300");
        c.close(geometry);
        EXPECT_FALSE(geometry.controller->isPresented());
        expectValues(geometry.values(), {12, -30, 0.123456, 45});
        EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Mirror"));
        // The one undo takes back the fixture's mirroring. If the sheet had left a step, even an
        // unnamed one, canUndo would still be true.
        geometry.undo->undo();
        EXPECT_FALSE(geometry.undo->canUndo()) << "no step of the sheet's";
        EXPECT_FALSE(geometry.layer->mirrored());
    }
}

TEST(TransformSheet, fourChangedValuesAreOneEditGeometryStepThatUndoesAndRedoesTogether)
{
    GeometrySheet geometry;
    // Each field is committed in turn, so the scratch copy is written four times before OK. The
    // rotation of 720 is kept as it is and not reduced to a single turn.
    for (const auto &[name, typed] : {std::pair{"x", "-400"}, {"y", "300"}, {"zoom", "250 %"}, {"rotation", "720"}}) {
        geometry.type(name, typed);
        geometry.field(name)->commit();
    }
    geometry.button("ok")->click();
    expectValues(geometry.values(), {-400, 300, 2.5, 720});
    EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Edit Geometry"));
    geometry.undo->undo();
    expectValues(geometry.values(), {12, -30, 0.123456, 45});
    EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Mirror")) << "the four writes were one step";
    geometry.undo->redo();
    expectValues(geometry.values(), {-400, 300, 2.5, 720});
}

TEST(TransformSheet, synchronizedSiblingTransformsFollowInTheSameStep)
{
    GeometrySheet geometry({12, -30, 1, 45}, true);
    // Gives the sibling values unlike those of the edited transform, so that copying more than the
    // changed one would show.
    geometry.sibling->setValues({1, 2, 3, 4});
    geometry.type("x", "64");
    geometry.button("ok")->click();
    EXPECT_DOUBLE_EQ(geometry.transform->x(), 64);
    // Only x was edited, so only x is carried over: {1, 2, 3, 4} becomes {64, 2, 3, 4}.
    expectValues(geometry.sibling->values(), {64, 2, 3, 4});
    // One undo must restore both transforms; otherwise the pair would fall out of step.
    geometry.undo->undo();
    EXPECT_DOUBLE_EQ(geometry.transform->x(), 12);
    expectValues(geometry.sibling->values(), {1, 2, 3, 4});
    EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Mirror"));
}

TEST(TransformSheet, refusesValuesThatAreNoFiniteNumber)
{
    struct Case {
        const char *name;
        const char *typed;
    };
    // Covers text that a number parser may accept as nan or inf, a number beyond the range of a
    // double (1e400, where the largest is about 1.8e308), and plain words.
    for (const Case c : {Case{"zoom", "nan"}, Case{"zoom", "inf"}, Case{"x", "1e400"}, Case{"y", "-inf"},
                         Case{"rotation", "nan"}, Case{"x", "twelve"}}) {
        SCOPED_TRACE(std::string(c.name) + " " + c.typed);
        GeometrySheet geometry;
        // Remembered before typing, because the refused text must give way to exactly this.
        const QString shown = geometry.field(c.name)->text();
        geometry.type(c.name, c.typed);
        geometry.button("ok")->click();
        expectValues(geometry.values(), {12, -30, 0.123456, 45});
        EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Mirror"));
        EXPECT_EQ(geometry.field(c.name)->text(), shown) << "the field puts the value back";
    }
}

TEST(TransformSheet, writesAnyFiniteValueAndAZoomBelowTheSmallestAsTheSmallest)
{
    const double smallest = SVTransform::minimumZoom();
    struct Case {
        const char *name;
        const char *typed;
        SVTransform::Values expected;
        const char *shown;
    };
    // Percentages under the smallest zoom, zero and negative ones included, are raised to it,
    // while there is no such limit at 4000 % (40). Rotation and position pass unchanged. A null
    // shown text leaves out the check of the field.
    for (const Case c :
         {Case{"zoom", "5", {12, -30, smallest, 45}, "5 %"}, Case{"zoom", "0", {12, -30, smallest, 45}, "5 %"},
          Case{"zoom", "4.9", {12, -30, smallest, 45}, "5 %"}, Case{"zoom", "-20 %", {12, -30, smallest, 45}, "5 %"},
          Case{"zoom", "4000 %", {12, -30, 40, 45}, "4,000 %"},
          Case{"rotation", "-1080", {12, -30, 0.123456, -1080}, nullptr},
          Case{"x", "-100000", {-100000, -30, 0.123456, 45}, nullptr}}) {
        SCOPED_TRACE(std::string(c.name) + " " + c.typed);
        GeometrySheet geometry;
        geometry.type(c.name, c.typed);
        if (c.shown) {
            // Return commits without closing, so the corrected text can be read while the sheet is
            // open. The cases without this step leave the commit to OK.
            keyClick(geometry.field(c.name), Qt::Key_Return);
            EXPECT_EQ(geometry.field(c.name)->text(), QString::fromUtf8(c.shown)) << "the field shows what is stored";
        }
        geometry.button("ok")->click();
        expectValues(geometry.values(), c.expected);
    }
    // A zoom already at the smallest: the typed 0 changes nothing, and the field shows the smallest again.
    GeometrySheet atSmallest({12, -30, smallest, 45});
    // The stored value equals the raised one here, so no change is there to refresh the field; it
    // has to replace the typed "0" by itself, and OK must record no step.
    atSmallest.type("zoom", "0");
    keyClick(atSmallest.field("zoom"), Qt::Key_Return);
    EXPECT_EQ(atSmallest.field("zoom")->text(), QStringLiteral("5 %"));
    atSmallest.button("ok")->click();
    expectValues(atSmallest.values(), {12, -30, smallest, 45});
    EXPECT_EQ(atSmallest.undo->undoActionName(), QStringLiteral("Mirror"));
}

TEST(TransformSheet, aStoredValueThatIsNoNumberShowsEmptyAndIsNotWrittenBack)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Run once with nothing edited and once with y edited, since a write of y must not carry the
    // three empty fields along with it.
    for (const bool editOther : {false, true}) {
        SCOPED_TRACE(editOther ? "another field edited" : "nothing edited");
        GeometrySheet geometry({nan, -30, infinity, nan});
        for (const char *name : {"x", "zoom", "rotation"})
            EXPECT_EQ(geometry.field(name)->text(), QString()) << name;
        // The empty field is entered and left as it is when OK is pressed.
        geometry.type("x", "");
        if (editOther)
            geometry.type("y", "8");
        geometry.button("ok")->click();
        // NaN and infinity must survive OK: an empty field means no number to show, not zero.
        expectValues(geometry.values(), {nan, editOther ? 8.0 : -30.0, infinity, nan});
        EXPECT_EQ(geometry.undo->undoActionName(),
                  editOther ? QStringLiteral("Edit Geometry") : QStringLiteral("Mirror"));
        // Without an edit there is no step of the sheet's to undo, and undoing would take back
        // "Mirror" instead.
        if (!editOther)
            continue;
        geometry.undo->undo();
        EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Mirror")) << "only y was written";
    }
}

TEST(TransformSheet, okThatChangesNothingNamesNoStep)
{
    struct Case {
        const char *what;
        bool lock;
        const char *typed;
    };
    // The zoom shows rounded ("12 %"): entering its field and leaving it as shown writes nothing.
    for (const Case c : {Case{"nothing typed", false, nullptr}, Case{"the zoom field entered", false, ""},
                         Case{"a locked layer", true, "77"}}) {
        SCOPED_TRACE(c.what);
        GeometrySheet geometry;
        // Locking the layer adds a step of its own, so "Lock" takes over as the marker that must
        // remain on top.
        const QString before = c.lock ? QStringLiteral("Lock") : QStringLiteral("Mirror");
        if (c.lock) {
            geometry.layer->setLocked(true);
            geometry.undo->setActionName(before);
        }
        // A null text leaves the fields alone, while an empty one still enters the zoom field; the
        // two cases differ in just that.
        if (c.typed)
            geometry.type(c.lock ? "x" : "zoom", c.typed);
        geometry.button("ok")->click();
        // For the locked layer this means the typed 77 is refused when OK writes it, though the
        // sheet still closes.
        expectValues(geometry.values(), {12, -30, 0.123456, 45});
        EXPECT_EQ(geometry.undo->undoActionName(), before);
        EXPECT_FALSE(geometry.controller->isPresented());
    }
}

TEST(TransformSheet, okAfterTheTransformIsGoneOnlyCloses)
{
    GeometrySheet geometry;
    geometry.type("x", "5");
    // Watches the transform without keeping it alive, to prove that it is really gone before OK is
    // pressed.
    const std::weak_ptr<SVTransform> weak = geometry.transform;
    geometry.layer->setTransforms({geometry.sibling});
    // Recorded steps may still hold the transform, as may the layer and the fixture; each lets go
    // of it here in turn.
    geometry.undo->removeAllActions();
    geometry.transform.reset();
    // Shows as well that the open sheet's controller does not own the transform it edits.
    ASSERT_TRUE(weak.expired());
    geometry.button("ok")->click();
    EXPECT_FALSE(geometry.controller->isPresented());
    // The typed 5 must be dropped, not written to the transform that is left on the layer.
    EXPECT_DOUBLE_EQ(geometry.sibling->x(), 1);
}

} // namespace
