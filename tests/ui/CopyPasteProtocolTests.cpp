/*
 * Drives the copy, paste and reset entries of an options panel against a show's layers. PanelShow
 * builds a slide of layers and empties the shared pasteboard; Panel supplies the protocol with the
 * selection, the default values and the undo name, and counts how often that name is asked for.
 * The tests that change layers select some, run a menu entry or call the protocol directly, then
 * read the layers and the undo stack.
 */
#include "authoring/AuthoringFixtures.h"

#include "copypaste/SVCopyPasteProtocol.h"

#include "controllers/SVVisualObjectsController.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using authoringfixtures::Show;
using Layers = std::vector<std::shared_ptr<SVVisualObject>>;

// The variant records the static type it is given, so each object goes in as the base
// ObjectPointer rather than as a pointer to its own class.
QVariant object(const platform::ObjectPointer &value)
{
    return QVariant::fromValue(value);
}

// An options panel of the layers' selection that names its undo steps after itself.
class Panel : public SVCopyPasteProtocol {
public:
    Panel(Show &show, QString name, SVModelPasteboard::KeyPathValues defaults,
          std::optional<QString> envelopeKey = std::nullopt)
        : m_show(show), m_name(std::move(name)), m_defaults(std::move(defaults)), m_envelopeKey(std::move(envelopeKey))
    {
    }

    // Looked up on each call through the show, which the panel holds by reference and which must
    // therefore outlive it.
    HVSelectionController &selectionController() const override
    {
        return *m_show.controller->visualObjectsController();
    }
    SVModelPasteboard::KeyPathValues defaultValues() const override { return m_defaults; }
    std::optional<QString> crossPasteEnvelopeKey() const override { return m_envelopeKey; }
    void setUndoName() override
    {
        ++undoNamings;
        m_show.undo().setActionName(m_name);
    }

    int undoNamings = 0;

private:
    Show &m_show;
    QString m_name;
    SVModelPasteboard::KeyPathValues m_defaults;
    std::optional<QString> m_envelopeKey;
};

// One slide with `count` layers whose shadows and blurs differ; the shared pasteboard starts empty.
struct PanelShow : Show {
    explicit PanelShow(int count)
    {
        // The pasteboard outlives each test, and the kept envelope points are set apart from the
        // copied values; leaving either behind could let a panel paste before anything was copied.
        SVModelPasteboard::shared().setStorage({});
        SVModelPasteboard::shared().setLastKnownEnvelopePoints(std::nullopt);
        build({count});
        for (qsizetype index = 0; index < count; ++index) {
            const auto layer = slide(0)->objectInVisualObjectsAtIndex(index);
            // Layer 1 gets offset (1, -1) and blur radius 10, layer 2 gets (2, -2) and 20, so a
            // pasted value tells which layer it came from. The second curve point at 0.1 * n stays
            // before the one at 0.8 for up to seven layers.
            const double n = static_cast<double>(index + 1);
            layer->effectShadow()->color()->setValues({0.1 * n, 0.2 * n, 0.3, 1.0});
            layer->effectShadow()->offset()->setValues({n, -n});
            layer->effectBlur()->setRadius(10.0 * n);
            layer->opacityEnvelope()->setPoints(
                {std::make_shared<SVPoint>(0.0, 0.0), std::make_shared<SVPoint>(0.1 * n, 1.0),
                 std::make_shared<SVPoint>(0.8, 0.5), std::make_shared<SVPoint>(1.0, 0.0)});
            layers.push_back(layer);
        }
        undo().removeAllActions();
    }
    void select(const Layers &chosen) const
    {
        controller->select({}, chosen, {}, false);
        // Cleared after selecting, so that canUndo and undoActionName later speak only of the
        // panel's own actions.
        undo().removeAllActions();
    }
    Layers layers;
};

std::vector<SVPoint::Values> pointValues(const SVEnvelope &envelope)
{
    // Points are held by pointer, so comparing the lists themselves would compare addresses; their
    // values are copied out instead.
    std::vector<SVPoint::Values> values;
    for (const auto &point : envelope.points())
        values.push_back(point->values());
    return values;
}

SVModelPasteboard::KeyPathValues shadowDefaults()
{
    // Not in alphabetical order: a container that sorted its keys would put effectBlur.radius
    // first and fail the key path test.
    return {{QStringLiteral("effectShadow.offset"), object(std::make_shared<SVPoint>(0.0, -5.0))},
            {QStringLiteral("effectBlur.radius"), QVariant(0.0)},
            {QStringLiteral("effectShadow.color"), object(SVColor::black())}};
}

TEST(CopyPasteProtocol, TheKeyPathsAreTheDefaultsKeysInTheirOwnOrder)
{
    PanelShow show(1);
    Panel panel(show, QStringLiteral("Shadow"), shadowDefaults());
    EXPECT_EQ(panel.copyPasteKeyPaths(),
              (QStringList{QStringLiteral("effectShadow.offset"), QStringLiteral("effectBlur.radius"),
                           QStringLiteral("effectShadow.color")}));
}

TEST(CopyPasteProtocol, TheMenuTitlesComeFromTheCustomOptionsTable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath(QStringLiteral("de"));
    const auto writeTable = [&](const char *name, const char *text) {
        QFile table(folder.path() + QStringLiteral("/de/") + QString::fromLatin1(name) + QStringLiteral(".strings"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(text);
    };
    // Copy is in both tables with different words, so its title shows which table wins; Reset is
    // only in the second, so it has to be found there.
    writeTable("SVMacOptionsView-custom", "\"Copy\" = \"Kopieren\";\n\"Paste\" = \"Einsetzen\";\n");
    // The literal is split after \xbc because the following c is a hex digit and would be taken
    // into the escape.
    writeTable("SVMacOptionsView", "\"Copy\" = \"Abschreiben\";\n\"Reset\" = \"Zur\xc3\xbc"
                                   "cksetzen\";\n");
    auto &localization = platform::Localization::shared();
    const QStringList paths = localization.searchPaths();
    localization.setSearchPaths({folder.path()});
    localization.setLanguages({QStringLiteral("de")});

    PanelShow show(1);
    Panel panel(show, QStringLiteral("Shadow"), shadowDefaults());
    const HVMenuItemSpecs items = panel.copyPasteResetMenuItems();
    // Restored before the assertions, since a failing ASSERT leaves the test at once and the
    // localization is shared with other tests.
    localization.setSearchPaths(paths);
    localization.setLanguages({});

    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, QStringLiteral("Kopieren"));
    EXPECT_EQ(items[1].title, QStringLiteral("Einsetzen"));
    EXPECT_EQ(items[2].title, QString::fromUtf8("Zur\xc3\xbc"
                                                "cksetzen"));
    for (const HVMenuItemSpec &item : items) {
        EXPECT_TRUE(item.image.isNull());
        EXPECT_EQ(item.state, HVMenuItemSpec::State::off);
    }
}

TEST(CopyPasteProtocol, TheEntriesFollowTheSelectionAndOnlyPasteAndResetNameAnUndoStep)
{
    PanelShow show(2);
    Panel panel(show, QStringLiteral("Shadow"), shadowDefaults());
    const HVMenuItemSpecs items = panel.copyPasteResetMenuItems();
    ASSERT_EQ(items.size(), 3u);
    // The same three specs serve the whole test: enabled() is asked anew after each selection, and
    // the references need items to stay alive.
    const HVMenuItemSpec &copy = items[0];
    const HVMenuItemSpec &paste = items[1];
    const HVMenuItemSpec &reset = items[2];

    // Two layers with different values: the panel cannot copy; nothing was copied to paste.
    show.select(show.layers);
    EXPECT_FALSE(copy.enabled());
    EXPECT_FALSE(paste.enabled());
    EXPECT_TRUE(reset.enabled());

    show.select({show.layers[0]});
    ASSERT_TRUE(copy.enabled());
    copy.perform();
    EXPECT_EQ(panel.undoNamings, 0);
    EXPECT_FALSE(show.undo().canUndo());
    EXPECT_TRUE(paste.enabled());

    show.select({show.layers[1]});
    paste.perform();
    const auto target = show.layers[1];
    EXPECT_EQ(target->effectShadow()->color()->values(), show.layers[0]->effectShadow()->color()->values());
    EXPECT_EQ(target->effectShadow()->offset()->values(), (SVPoint::Values{1.0, -1.0}));
    EXPECT_EQ(target->effectBlur()->radius(), 10.0);
    EXPECT_EQ(panel.undoNamings, 1);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Shadow"));

    // Without this the paste step would still be on the stack, and the last check, that one undo
    // takes back the whole reset and leaves nothing, would fail.
    show.undo().removeAllActions();
    reset.perform();
    EXPECT_EQ(target->effectShadow()->color()->values(), SVColor::black()->values());
    EXPECT_EQ(target->effectShadow()->offset()->values(), (SVPoint::Values{0.0, -5.0}));
    EXPECT_EQ(target->effectBlur()->radius(), 0.0);
    EXPECT_EQ(panel.undoNamings, 2);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Shadow"));
    show.undo().undo();
    EXPECT_EQ(target->effectBlur()->radius(), 10.0);
    EXPECT_FALSE(show.undo().canUndo());
}

TEST(CopyPasteProtocol, TheOpacityPanelsCurveCanBePastedInTheBlurPanel)
{
    PanelShow show(2);
    Panel opacity(show, QStringLiteral("Opacity"),
                  {{QStringLiteral("opacityEnvelope"), object(SVEnvelope::constant())}},
                  QStringLiteral("opacityEnvelope"));
    // The two panels have no key path in common, so only the cross-paste key can carry the curve
    // from one to the other.
    Panel blur(show, QStringLiteral("Blur"),
               {{QStringLiteral("effectBlur.amount"), object(SVEnvelope::constant())},
                {QStringLiteral("effectBlur.radius"), QVariant(250.0)}},
               QStringLiteral("effectBlur.amount"));

    show.select({show.layers[0]});
    EXPECT_FALSE(blur.canPasteValues());
    opacity.copyValues();
    // The blur panel's own key paths have nothing copied; the kept curve makes it pasteable.
    show.select({show.layers[1]});
    ASSERT_TRUE(blur.canPasteValues());
    blur.pasteValues();
    EXPECT_EQ(pointValues(*show.layers[1]->effectBlur()->amount()), pointValues(*show.layers[0]->opacityEnvelope()));
    // Layer 2 keeps its own 10 * 2: the radius is neither the default 250 nor the 10 of the first
    // layer.
    EXPECT_EQ(show.layers[1]->effectBlur()->radius(), 20.0);
}

} // namespace
