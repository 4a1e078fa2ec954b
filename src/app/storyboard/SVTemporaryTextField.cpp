/*
 * Runs one in-place text edit from placement to removal. install builds the field, gives it its
 * handlers before showing it, and queues the selection of its text. Return, a lasting loss of
 * focus, Escape and the hide notification all lead to endEditing, where m_ended lets just the
 * first of them through. Blocks queued on the main queue hold a QPointer, because the field may be
 * deleted before they run.
 */
#include "SVTemporaryTextField.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFocusEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>

SVTemporaryTextField::SVTemporaryTextField(QGraphicsItem *holder, QGraphicsView *view, const QString &text)
    : QLineEdit(text, view ? view->viewport() : nullptr), m_holder(holder), m_view(view), m_initialText(text)
{
    // textEdited is emitted for the user's edits but not for setText, so the text put back by
    // cancelEditing is not reported as a change.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_ended && textDidChangeHandler)
            textDidChangeHandler(*this);
    });
    connect(this, &QLineEdit::returnPressed, this, &SVTemporaryTextField::endEditing);
    const QPointer<SVTemporaryTextField> self = this;
    m_hideObserver = platform::NotificationCenter::defaultCenter().addObserver(
        hideNotification, nullptr, [self](const platform::Notification &) {
            // The focus is tested when the queued block runs, not when the notification is posted.
            platform::DispatchQueue::main().async([self] {
                if (self && self->hasFocus())
                    self->endEditing();
            });
        });
}

SVTemporaryTextField *SVTemporaryTextField::install(QGraphicsItem *holder, const QRectF &frame, const QString &text,
                                                    Qt::Alignment alignment, Handler textDidChangeHandler,
                                                    Handler didEndEditingHandler)
{
    QGraphicsScene *scene = holder ? holder->scene() : nullptr;
    QGraphicsView *view = scene && !scene->views().isEmpty() ? scene->views().front() : nullptr;
    auto *field = new SVTemporaryTextField(holder, view, text);
    field->textDidChangeHandler = std::move(textDidChangeHandler);
    field->didEndEditingHandler = std::move(didEndEditingHandler);
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setFrame(frame);
    field->show();
    if (view) {
        field->raise();
        field->setFocus(Qt::OtherFocusReason);
    }
    // Typing replaces the whole text once the field has settled.
    const QPointer<SVTemporaryTextField> self = field;
    platform::DispatchQueue::main().async([self] {
        if (self && !self->hasEnded() && self->hasFocus())
            self->selectAll();
    });
    return field;
}

void SVTemporaryTextField::setFrame(const QRectF &frame)
{
    m_frame = frame;
    if (!m_view || !m_holder || m_ended)
        return;
    // The view maps a scene rectangle to a polygon; its bounding rectangle gives the widget an
    // upright geometry even if the view or the item is rotated.
    const QRectF inScene = m_holder->mapRectToScene(frame);
    setGeometry(m_view->mapFromScene(inScene).boundingRect());
}

void SVTemporaryTextField::endEditing()
{
    if (m_ended)
        return;
    // Set before hide(), because hiding a focused field sends it a focus-out event that calls
    // endEditing again.
    m_ended = true;
    m_hideObserver.reset();
    // Out of the viewport before the handler reads the result.
    hide();
    setParent(nullptr);
    if (didEndEditingHandler)
        didEndEditingHandler(*this);
    // Deletion waits for the event loop, since this can run inside the field's own key or focus
    // event.
    deleteLater();
}

void SVTemporaryTextField::cancelEditing()
{
    if (m_ended)
        return;
    setText(m_initialText);
    endEditing();
}

void SVTemporaryTextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cancelEditing();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SVTemporaryTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or a window switch takes the focus only for a moment; anything else ends the edit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        endEditing();
}
