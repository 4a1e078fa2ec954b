#include "SVMacAudioRangeInspector.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "SVDimmingCaption.h"
#include "SVOptionsEditStep.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumberFormatter.h"
#include "controls/SVNumericTextField.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVRangeSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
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
    : QWidget(parent), m_controller(selectionController)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);

    auto *fields = new QWidget(this);
    auto *fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    const auto makeField = [this, fields](const QString &key, Qt::Alignment alignment, const char *undoName) {
        auto *field = new SVNumericTextField(fields);
        field->setFormatter(SVNumberFormatter::timecode());
        field->setAlignment(alignment | Qt::AlignVCenter);
        field->setStatusHandler(&HVMultiValueDoubleInspectorView::slimRollover);
        field->setFixedWidth(fieldWidth);
        SVOptionsContext::setUndoName(field, text(undoName));
        // Differing points read as no number, which the field shows as empty text under the mixed state; any
        // time typed over it is then a change.
        field->setBinding(platform::Binding<double>(
            [this, key] {
                return values(key).size() > 1 ? std::numeric_limits<double>::quiet_NaN()
                                              : shown(key, key == outPointKey ? 1.0 : 0.0);
            },
            [this, field, key](double value) { performEditStep(field, {}, [&] { write(key, value); }, {}); }));
        return field;
    };
    fieldRow->addWidget(new SVDimmingCaption(text("In"), fields));
    m_inField = makeField(inPointKey, Qt::AlignLeft, "In Point");
    fieldRow->addWidget(m_inField);
    fieldRow->addStretch(1);
    fieldRow->addWidget(new SVDimmingCaption(text("Out"), fields));
    m_outField = makeField(outPointKey, Qt::AlignRight, "Out Point");
    fieldRow->addWidget(m_outField);
    fields->setToolTip(text("Tooltip.range"));
    column->addWidget(fields);

    m_slider = new HVRangeSlider(
        platform::Binding<double>([this] { return inPoint(); }, [this](double value) { write(inPointKey, value); }),
        platform::Binding<double>([this] { return outPoint(); }, [this](double value) { write(outPointKey, value); }),
        0.0, duration(), knobSize, trackWidth, isSingleSelection(), {}, {}, this);
    m_slider->onBegan = [this] { m_sliderGesture.begin(m_slider, {}); };
    m_slider->onEnded = [this] {
        m_sliderGesture.end(m_slider, {});
        refresh();
    };
    SVOptionsContext::setUndoName(m_slider, text("In/Out Point"));
    m_slider->setToolTip(text("Tooltip.range"));
    column->addWidget(m_slider);

    auto *wheels = new QWidget(this);
    auto *wheelRow = new QHBoxLayout(wheels);
    wheelRow->setContentsMargins(0, 4, 0, 0);
    m_inJogwheel = new SVJogWheelStrip(wheels);
    attachJogwheel(m_inJogwheel, inPointKey);
    SVOptionsContext::setUndoName(m_inJogwheel, text("In Point"));
    wheelRow->addWidget(m_inJogwheel, 0, Qt::AlignVCenter);
    wheelRow->addStretch(1);
    m_outJogwheel = new SVJogWheelStrip(wheels);
    attachJogwheel(m_outJogwheel, outPointKey);
    SVOptionsContext::setUndoName(m_outJogwheel, text("Out Point"));
    wheelRow->addWidget(m_outJogwheel, 0, Qt::AlignVCenter);
    column->addWidget(wheels);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    if (selectionController) {
        const auto follow = [this](platform::Object &, const platform::KeyValueChange &) { refresh(); };
        for (const QString &key : {inPointKey, outPointKey, durationKey})
            m_observations.emplace_back(selectionController, key, platform::KVO::Options(), follow);
        m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, selectionController.get(),
            [this](const platform::Notification &) { refresh(); });
    }
    refresh();
}

void SVMacAudioRangeInspector::attachJogwheel(SVJogWheelStrip *wheel, const QString &key)
{
    wheel->setFixedSize(jogwheelWidth, jogwheelHeight);
    wheel->setSpeed(jogwheelSpeed);
    wheel->setToolTip(text("Tooltip.range.jogwheels"));
    wheel->setBinding(platform::Binding<double>([this, key] { return shown(key, key == outPointKey ? 1.0 : 0.0); },
                                                [this, key](double value) { write(key, value); }));
    wheel->onBegan = [this, wheel] { m_jogwheelGesture.begin(wheel, {}); };
    wheel->onEnded = [this, wheel] {
        m_jogwheelGesture.end(wheel, {});
        refresh();
    };
}

std::vector<double> SVMacAudioRangeInspector::values(const QString &key) const
{
    const auto controller = m_controller.lock();
    return controller ? controller->values<double>(key) : std::vector<double>();
}

bool SVMacAudioRangeInspector::isSingleSelection() const
{
    const auto controller = m_controller.lock();
    return controller && controller->selectedObjectCount() == 1;
}

double SVMacAudioRangeInspector::duration() const
{
    double longest = 0;
    for (const double duration : values(durationKey)) {
        if (std::isfinite(duration))
            longest = std::max(longest, duration);
    }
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
    return values(inPointKey).size() > 1;
}

bool SVMacAudioRangeInspector::isOutPointMixed() const
{
    return values(outPointKey).size() > 1;
}

void SVMacAudioRangeInspector::write(const QString &key, double value)
{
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
    showMixed(m_inField, isInPointMixed());
    showMixed(m_outField, isOutPointMixed());
    m_slider->setRange(0.0, duration());
    m_slider->setUniqueValue(isSingleSelection());
    m_inJogwheel->update();
    m_outJogwheel->update();
}
