#pragma once

#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacStageGesture.h"

#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>

namespace stagefixtures {

using playbackfixtures::WindowShow;

// A photo covering the stage below a quarter-size photo at x 500, on the start stage of a 1088 x 668 view.
struct DragStage {
    WindowShow show{1};
    std::shared_ptr<SVMacAuthoringStageViewController> stage =
        show.document->windowController()->leftStageViewController();
    std::shared_ptr<SVVisualObject> bottom = show.controller().slideObjects()[0]->visualObjects().front();
    std::shared_ptr<SVVisualObject> top;
    int moves = 0;
    platform::NotificationCenter::Token moved = platform::NotificationCenter::defaultCenter().addObserver(
        SVMacStageLayerGestures::didMoveLayerNotification, nullptr, [this](const auto &) { ++moves; });

    DragStage()
    {
        show.controller().setPlayhead(0, false, false);
        auto photo = authoringfixtures::photo(*show.document, QStringLiteral("top.jpg"));
        photo->setImageValues(SVImageObject::ImageValues{QSizeF(1920, 1080), 0});
        top = photo;
        show.controller().insert(top, show.controller().slideObjects()[0], 1);
        transform()->setZoom(0.25);
        transform()->setX(500);
        stage->view()->resize(1088, 668);
        undo()->removeAllActions();
        testsupport::drainMainQueue();
    }
    std::shared_ptr<SVTransform> transform() const { return top->objectInTransformsAtIndex(0); }
    platform::UndoManager *undo() const { return show.document->undoManager(); }

    ~DragStage()
    {
        // Modifiers seen by the application's key watcher must not reach the next test.
        HVModifierKeys::shared().setModifierFlags(Qt::NoModifier);
    }
    std::shared_ptr<SVMacAuthoringStageContainerViewController> container() const
    {
        return stage->containerViewController();
    }
    // A press and release on the top layer without moving: it becomes the target and nothing changes.
    void selectTop() const
    {
        drag({QPointF(transform()->x(), transform()->y())});
        undo()->removeAllActions();
    }
    // A trackpad event at a stage point, as the window system sends it to the stage window.
    void sendNative(Qt::NativeGestureType type, double value = 0, const SVMacAuthoringStageViewController *to = nullptr,
                    bool drain = true) const
    {
        const SVMacAuthoringStageViewController &receiver = to ? *to : *stage;
        const QPointF position = receiver.viewPoint(QPointF(500, 0));
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, position, position, position,
                                  value, QPointF());
        QCoreApplication::sendEvent(receiver.stageView().get(), &event);
        if (drain)
            testsupport::drainMainQueue();
    }
    void send(QEvent::Type type, const QPointF &position, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, position, button, held, modifiers);
        QCoreApplication::sendEvent(stage->stageView().get(), &event);
    }
    // Press, moves and release in stage points, as the window system delivers them to the stage window.
    void drag(const std::vector<QPointF> &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        send(QEvent::MouseButtonPress, stage->viewPoint(path.front()), modifiers);
        // Each event in an event-loop turn of its own, as they come from the window system.
        testsupport::drainMainQueue();
        for (size_t index = 1; index < path.size(); ++index) {
            send(QEvent::MouseMove, stage->viewPoint(path[index]), modifiers);
            testsupport::drainMainQueue();
        }
        send(QEvent::MouseButtonRelease, stage->viewPoint(path.back()), modifiers);
        testsupport::drainMainQueue();
    }
};

} // namespace stagefixtures
