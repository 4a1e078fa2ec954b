#include "platform/widgets/HVSlider.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A slider in the middle of a panel taller than its view, as the options sidebar holds them.
struct SliderInPanel {
    double value = 0.5;
    QScrollArea area;
    HVSlider *slider = nullptr;
    QLineEdit *field = nullptr;

    SliderInPanel()
    {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        // A field above the slider has the focus, as some control of the panel has.
        field = new QLineEdit;
        layout->addWidget(field);
        layout->addSpacing(100);
        slider = new HVSlider(platform::Binding<double>([this] { return value; }, [this](double v) { value = v; }), 0.0,
                              1.0);
        layout->addWidget(slider);
        layout->addSpacing(600);
        area.setWidget(column);
        area.resize(200, 200);
        area.show();
        area.activateWindow();
        field->setFocus();
        QApplication::processEvents();
    }
    // One notch of the wheel down over the slider; answers whether the slider kept it. (The window system
    // hands a wheel event the slider leaves to the widgets around it, the scroll area at last.)
    bool turnWheel()
    {
        const QPointF inside = QRectF(slider->rect()).center();
        QWheelEvent wheel(inside, slider->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        return wheel.isAccepted();
    }
};

TEST(HVSlider, LeavesTheWheelToThePanelUntilItHasTheFocus)
{
    SliderInPanel panel;
    EXPECT_FALSE(panel.turnWheel()) << "the slider keeps the wheel from the panel";
    EXPECT_EQ(panel.value, 0.5) << "the wheel moved a slider the user scrolled past";
    EXPECT_FALSE(panel.slider->hasFocus()) << "the wheel gave the slider the focus";

    panel.slider->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(panel.slider->hasFocus());
    EXPECT_TRUE(panel.turnWheel());
    EXPECT_LT(panel.value, 0.5) << "a slider with the focus does not take the wheel";
}

// Outside a scrolling view (the bar under the storyboard) there is nothing for the wheel to scroll: the
// slider takes it as it is.
TEST(HVSlider, TakesTheWheelWhereNothingScrolls)
{
    double value = 0.5;
    QWidget bar;
    auto *field = new QLineEdit(&bar);
    auto *slider = new HVSlider(platform::Binding<double>([&] { return value; }, [&](double v) { value = v; }), 0.0,
                                1.0, {}, {}, {}, &bar);
    slider->move(0, 40);
    bar.show();
    field->setFocus();
    QApplication::processEvents();
    const QPointF inside = QRectF(slider->rect()).center();
    QWheelEvent wheel(inside, slider->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_LT(value, 0.5);
}

} // namespace
