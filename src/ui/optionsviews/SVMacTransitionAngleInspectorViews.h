#pragma once

#include "SVMacTransitionInspectorViews.h"

#include <QString>
#include <memory>
#include <optional>

class HVMultiValueCircularSlider;
class HVMultiValueTextField;
class QLabel;
class SVMacConstrainedAngleView;
class SVTransitionObjectsController;

// The angle rows of the transition section: a label line ("Angle" and a degrees field, or "Direction" and
// the angle as whole degrees) laid over a line with the row's control in the middle, within the row's
// height, the label line moved down by `offset` points (up when negative).
class SVMacTransitionAngleRowView : public SVMacTransitionInspectorView {
public:
    int rowHeight() const { return m_height; }
    int labelOffset() const { return m_offset; }
    QWidget *labelLine() const { return m_labelLine; }
    QWidget *controlView() const { return m_control; }

protected:
    SVMacTransitionAngleRowView(SVTransitionType type, const QString &name, const QString &undoName, int height,
                                int offset, QWidget *parent);
    // The two lines, once made.
    void setLines(QWidget *labelLine, QWidget *control);
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    int m_height;
    int m_offset;
    QWidget *m_labelLine = nullptr;
    QWidget *m_control = nullptr;
};

// "Angle": a degrees field (no range of its own) and a dial from 0 to 360 over the same values, undone as
// "Transition Angle"; the default angle is per type.
class SVMacTransitionContinuousAngleInspectorView : public SVMacTransitionAngleRowView {
public:
    SVMacTransitionContinuousAngleInspectorView(std::shared_ptr<SVPropertyController<double>> propertyController,
                                                SVTransitionType type, int height = 28, int offset = -7,
                                                QWidget *parent = nullptr);

    HVMultiValueTextField *field() const { return m_field; }
    HVMultiValueCircularSlider *dial() const { return m_dial; }
    void refresh() override;

protected:
    // The page-curl row: the same row over the page-curl angle, one default for every page curl.
    SVMacTransitionContinuousAngleInspectorView(std::shared_ptr<SVPropertyController<double>> propertyController,
                                                SVTransitionType type, int height, int offset, const QString &name,
                                                std::function<void(double, SVTransitionType)> storeDefault,
                                                QWidget *parent);

private:
    HVMultiValueTextField *m_field = nullptr;
    HVMultiValueCircularSlider *m_dial = nullptr;
};

class SVMacTransitionPageCurlAngleInspectorView : public SVMacTransitionContinuousAngleInspectorView {
public:
    SVMacTransitionPageCurlAngleInspectorView(std::shared_ptr<SVPropertyController<double>> propertyController,
                                              SVTransitionType type, int height = 28, int offset = -7,
                                              QWidget *parent = nullptr);
};

// "Direction": one of 0, 90, 180 and 270 degrees on the four-direction dial, undone as "Transition
// Direction". It reads and writes the angle through the transition selection itself: several angles show
// as one of them (no mixed state), none as 0. The angle text shows its whole degrees cut toward zero; an
// angle that is no finite number, or too large for a whole number, shows no number and no direction.
class SVMacTransitionDiscreteAngleInspectorView : public SVMacTransitionAngleRowView {
public:
    SVMacTransitionDiscreteAngleInspectorView(
        std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, int height = 28,
        int offset = -8, std::weak_ptr<SVTransitionObjectsController> transitionObjectsController = {},
        QWidget *parent = nullptr);

    // The whole degrees of an angle with the degree sign; empty for one without a whole number.
    static QString angleText(double angle);

    SVMacConstrainedAngleView *dial() const { return m_dial; }
    QLabel *angleLabel() const { return m_angle; }
    void refresh() override;

private:
    double angle() const;
    std::shared_ptr<SVTransitionObjectsController> selection() const;

    std::weak_ptr<SVTransitionObjectsController> m_selection;
    SVMacConstrainedAngleView *m_dial = nullptr;
    QLabel *m_angle = nullptr;
};
