// Copy, Paste and Reset in the groups of the map section over real map layers: what each group writes,
// how values cross from other panels and other documents, and what a paste refuses.

#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"
#include "authoring/AuthoringFixtures.h"

#include "optionsviews/SVEnvelopeEditing.h"
#include "optionsviews/SVMacMapOptionsView.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsContext.h"
#include "optionsviews/SVOptionsGroupActions.h"

#include "controllers/SVMapObjectsController.h"
#include "copypaste/SVCopyPasteProtocol.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "layers/SVMapObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "pasteboard/SVModelPasteboard.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVDisclosureButton.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Map = std::shared_ptr<SVMapObject>;
using Points = std::vector<SVPoint::Values>;

// An opened show of one slide with three map layers and the map section over its selection.
struct MapShow : authoringfixtures::Show {
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;
    // In the order of insertion into the slide; select() and the tests name a layer by its index
    // here.
    std::vector<Map> maps;

    // Starts with an empty pasteboard unless told to keep what an earlier show copied.
    explicit MapShow(bool emptyPasteboard = true)
    {
        // The pasteboard is shared by the whole process, so values from an earlier test would
        // otherwise be pasted in this one. The stored values and the remembered curve are
        // separate, and both have to be cleared.
        if (emptyPasteboard) {
            SVModelPasteboard::shared().setStorage({});
            SVModelPasteboard::shared().setLastKnownEnvelopePoints(std::nullopt);
        }
        auto slide = SVModelObject::make<SVSlideObject>();
        for (int i = 0; i < 3; ++i) {
            maps.push_back(SVModelObject::make<SVMapObject>(nullptr, nullptr));
            slide->insertObjectInVisualObjects(maps.back(), i);
        }
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        // Building the show must leave no steps behind, because the tests read canUndo() as the
        // sign that a menu item changed something.
        undo().removeAllActions();
        auto context = std::make_shared<SVOptionsContext>();
        // The section registers its changes with the document's own undo manager, which is why
        // undo() in the tests takes back what a menu item did.
        context->undoManager = document->sharedUndoManager();
        context->mapObjectsController = controller->mapObjectsController();
        section = uitests::placeSection(panel, context, SVMacOptionsSectionView::Kind::map, expanded);
    }
    // Sets up layers without leaving a step. A later undo therefore stops at the prepared values,
    // and canUndo() is false until the section itself makes a change.
    void prepare(const std::function<void()> &change)
    {
        undo().makeChangesWithoutUndoRegistration(change);
        undo().removeAllActions();
    }
    void select(const std::vector<int> &indexes)
    {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const int i : indexes)
            layers.push_back(maps[i]);
        // The list of layers becomes the selection. Draining the queue afterwards lets work posted
        // by the change run before the test uses the section.
        controller->select({}, layers, {}, false);
        testsupport::drainMainQueue();
    }
    SVMacMapOptionsView &view() const { return *section->mapOptions(); }
    // Chooses the item of the group's action menu, as a user does.
    void choose(SVMacOptionsGroupView *group, const char *title)
    {
        // A collapsed group is opened through its disclosure button first, and the queue is
        // drained before its menu is used.
        if (!group->isExpanded())
            uitests::click(group->disclosureButton());
        testsupport::drainMainQueue();
        // A missing or refused item is reported with its title, and the test goes on. Tests rely
        // on this check as proof that the item was offered.
        EXPECT_TRUE(uitests::chooseFromMenu(group->actionPopup(), QString::fromLatin1(title))) << title;
        testsupport::drainMainQueue();
    }
};

// Copies the points out by value, so two curves compare equal by shape even when they are
// different envelope objects.
Points pointsOf(const std::shared_ptr<SVEnvelope> &envelope)
{
    Points points;
    for (const auto &point : envelope->points())
        points.push_back(point->values());
    return points;
}

// Compares exactly, without a tolerance: the components used in these tests are 0 or 1 and have to
// arrive unchanged.
bool sameColour(const std::shared_ptr<SVColor> &color, double r, double g, double b, double a)
{
    const SVColor::Values v = color->values();
    return v.r == r && v.g == g && v.b == b && v.a == a;
}

TEST(MapOptionsPaste, ResetWritesEachGroupsDefaultsAndLeavesTheRest)
{
    // Two points share x = 0 and two share x = 1, so the curve jumps from 0 to 1 at its start and
    // drops back to 0 at its end.
    const Points box{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    struct Case {
        const char *group;
        // A pointer to the getter, because the table is built before any section exists. It is
        // called below on the view of the show made for that case.
        SVMacOptionsGroupView *(SVMacMapOptionsView::*view)() const;
        // Tells whether a layer looks as it should after the reset, which can include values the
        // reset had to leave alone, such as the head's name and scale.
        std::function<bool(const SVMapObject &)> reset;
    };
    const std::vector<Case> cases{
        {"Route Section", &SVMacMapOptionsView::routeSectionGroup,
         [&](const SVMapObject &m) {
             return m.inPoint() == 0.0 && m.outPoint() == 1.0 && !m.renderBeforeInPoint() &&
                    m.opacityBeforeInPoint() == 0.5 && pointsOf(m.animationSpeed()) == box;
         }},
        {"Route Head", &SVMacMapOptionsView::routeHeadGroup,
         [](const SVMapObject &m) {
             // The name and scale are no part of the group.
             return !m.routeHeadFileRef() && m.routeHeadSize() == 40.0 && m.routeHeadRotates() && !m.routeHeadFlips() &&
                    m.routeHeadTinted() && sameColour(m.routeHeadTintColor(), 0, 0, 0, 1) &&
                    m.routeHeadName() == QStringLiteral("Bus") && m.routeHeadScale() == 2.0;
         }},
        {"Route Style", &SVMacMapOptionsView::routeDesignGroup,
         [](const SVMapObject &m) {
             // A reset does not bring back the values of a new layer: the width becomes 18 here,
             // while an untouched layer has 16. In the same way the head size resets to 40 where a
             // new layer has 60.
             return m.lineStyle() == 0 && sameColour(m.lineColor(), 1, 0, 0, 1) && m.lineWidth() == 18.0;
         }},
        {"Waypoint Style", &SVMacMapOptionsView::waypointDesignGroup,
         [](const SVMapObject &m) {
             return m.waypointWidth() == 40.0 && sameColour(m.waypointColor(), 1, 0, 0, 1) &&
                    m.waypointStrokeWidth() == 0.0 && sameColour(m.waypointStrokeColor(), 1, 0, 0, 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        // A new show for each group, so that the reset of one cannot hide a fault in the next.
        MapShow s;
        s.prepare([&] {
            // All three layers get values that differ from the reset values of the groups. A reset
            // that skips a property therefore shows up on layers 0 and 1, and one that reaches
            // past the selection shows up on layer 2.
            for (const Map &m : s.maps) {
                m->setOutPoint(0.9);
                m->setInPoint(0.3);
                m->setRenderBeforeInPoint(true);
                m->setOpacityBeforeInPoint(0.1);
                m->setAnimationSpeed(svenvelope::curve({{0, 0.2}, {1, 0.7}}));
                m->setRouteHeadFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/tmp/head.png"))));
                m->setRouteHeadName(QStringLiteral("Bus"));
                m->setRouteHeadScale(2.0);
                m->setRouteHeadSize(90);
                m->setRouteHeadRotates(false);
                m->setRouteHeadFlips(true);
                m->setRouteHeadTinted(false);
                m->setRouteHeadTintColor(std::make_shared<SVColor>(0, 1, 0, 1));
                m->setLineStyle(2);
                m->setLineColor(std::make_shared<SVColor>(0, 0, 1, 1));
                m->setLineWidth(30);
                m->setWaypointWidth(70);
                m->setWaypointColor(std::make_shared<SVColor>(0, 0, 1, 1));
                m->setWaypointStrokeWidth(5);
                m->setWaypointStrokeColor(std::make_shared<SVColor>(0, 1, 0, 1));
            }
        });
        // Kept only to compare addresses afterwards: a reset has to change the components of this
        // object, not put another colour in its place.
        const SVColor *lineColour = s.maps[0]->lineColor().get();
        const QString untouched = QStringLiteral("%1").arg(s.maps[2]->lineWidth());
        s.select({0, 1});
        s.choose((s.view().*c.view)(), "Reset");
        for (const int i : {0, 1})
            EXPECT_TRUE(c.reset(*s.maps[i])) << i;
        EXPECT_EQ(QStringLiteral("%1").arg(s.maps[2]->lineWidth()), untouched);
        // Colours are written into the layers' own objects.
        EXPECT_EQ(s.maps[0]->lineColor().get(), lineColour);
        // One step, which undo takes back whole.
        s.undo().undo();
        // Two layers and several properties were written, yet a single undo empties the stack.
        EXPECT_FALSE(s.undo().canUndo());
        EXPECT_EQ(s.maps[0]->lineWidth(), 30.0);
        EXPECT_EQ(s.maps[0]->inPoint(), 0.3);
    }
}

TEST(MapOptionsPaste, RouteStyleCopiedFromOneLayerIsWrittenIntoAnothersOwnColour)
{
    MapShow s;
    s.prepare([&] {
        s.maps[0]->setLineColor(std::make_shared<SVColor>(0, 0, 1, 1));
        s.maps[0]->setLineWidth(30);
        s.maps[0]->setLineStyle(2);
    });
    // Taken before the paste, to show later that only the components crossed and that the two
    // layers do not end up sharing one colour object.
    const SVColor *ownColour = s.maps[1]->lineColor().get();
    s.select({0});
    s.choose(s.view().routeDesignGroup(), "Copy");
    // Copying only reads the layer, so it must not leave a step in the undo stack.
    EXPECT_FALSE(s.undo().canUndo());
    s.select({1});
    s.choose(s.view().routeDesignGroup(), "Paste");
    EXPECT_EQ(s.maps[1]->lineWidth(), 30.0);
    EXPECT_EQ(s.maps[1]->lineStyle(), 2);
    EXPECT_TRUE(sameColour(s.maps[1]->lineColor(), 0, 0, 1, 1));
    EXPECT_EQ(s.maps[1]->lineColor().get(), ownColour);
    // The summary is built from the pasted values: width 30 gives "30px" and line style 2 gives
    // "Dashed".
    EXPECT_EQ(s.view().routeDesignSummary(), QStringLiteral("30px Dashed"));
    s.undo().undo();
    // 16 is the width a new layer starts with. One undo restores it, and nothing is left to undo,
    // so the paste was one step.
    EXPECT_EQ(s.maps[1]->lineWidth(), 16.0);
    EXPECT_FALSE(s.undo().canUndo());
}

TEST(MapOptionsPaste, TheRouteSectionTakesEnvelopesCopiedByOtherPanels)
{
    // Differs from both speed curves used below, so the pasted points show which envelope they
    // came from.
    const Points blurCurve{{0, 0.25}, {0.5, 1}, {1, 0.5}};
    struct Case {
        const char *what;
        // What was copied before the paste, from the first layer.
        std::function<void(MapShow &)> copy;
        // The speed curve expected on the second layer after the paste.
        Points speed;
        // The in point expected after the paste. It tells a paste of the group's stored values
        // (0.2) from one that took over only a curve (0.0).
        double in;
    };
    const std::vector<Case> cases{
        // An inspector whose own envelope takes part in cross-pasting: only the curve crosses.
        {"the blur's amount",
         [](MapShow &s) {
             // Calls the pasteboard as a blur inspector would: the radius is an ordinary key, and
             // the amount is named as the envelope other panels may take. The route section has no
             // value under either key, so it receives the curve alone and its in point stays 0.
             SVModelPasteboard::shared().copyValues({QStringLiteral("effectBlur.radius")},
                                                    QStringLiteral("effectBlur.amount"),
                                                    *s.controller->mapObjectsController());
         },
         blurCurve, 0.0},
        // The group itself: its five values, the curve stored under its own key.
        {"the route section", [](MapShow &s) { s.choose(s.view().routeSectionGroup(), "Copy"); },
         Points{{0, 0.4}, {1, 0.9}}, 0.2},
        // A copy in another group forgets the remembered curve, the route section's stored values stay.
        {"the route section, then the route style",
         [](MapShow &s) {
             s.choose(s.view().routeSectionGroup(), "Copy");
             s.choose(s.view().routeDesignGroup(), "Copy");
         },
         Points{{0, 0.4}, {1, 0.9}}, 0.2},
        // The effects group keeps no curve: nothing crosses.
        {"the effects", [](MapShow &s) { s.choose(s.view().effectsGroup(), "Copy"); }, Points{{0, 1}, {1, 1}}, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MapShow s;
        s.prepare([&] {
            s.maps[0]->effectBlur()->setAmount(svenvelope::curve(blurCurve));
            s.maps[0]->setAnimationSpeed(svenvelope::curve({{0, 0.4}, {1, 0.9}}));
            s.maps[0]->setOutPoint(0.8);
            s.maps[0]->setInPoint(0.2);
            // A flat curve at 1, which is also what the effects case expects: there the target has
            // to keep its own curve.
            s.maps[1]->setAnimationSpeed(svenvelope::curve({{0, 1}, {1, 1}}));
        });
        s.select({0});
        c.copy(s);
        // The paste has to rewrite the points of this envelope; taking over the copied object
        // would tie the two layers together.
        const SVEnvelope *ownEnvelope = s.maps[1]->animationSpeed().get();
        s.select({1});
        s.choose(s.view().routeSectionGroup(), "Paste");
        EXPECT_EQ(pointsOf(s.maps[1]->animationSpeed()), c.speed);
        EXPECT_EQ(s.maps[1]->animationSpeed().get(), ownEnvelope);
        EXPECT_EQ(s.maps[1]->inPoint(), c.in);
    }
}

TEST(MapOptionsPaste, APasteBeforeAnyCopyIsOfferedAndChangesNothing)
{
    MapShow s;
    s.select({0, 1});
    // Reads the layers anew at each call, so the same lambda gives the state before and after the
    // pastes.
    const auto widths = [&] { return std::pair{s.maps[0]->lineWidth(), s.maps[1]->waypointWidth()}; };
    const auto before = widths();
    // With an empty pasteboard the Paste item still has to be there, which choose() checks for
    // each group. Only two widths are compared; that no step was registered covers the other
    // properties.
    for (SVMacOptionsGroupView *group :
         {s.view().routeSectionGroup(), s.view().routeHeadGroup(), s.view().routeDesignGroup(),
          s.view().waypointDesignGroup(), s.view().effectsGroup()})
        s.choose(group, "Paste");
    EXPECT_EQ(widths(), before);
    EXPECT_FALSE(s.undo().canUndo());
}

// Copied values of the wrong type or outside the property's range are left out of a paste.
TEST(MapOptionsPaste, APasteWritesOnlyValuesOfTheRightTypeAndRange)
{
    // Comparisons with NaN are false, so a range check that only asks "below the minimum or above
    // the maximum" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *key;
        QVariant stored;
        // Checks that the layer still has the value it was created with, for example a line width
        // of 16 or a head size of 60.
        std::function<bool(const SVMapObject &)> kept;
    };
    // Some of these would convert without complaint: QVariant turns true into the integer 1 and
    // 2.0 into true. The paste has to look at the stored type and not merely ask whether a
    // conversion works.
    const std::vector<Case> cases{
        {"lineWidth", QVariant(QStringLiteral("wide")), [](const SVMapObject &m) { return m.lineWidth() == 16.0; }},
        {"lineWidth", QVariant(1e6), [](const SVMapObject &m) { return m.lineWidth() == 16.0; }},
        {"lineWidth", QVariant(nan), [](const SVMapObject &m) { return m.lineWidth() == 16.0; }},
        {"lineStyle", QVariant(qint64(7)), [](const SVMapObject &m) { return m.lineStyle() == 0; }},
        {"lineStyle", QVariant(true), [](const SVMapObject &m) { return m.lineStyle() == 0; }},
        {"inPoint", QVariant(1.5), [](const SVMapObject &m) { return m.inPoint() == 0.0; }},
        {"renderBeforeInPoint", QVariant(2.0), [](const SVMapObject &m) { return !m.renderBeforeInPoint(); }},
        {"routeHeadSize", QVariant(-3.0), [](const SVMapObject &m) { return m.routeHeadSize() == 60.0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        // Made before the storage is filled, since its constructor empties the pasteboard.
        MapShow s;
        // A good value beside the bad one still goes through.
        SVModelPasteboard::shared().setStorage({{QString::fromLatin1(c.key), c.stored},
                                                {QStringLiteral("waypointStrokeWidth"), QVariant(7.0)},
                                                {QStringLiteral("lineColor"), QVariant()}});
        s.select({0});
        // Called directly with a list of keys, because the bad key and the stroke width belong to
        // different groups in most cases and no single menu item would paste both.
        s.view().pasteRouteValues({QString::fromLatin1(c.key), QStringLiteral("waypointStrokeWidth")}, std::nullopt);
        // The head values have a paste method of their own, so the bad head size has to be refused
        // on both ways in.
        s.view().pasteRouteHeadValues();
        EXPECT_TRUE(c.kept(*s.maps[0]));
        EXPECT_EQ(s.maps[0]->waypointStrokeWidth(), 7.0);
    }
}

TEST(MapOptionsPaste, EffectsResetAndPasteCoverTheElevenKindsAsOneStepNamedEffects)
{
    MapShow s;
    // The file need not exist: the test only checks that the layer still holds this same
    // reference.
    const auto maskFile = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/tmp/mask.png")));
    const Points comicAmount{{0, 0.3}, {1, 0.3}};
    s.prepare([&] {
        for (const Map &m : s.maps) {
            m->effectShadow()->setEnabled(true);
            m->effectShadow()->setBlurRadius(3);
            m->effectStroke()->setEnabled(true);
            m->effectStroke()->setWidth(2);
            m->effectMask()->setEnabled(true);
            m->effectMask()->setFeather(9);
            m->effectMask()->setFileRef(maskFile);
            m->effectBlur()->setAmount(svenvelope::curve({{0, 0.1}, {1, 0.2}}));
        }
        // Only layer 0 gets the film and the radius of 77; it is the source of the copy further
        // down. The other layers keep a radius of 3, so 77 on layer 2 can only come from the
        // paste.
        s.maps[0]->effectFilm()->setEnabled(true);
        s.maps[0]->effectShadow()->setBlurRadius(77);
    });

    s.select({1});
    s.choose(s.view().effectsGroup(), "Reset");
    // A reference to the live layer, so the checks below read what the reset wrote.
    const SVMapObject &reset = *s.maps[1];
    EXPECT_FALSE(reset.effectShadow()->enabled());
    EXPECT_FALSE(reset.effectStroke()->enabled());
    EXPECT_FALSE(reset.effectMask()->enabled());
    EXPECT_EQ(reset.effectShadow()->blurRadius(), 20.0);
    EXPECT_EQ(reset.effectShadow()->offset()->values(), (SVPoint::Values{0, -10}));
    EXPECT_TRUE(sameColour(reset.effectStroke()->color(), 1, 1, 1, 1));
    EXPECT_EQ(reset.effectStroke()->width(), 20.0);
    EXPECT_EQ(reset.effectStroke()->placement(), 1);
    EXPECT_EQ(reset.effectMask()->maskType(), 1);
    EXPECT_EQ(reset.effectMask()->width(), 1080);
    EXPECT_EQ(reset.effectMask()->feather(), 0.0);
    // The mask's image is no value of the table.
    EXPECT_EQ(reset.effectMask()->fileRef(), maskFile);
    // The reset blur amount is a flat curve at 1, made of two points.
    EXPECT_EQ(pointsOf(reset.effectBlur()->amount()), (Points{{0, 1}, {1, 1}}));
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    // The reset has switched the enabled effects off, and the summary then reads "None".
    EXPECT_EQ(s.view().effectsSummary(), QStringLiteral("None"));
    // The undo brings the effects of layer 1 back, so the reset was recorded as one step for all
    // kinds.
    s.undo().undo();
    EXPECT_TRUE(s.maps[1]->effectShadow()->enabled());

    // The film is shown but not copied: the target's stays off.
    s.select({0});
    s.choose(s.view().effectsGroup(), "Copy");
    s.select({2});
    s.choose(s.view().effectsGroup(), "Paste");
    EXPECT_EQ(s.maps[2]->effectShadow()->blurRadius(), 77.0);
    EXPECT_FALSE(s.maps[2]->effectFilm()->enabled());
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Effects"));
    // Pins the size of the table of defaults: a value added or dropped has to be matched by a
    // change here.
    EXPECT_EQ(SVMacMapOptionsView::effectsDefaultValues().size(), 61u);
}

// The pasteboard outlives documents: a head image copied in one show is brought into the other's package.
TEST(MapOptionsPaste, AHeadImageFromAnotherDocumentIsImportedOrTheHeadStaysAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("bus.png"));
    // A real image on disk, because the head is imported from a file and the reference alone would
    // not be enough.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "PNG"));

    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "unreadable");
        MapShow source;
        source.prepare([&] {
            // The reference now belongs to the source document, so the target cannot simply share
            // it and has to import the file itself.
            source.maps[0]->setRouteHeadFileRef(source.document->importMediaFile(QUrl::fromLocalFile(picture)));
            source.maps[0]->setRouteHeadSize(120);
        });
        ASSERT_TRUE(source.maps[0]->routeHeadFileRef());
        source.select({0});
        source.choose(source.view().routeHeadGroup(), "Copy");
        if (!readable) {
            // Done after the copy: the pasteboard still holds the reference, but its file is gone
            // when the target tries to import it.
            ASSERT_TRUE(QFile::remove(source.maps[0]->routeHeadFileRef()->url()->toLocalFile()));
        }

        // Passing false keeps the pasteboard as the source left it; the default would empty it
        // before the paste.
        MapShow target(false);
        // Layer 0 gets 50 and layer 1 keeps the size of a new layer, so a size of 120 can only
        // come from the source.
        target.prepare([&] { target.maps[0]->setRouteHeadSize(50); });
        target.select({0, 1});
        target.choose(target.view().routeHeadGroup(), "Paste");
        for (const int i : {0, 1}) {
            const auto head = target.maps[i]->routeHeadFileRef();
            if (readable) {
                ASSERT_TRUE(head) << i;
                // The pasted reference has to belong to the target, otherwise the layer would
                // depend on a file of another document.
                EXPECT_EQ(head->workingDocument(), target.document) << i;
                EXPECT_TRUE(QFile::exists(head->url()->toLocalFile())) << i;
                EXPECT_EQ(target.maps[i]->routeHeadSize(), 120.0) << i;
            } else {
                EXPECT_FALSE(head) << i;
                // The size could be pasted without the image, but the head is taken as a whole:
                // when the import fails, its other values are left out too.
                EXPECT_NE(target.maps[i]->routeHeadSize(), 120.0) << i;
            }
        }
        if (readable) {
            // Both layers share the one import.
            EXPECT_EQ(target.maps[0]->routeHeadFileRef()->url(), target.maps[1]->routeHeadFileRef()->url());
            // One undo removes the imported image and restores the size, so both were written in
            // the same step.
            target.undo().undo();
            EXPECT_FALSE(target.maps[0]->routeHeadFileRef());
            EXPECT_EQ(target.maps[0]->routeHeadSize(), 50.0);
        }
    }
}

// The nine values of the map section's own table, as a layer holds them.
auto tableValues(const SVMapObject &m)
{
    // Colour and curve go in by value, because two layers hold equal contents in different
    // objects. The order and types have to match the tuple written out in the reset check below,
    // where the line style is a qint64.
    return std::tuple(m.inPoint(), m.outPoint(), m.renderBeforeInPoint(), m.opacityBeforeInPoint(),
                      m.lineColor()->values(), m.lineWidth(), m.lineStyle(), m.waypointWidth(),
                      pointsOf(m.animationSpeed()));
}

// The section as a whole, through the copy-paste protocol: the nine values of its table, Copy only from a
// selection that agrees on them, Paste and Reset as steps named "Map".
TEST(MapOptionsPaste, TheSectionAsAWholeCopiesPastesAndResetsItsNineValues)
{
    MapShow s;
    // Used through the protocol, as code that knows nothing of map layers would use it.
    SVCopyPasteProtocol &section = s.view();
    // The lists are compared with their order, so a key that moves counts as a change.
    const QStringList nine{QStringLiteral("inPoint"),
                           QStringLiteral("outPoint"),
                           QStringLiteral("renderBeforeInPoint"),
                           QStringLiteral("opacityBeforeInPoint"),
                           QStringLiteral("lineColor"),
                           QStringLiteral("lineWidth"),
                           QStringLiteral("lineStyle"),
                           QStringLiteral("waypointWidth"),
                           QStringLiteral("animationSpeed")};
    EXPECT_EQ(section.copyPasteKeyPaths(), nine);
    // The section as a whole names no envelope for cross-pasting, while its Route Section group
    // does accept a curve from another panel.
    EXPECT_FALSE(section.crossPasteEnvelopeKey());
    // Every table is new: a layer never shares its envelope or colour.
    const auto objectAt = [](const SVModelPasteboard::KeyPathValues &table, const QString &key) {
        // The table is a list of pairs, so the key is searched for. A missing key gives null, and
        // two nulls would fail the inequality check below.
        for (const auto &[keyPath, value] : table) {
            if (keyPath == key)
                return value.value<platform::ObjectPointer>().get();
        }
        return static_cast<platform::Object *>(nullptr);
    };
    // Both tables live until the end of this statement, so the two addresses differ only if the
    // envelopes really are separate objects.
    EXPECT_NE(objectAt(section.defaultValues(), QStringLiteral("animationSpeed")),
              objectAt(section.defaultValues(), QStringLiteral("animationSpeed")));

    s.prepare([&] {
        s.maps[0]->setOutPoint(0.7);
        s.maps[0]->setInPoint(0.2);
        s.maps[0]->setRenderBeforeInPoint(true);
        s.maps[0]->setOpacityBeforeInPoint(0.3);
        s.maps[0]->setLineColor(std::make_shared<SVColor>(0, 0, 1, 1));
        s.maps[0]->setLineWidth(30);
        s.maps[0]->setLineStyle(2);
        s.maps[0]->setWaypointWidth(60);
        s.maps[0]->setAnimationSpeed(svenvelope::curve({{0, 0.3}, {1, 0.6}}));
        // This value and the next two are not in the section's table. They differ from a new
        // layer's, so the checks can tell that a paste does not carry them and a reset does not
        // touch them.
        s.maps[0]->setWaypointColor(std::make_shared<SVColor>(0, 1, 0, 1));
        s.maps[0]->setWaypointStrokeWidth(4);
        s.maps[0]->setRouteHeadSize(90);
    });
    // Fetched once and used for the whole test: the items look at the selection when they are
    // asked or performed, not when they are made. Index 0 is Copy, 1 is Paste and 2 is Reset.
    const HVMenuItemSpecs items = s.view().sectionMenuItems();
    ASSERT_EQ(items.size(), 3u);

    // Two layers that differ give no values to copy.
    s.select({0, 1});
    EXPECT_FALSE(items[0].enabled());
    s.select({0});
    ASSERT_TRUE(items[0].enabled());
    items[0].perform();
    EXPECT_FALSE(s.undo().canUndo());

    s.select({1});
    // The addresses and the stroke width are noted before the paste, to show afterwards that the
    // layer kept its own objects and the value outside the table.
    const SVColor *ownColour = s.maps[1]->lineColor().get();
    const SVEnvelope *ownSpeed = s.maps[1]->animationSpeed().get();
    const double strokeWidth = s.maps[1]->waypointStrokeWidth();
    ASSERT_TRUE(items[1].enabled());
    items[1].perform();
    testsupport::drainMainQueue();

    // Stays bound to the layer, so the same name shows the pasted values now and the old ones
    // after the undo.
    const SVMapObject &pasted = *s.maps[1];
    EXPECT_EQ(tableValues(pasted), tableValues(*s.maps[0]));
    EXPECT_EQ(pasted.lineColor().get(), ownColour);
    EXPECT_EQ(pasted.animationSpeed().get(), ownSpeed);
    // Outside the table: as it was.
    EXPECT_TRUE(sameColour(pasted.waypointColor(), 1, 0, 0, 1));
    EXPECT_EQ(pasted.waypointStrokeWidth(), strokeWidth);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Map"));
    s.undo().undo();
    EXPECT_EQ(pasted.lineWidth(), 16.0);
    EXPECT_EQ(pasted.inPoint(), 0.0);
    EXPECT_FALSE(s.undo().canUndo());

    s.select({0});
    items[2].perform();
    testsupport::drainMainQueue();
    // Layer 0 was only copied from, so until this reset it still held the prepared values. The
    // undo at the end brings them back, which is why its width is 30 again.
    const SVMapObject &reset = *s.maps[0];
    // The speed a constant envelope, where the Route Section group resets to the box.
    EXPECT_EQ(tableValues(reset), std::tuple(0.0, 1.0, false, 0.5, SVColor::Values{1, 0, 0, 1}, 18.0, qint64(0), 40.0,
                                             Points{{0, 1}, {1, 1}}));
    EXPECT_TRUE(sameColour(reset.waypointColor(), 0, 1, 0, 1));
    EXPECT_EQ(reset.waypointStrokeWidth(), 4.0);
    EXPECT_EQ(reset.routeHeadSize(), 90.0);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Map"));
    s.undo().undo();
    EXPECT_EQ(reset.lineWidth(), 30.0);
}

// Outside an options panel the section has no selection and no undo manager: the protocol does nothing.
TEST(MapOptionsPaste, TheSectionWithoutAContextCopiesAndNamesNothing)
{
    // Without a parent or context the view must still return a selection controller, one that
    // counts no objects.
    SVMacMapOptionsView lone(nullptr);
    EXPECT_EQ(lone.selectionController().selectedObjectCount(), 0);
    // These three calls have no result to check; the test is that they return without a selection
    // or an undo manager to work on.
    lone.copyValues();
    lone.resetValues();
    lone.setUndoName();
    EXPECT_FALSE(lone.canCopyValues());
}

} // namespace
