/*
 * Builds the process-wide table of preference rows for automatic layer animation: the strategy
 * that aims pan and zoom, then a row for each animation key. The constructor fills the table in
 * one pass, naming the rows through SVSlideshowAnimationController::toString and storing a pointer
 * to each at the position of its key. animation() reads by that position, so the order of the
 * local rows array, the key enum and the name list have to agree.
 */
#include "SVAnalysisPreferences.h"

#include "analysis/SVImageAIPrefs.h"

#include <optional>
#include <utility>

namespace {

using Type = platform::PropertyValueType;
using Key = SVAnalysisPreferences::PrefsKey;

std::vector<std::pair<qint64, QString>> zoomDirections()
{
    return {{0, QStringLiteral("In")}, {1, QStringLiteral("Out")}, {2, QStringLiteral("Alternating")}};
}

// Used for sideways and for vertical pans alike. In the controller 0 and 1 pick the sign of the
// starting offset, and 2 is replaced by 0 or 1 in turn before a pan is built.
std::vector<std::pair<qint64, QString>> panDirections()
{
    return {{0, QStringLiteral("Right")}, {1, QStringLiteral("Left")}, {2, QStringLiteral("Alternating")}};
}

} // namespace

// The first call builds the table, and a function-local static makes that safe when two threads
// arrive together. The object is never deleted, so references to its rows stay valid even while
// other statics are being destroyed.
const SVAnalysisPreferences &SVAnalysisPreferences::shared()
{
    static const SVAnalysisPreferences *table = new SVAnalysisPreferences(); // lives as long as the process
    return *table;
}

SVAnalysisPreferences::SVAnalysisPreferences()
    : PreferenceTable(QStringLiteral("analysis")),
      panAndZoomStrategy(add(SVImageAI::Prefs::strategyKey, qint64(SVImageAI::Prefs::defaultValue), Type::integer)
                             .options({{0, QStringLiteral("Image Center")},
                                       {1, QStringLiteral("Faces Only")},
                                       {2, QStringLiteral("Attention Based")}}))
{
    using Options = std::vector<std::pair<qint64, QString>>;
    const Options zoom = zoomDirections();
    const Options pan = panDirections();
    // A flag whose menu is a choice between two ways of placing the layer, or between still and scrolling.
    const Options scale = {{0, QStringLiteral("Fill Stage")}, {1, QStringLiteral("Fit to Stage")}};
    const Options scroll = {{0, QStringLiteral("Off")}, {1, QStringLiteral("Scroll")}};
    struct AnimationRow {
        Key key;
        QVariant defaultValue;
        Type valueType;
        Options options = {};
        // The factor per second the default zoom grows by: from barely moving to fast.
        std::optional<std::pair<double, double>> range = std::nullopt;
    };
    // In the order of the keys; every one registered.
    const AnimationRow rows[] = {
        {Key::animationEnabled, true, Type::boolean},
        {Key::animationFactorPerSecond, 1.02, Type::real, {}, std::pair(1.005, 1.15)},
        {Key::imageHorizontalKeepVisible, false, Type::boolean, scale},
        {Key::imageHorizontalZoomEnabled, true, Type::boolean},
        {Key::imageHorizontalZoomDirection, 2, Type::integer, zoom},
        {Key::imagePanoramaKeepVisible, false, Type::boolean, scale},
        {Key::imagePanoramaPanEnabled, true, Type::boolean},
        {Key::imagePanoramaPanDirection, 0, Type::integer, pan},
        {Key::imageSquareKeepVisible, true, Type::boolean, scale},
        {Key::imageSquareZoomEnabled, false, Type::boolean},
        {Key::imageSquareZoomDirection, 2, Type::integer, zoom},
        {Key::imageVerticalKeepVisible, true, Type::boolean, scale},
        {Key::imageVerticalZoomEnabled, true, Type::boolean},
        {Key::imageVerticalZoomDirection, 2, Type::integer, zoom},
        {Key::imageVerticalPanEnabled, false, Type::boolean},
        {Key::imageVerticalPanDirection, 0, Type::integer, pan},
        {Key::videoKeepVisible, true, Type::boolean, scale},
        {Key::videoZoomEnabled, false, Type::boolean},
        {Key::videoZoomDirection, 0, Type::integer, zoom},
        {Key::textScrollEnabled, true, Type::boolean, scroll},
        {Key::textZoomEnabled, false, Type::boolean},
        {Key::textZoomDirection, 0, Type::integer, zoom},
    };
    for (const AnimationRow &row : rows) {
        // Checked only in builds where Q_ASSERT is active. With two rows stored the size is 2, so
        // the third row has to carry the key whose value is 2; a new key needs its row at the
        // matching place.
        Q_ASSERT(static_cast<std::size_t>(row.key) == m_animationRows.size());
        RowDeclaration declared =
            add(SVSlideshowAnimationController::toString(row.key), row.defaultValue, row.valueType);
        declared.options(row.options).registered();
        if (row.range)
            declared.range(row.range->first, row.range->second);
        // The address is kept beyond this loop, so the reference has to be to the row held by the
        // table and not to the short-lived declaration.
        const Row &added = declared;
        m_animationRows.push_back(&added);
    }
}

const platform::PreferenceRow &SVAnalysisPreferences::animation(PrefsKey key) const
{
    // at() throws std::out_of_range for a key that has no row.
    return *m_animationRows.at(static_cast<std::size_t>(key));
}
