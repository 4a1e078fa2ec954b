#pragma once

#include "AudioMarkerAssistantFixture.h"

#include "markerassistant/SVMacEditableAudiomarkerView.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace markerviewfixtures {

using namespace markerfixtures;
using Control = SVMacAudiomarkerView::Control;

// Sends one mouse event of the left button at `pos`, with the keys given.
inline void mouse(QWidget &widget, QEvent::Type type, QPointF pos, Qt::KeyboardModifiers keys = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, buttons, keys);
    QApplication::sendEvent(&widget, &event);
}

// The point of the widget under a pointer `dx` to the right of `start` on the screen. A hand moves the
// pointer over the screen: a view that follows its marker, or that the strip scrolls, finds it elsewhere
// in its own coordinates as it moves.
inline QPointF pointerAt(const QWidget &widget, QPointF start, double dx)
{
    return widget.mapFromGlobal(start + QPointF(dx, 0.0));
}

// Presses at `from`, moves the pointer through each x offset on the screen in turn and releases; keys are
// those of each move.
inline void drag(QWidget &widget, QPointF from, const std::vector<double> &dxs, Qt::KeyboardModifiers keys = {},
                 std::optional<Qt::KeyboardModifiers> laterKeys = std::nullopt)
{
    const QPointF start = widget.mapToGlobal(from);
    const auto at = [&](double dx) { return pointerAt(widget, start, dx); };
    mouse(widget, QEvent::MouseButtonPress, from, keys);
    bool first = true;
    double last = 0.0;
    for (const double dx : dxs) {
        mouse(widget, QEvent::MouseMove, at(dx), first || !laterKeys ? keys : *laterKeys);
        first = false;
        last = dx;
    }
    mouse(widget, QEvent::MouseButtonRelease, at(last), laterKeys.value_or(keys));
}

// An opened assistant on the show's song with one editable view per marker, 200 points tall, on a host.
struct MarkerBench {
    AssistantShow show;
    std::shared_ptr<Assistant> assistant;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::vector<SVMacEditableAudiomarkerView *> views;

    explicit MarkerBench(const std::vector<Marker> &markers, int slides = 6)
        : show(slides, 0, slides - 1, markers), assistant(show.open())
    {
        EXPECT_TRUE(assistant);
        testsupport::drainMainQueue();
        host->resize(2000, 200);
        for (const auto &value : assistant->markers().values()) {
            auto *view = new SVMacEditableAudiomarkerView(assistant, value, host.get());
            view->setFixedHeight(200);
            views.push_back(view);
        }
        host->show();
        testsupport::drainMainQueue();
        show.undo().removeAllActions();
    }
    ~MarkerBench()
    {
        host.reset();
        if (assistant)
            assistant->cancel();
        testsupport::drainMainQueue();
    }
    ValuePtr value(size_t i) const { return assistant->markers().values()[i]; }
};

} // namespace markerviewfixtures
