#include "engine/SVLayerEffectValues.h"
#include "engine/SVSlideEffectValues.h"

#include "slideshow/SVSlideObject.h"

#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTint.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace {

// Every record the renderers read that is made from a kind's table of stored fields.
template <class Record> class EffectRecordTest : public ::testing::Test {
};
using TableRecords =
    ::testing::Types<SVLayerEffectValues::Background, SVLayerEffectValues::Stroke, SVLayerEffectValues::Shadow,
                     SVLayerEffectValues::ColorCorrection, SVLayerEffectValues::Grayscale, SVLayerEffectValues::Sepia,
                     SVLayerEffectValues::Blur, SVLayerEffectValues::Stylize, SVLayerEffectValues::Film,
                     SVLayerEffectValues::Video, SVLayerEffectValues::Vignette, SVLayerEffectValues::LensDistortion,
                     SVLayerEffectValues::ChromaKey, SVLayerEffectValues::BlendMode,
                     SVLayerEffectValues::BackgroundRemoval>;
TYPED_TEST_SUITE(EffectRecordTest, TableRecords);

// A value unlike the starting one, and its plain form.
template <class V> std::pair<V, SVPlainValue<V>> changed(const V &starting)
{
    if constexpr (std::is_same_v<V, bool>) {
        return {!starting, !starting};
    } else if constexpr (std::is_same_v<V, double>) {
        return {starting + 0.375, starting + 0.375};
    } else if constexpr (std::is_same_v<V, qint64>) {
        return {starting + 3, starting + 3};
    } else if constexpr (std::is_same_v<V, std::shared_ptr<SVColor>>) {
        return {std::make_shared<SVColor>(0.125, 0.25, 0.5, 0.75), SVColor::Values{0.125, 0.25, 0.5, 0.75}};
    } else if constexpr (std::is_same_v<V, std::shared_ptr<SVPoint>>) {
        return {std::make_shared<SVPoint>(-7.0, 11.0), SVPoint::Values{-7.0, 11.0}};
    } else if constexpr (std::is_same_v<V, std::shared_ptr<SVEnvelope>>) {
        return {std::make_shared<SVEnvelope>(
                    SVEnvelope::PointList{std::make_shared<SVPoint>(0.0, 0.2), std::make_shared<SVPoint>(1.0, 0.7)}),
                SVEnvelope::Curve{{{0.0, 0.2}, {1.0, 0.7}}}};
    }
}

// The member types of the tables include lists, which no effect record holds.
template <class V> constexpr bool isList = requires
{
    typename V::value_type;
};

template <class V> SVPlainValue<V> plainOf(const V &value)
{
    if constexpr (std::is_same_v<V, std::shared_ptr<SVEnvelope>>)
        return value->curve();
    else if constexpr (requires { value->values(); })
        return value->values();
    else
        return value;
}

// Each field of the kind's table reaches the record with its starting value, and a changed value reaches
// it in that field alone; a missing colour, point or envelope reads as the starting colour or point, or as
// no points.
TYPED_TEST(EffectRecordTest, EveryFieldOfTheTableReachesTheRecordWithItsStartingAndAChangedValue)
{
    using Record = TypeParam;
    using Values = typename Record::Values;
    const Values starting;
    const Record plainStart(starting);
    EXPECT_EQ(Record(), plainStart) << "a default record holds the starting values";
    EXPECT_EQ(plainStart.enabled, starting.enabled);
    EXPECT_EQ(plainStart.amount, starting.amount->curve());

    int coded = 0;
    for (const auto &field : Record::Effect::fields().table().fields()) {
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::monostate>) {
                    return;
                } else if constexpr (isList<std::remove_cvref_t<decltype(starting.*member)>>) {
                    ADD_FAILURE() << "an effect record's table holds a list: " << field.key.toStdString();
                } else {
                    if (field.key == QLatin1String("enabled") || field.key == QLatin1String("amount"))
                        return;
                    ++coded;
                    const std::string key = field.key.toStdString();
                    EXPECT_EQ(plainStart[member], plainOf(starting.*member)) << key;

                    Values edited = starting;
                    const auto [value, plain] = changed(starting.*member);
                    edited.*member = value;
                    const Record record(edited);
                    EXPECT_EQ(record[member], plain) << key;
                    Record back = record;
                    back[member] = plainStart[member];
                    EXPECT_EQ(back, plainStart) << key << ": no other field changed";

                    using V = std::remove_cvref_t<decltype(starting.*member)>;
                    if constexpr (std::is_same_v<V, std::shared_ptr<SVEnvelope>>) {
                        edited.*member = nullptr;
                        EXPECT_TRUE(Record(edited)[member].points.empty()) << key;
                    } else if constexpr (!std::is_arithmetic_v<V>) {
                        edited.*member = nullptr;
                        EXPECT_EQ(Record(edited)[member], plainStart[member]) << key;
                    }
                }
            },
            field.member);
    }
    EXPECT_EQ(coded > 0, Record::Effect::fields().table().fields().size() > 2);
}

// The switch and the strength are the record's own members; a field the table does not code is refused.
TEST(EffectRecord, TheSwitchAndTheStrengthAreMembersAndAFieldOutsideTheTableIsRefused)
{
    SVBlurEffectValues values;
    values.enabled = true;
    values.amount = nullptr;
    const SVLayerEffectValues::Blur blur(values);
    EXPECT_TRUE(blur.enabled);
    EXPECT_TRUE(blur.amount.points.empty());

    // The stored width is the table's "arrowWidth2"; the property "arrowWidth" names the same member.
    const SVLayerEffectValues::Background background;
    EXPECT_DOUBLE_EQ(background[&SVBackgroundEffectValues::arrowWidth], 25.0);
    const auto enabled = static_cast<bool SVBlurEffectValues::*>(&SVBlurEffectValues::enabled);
    EXPECT_THROW((void)SVLayerEffectValues::Blur()[enabled], std::invalid_argument);
}

// The fields the kinds code by hand are the records' own members, taken with the rest.
TEST(EffectRecord, TheHandCodedFieldsReachTheirRecords)
{
    SVBackgroundEffectValues background;
    background.shape = SVBackgroundShape::thoughtBubble;
    EXPECT_EQ(SVLayerEffectValues::Background(background).shape, SVBackgroundShape::thoughtBubble);
    SVStrokeEffectValues stroke;
    stroke.placement = SVStrokePlacement::outside;
    EXPECT_EQ(SVLayerEffectValues::Stroke(stroke).placement, SVStrokePlacement::outside);
    SVColorCorrectionEffectValues correction;
    EXPECT_EQ(SVLayerEffectValues::ColorCorrection(correction).tint, (SVColor::Values{1.0, 1.0, 1.0, 1.0}));
    correction.tint = std::make_shared<SVTint>(0.5, 0.25, 1.0, 1.0);
    EXPECT_EQ(SVLayerEffectValues::ColorCorrection(correction).tint, (SVColor::Values{0.5, 0.25, 1.0, 1.0}));
    correction.tint = nullptr;
    EXPECT_EQ(SVLayerEffectValues::ColorCorrection(correction).tint, (SVColor::Values{1.0, 1.0, 1.0, 1.0}));
    SVBlendModeEffectValues blend;
    blend.mode = SVBlendMode::darken;
    EXPECT_EQ(SVLayerEffectValues::BlendMode(blend).mode, SVBlendMode::darken);
    SVBackgroundRemovalEffectValues removal;
    removal.quality = SVBackgroundRemovalQuality::fast;
    EXPECT_EQ(SVLayerEffectValues::BackgroundRemoval(removal).quality, SVBackgroundRemovalQuality::fast);
    EXPECT_FALSE(SVLayerEffectValues::BackgroundRemoval(removal).fileURL);
}

// The classes of the records, in the order forEachRecord visits them, those that are on alone with
// `onlyOn`.
template <class Values> QStringList recordClasses(const Values &values, bool onlyOn = false)
{
    QStringList classes;
    Values::forEachRecord(values, [&](auto kind, const auto &record) {
        if (!onlyOn || record.enabled)
            classes << SVModelObject::bareTypeName(typeid(typename decltype(kind)::type));
    });
    return classes;
}

// A layer has a record for every kind of the table of effect kinds, in the table's order; a slide one for
// every kind the table offers slides.
TEST(EffectRecord, TheRecordsAreTheKindsOfTheTableInItsOrder)
{
    QStringList layerKinds;
    QStringList slideKinds;
    for (const SVEffectKindRow &row : SVEffectKindRow::all()) {
        layerKinds << row.className;
        if (row.isOfferedBy(SVEffectHolder::slide))
            slideKinds << row.className;
    }
    EXPECT_EQ(recordClasses(SVLayerEffectValues()), layerKinds);
    EXPECT_EQ(recordClasses(SVSlideEffectValues()), slideKinds);
}

// Each effect a slide offers, switched on alone, is on in its own record and nowhere else.
TEST(EffectRecord, ASlidesRecordsAreItsOwnSlots)
{
    const auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    EXPECT_FALSE(SVSlideEffectValues::of(*slide).anyEnabled());
    for (const SVEffectKindRow &row : SVEffectKindRow::all()) {
        if (!row.isOfferedBy(SVEffectHolder::slide))
            continue;
        SCOPED_TRACE(row.className.toStdString());
        const QString enabled = row.slotKey + QStringLiteral(".enabled");
        slide->setValue(true, enabled);
        const SVSlideEffectValues values = SVSlideEffectValues::of(*slide);
        EXPECT_TRUE(values.anyEnabled());
        EXPECT_EQ(recordClasses(values, true), QStringList{row.className});
        slide->setValue(false, enabled);
    }
    EXPECT_FALSE(SVSlideEffectValues::of(*slide).anyEnabled());
}

} // namespace
