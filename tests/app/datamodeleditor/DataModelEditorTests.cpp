/*
 * Drives the data model editor's views with typed text, button clicks and menu signals, then
 * checks the model, the undo stack and what the widgets show. The tests that edit a model start
 * from an `Editors` fixture, whose undo stack is empty, so a step found later comes from the test
 * itself. A field or button writes to the model at once, while a view makes its rows anew at the
 * next turn of the event loop. Tests therefore call `nextTurn` before they read a rebuilt view,
 * and look its widgets up again by name.
 */
#include "AuthoringFixtures.h"
#include "EditorTestSupport.h"

#include "datamodeleditor/SVMacDocumentEditView.h"
#include "datamodeleditor/SVObjectEditViews.h"
#include "datamodeleditor/SVValueEditViews.h"

#include "layers/SVTransparentObject.h"
#include "model/SVAudioMarker.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "optionsviews/SVMacTransitionInspectorViews.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVEditRows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

using editortests::named;
using editortests::namedOrFail;
using editortests::nextTurn;

using authoringfixtures::Show;

// Types the text into the field and presses Return, as the user does.
void type(QLineEdit *field, const QString &text)
{
    // The typed keys replace the selection instead of adding to the text already there. An empty
    // text sends no keys, so Return then commits what the field already shows.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Counts the steps by undoing them, so the model is back at its starting state afterwards and
// callers can compare it with the values read before. The count stops at 10, so that a stack that
// never empties cannot hang the test; a result of 10 means ten or more.
int undoSteps(platform::UndoManager &undo)
{
    int steps = 0;
    while (undo.canUndo() && steps < 10) {
        undo.undo();
        ++steps;
    }
    return steps;
}

// A show of two slides, the first with an image layer, a chapter and an audio item with one marker.
struct Editors : Show {
    // The same item that the first slide holds, kept here so that tests reach it without going
    // through the slide's list.
    std::shared_ptr<SVAudioObject> audio;

    // The slides are filled first and handed to the document whole; the model is attached only
    // once its tree is complete, and the undo stack is emptied last.
    Editors()
    {
        // One number for each slide, giving its count of layers: the first slide gets one, the
        // second none.
        auto slides = authoringfixtures::slidesWithLayers({1, 0});
        audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        audio->insertObjectInAudioMarkersAtIndex(SVModelObject::make<SVAudioMarker>(1.0, true), 0);
        slides[0]->insertObjectInAudioObjects(audio, 0);
        slides[0]->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, slides[0]));
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        // Drops what building the show recorded. Without it `canUndo` would be true before a test
        // did anything, and the counts of steps would include the fixture's own.
        undo().removeAllActions();
    }

    // Finds the one object of the show that stands for a class name. A name not listed gives null.
    // The marker is the front of the audio item's list, so this must not be asked for once a test
    // has emptied that list.
    std::shared_ptr<SVModelObject> object(const QString &className) const
    {
        const auto first = slide(0);
        if (className == QLatin1String("SVSlideObject"))
            return first;
        if (className == QLatin1String("SVTransitionObject"))
            return first->transitionObject();
        if (className == QLatin1String("SVChapterObject"))
            return first->chapterObject();
        if (className == QLatin1String("SVAudioObject"))
            return audio;
        if (className == QLatin1String("SVAudioMarker"))
            return audio->audioMarkers().front();
        if (className == QLatin1String("SVSettings"))
            return document->settings();
        if (className == QLatin1String("SVVisualObject"))
            return layer;
        return nullptr;
    }

    // The table of rows for the same class names as `object` takes. Here an unlisted name falls
    // through to the settings' table while `object` gives null, so a new class needs a branch in
    // both.
    static const SVClassEditor &editorOf(const QString &className)
    {
        if (className == QLatin1String("SVSlideObject"))
            return sveditors::slide();
        if (className == QLatin1String("SVTransitionObject"))
            return sveditors::transition();
        if (className == QLatin1String("SVChapterObject"))
            return sveditors::chapter();
        if (className == QLatin1String("SVAudioObject"))
            return sveditors::audioObject();
        if (className == QLatin1String("SVAudioMarker"))
            return sveditors::audioMarker();
        if (className == QLatin1String("SVVisualObject"))
            return sveditors::visualObject();
        return sveditors::settings();
    }

    // Makes a shown editor of the object, sharing the fixture's `state`. The caller owns the view.
    std::unique_ptr<SVObjectEditView> editor(const QString &className)
    {
        auto view = std::make_unique<SVObjectEditView>(object(className), editorOf(className), state);
        view->show();
        return view;
    }

    // Which groups are open, kept outside the views by object uuid and key. A test can open a
    // group here before it builds the editor, so the rows inside are there from the start.
    std::shared_ptr<SVEditorState> state = std::make_shared<SVEditorState>();
    // A layer of no particular kind: the table of every layer.
    std::shared_ptr<SVModelObject> layer = SVModelObject::make<SVTransparentObject>(nullptr, nullptr);
};

// One property, the text typed for it and the value the model must then hold. `stored` has the
// type the property keeps: a double for a real number, a `qint64` for a whole or enumerated one.
struct TypedCase {
    const char *className;
    const char *key;
    const char *typed;
    QVariant stored;
};

// A fresh show for each case keeps the undo count of one case clear of the next.
TEST(DataModelEditor, ATypedValueIsStoredAsOneUndoStepThatUndoRestores)
{
    const std::vector<TypedCase> cases{
        {"SVSlideObject", "duration", "4.5", 4.5},
        {"SVSlideObject", "continueType", "1", qint64(1)},
        {"SVTransitionObject", "duration", "1.25", 1.25},
        {"SVTransitionObject", "direction", "2", qint64(2)},
        {"SVTransitionObject", "type", "3", qint64(3)},
        {"SVChapterObject", "name", "Arrival", QStringLiteral("Arrival")},
        {"SVAudioObject", "volume", "0.5", 0.5},
        {"SVAudioObject", "fadeinDuration", "2 s", 2.0},
        {"SVAudioObject", "lifetime", "3", qint64(3)},
        {"SVAudioMarker", "time", "7.5", 7.5},
        {"SVSettings", "width", "1280", qint64(1280)},
        {"SVSettings", "title", "Holidays", QStringLiteral("Holidays")},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.key);
        Editors show;
        const auto object = show.object(QString::fromLatin1(c.className));
        const QString key = QString::fromLatin1(c.key);
        const QVariant before = object->value(key);
        auto view = show.editor(QString::fromLatin1(c.className));
        // Where no line edit bears the key's name, the property is looked for as an
        // `HVIntEnumView`, and the number is typed into the field beside its pop-up.
        QLineEdit *field = named<QLineEdit>(view.get(), key);
        if (!field) {
            auto *enumView = namedOrFail<HVIntEnumView>(view.get(), key);
            field = enumView->field();
        }
        type(field, QString::fromLatin1(c.typed));
        // Compared by the object's own rule for the key rather than as text: "2 s" typed for
        // `fadeinDuration` must count as 2.0.
        EXPECT_TRUE(object->isEqualValue(key, object->value(key), c.stored))
            << object->value(key).toString().toStdString();
        // Lets the work left for the next turn run first, so that a step it added would be counted
        // too.
        nextTurn();
        // Counting also undoes the step, which is what the comparison with `before` on the next
        // line relies on.
        EXPECT_EQ(undoSteps(show.undo()), 1);
        EXPECT_TRUE(object->isEqualValue(key, object->value(key), before));
    }
}

TEST(DataModelEditor, ALockedObjectOrAnEqualValueChangesNothingAndLeavesNoStep)
{
    Editors show;
    const auto slide = show.slide(0);
    auto view = show.editor(QStringLiteral("SVSlideObject"));
    const double duration = slide->duration();
    // The text is the model's own duration as the field formats it, so Return commits a value
    // equal to the stored one.
    type(namedOrFail<QLineEdit>(view.get(), QStringLiteral("duration")),
         HVNumberField::format(duration, HVNumberStyle::real));
    EXPECT_FALSE(show.undo().canUndo());

    slide->setLocked(true);
    // Clears whatever locking the slide recorded, so that `canUndo` below speaks for the typed
    // text alone.
    show.undo().removeAllActions();
    nextTurn();
    // Looked up again after the turn, because the change of the lock may have given the view new
    // fields.
    auto *field = namedOrFail<QLineEdit>(view.get(), QStringLiteral("duration"));
    type(field, QStringLiteral("9"));
    EXPECT_EQ(slide->duration(), duration);
    EXPECT_FALSE(show.undo().canUndo());
    // The typed 9 must not stay on show: the field goes back to the duration the slide still has.
    EXPECT_EQ(field->text(), HVNumberField::format(duration, HVNumberStyle::real));
}

TEST(DataModelEditor, RefusedNumbersShowTheModelsValueAgain)
{
    struct Refused {
        const char *className;
        const char *key;
        const char *typed;
    };
    // Each text fails for its own reason. 7 and -1 are outside the four cases of `continueType`,
    // 1.5 and 12.5 are not whole, "abc" is no number, "nan" and "inf" are not finite, 61 is more
    // than a slide's duration may be, and 1e999 is too large for a double.
    const std::vector<Refused> cases{
        {"SVSlideObject", "continueType", "7"},   {"SVSlideObject", "continueType", "-1"},
        {"SVSlideObject", "continueType", "1.5"}, {"SVSlideObject", "duration", "abc"},
        {"SVSlideObject", "duration", "nan"},     {"SVSlideObject", "duration", "inf"},
        {"SVSlideObject", "duration", "61"},      {"SVSlideObject", "duration", ""},
        {"SVAudioMarker", "time", "1e999"},       {"SVSettings", "width", "12.5"},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.key + " = " + c.typed);
        Editors show;
        const auto object = show.object(QString::fromLatin1(c.className));
        const QString key = QString::fromLatin1(c.key);
        const QVariant before = object->value(key);
        auto view = show.editor(QString::fromLatin1(c.className));
        QLineEdit *field = named<QLineEdit>(view.get(), key);
        if (!field)
            field = namedOrFail<HVIntEnumView>(view.get(), key)->field();
        // Taken before typing and compared afterwards with no turn in between, so the field itself
        // must put the old text back when it handles Return, without waiting for a rebuild.
        const QString shown = field->text();
        type(field, QString::fromLatin1(c.typed));
        EXPECT_TRUE(object->isEqualValue(key, object->value(key), before));
        EXPECT_FALSE(show.undo().canUndo());
        EXPECT_EQ(field->text(), shown);
    }
}

TEST(DataModelEditor, TheContinueTypeMenuListsEveryCaseAndTheModelRefusesOthers)
{
    Editors show;
    auto view = show.editor(QStringLiteral("SVSlideObject"));
    auto *enumView = namedOrFail<HVIntEnumView>(view.get(), QStringLiteral("continueType"));
    // An assertion that ends the test, since the next check reads the entry at index 3.
    ASSERT_EQ(enumView->popup()->count(), 4);
    EXPECT_EQ(enumView->popup()->itemText(3), QStringLiteral("Network Synchronized"));
    EXPECT_EQ(enumView->popup()->width(), HVIntEnumView::popupWidth);
    // Written past the field, the slide itself refuses a raw value of no case.
    for (const qint64 raw : {qint64(7), qint64(-1)}) {
        sveditor::write(*show.slide(0), QStringLiteral("continueType"), raw);
        // 0 is the case the slide starts with, so it shows that the write left the old value alone
        // rather than storing the nearest valid one.
        EXPECT_EQ(show.slide(0)->continueTypeValue(), 0);
    }
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(DataModelEditor, AChangeMadeElsewhereShowsAtTheNextTurnWithoutRebuildingOtherSlides)
{
    Editors show;
    SVMacDocumentEditView panel(show.document);
    panel.show();
    // Groups start closed, so the list is opened first and then the two slides in it, from the
    // outside in, to bring up the slides' editors.
    namedOrFail<HVDisclosureGroup>(&panel, QStringLiteral("slideObjects"))->setExpanded(true);
    for (const QString &title : {QStringLiteral("slideObjects[0]"), QStringLiteral("slideObjects[1]")})
        namedOrFail<HVDisclosureGroup>(&panel, title)->setExpanded(true);
    // Each slide's editor is found by its object name, the class name. The first found is taken
    // for slide 0, which the check of `isRebuildPending` below bears out.
    const auto editors = panel.findChildren<QWidget *>(QStringLiteral("SVSlideObject"));
    ASSERT_EQ(editors.size(), 2);
    auto *first = dynamic_cast<SVObjectEditView *>(editors[0]);
    auto *second = dynamic_cast<SVObjectEditView *>(editors[1]);
    ASSERT_TRUE(first && second);
    // The builds so far, counted after the groups were opened, so that only rebuilds caused by the
    // changes below can alter them.
    const int secondBuilds = second->buildCount();
    const int listBuilds = panel.slideList()->buildCount();

    show.slide(0)->setDuration(6.0);
    // A second change in the same turn. The view is only marked as pending at this point and is
    // made anew when the turn passes.
    show.slide(0)->setAnimated(!show.slide(0)->animated());
    EXPECT_TRUE(first->isRebuildPending());
    nextTurn();
    EXPECT_EQ(namedOrFail<QLineEdit>(first, QStringLiteral("duration"))->text(), QStringLiteral("6"));
    // The unchanged counts show that a change to one slide rebuilds neither the other slide's
    // editor nor the list that holds both.
    EXPECT_EQ(second->buildCount(), secondBuilds);
    EXPECT_EQ(panel.slideList()->buildCount(), listBuilds);

    // One undo for each of the two setters above, the animated flag first and then the duration.
    show.undo().undo();
    show.undo().undo();
    nextTurn();
    EXPECT_NE(namedOrFail<QLineEdit>(first, QStringLiteral("duration"))->text(), QStringLiteral("6"));

    // A slide added elsewhere shows in the list; the open groups stay open, keyed by their slides.
    show.controller->insertObject(SVModelObject::make<SVSlideObject>(), 2);
    nextTurn();
    EXPECT_TRUE(named<HVDisclosureGroup>(&panel, QStringLiteral("slideObjects[2]")));
    EXPECT_TRUE(namedOrFail<HVDisclosureGroup>(&panel, QStringLiteral("slideObjects[0]"))->isExpanded());
}

TEST(DataModelEditor, PlusOnANameKeepsAnEmptyFieldOpenUntilTextIsTyped)
{
    Editors show;
    const auto slide = show.slide(0);
    auto view = show.editor(QStringLiteral("SVSlideObject"));
    // The row and its line edit share the name "name", so the row is asked for as a `QWidget` and
    // the field as a `QLineEdit`.
    auto *row = namedOrFail<QWidget>(view.get(), QStringLiteral("name"));
    auto *plus = namedOrFail<HVSymbolButton>(row, QStringLiteral("plus.circle"));
    EXPECT_TRUE(plus->isEnabled());
    EXPECT_FALSE(namedOrFail<HVSymbolButton>(row, QStringLiteral("minus.circle"))->isEnabled());
    plus->click();
    nextTurn();
    auto *field = named<QLineEdit>(view.get(), QStringLiteral("name"));
    ASSERT_TRUE(field);
    // Plus only opens the field. The slide has no name and the undo stack no step until text is
    // committed.
    EXPECT_FALSE(slide->name().has_value());
    EXPECT_FALSE(show.undo().canUndo());
    // The turn has rebuilt the row, so its buttons are looked up afresh. They have changed places:
    // with the field open, only minus can be pressed.
    row = namedOrFail<QWidget>(view.get(), QStringLiteral("name"));
    EXPECT_FALSE(namedOrFail<HVSymbolButton>(row, QStringLiteral("plus.circle"))->isEnabled());
    EXPECT_TRUE(namedOrFail<HVSymbolButton>(row, QStringLiteral("minus.circle"))->isEnabled());

    type(field, QStringLiteral("Beach"));
    EXPECT_EQ(slide->name(), std::optional<QString>(QStringLiteral("Beach")));
    nextTurn();
    row = namedOrFail<QWidget>(view.get(), QStringLiteral("name"));
    namedOrFail<HVSymbolButton>(row, QStringLiteral("minus.circle"))->click();
    EXPECT_FALSE(slide->name().has_value());
    nextTurn();
    EXPECT_FALSE(named<QLineEdit>(view.get(), QStringLiteral("name")));
    // One step for typing "Beach" and one for minus taking the name away; opening the empty field
    // added none.
    EXPECT_EQ(undoSteps(show.undo()), 2);
}

TEST(DataModelEditor, ListAndOptionalButtonsAreOneUndoStepEach)
{
    // `count` reads the property as a number, the length of a list or 1 and 0 for an optional
    // object that is there or not, so one check serves both kinds. `after` is that number once the
    // button is pressed.
    struct ButtonCase {
        const char *className;
        const char *row;
        const char *symbol;
        std::function<qsizetype(Editors &)> count;
        qsizetype after;
    };
    // The fixture has one audio marker, so plus gives 2 and minus gives 0, and undoing either
    // brings back 1. The rows with an optional object go from 1 to 0 on minus and from 0 to 1 on
    // plus.
    const std::vector<ButtonCase> cases{
        {"SVAudioObject", "audioMarkers", "plus.circle", [](Editors &s) { return s.audio->countOfAudioMarkers(); }, 2},
        {"SVAudioObject", "audioMarkers", "minus.circle", [](Editors &s) { return s.audio->countOfAudioMarkers(); }, 0},
        {"SVAudioObject", "artists", "plus.circle", [](Editors &s) { return qsizetype(s.audio->artists().size()); }, 1},
        {"SVSettings", "customHorizontalGuides", "plus.circle",
         [](Editors &s) { return s.document->settings()->countOfCustomHorizontalGuides(); }, 1},
        {"SVSlideObject", "chapterObject", "minus.circle",
         [](Editors &s) { return qsizetype(s.slide(0)->chapterObject() ? 1 : 0); }, 0},
        {"SVTransitionObject", "color", "minus.circle",
         [](Editors &s) { return qsizetype(s.slide(0)->transitionObject()->color() ? 1 : 0); }, 0},
        {"SVChapterObject", "color", "plus.circle",
         [](Editors &s) { return qsizetype(s.slide(0)->chapterObject()->color() ? 1 : 0); }, 1},
    };
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.symbol);
        Editors show;
        // The metadata group holds the artists.
        show.state->setExpanded(show.audio->uuid(), QStringLiteral("isMetadataExpanded"), true);
        auto view = show.editor(QString::fromLatin1(c.className));
        const qsizetype before = c.count(show);
        auto *row = namedOrFail<QWidget>(view.get(), QString::fromLatin1(c.row));
        auto *button = namedOrFail<HVSymbolButton>(row, QString::fromLatin1(c.symbol));
        ASSERT_TRUE(button->isEnabled());
        button->click();
        // Read before the turn passes: the click itself must have changed the model, not the
        // rebuild that follows.
        EXPECT_EQ(c.count(show), c.after);
        nextTurn();
        EXPECT_EQ(undoSteps(show.undo()), 1);
        EXPECT_EQ(c.count(show), before);
    }
}

TEST(DataModelEditor, ButtonsAreEnabledByWhatTheRowShowsWhenBuilt)
{
    Editors show;
    show.slide(1)->setChapterObject(nullptr);
    show.undo().removeAllActions();
    // Built by hand because `editor` gets its slide from `object`, which gives only the first one.
    auto slideView = std::make_unique<SVObjectEditView>(show.slide(1), sveditors::slide(), show.state);
    auto *chapterGroup = namedOrFail<QWidget>(slideView.get(), QStringLiteral("chapterObject"));
    EXPECT_TRUE(namedOrFail<HVSymbolButton>(chapterGroup, QStringLiteral("plus.circle"))->isEnabled());
    EXPECT_FALSE(namedOrFail<HVSymbolButton>(chapterGroup, QStringLiteral("minus.circle"))->isEnabled());
    namedOrFail<HVSymbolButton>(chapterGroup, QStringLiteral("plus.circle"))->click();
    const auto chapter = show.slide(1)->chapterObject();
    ASSERT_TRUE(chapter);
    // A chapter made by the button must be joined to the tree like one that was read: it knows its
    // document, and its parent is the slide.
    EXPECT_EQ(chapter->document(), show.document);
    EXPECT_EQ(chapter->parent(), show.slide(1));

    auto settingsView = show.editor(QStringLiteral("SVSettings"));
    auto *guides = namedOrFail<QWidget>(settingsView.get(), QStringLiteral("customVerticalGuides"));
    EXPECT_TRUE(namedOrFail<HVSymbolButton>(guides, QStringLiteral("plus.circle"))->isEnabled());
    // With no guides in the list there is nothing for minus to remove, while plus can still add
    // the first.
    EXPECT_FALSE(namedOrFail<HVSymbolButton>(guides, QStringLiteral("minus.circle"))->isEnabled());
}

// A guide removed (here by the model, as an undo does) before the editor has made itself anew: its field
// takes no input, and undoing the removal brings the guide back as it was.
TEST(DataModelEditor, TheFieldOfARemovedGuideTakesNoInput)
{
    Editors show;
    const auto settings = show.document->settings();
    for (const double position : {10.0, 20.0})
        settings->insertObjectInCustomHorizontalGuides(SVModelObject::make<SVCustomGuide>(position),
                                                       settings->countOfCustomHorizontalGuides());
    show.undo().removeAllActions();
    auto view = show.editor(QStringLiteral("SVSettings"));
    auto *guides = namedOrFail<QWidget>(view.get(), QStringLiteral("customHorizontalGuides"));
    const auto fields = guides->findChildren<QLineEdit *>(QStringLiteral("value"));
    ASSERT_EQ(fields.size(), 2);
    // Held here so that its value can still be read once the list has let go of it.
    const auto removed = settings->customHorizontalGuides().back();
    settings->removeObjectFromCustomHorizontalGuidesAtIndex(1);
    // No turn passes between the removal and the typing, so this is still the old field, bound to
    // the guide that has left the list. After a turn the pointer could refer to a deleted widget.
    type(fields[1], QStringLiteral("77"));
    EXPECT_EQ(removed->value(), 20.0);
    ASSERT_TRUE(show.undo().canUndo());
    // This undo must meet the removal. Had the typed 77 recorded a step, that one would be undone
    // instead and the list would still hold one guide, failing the next check.
    show.undo().undo();
    ASSERT_EQ(settings->countOfCustomHorizontalGuides(), 2);
    EXPECT_EQ(settings->customHorizontalGuides().back()->value(), 20.0);
    // The fields of the guides in the list still write them.
    nextTurn();
    const auto shown = namedOrFail<QWidget>(view.get(), QStringLiteral("customHorizontalGuides"))
                           ->findChildren<QLineEdit *>(QStringLiteral("value"));
    ASSERT_EQ(shown.size(), 2);
    type(shown[1], QStringLiteral("15"));
    EXPECT_EQ(settings->customHorizontalGuides().back()->value(), 15.0);
}

// The type's pop-up is the transition options' grouped list: its headings cannot be chosen, and the random
// entry at its end changes nothing.
TEST(DataModelEditor, TheTransitionTypeMenuListsTheTypesInTheirGroupsAndEndsWithTheRandomEntry)
{
    Editors show;
    const auto transition =
        std::static_pointer_cast<SVTransitionObject>(show.object(QStringLiteral("SVTransitionObject")));
    // Sets a known type, so that the check after the random entry can tell that nothing changed.
    transition->setType(SVTransitionType::fade);
    show.undo().removeAllActions();
    auto view = show.editor(QStringLiteral("SVTransitionObject"));
    QComboBox *menu = namedOrFail<HVIntEnumView>(view.get(), QStringLiteral("type"))->popup();
    QStringList texts;
    int types = 0;
    for (int index = 0; index < menu->count(); ++index) {
        texts << menu->itemText(index);
        // Entries are told apart by their data: one that carries a value counts as a type.
        types += menu->itemData(index).isValid() ? 1 : 0;
    }
    EXPECT_EQ(types, 23);
    for (const char *heading : {"TRADITIONAL", "2D EFFECTS", "3D EFFECTS", "FUN EFFECTS", "OTHER"})
        EXPECT_TRUE(texts.contains(SVMacTransitionInspectorView::text(heading))) << heading;
    EXPECT_EQ(texts.back(), SVTransitionType(SVTransitionType::random).displayName());
    // Whether an entry can be chosen is known to the item, not to the combo box, so the check
    // needs the standard item model behind the menu.
    const auto *entries = qobject_cast<QStandardItemModel *>(menu->model());
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entries->item(0)->isEnabled()) << "a heading is no choice";

    // Qt emits `activated` when the user picks an entry and not when code sets the index, so the
    // signal is sent by hand to stand for a choice.
    emit menu->activated(menu->count() - 1);
    EXPECT_EQ(transition->type(), SVTransitionType(SVTransitionType::fade));
    EXPECT_FALSE(show.undo().canUndo());
    // `findData` gives -1 when no entry has the value, which the assertion catches before the
    // index is used.
    const int dissolve = menu->findData(qint64(SVTransitionType(SVTransitionType::dissolve).rawValue()));
    ASSERT_GE(dissolve, 0);
    emit menu->activated(dissolve);
    EXPECT_EQ(transition->type(), SVTransitionType(SVTransitionType::dissolve));
}

TEST(DataModelEditor, GroupsAreTitledByTheirObjects)
{
    Editors show;
    EXPECT_EQ(sveditors::slideTitle(*show.slide(1)), QStringLiteral("slideObjects[1]"));
    // A slide that belongs to no document has no place in a list and is titled with index 0.
    EXPECT_EQ(sveditors::slideTitle(*SVModelObject::make<SVSlideObject>()), QStringLiteral("slideObjects[0]"));
    EXPECT_EQ(sveditors::layerTitle(*show.slide(0)->visualObjects().front()), QStringLiteral("SVImageObject"));
    // The tags 10, 20 and 30 name a track. 25 lies between two of them and gets the class name, so
    // a tag is matched exactly and not rounded to a track.
    const std::vector<std::pair<qint64, QString>> tracks{{10, QStringLiteral("Music")},
                                                         {20, QStringLiteral("Effects")},
                                                         {30, QStringLiteral("Narration")},
                                                         {25, QStringLiteral("SVAudioObject")}};
    for (const auto &[tag, title] : tracks) {
        show.audio->setTag(tag);
        EXPECT_EQ(sveditors::audioTitle(*show.audio), title);
    }
    // The open slide editor's group of the item follows its tag.
    show.audio->setTag(10);
    // Set before the view is built, since the item's own group is only found inside the open group
    // of audio objects.
    show.state->setExpanded(show.slide(0)->uuid(), QStringLiteral("isAudioObjectsExpanded"), true);
    auto slideView = std::make_unique<SVObjectEditView>(show.slide(0), sveditors::slide(), show.state);
    EXPECT_TRUE(named<HVDisclosureGroup>(slideView.get(), QStringLiteral("Music")));
    show.audio->setTag(30);
    nextTurn();
    EXPECT_FALSE(named<HVDisclosureGroup>(slideView.get(), QStringLiteral("Music")));
    EXPECT_TRUE(named<HVDisclosureGroup>(slideView.get(), QStringLiteral("Narration")));
}

TEST(DataModelEditor, TheDocumentEditorStartsClosedAndDescribesOptionalData)
{
    Editors show;
    SVMacDocumentEditView panel(show.document);
    QStringList titles;
    for (auto *widget : panel.findChildren<QWidget *>()) {
        auto *button = dynamic_cast<HVDisclosureButton *>(widget);
        if (!button)
            continue;
        titles << button->title();
        EXPECT_FALSE(button->isExpanded());
    }
    // Four titles and no more: with all groups closed, no button of a nested group exists yet.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("settings"), QStringLiteral("slideObjects"),
                                   QStringLiteral("optionalData"), QStringLiteral("version")}));
    EXPECT_EQ(SVMacDocumentEditView::describe({}), QStringLiteral("[:]"));
    platform::PlistDictionary data;
    data.insert(QStringLiteral("b"), platform::PlistValue(qint64(2)));
    data.insert(QStringLiteral("a"), platform::PlistValue(QStringLiteral("x\"y")));
    // Entries keep the order they were put in, "b" before "a", and a quote inside a string is
    // escaped.
    EXPECT_EQ(SVMacDocumentEditView::describe(data), QStringLiteral("[\"b\": 2, \"a\": \"x\\\"y\"]"));

    // Values of every kind read as text.
    platform::PlistDictionary inner;
    inner.insert(QStringLiteral("on"), platform::PlistValue(true));
    platform::PlistDictionary mixed;
    mixed.insert(QStringLiteral("real"), platform::PlistValue(0.5));
    // The length is given because the first byte is zero, which would otherwise end the text and
    // leave the data empty.
    mixed.insert(QStringLiteral("data"), platform::PlistValue(QByteArray("\x00\xff", 2)));
    mixed.insert(QStringLiteral("date"),
                 platform::PlistValue(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())));
    mixed.insert(QStringLiteral("list"),
                 platform::PlistValue(platform::PlistArray{platform::PlistValue(1), platform::PlistValue("\xc3\xa9")}));
    mixed.insert(QStringLiteral("inner"), platform::PlistValue(inner));
    mixed.insert(QStringLiteral("none"), platform::PlistValue());
    // Data is told by its length alone, a date in UTC, a truth value as a word rather than 1, and
    // an empty value as nil. Lists and dictionaries nest in the same brackets.
    EXPECT_EQ(SVMacDocumentEditView::describe(mixed),
              QStringLiteral("[\"real\": 0.5, \"data\": 2 bytes, \"date\": 2024-05-01T10:00:00Z, "
                             "\"list\": [1, \"\u00e9\"], \"inner\": [\"on\": true], \"none\": nil]"));
}

TEST(DataModelEditor, ValueRowsShowTheirObjectsNumbers)
{
    Editors show;
    auto envelope = SVModelObject::make<SVEnvelope>();
    // An envelope without points is a valid input: its row is built with no fields.
    envelope->setPoints({});
    SVEnvelopeEditView empty(envelope, QStringLiteral("amount"));
    EXPECT_TRUE(empty.findChildren<QLineEdit *>().isEmpty());

    // Four different numbers, so that a field bound to the wrong component would show. The alpha
    // of 0 must read as "0" and not as an empty field.
    auto color = SVModelObject::make<SVColor>(0.25, 0.5, 0.75, 0.0);
    SVColorEditView colorRow(color, QStringLiteral("color"));
    EXPECT_EQ(namedOrFail<QLineEdit>(&colorRow, QStringLiteral("a"))->text(), QStringLiteral("0"));
    EXPECT_EQ(namedOrFail<QLineEdit>(&colorRow, QStringLiteral("b"))->text(), QStringLiteral("0.75"));

    auto transform = SVModelObject::make<SVTransform>();
    transform->setLocked(true);
    SVTransformEditView transformRow(QStringLiteral("backgroundTransform"), transform);
    // The lock on the transform does not disable its row's field.
    EXPECT_TRUE(namedOrFail<QLineEdit>(&transformRow, QStringLiteral("zoom"))->isEnabled());
}

TEST(DataModelEditor, FadedTextTakesItsSurroundingsTextColourAtItsOpacity)
{
    QWidget panel;
    QPalette dark = panel.palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Window, Qt::black);
    panel.setPalette(dark);
    // `panel` owns the row, and adding the label to the layout makes it the row's child, so it
    // takes its colours from `panel` and is deleted with it.
    auto *row = new QWidget(&panel);
    auto *layout = new QVBoxLayout(row);
    auto *faded = qobject_cast<QLabel *>(sveditor::plainText(QStringLiteral("uuid"), 0.33));
    ASSERT_TRUE(faded);
    layout->addWidget(faded);
    // `rgb` leaves the opacity out, so colour and fading are checked apart. Fading twice would
    // give about 0.33 x 0.33 = 0.11, far outside the tolerance of 0.01.
    const auto expectText = [&](const QColor &color) {
        const QColor shown = faded->palette().color(QPalette::WindowText);
        EXPECT_EQ(shown.rgb(), color.rgb());
        EXPECT_NEAR(shown.alphaF(), 0.33, 0.01);
        // The other roles still come from the surroundings.
        EXPECT_EQ(faded->palette().color(QPalette::Window), panel.palette().color(QPalette::Window));
    };
    expectText(Qt::white);
    // The surroundings change their colours: the text follows, still faded, and does not fade twice.
    dark.setColor(QPalette::WindowText, Qt::yellow);
    dark.setColor(QPalette::Window, Qt::darkBlue);
    panel.setPalette(dark);
    expectText(Qt::yellow);
}

// Every property of every table the editors cover is shown by a row or named as left out.
TEST(DataModelEditor, EveryPropertyIsShownOrNamedAsLeftOut)
{
    Editors show;
    // What every model object has beside its values: identity and version are not edited.
    const QStringList base{QStringLiteral("version"), QStringLiteral("className"), QStringLiteral("parent"),
                           QStringLiteral("isInLockedTree")};
    for (const QString &className :
         {QStringLiteral("SVSlideObject"), QStringLiteral("SVTransitionObject"), QStringLiteral("SVChapterObject"),
          QStringLiteral("SVAudioObject"), QStringLiteral("SVAudioMarker"), QStringLiteral("SVSettings"),
          QStringLiteral("SVVisualObject")}) {
        SCOPED_TRACE(className.toStdString());
        const SVClassEditor &editor = Editors::editorOf(className);
        // Starts from the keys the table names as left out and adds those that its rows show,
        // either as their own key or through `alsoShows`.
        QStringList covered = editor.leftOut + base;
        for (const SVEditorRow &row : editor.rows)
            covered << row.key << row.alsoShows;
        QStringList missing;
        // The keys come from the object's own property table, so a property newly added to a class
        // fails here until it gets a row or is named in `leftOut`.
        for (const auto &property : show.object(className)->propertyTable().properties()) {
            if (!covered.contains(property->key()))
                missing << property->key();
        }
        // Missing keys are gathered first, so that one failure names them all for the class.
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
