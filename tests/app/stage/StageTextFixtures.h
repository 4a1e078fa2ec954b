#pragma once

#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacAuthoringTextView.h"

#include "SVAuthoringSlideshowController.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "layers/SVTextObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/UndoManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace stagetextfixtures {

using playbackfixtures::WindowShow;

// A text layer "Hello" at stage point (400, 100) over a photo covering the stage, on the start stage of a
// 1088 x 668 view.
struct TextStage {
    WindowShow show{1};
    std::shared_ptr<SVMacAuthoringStageViewController> stage =
        show.document->windowController()->leftStageViewController();
    std::shared_ptr<SVVisualObject> photo = show.controller().slideObjects()[0]->visualObjects().front();
    std::shared_ptr<SVTextObject> text = SVModelObject::make<SVTextObject>(nullptr, nullptr);

    TextStage()
    {
        show.controller().setPlayhead(0, false, false);
        text->setText(SVAttributedString(QStringLiteral("Hello")));
        show.controller().insert(text, show.controller().slideObjects()[0], 1);
        // Drawn now: the layer's size is its picture's.
        text->bitmapImage();
        transform()->setX(400);
        transform()->setY(100);
        stage->view()->resize(1088, 668);
        testsupport::drainMainQueue();
        undo()->removeAllActions();
        show.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    }
    ~TextStage()
    {
        stage->endEditing();
        // Work the edit left queued (the storyboard's refresh among it) runs while the window is still there.
        testsupport::drainMainQueue();
    }
    std::shared_ptr<SVTransform> transform() const { return text->objectInTransformsAtIndex(0); }
    platform::UndoManager *undo() const { return show.document->undoManager(); }
    QString string() const { return text->string().value_or(QString()); }
    SVMacAuthoringTextView *editor() const { return stage->editingTextView(); }

    void send(QEvent::Type type, const QPointF &position) const
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, position, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(stage->stageView().get(), &event);
        testsupport::drainMainQueue();
    }
    // Press, release, second press (a double-click event) and release, as the window system sends them.
    void doubleClick(const QPointF &stagePoint) const
    {
        const QPointF at = stage->viewPoint(stagePoint);
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
        send(QEvent::MouseButtonDblClick, at);
        send(QEvent::MouseButtonRelease, at);
    }
    void beginEditing() const { doubleClick({400, 100}); }
    // Replaces the selection (all of the text at the start) by typing.
    void type(const QString &characters) const
    {
        for (const QChar character : characters)
            key(Qt::Key(character.toUpper().unicode()), Qt::NoModifier, QString(character));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString()) const
    {
        // The key may end the edit and take the editor away.
        const QPointer<SVMacAuthoringTextView> target = editor();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        if (target)
            QCoreApplication::sendEvent(target, &release);
    }
    bool rendererHidden() const
    {
        for (const auto &entry : stage->layerRenderers())
            if (entry.layer.lock() == text && entry.mixin())
                return entry.mixin()->isHidden();
        return false;
    }
    std::shared_ptr<SVLayerRendererProtocol> renderer() const
    {
        for (const auto &entry : stage->layerRenderers())
            if (entry.layer.lock() == text)
                return entry.renderer;
        return nullptr;
    }
};

} // namespace stagetextfixtures
