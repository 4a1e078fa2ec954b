#pragma once

#include "SVPointRangeInspector.h"

#include <functional>
#include <memory>

class HVSelectionController;

// The drawn stretch of the selected map layers' routes: their in and out points, fractions of the route
// shown in percent, by a value typed into one of two fields, by the two knobs of a range slider over the
// whole route, or by one of two jog wheels. The fields and wheels show the first value of the selection (0
// and 1 with nothing selected) and write what the user sets to every selected layer; in and out are not
// swapped against each other. A value outside the route is held to it (the bounds of the model's traits of
// the in and out point), and one that is no finite number changes nothing. Each edit is one undo step,
// named "Range.start" or "Range.end" after a field or wheel and "Range.start/end" after the slider. The
// owner calls refresh() when the selection or its values may have changed.
class SVMacRouteRangeInspector : public SVPointRangeInspector {
public:
    static constexpr int fieldWidth = 48;
    static constexpr double jogwheelSpeed = 0.0001;

    using Selection = std::function<std::shared_ptr<HVSelectionController>()>;

    explicit SVMacRouteRangeInspector(Selection selection, QWidget *parent = nullptr);

    bool isSingleSelection() const;
    // The first of the selection's points; 0 and 1 with nothing selected.
    double inPoint() const;
    double outPoint() const;
    // Holds the value to the route and writes it to every selected layer; a value that is no finite number
    // is refused.
    void setInPoint(double value);
    void setOutPoint(double value);

    void refresh();

private:
    double shown(const QString &key, double empty) const;
    void write(const QString &key, double value);

    Selection m_selection;
};
