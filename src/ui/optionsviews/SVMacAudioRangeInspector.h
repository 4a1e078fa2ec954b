#pragma once

#include "SVPointRangeInspector.h"

#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <vector>

class HVSelectionController;
class SVNumericTextField;

// Trims the selected sound-bearing objects (audio items, movie layers): their in and out points, in seconds
// of media time, by a time code typed into one of two fields, by the two knobs of a range slider over the
// media's duration, or by one of two jog wheels. All of them edit the same two values of every selected
// object, through the selection controller, whose objects' setters keep the points in order and within
// the duration; each edit is one undo step, named "In Point" or "Out Point" after a field or jog wheel and
// "In/Out Point" after the slider.
//
// The slider spans 0 to the longest duration of the selection (so that objects of different lengths can
// all be trimmed), or 0 to 1 second when no duration is a number above 0. What the controls show is held to
// that span, so an out point the model cannot bound (an unknown duration) never reaches them huge. A field
// whose objects differ shows the mixed state. Text that is no time changes nothing. The inspector follows
// the selection and its objects' values.
class SVMacAudioRangeInspector : public SVPointRangeInspector {
public:
    static constexpr int fieldWidth = 50;
    static constexpr double jogwheelSpeed = 0.01;

    explicit SVMacAudioRangeInspector(std::shared_ptr<HVSelectionController> selectionController,
                                      QWidget *parent = nullptr);

    bool isSingleSelection() const;
    // The end of the slider's span.
    double duration() const;
    // The first of the selection's points, held to 0 … duration(); 0 and 1 with nothing selected.
    double inPoint() const;
    double outPoint() const;
    bool isInPointMixed() const;
    bool isOutPointMixed() const;

    void refresh();

private:
    std::vector<double> values(const QString &key) const;
    double shown(const QString &key, double empty) const;
    void write(const QString &key, double value);
    void showMixed(SVNumericTextField *field, bool mixed);

    std::weak_ptr<HVSelectionController> m_controller;
    std::vector<platform::KVO> m_observations;
    platform::NotificationCenter::Token m_selectionObserver;
};
