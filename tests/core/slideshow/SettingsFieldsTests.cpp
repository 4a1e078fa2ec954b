/*
 * Checks how the fields of the settings appear to code that reaches them by name. The property
 * table gives the names used for observing and key-value writes, and such a write has to behave
 * like a call of the setter, with its checks, undo and preview updates. The field traits are a
 * separate lookup, with ranges and a hidden flag for panels. Names used in storage can differ from
 * property names, as with "URL" and "url", and neither lookup here goes by the stored one.
 */
#include "SettingsTestFixture.h"

#include "document/SVMediaFileRef.h"
#include "model/SVColor.h"
#include "model/SVFields.h"

#include "platform/foundation/VariantConverter.h"

#include <QSet>

#include <algorithm>

namespace {

using SettingsFieldTests = SettingsTestFixture;

// Puts types such as shared pointers and vectors into a QVariant through the platform's own
// converter. A null pointer passed this way still carries its type, which the rows that clear a
// child object use.
template <class T> QVariant variantOf(const T &value)
{
    return platform::VariantConverter<T>::toVariant(value);
}

// The keys inherited from SVModelObject are taken out first, so the list below holds what the
// settings add. The sets must match exactly: a property that is added, renamed or removed needs
// the same change in the list.
TEST_F(SettingsFieldTests, PropertiesAreNamedAsObservedNotAsStored)
{
    QSet<QString> own;
    const auto &base = SVModelObject::staticPropertyTable().properties();
    for (const auto &property : settings->propertyTable().properties()) {
        if (std::none_of(base.begin(), base.end(), [&](const auto &other) { return other->key() == property->key(); }))
            own.insert(property->key());
    }
    const QSet<QString> expected{"initialized",
                                 "identifier",
                                 "width",
                                 "height",
                                 "loops",
                                 "playbackVariant",
                                 "allVariants",
                                 "resizeBehavior",
                                 "backgroundColor",
                                 "backgroundFile",
                                 "backgroundTransform",
                                 "backgroundOpacity",
                                 "backgroundLocked",
                                 "backgroundHidden",
                                 "foregroundFile",
                                 "foregroundTransform",
                                 "foregroundOpacity",
                                 "foregroundLocked",
                                 "foregroundHidden",
                                 "cameraLayerVisible",
                                 "cameraLayerSize",
                                 "cameraLayerTransform",
                                 "cameraLayerStrokeEffect",
                                 "cameraLayerShadowEffect",
                                 "cameraLayerBackgroundRemovalEffect",
                                 "title",
                                 "subtitle",
                                 "notes",
                                 "author",
                                 "organization",
                                 "copyright",
                                 "url",
                                 "email",
                                 "snippetInfo",
                                 "mutedAudioTracks",
                                 "watermarkString",
                                 "displayInfo",
                                 "customHorizontalGuides",
                                 "customVerticalGuides",
                                 "expirationType",
                                 "expirationAllowedPlayCount",
                                 "expirationRemainingPlayCount",
                                 "expirationDate"};
    EXPECT_EQ(own, expected);
    // The one name in the list checked for being read-only; it can be observed but not written
    // through the table.
    EXPECT_TRUE(settings->propertyTable().find(u"allVariants")->isReadOnly());
}

// Writes through the property table take the setters' road: checked values, optional children, undo under
// the property's name and the slide previews where the setter regenerates them.
TEST_F(SettingsFieldTests, KeyValueWritesTakeTheSettersRoad)
{
    // The rows run in order on the same settings, and some build on earlier ones. The width of 0
    // is refused while the width is still 3840, and the null background file removes the one set
    // in the row before. A null color is refused because the settings must have one, while a null
    // file is allowed. Swapping rows can therefore break the checks.
    struct Case {
        const char *key;
        QVariant value;
        std::function<bool(const SVSettings &)> holds;
        int previewUpdates;
        bool undoable;
    };
    // Captured before any write, so the row with the null color can prove that the very same
    // object is still in place.
    const std::shared_ptr<SVColor> black = settings->backgroundColor();
    const Case cases[] = {
        {"url", QStringLiteral("https://tern.example"),
         [](const SVSettings &s) { return s.url() == "https://tern.example"; }, 0, true},
        {"width", qint64(0), [](const SVSettings &s) { return s.width() == 3840; }, 0, false},
        {"width", qint64(1280), [](const SVSettings &s) { return s.width() == 1280; }, 2, true},
        {"backgroundColor", variantOf(std::shared_ptr<SVColor>()),
         [black](const SVSettings &s) { return s.backgroundColor() == black; }, 0, false},
        {"backgroundFile",
         variantOf(std::make_shared<SVMediaFileRef>(
             SVMediaFileRef::Values{QUrl("file:///media/sand.jpg"), std::nullopt, std::nullopt, false})),
         [](const SVSettings &s) { return s.backgroundFile() != nullptr; }, 2, true},
        {"backgroundFile", variantOf(std::shared_ptr<SVMediaFileRef>()),
         [](const SVSettings &s) { return s.backgroundFile() == nullptr; }, 2, true},
        {"foregroundOpacity", 0.25, [](const SVSettings &s) { return s.foregroundOpacity() == 0.25; }, 2, true},
        {"backgroundHidden", true, [](const SVSettings &s) { return s.backgroundHidden(); }, 0, true},
        {"mutedAudioTracks", variantOf(std::vector<qint64>{10, 30}),
         [](const SVSettings &s) {
             return s.mutedAudioTracks() == std::vector<qint64>{10, 30};
         },
         0, true},
        {"watermarkString", QStringLiteral("proof"),
         [](const SVSettings &s) { return s.watermarkString() == QStringLiteral("proof"); }, 0, true},
        {"cameraLayerSize", QSizeF(320, 240),
         [](const SVSettings &s) { return s.cameraLayerSize() == QSizeF(320, 240); }, 0, true},
        {"playbackVariant", QStringLiteral("B"),
         [](const SVSettings &s) { return s.playbackVariant() == QStringLiteral("B"); }, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Clears the undo steps of the row before; otherwise canUndo would stay true for rows that
        // must not register one, such as the playback variant.
        undoManager->removeAllActions();
        // The slides count their updates across rows, so the counters start again at zero. A write
        // that changes the look of the background or its size then shows 2, and one that does not
        // shows 0.
        for (const auto &slide : slides)
            slide->updates_ = 0;
        // Writes by property name and not through the setter, which is the path under test.
        settings->setValue(c.value, QString::fromLatin1(c.key));
        EXPECT_TRUE(c.holds(*settings));
        EXPECT_EQ(previewUpdates(), c.previewUpdates);
        EXPECT_EQ(undoManager->canUndo(), c.undoable);
    }
    // With the stack empty, the single undo below can revert just the write that follows. It must
    // bring back the address written by the first row, which shows that undo restores the previous
    // value and not the built-in empty one.
    undoManager->removeAllActions();
    settings->setValue(QStringLiteral("https://other.example"), "url");
    undoManager->undo();
    EXPECT_EQ(settings->url(), "https://tern.example");
}

// Needs no fixture, because the traits are looked up on the class and not on an object.
TEST(SettingsFieldTraits, PanelsSeeTheTraitsOfStoredFieldsOnly)
{
    const SVFieldTraits *opacity = SVSettings::fieldTraits(u"backgroundOpacity");
    ASSERT_NE(opacity, nullptr);
    // An opacity is marked as a percentage although its range is 0 to 1, so 0.25 stands for 25
    // percent.
    EXPECT_TRUE(opacity->percent);
    EXPECT_EQ(opacity->minimum, 0.0);
    EXPECT_EQ(opacity->maximum, 1.0);
    // These fields do have traits, but flagged as hidden. A lookup that finds something is thus
    // not enough to show a field; the flag has to be read as well.
    for (const char *hidden : {"initialized", "identifier", "cameraLayerSize", "cameraLayerBackgroundRemovalEffect",
                               "displayInfo", "watermarkString"}) {
        // The assertion guards the dereference in the next check, since an unknown key gives a
        // null pointer.
        ASSERT_NE(SVSettings::fieldTraits(QString::fromLatin1(hidden)), nullptr) << hidden;
        EXPECT_TRUE(SVSettings::fieldTraits(QString::fromLatin1(hidden))->hidden) << hidden;
    }
    ASSERT_NE(SVSettings::fieldTraits(u"url"), nullptr);
    EXPECT_FALSE(SVSettings::fieldTraits(u"url")->hidden);
    // Stored keys that name no property, and properties that are no stored field.
    for (const char *none : {"URL", "snippetInfoNew", "allVariants", "uuid"})
        EXPECT_EQ(SVSettings::fieldTraits(QString::fromLatin1(none)), nullptr) << none;
}

} // namespace
