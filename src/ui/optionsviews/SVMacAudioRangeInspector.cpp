/*
 * Connects the in and out points of a selection to the controls of the base class. The constructor
 * packs callbacks into a Setup, hands it to buildControls(), and then lets refresh() bring the
 * controls up to date. Reads go through values(), which shown() narrows to one number within the
 * span; edits go through write() to the selection controller. Observed changes of the points, the
 * duration or the selection lead back to refresh(). The controller is held weakly, and once it is
 * gone the inspector behaves as with an empty selection.
 */
#include "SVMacAudioRangeInspector.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVRangeSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString inPointKey = QStringLiteral("inPoint");
const QString outPointKey = QStringLiteral("outPoint");
const QString durationKey = QStringLiteral("duration");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacAudioOptionsView"));
}

} // namespace

SVMacAudioRangeInspector::SVMacAudioRangeInspector(std::shared_ptr<HVSelectionController> selectionController,
                                                   QWidget *parent)
    : SVPointRangeInspector(parent), m_controller(selectionController)
{
    Setup setup;
    setup.inKey = inPointKey;
    setup.outKey = outPointKey;
    setup.inCaption = text("In");
    setup.outCaption = text("Out");
    setup.inUndoName = text("In Point");
    setup.outUndoName = text("Out Point");
    setup.sliderUndoName = text("In/Out Point");
    setup.tooltip = text("Tooltip.range");
    setup.jogwheelTooltip = text("Tooltip.range.jogwheels");
    setup.formatter = SVNumberFormatter::timecode();
    setup.fieldWidth = fieldWidth;
    setup.spanEnd = duration();
    setup.jogwheelSpeed = jogwheelSpeed;
    // The last argument is what stands in with nothing selected: 1 for the out point, 0 for the in
    // point.
    setup.value = [this](const QString &key) { return shown(key, key == outPointKey ? 1.0 : 0.0); };
    // Differing points read as no number, which the field shows as empty text under the mixed state; any
    // time typed over it is then a change.
    setup.fieldValue = [this](const QString &key) {
        // For out points 4 and 7 the field gets NaN while setup.value still gives the first, since
        // a knob needs a place to stand.
        return values(key).size() > 1 ? std::numeric_limits<double>::quiet_NaN()
                                      : shown(key, key == outPointKey ? 1.0 : 0.0);
    };
    setup.write = [this](const QString &key, double value) { write(key, value); };
    setup.isSingleSelection = [this] { return isSingleSelection(); };
    setup.afterGesture = [this] { refresh(); };
    buildControls(std::move(setup));

    if (selectionController) {
        const auto follow = [this](platform::Object &, const platform::KeyValueChange &) { refresh(); };
        // The duration is observed as well, because it moves the slider's end and the limit the
        // points are held to.
        for (const QString &key : {inPointKey, outPointKey, durationKey})
            m_observations.emplace_back(selectionController, key, platform::KVO::Options(), follow);
        m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, selectionController.get(),
            [this](const platform::Notification &) { refresh(); });
    }
    refresh();
}

std::vector<double> SVMacAudioRangeInspector::values(const QString &key) const
{
    const auto controller = m_controller.lock();
    return controller ? controller->values<double>(key) : std::vector<double>();
}

bool SVMacAudioRangeInspector::isSingleSelection() const
{
    const auto controller = m_controller.lock();
    // Counts objects, not values: two objects with equal points are not mixed, yet they are no
    // single selection either.
    return controller && controller->selectedObjectCount() == 1;
}

double SVMacAudioRangeInspector::duration() const
{
    double longest = 0;
    for (const double duration : values(durationKey)) {
        if (std::isfinite(duration))
            longest = std::max(longest, duration);
    }
    // Lengths of 12, NaN and 30 give 30; an empty list or NaN alone gives 1. The result is above 0
    // in each case, which std::clamp in shown() relies on for its bounds.
    return longest > 0 ? longest : 1.0;
}

double SVMacAudioRangeInspector::shown(const QString &key, double empty) const
{
    const std::vector<double> all = values(key);
    const double first = all.empty() ? empty : all.front();
    const double end = duration();
    // An out point that no duration bounds is the whole span.
    if (std::isnan(first))
        return key == outPointKey ? end : 0.0;
    // NaN has to be dealt with before this line, as std::clamp would pass it through. With an end
    // of 30, an out point of 45 or infinity becomes 30 and an in point of -2 becomes 0.
    return std::clamp(first, 0.0, end);
}

double SVMacAudioRangeInspector::inPoint() const
{
    return shown(inPointKey, 0.0);
}

double SVMacAudioRangeInspector::outPoint() const
{
    return shown(outPointKey, 1.0);
}

bool SVMacAudioRangeInspector::isInPointMixed() const
{
    // More than one entry is taken to mean differing points, so this rests on the controller
    // folding equal values into one.
    return values(inPointKey).size() > 1;
}

bool SVMacAudioRangeInspector::isOutPointMixed() const
{
    return values(outPointKey).size() > 1;
}

void SVMacAudioRangeInspector::write(const QString &key, double value)
{
    // A NaN or infinite value ends here and leaves the model as it was.
    if (!std::isfinite(value))
        return;
    if (const auto controller = m_controller.lock())
        controller->setValues(std::vector<double>{value}, key);
}

void SVMacAudioRangeInspector::showMixed(SVNumericTextField *field, bool mixed)
{
    field->refresh();
    field->setPlaceholderText(
        mixed ? platform::localized(QStringLiteral("Multiple"), QStringLiteral("SVMacOptionsView")) : QString());
}

void SVMacAudioRangeInspector::refresh()
{
    showMixed(inField(), isInPointMixed());
    showMixed(outField(), isOutPointMixed());
    // Set anew at each refresh, since spanEnd in the Setup was just the length at construction.
    rangeSlider()->setRange(0.0, duration());
    rangeSlider()->setUniqueValue(isSingleSelection());
    inJogwheel()->update();
    outJogwheel()->update();
}
