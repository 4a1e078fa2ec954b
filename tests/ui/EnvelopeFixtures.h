#pragma once

#include "authoring/AuthoringFixtures.h"

#include "optionsviews/SVMultiValueEnvelopeView.h"
#include "optionsviews/SVOptionsContext.h"

#include "controllers/SVImageObjectsController.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

namespace envelopetests {

using Points = std::vector<SVPoint::Values>;
using authoringfixtures::Show;

inline Points pointsOf(const SVEnvelope &envelope)
{
    Points values;
    for (const auto &point : envelope.points())
        values.push_back(point->values());
    return values;
}

inline SVEnvelope::PointList newPoints(const Points &values)
{
    SVEnvelope::PointList points;
    for (const auto &value : values)
        points.push_back(std::make_shared<SVPoint>(value));
    return points;
}

// A show of one slide with `layers` image layers, all selected, and a panel as an option section hosts its
// controls: the options context with the document's undo manager and "Opacity" as the undo name. Each layer's
// opacity curve is set to `curve` without undo; the undo history starts empty.
struct EnvelopePanel : Show {
    QWidget panel;
    int began = 0;
    int ended = 0;

    explicit EnvelopePanel(int layers = 1, const Points &curve = {{0, 0}, {0.2, 1}, {0.8, 1}, {1, 0}})
    {
        build({layers});
        undo().makeChangesWithoutUndoRegistration([&] {
            for (const auto &layer : selectedLayers())
                layer->opacityEnvelope()->setPoints(newPoints(curve));
        });
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->imageObjectsController = controller->imageObjectsController();
        context->slideObjectsController = controller->slideObjectsController();
        SVOptionsContext::install(&panel, context);
        SVOptionsContext::setUndoName(&panel, QStringLiteral("Opacity"));
        undo().removeAllActions();
    }

    std::vector<std::shared_ptr<SVVisualObject>> selectedLayers() const
    {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (qsizetype i = 0; i < slide(0)->countOfVisualObjects(); ++i)
            layers.push_back(slide(0)->objectInVisualObjectsAtIndex(i));
        return layers;
    }
    void selectAll()
    {
        std::vector<std::shared_ptr<SVVisualObject>> layers = selectedLayers();
        controller->select({}, layers, {}, false);
        undo().removeAllActions();
    }
    std::shared_ptr<SVEnvelope> envelope(int layer = 0) const
    {
        return slide(0)->objectInVisualObjectsAtIndex(layer)->opacityEnvelope();
    }

    // Puts the control into the panel at the size and shows it.
    template <class Control> Control *place(Control *control, QSize size)
    {
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(control);
        control->setFixedSize(size);
        panel.resize(size);
        panel.show();
        testsupport::drainMainQueue();
        return control;
    }

    std::function<void()> countBegan()
    {
        return [this] { ++began; };
    }
    std::function<void()> countEnded()
    {
        return [this] { ++ended; };
    }
};

inline void sendMouse(QWidget *widget, QEvent::Type type, QPointF position, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A press, moves through the path and a release at its end, all with the modifiers.
inline void drag(QWidget *widget, std::initializer_list<QPointF> path, Qt::KeyboardModifiers modifiers = {})
{
    auto at = path.begin();
    sendMouse(widget, QEvent::MouseButtonPress, *at, modifiers);
    for (++at; at != path.end(); ++at)
        sendMouse(widget, QEvent::MouseMove, *at, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, *(path.end() - 1), modifiers);
}

inline void click(QWidget *widget, QPointF at, Qt::KeyboardModifiers modifiers = {})
{
    drag(widget, {at}, modifiers);
}

} // namespace envelopetests
