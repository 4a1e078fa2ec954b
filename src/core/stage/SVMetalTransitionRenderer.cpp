/*
 * Picks the renderer class for a transition at run time and gives the shared base its behaviour.
 * make() maps the transition's type to a template argument, and makeKind() builds that class with
 * the values and settings. Loading finishes inside load(), and the frame calls and resize() have
 * empty bodies that a kind can override.
 */
#include "SVMetalTransitionRenderer.h"

SVMetalTransitionRenderer::SVMetalTransitionRenderer(SVTransitionType kind,
                                                     const SVTransitionObject::Values &transitionValues,
                                                     const SVSettings::Values &settingsValues)
    : m_kind(kind), m_transitionValues(transitionValues), m_settingsValues(settingsValues)
{
}

namespace {

// A template argument must be a constant, so the run-time type cannot be passed on directly; each
// case in make() names its own.
template <SVTransitionType::Value Kind>
std::shared_ptr<SVMetalTransitionRenderer> makeKind(const SVTransitionObject::Values &transitionValues,
                                                    const SVSettings::Values &settingsValues)
{
    return std::make_shared<SVMetalTransitionRendererOf<Kind>>(transitionValues, settingsValues);
}

} // namespace

std::shared_ptr<SVMetalTransitionRenderer> SVMetalTransitionRenderer::make(const SVTransitionObject::Values &values,
                                                                           const SVSettings::Values &settings)
{
    using T = SVTransitionType;
    // Without a default label, a compiler can warn when a new enumerator is left out here. A value
    // that matches no case passes the switch and gets dissolve.
    switch (static_cast<T::Value>(values.type)) {
    case T::cut:
        return makeKind<T::cut>(values, settings);
    case T::fade:
        return makeKind<T::fade>(values, settings);
    case T::linearWipe:
        return makeKind<T::linearWipe>(values, settings);
    case T::slide:
        return makeKind<T::slide>(values, settings);
    case T::push:
        return makeKind<T::push>(values, settings);
    case T::flip:
        return makeKind<T::flip>(values, settings);
    case T::cube:
        return makeKind<T::cube>(values, settings);
    case T::circularWipe:
        return makeKind<T::circularWipe>(values, settings);
    case T::angularWipe:
        return makeKind<T::angularWipe>(values, settings);
    case T::twirl:
        return makeKind<T::twirl>(values, settings);
    case T::zoom:
        return makeKind<T::zoom>(values, settings);
    case T::aperture:
        return makeKind<T::aperture>(values, settings);
    case T::shuffle:
        return makeKind<T::shuffle>(values, settings);
    case T::topple:
        return makeKind<T::topple>(values, settings);
    case T::thumbThrough:
        return makeKind<T::thumbThrough>(values, settings);
    case T::flash:
        return makeKind<T::flash>(values, settings);
    case T::pixelate:
        return makeKind<T::pixelate>(values, settings);
    case T::blinds:
        return makeKind<T::blinds>(values, settings);
    case T::brokenTube:
        return makeKind<T::brokenTube>(values, settings);
    case T::barnDoor:
        return makeKind<T::barnDoor>(values, settings);
    case T::blur:
        return makeKind<T::blur>(values, settings);
    case T::pageCurl:
        return makeKind<T::pageCurl>(values, settings);
    // For these four the class is chosen here but the values stay as they are: with type random,
    // kind() answers dissolve while transitionValues().type is still random.
    case T::dissolve:
    case T::count:
    case T::random:
    case T::multiple:
        break;
    }
    return makeKind<T::dissolve>(values, settings);
}

void SVMetalTransitionRenderer::load(platform::DispatchGroup *group)
{
    // Lives to the end of the function, so the renderer is already marked as loaded when the
    // scope's destructor runs.
    const GroupScope scope(group);
    setLoaded(true);
}

void SVMetalTransitionRenderer::prepareTransition(double, double, double, const std::optional<SVTime> &)
{
}

void SVMetalTransitionRenderer::renderTransition(double, double, double, const std::optional<SVTime> &)
{
}

void SVMetalTransitionRenderer::resize(const QSizeF &)
{
}
