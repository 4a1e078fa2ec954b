/*
 * Binds the shared range controls to the in and out points of the selected map layers. The
 * constructor fills a Setup with captions, undo names and callbacks, and buildControls() makes the
 * fields, slider and wheels from it. Values are read through shown() and stored through write(),
 * so the callbacks and the public accessors keep the same fallbacks and bounds. The selection is
 * fetched anew on each call, not kept, so the function passed in must not be empty.
 */
#include "SVMacRouteRangeInspector.h"

#include "SVOptionsEditStep.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"
#include "layers/SVMapObject.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVRangeSlider.h"

#include <algorithm>
#include <cmath>

namespace {

const QString inPointKey = QStringLiteral("inPoint");
const QString outPointKey = QStringLiteral("outPoint");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacMapOptionsView"));
}

const platform::PropertyTraits &traitsOf(const QString &key)
{
    // The lookup is dereferenced unchecked, so the key must name a property in the map object's
    // table.
    return *SVMapObject::staticPropertyTable().traits(key);
}

} // namespace

SVMacRouteRangeInspector::SVMacRouteRangeInspector(Selection selection, QWidget *parent)
    : SVPointRangeInspector(parent), m_selection(std::move(selection))
{
    Setup setup;
    setup.inKey = inPointKey;
    setup.outKey = outPointKey;
    setup.inCaption = text("Range.start");
    setup.outCaption = text("Range.end");
    setup.outCaptionLast = true;
    setup.inUndoName = text("Range.start");
    setup.outUndoName = text("Range.end");
    setup.sliderUndoName = text("Range.start/end");
    setup.tooltip = text("Range.tooltip");
    setup.jogwheelTooltip = text("Range.jogwheel.tooltip");
    // Both points share the percent traits of the model.
    setup.formatter = SVNumberFormatter::of(traitsOf(inPointKey));
    setup.fieldWidth = fieldWidth;
    setup.widestFieldValue = 1.0;
    setup.jogwheelSpeed = jogwheelSpeed;
    // With nothing selected the points fall back to the whole route, 0 to 1.
    setup.value = [this](const QString &key) { return shown(key, key == outPointKey ? 1.0 : 0.0); };
    setup.write = [this](const QString &key, double value) { write(key, value); };
    setup.isSingleSelection = [this] { return isSingleSelection(); };
    setup.afterGesture = [this] { refresh(); };
    buildControls(std::move(setup));
    // refresh() reaches into the fields, slider and wheels, so it can run only after
    // buildControls() has made them.
    refresh();
}

bool SVMacRouteRangeInspector::isSingleSelection() const
{
    const auto selection = m_selection();
    // False for an empty selection as well as for several layers.
    return selection && selection->selectedObjectCount() == 1;
}

double SVMacRouteRangeInspector::shown(const QString &key, double empty) const
{
    const auto selection = m_selection();
    const std::vector<double> all = selection ? selection->values<double>(key) : std::vector<double>();
    // Layers with different values show the first one; there is no mark here for a mixed
    // selection.
    const double first = all.empty() ? empty : all.front();
    // A broken stored value shows as the end of the route it stands for.
    return std::isfinite(first) ? first : empty;
}

double SVMacRouteRangeInspector::inPoint() const
{
    return shown(inPointKey, 0.0);
}

double SVMacRouteRangeInspector::outPoint() const
{
    return shown(outPointKey, 1.0);
}

void SVMacRouteRangeInspector::setInPoint(double value)
{
    // The edit step wraps the same write() the controls use, so values set from code are clamped
    // alike.
    performEditStep(inField(), {}, [&] { write(inPointKey, value); }, {});
}

void SVMacRouteRangeInspector::setOutPoint(double value)
{
    performEditStep(outField(), {}, [&] { write(outPointKey, value); }, {});
}

void SVMacRouteRangeInspector::write(const QString &key, double value)
{
    // This has to come before the clamp, since std::clamp would let NaN through.
    if (!std::isfinite(value))
        return;
    const platform::PropertyTraits &traits = traitsOf(key);
    // The bounds come from the model, with 0 and 1 where it sets none. With those, 1.3 is stored
    // as 1 and -0.2 as 0.
    value = std::clamp(value, traits.minimum.value_or(0.0), traits.maximum.value_or(1.0));
    if (const auto selection = m_selection())
        selection->setValues(std::vector<double>{value}, key);
}

void SVMacRouteRangeInspector::refresh()
{
    inField()->refresh();
    outField()->refresh();
    // The slider is told whether exactly one layer is selected before it is asked to repaint.
    rangeSlider()->setUniqueValue(isSingleSelection());
    rangeSlider()->update();
    inJogwheel()->update();
    outJogwheel()->update();
}
