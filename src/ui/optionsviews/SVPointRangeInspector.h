#pragma once

#include "SVOptionsContext.h"

#include "controls/SVNumberFormatter.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class HVRangeSlider;
class SVJogWheelStrip;
class SVNumericTextField;

// An inspector of an in and an out point, whose controls stand in a column: a row of two fields with their
// captions, a range slider from 0 to the span's end, and a row of two jog wheels. The fields write through
// one undo step each, the slider and each wheel through one step from press to release; each control's
// step carries the name given for it. The inspector that derives from it says, by key path, how a point is
// shown and written.
class SVPointRangeInspector : public QWidget {
public:
    static constexpr int jogwheelWidth = 80;
    static constexpr int jogwheelHeight = 10;
    static constexpr double knobSize = 12;
    static constexpr double trackWidth = 3;

    struct Setup {
        QString inKey;
        QString outKey;
        QString inCaption;
        QString outCaption;
        // Whether the out caption follows its field at the row's end, rather than standing before it.
        bool outCaptionLast = false;
        // The names of the steps of the in controls, the out controls and the slider.
        QString inUndoName;
        QString outUndoName;
        QString sliderUndoName;
        QString tooltip;
        QString jogwheelTooltip;
        SVNumberFormatter formatter;
        int fieldWidth = 0;
        // When set, a field is at least as wide as this value formatted.
        std::optional<double> widestFieldValue;
        double spanEnd = 1.0;
        double jogwheelSpeed = 0.01;
        // The point the slider and the wheels show, by key path.
        std::function<double(const QString &)> value;
        // What a field shows, by key path; the point shown when unset.
        std::function<double(const QString &)> fieldValue;
        // Writes a point to the selection, by key path.
        std::function<void(const QString &, double)> write;
        // Whether the slider shows one selected object's points.
        std::function<bool()> isSingleSelection;
        // Run once a slider or wheel gesture has ended.
        std::function<void()> afterGesture;
    };

    SVNumericTextField *inField() const { return m_inField; }
    SVNumericTextField *outField() const { return m_outField; }
    HVRangeSlider *rangeSlider() const { return m_slider; }
    SVJogWheelStrip *inJogwheel() const { return m_inJogwheel; }
    SVJogWheelStrip *outJogwheel() const { return m_outJogwheel; }

protected:
    explicit SVPointRangeInspector(QWidget *parent) : QWidget(parent) {}
    // Makes the controls; once, in the deriving inspector's constructor.
    void buildControls(Setup setup);

private:
    SVNumericTextField *makeField(QWidget *row, const QString &key, Qt::Alignment alignment, const QString &undoName);
    SVJogWheelStrip *makeJogwheel(QWidget *row, const QString &key, const QString &undoName);

    Setup m_setup;
    SVNumericTextField *m_inField = nullptr;
    SVNumericTextField *m_outField = nullptr;
    HVRangeSlider *m_slider = nullptr;
    SVJogWheelStrip *m_inJogwheel = nullptr;
    SVJogWheelStrip *m_outJogwheel = nullptr;
    SVOptionsEditGesture m_sliderGesture;
    SVOptionsEditGesture m_jogwheelGesture;
};
