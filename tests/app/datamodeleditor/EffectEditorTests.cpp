/*
 * These tests check the editors of a layer's effects on an image layer that sits in an open show.
 * The first two build a view over an effect, find its rows by property key and check the picker
 * menus, and the first also types values and compares the model, the undo stack and the field. The
 * last two also read the row tables directly, so a kind without the expected rows fails with no
 * widget involved.
 */
#include "AuthoringFixtures.h"
#include "EditorTestSupport.h"

#include "datamodeleditor/SVObjectEditViews.h"

#include "effects/SVEffectKindRow.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/widgets/HVEditRows.h"

#include <QApplication>
#include <QLineEdit>

namespace {

using editortests::named;
using editortests::namedOrFail;
using editortests::nextTurn;

// An image layer of an open show, whose effects the editors show.
struct Effects : authoringfixtures::Show {
    std::shared_ptr<SVImageObject> layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    std::shared_ptr<SVEditorState> state = std::make_shared<SVEditorState>();

    // Emptying the undo stack comes last, so that a step found later stems from the test and not
    // from building the show.
    Effects()
    {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(layer, 0);
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        undo().removeAllActions();
    }
};

TEST(EffectEditors, TheMaskTypeTakesItsShapesAndMultipleButNothingElse)
{
    Effects show;
    const auto mask = show.layer->effectMask();
    SVObjectEditView view(mask, sveditors::effect(), show.state);
    auto *picker = namedOrFail<HVIntEnumView>(&view, QStringLiteral("maskType"));
    ASSERT_EQ(picker->popup()->count(), 4);
    struct Typed {
        const char *text;
        qint64 stored;
        bool step;
    };
    const qint64 before = mask->maskType();
    // The rows build on each other: 4 is refused and keeps the starting value, 3 is stored, -2 is
    // refused and keeps that 3, and -1 is stored.
    for (const Typed &typed :
         std::vector<Typed>{{"4", before, false}, {"3", 3, true}, {"-2", 3, false}, {"-1", -1, true}}) {
        SCOPED_TRACE(typed.text);
        // Without this the step left by typing 3 would still be there when -2 is checked.
        show.undo().removeAllActions();
        picker->field()->setText(QString::fromLatin1(typed.text));
        picker->field()->commit();
        EXPECT_EQ(mask->maskType(), typed.stored);
        EXPECT_EQ(show.undo().canUndo(), typed.step);
        EXPECT_EQ(picker->field()->text(), QString::number(typed.stored));
    }
    // Multiple has no item of the menu.
    EXPECT_EQ(picker->popup()->currentIndex(), -1);
}

TEST(EffectEditors, EveryKindShowsLockEnabledAmountThenItsOwnRows)
{
    Effects show;
    // Each effect is paired with the rows that follow the three shared ones, in order, since the
    // lists are compared whole.
    const std::vector<std::pair<std::shared_ptr<SVModelObject>, QStringList>> kinds{
        {show.layer->effectStroke(), {QStringLiteral("color"), QStringLiteral("width"), QStringLiteral("placement")}},
        {show.layer->effectMask(),
         {QStringLiteral("maskType"), QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("feather"),
          QStringLiteral("opacity")}},
    };
    for (const auto &[effect, own] : kinds) {
        const SVClassEditor &editor = sveditors::effectEditorOf(*effect);
        QStringList keys;
        for (const SVEditorRow &row : editor.rows)
            keys << row.key;
        EXPECT_EQ(keys,
                  QStringList({QStringLiteral("locked"), QStringLiteral("enabled"), QStringLiteral("amount")}) + own);
    }
    SVObjectEditView stroke(show.layer->effectStroke(), sveditors::effect(), show.state);
    auto *placement = namedOrFail<HVIntEnumView>(&stroke, QStringLiteral("placement"));
    ASSERT_EQ(placement->popup()->count(), 3);
    EXPECT_EQ(placement->popup()->itemText(1), QStringLiteral("centered"));
}

// Every property of every effect kind's table is shown or named as left out.
TEST(EffectEditors, EveryPropertyOfEveryKindIsShownOrNamedAsLeftOut)
{
    Effects show;
    // These keys count as covered for every kind, with neither a row nor a place in leftOut.
    const QStringList base{QStringLiteral("uuid"), QStringLiteral("version"), QStringLiteral("className"),
                           QStringLiteral("parent"), QStringLiteral("isInLockedTree")};
    for (const SVEffectKindRow &row : SVEffectKindRow::all()) {
        const QString &key = row.slotKey;
        SCOPED_TRACE(key.toStdString());
        const auto effect = sveditor::childAs<SVModelObject>(*show.layer, key);
        ASSERT_TRUE(effect);
        const SVClassEditor &editor = sveditors::effectEditorOf(*effect);
        // The addresses are compared, because an effect without its own editor would be given the
        // shared generic one.
        EXPECT_NE(&editor, &sveditors::generic()) << "no editor of its own";
        QStringList covered = editor.leftOut + base;
        // One row may stand for several properties, which it names in alsoShows.
        for (const SVEditorRow &row : editor.rows)
            covered << row.key << row.alsoShows;
        // Gathering the keys first lets a single failure name them all.
        QStringList missing;
        for (const auto &property : effect->propertyTable().properties()) {
            if (!covered.contains(property->key()))
                missing << property->key();
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
