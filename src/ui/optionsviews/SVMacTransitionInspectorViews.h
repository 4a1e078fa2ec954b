#pragma once

#include "HVMultiValueDoubleInspectorView.h"

#include "controllers/SVPropertyController.h"
#include "controls/SVNumberFormatter.h"
#include "slideshow/SVTransitionType.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DispatchQueue.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HVMultiValueBoolInspectorView;
class HVMultiValueDoubleInspectorView;
class HVMultiValueIntInspectorView;
class QVBoxLayout;
class SVColor;
class SVMultiValueColorPicker;

// The rows of the transition section. Each edits one stored setting of every selected transition through
// the property controller of that setting, shows one value or the mixed state, names its undo steps, and
// redraws itself one turn after its controller announces a change. When an edit in its control ends, the
// value all selected transitions then share becomes the default of new transitions, stored one turn of the
// main queue later; a selection that differs then, or is empty, stores nothing, and neither does an undo.
class SVMacTransitionInspectorView : public QWidget {
public:
    // The texts of the rows, from the table of the transition section.
    static QString text(const char *key);

    // The type whose rows the section shows; it chooses the per-type default. None for the rows of every type.
    std::optional<SVTransitionType> type() const { return m_type; }
    virtual void refresh() = 0;

protected:
    SVMacTransitionInspectorView(std::optional<SVTransitionType> type, const QString &name, const QString &undoName,
                                 QWidget *parent);

    QVBoxLayout *column() const { return m_column; }
    // Redraws the row one turn after the controller announces a change.
    void observe(SVPropertyControllerBase &controller);

    // The end of an edit: one turn of the main queue later, the common value of the controller, when the
    // selection holds one, goes to `store`. The block keeps the controller until it has run.
    template <class Value>
    static void storeCommonValueLater(const std::shared_ptr<SVPropertyController<Value>> &controller,
                                      std::function<void(const Value &)> store)
    {
        if (!controller || !store)
            return;
        platform::DispatchQueue::main().async([controller, store] {
            if (const std::optional<Value> value = controller->uniqueValue())
                store(*value);
        });
    }
    // The controller's binding made anew at every use, so that it follows the selection of that moment;
    // empty without a controller.
    template <class Value>
    static platform::Binding<std::vector<Value>>
    liveBinding(const std::shared_ptr<SVPropertyController<Value>> &controller)
    {
        return platform::Binding<std::vector<Value>>(
            [controller] { return controller ? controller->binding().value() : std::vector<Value>{}; },
            [controller](const std::vector<Value> &values) {
                if (controller)
                    controller->binding().setValue(values);
            });
    }

private:
    void scheduleRefresh();

    std::optional<SVTransitionType> m_type;
    QVBoxLayout *m_column = nullptr;
    bool m_refreshScheduled = false;
    std::vector<platform::Cancellable> m_observers;
};

// A number of the transitions on a slider row: the row's name, its undo step (a key of the section's table),
// the key path whose traits the row takes but for its overrides, and how the common value becomes the default
// of new transitions of the type shown.
template <class Value> struct SVMacTransitionSliderField {
    const char *name;
    const char *undoName;
    const char *keyPath;
    void (*storeDefault)(Value value, SVTransitionType type);
    // A squared slider, finer near 0.
    bool squared = false;
};

// The numbers that sliders show, one row each.
namespace svtransitionsliders {
// 0 to 60 seconds on a squared slider, undone as "Transition Duration". The common duration becomes the
// default of every new transition, as long as the default's reader takes it (below 5 seconds): a longer one
// would be read back as 1 second and lose the earlier default, so it is not stored.
extern const SVMacTransitionSliderField<double> duration;
// The softness of wipes, on a 0 … 100 scale shown as a percentage; the default is per type.
extern const SVMacTransitionSliderField<double> softness;
// The amount of a type (stripes, a factor, a size), in the type's own range and formatter (the row's
// overrides); the default is per type.
extern const SVMacTransitionSliderField<double> amount;
// The whole-number option of a type (a flip's stripes), in the type's own range; it writes whole numbers only.
extern const SVMacTransitionSliderField<qint64> option;
// The page curl's shadow, 0 to 1; one default for every page curl.
extern const SVMacTransitionSliderField<double> pageCurlShadow;
} // namespace svtransitionsliders

// A labelled slider with a number field over one number of the transitions, as its field gives it.
class SVMacTransitionSliderInspectorView : public SVMacTransitionInspectorView {
public:
    // The field's row over the values of the property controller; `type` is the type shown, none for the
    // duration, whose default serves every type.
    template <class Value>
    SVMacTransitionSliderInspectorView(const SVMacTransitionSliderField<Value> &field,
                                       std::shared_ptr<SVPropertyController<Value>> propertyController,
                                       std::optional<SVTransitionType> type, const QString &label,
                                       const HVMultiValueDoubleInspectorView::Overrides &overrides = {},
                                       QWidget *parent = nullptr)
        : SVMacTransitionInspectorView(type, QString::fromLatin1(field.name), text(field.undoName), parent)
    {
        const SVTransitionType shown = type.value_or(SVTransitionType::dissolve);
        makeControl(label, asDoubles(liveBinding(propertyController)), QString::fromLatin1(field.keyPath), overrides,
                    [propertyController, shown, store = field.storeDefault] {
                        storeCommonValueLater<Value>(propertyController,
                                                     [shown, store](const Value &value) { store(value, shown); });
                    });
        if (field.squared)
            setSquared();
        if (propertyController)
            observe(*propertyController);
    }

    HVMultiValueDoubleInspectorView *control() const { return m_control; }
    void refresh() override;

private:
    static platform::Binding<std::vector<double>> asDoubles(platform::Binding<std::vector<double>> values)
    {
        return values;
    }
    static platform::Binding<std::vector<double>> asDoubles(platform::Binding<std::vector<qint64>> values);
    void makeControl(const QString &label, platform::Binding<std::vector<double>> values, const QString &keyPath,
                     const HVMultiValueDoubleInspectorView::Overrides &overrides, std::function<void()> onEnded);
    void setSquared();

    HVMultiValueDoubleInspectorView *m_control = nullptr;
};

// A whole-number setting of the transitions in a pop-up among fixed values: the row's name, its undo step and
// label (keys of the section's table), the items' titles (keys too), each worth its index, and how the common
// value becomes the default of new transitions of the type shown.
struct SVMacTransitionChoiceField {
    const char *name;
    const char *undoName;
    const char *label;
    // None where the row is given its titles.
    std::array<const char *, 2> titles;
    void (*storeDefault)(qint64 value, SVTransitionType type);
};

// The settings that pop-ups show, one row each; the defaults are per type.
namespace svtransitionchoices {
// "Direction": "Left" (0) or "Right" (1), undone as "Transition Direction".
extern const SVMacTransitionChoiceField directionLeftRight;
// "Direction": counter-clockwise "Left" (0) or clockwise "Right" (1).
extern const SVMacTransitionChoiceField directionClockwise;
// "Direction": "Inward" (0) or "Outward" (1), for circular wipes.
extern const SVMacTransitionChoiceField directionInwardOutward;
// "Direction": "Out" (0) or "In" (1), for zooms.
extern const SVMacTransitionChoiceField directionOutIn;
// "Style": one item per given (already localized) name, worth its index; undone as "Transition Options".
extern const SVMacTransitionChoiceField optionStyle;
} // namespace svtransitionchoices

// A pop-up of a whole-number setting among fixed values, as its field gives it.
class SVMacTransitionChoiceInspectorView : public SVMacTransitionInspectorView {
public:
    // The field's row over the values of the property controller; `titles` (localized) are the items of a
    // field that has none of its own.
    SVMacTransitionChoiceInspectorView(const SVMacTransitionChoiceField &field,
                                       std::shared_ptr<SVPropertyController<qint64>> propertyController,
                                       SVTransitionType type, const QStringList &titles = {},
                                       QWidget *parent = nullptr);

    HVMultiValueIntInspectorView *control() const { return m_control; }
    void refresh() override;

private:
    HVMultiValueIntInspectorView *m_control = nullptr;
};

// One check box over the option (0 off, any other number on), titled by the caller; undone as
// "Transition Options".
class SVMacTransitionOptionCheckboxInspectorView : public SVMacTransitionInspectorView {
public:
    SVMacTransitionOptionCheckboxInspectorView(std::shared_ptr<SVPropertyController<qint64>> propertyController,
                                               SVTransitionType type, const QString &label, const QString &checkboxName,
                                               QWidget *parent = nullptr);

    HVMultiValueBoolInspectorView *control() const { return m_control; }
    void refresh() override;

private:
    HVMultiValueBoolInspectorView *m_control = nullptr;
};

// Where a fade's colour comes from: "Stage Color" (0), "Black" (1), "White" (2) or "Custom" (1000), and
// while every selected transition uses its own colour, the colour picker below. Undone as "Transition
// Color". Only a finished colour edit stores defaults: the common option, then the common colour, each
// on its own.
class SVMacTransitionColorInspectorView : public SVMacTransitionInspectorView {
public:
    static constexpr qint64 customOption = 1000;
    static constexpr double disabledOpacity = 0.33;

    SVMacTransitionColorInspectorView(
        std::shared_ptr<SVPropertyController<qint64>> optionPropertyController,
        std::shared_ptr<SVPropertyController<std::shared_ptr<SVColor>>> colorPropertyController, SVTransitionType type,
        const QString &label, QWidget *parent = nullptr);
    ~SVMacTransitionColorInspectorView() override;

    HVMultiValueIntInspectorView *control() const { return m_control; }
    // The picker; none outside the custom mode.
    SVMultiValueColorPicker *picker() const { return m_picker; }
    void refresh() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    bool isCustom() const;
    void applyPickerOpacity();

    std::shared_ptr<SVPropertyController<qint64>> m_option;
    std::shared_ptr<SVPropertyController<std::shared_ptr<SVColor>>> m_color;
    HVMultiValueIntInspectorView *m_control = nullptr;
    SVMultiValueColorPicker *m_picker = nullptr;
};
