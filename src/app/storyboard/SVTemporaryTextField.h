#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QLineEdit>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

class QGraphicsItem;
class QGraphicsView;

// An in-place editor laid over a piece of text of the storyboard's scene for one edit. It is a line edit on
// the viewport of the view that shows its holder item, placed by a rectangle in the holder's coordinates.
// It reports each change of its text and, once, the end of editing: Return and the loss of focus end it
// with the typed text, Escape with the text it started from. When editing ends the field leaves the
// viewport, then calls the end handler with itself (its text is the result), and deletes itself later.
// Each edit gets a new field.
class SVTemporaryTextField : public QLineEdit {
public:
    using Handler = std::function<void(SVTemporaryTextField &field)>;

    // Posting it ends editing in every field still alive.
    static inline const QString hideNotification = QStringLiteral("SVTemporaryTextField.hide");

    // A new field over `frame` of the holder, holding `text`, focused, its whole text selected on the next
    // turn of the main loop. Without a view showing the holder the field stands alone and is not focused.
    static SVTemporaryTextField *install(QGraphicsItem *holder, const QRectF &frame, const QString &text,
                                         Qt::Alignment alignment, Handler textDidChangeHandler,
                                         Handler didEndEditingHandler);

    QGraphicsItem *holder() const { return m_holder; }
    // The rectangle in the holder's coordinates, as last placed.
    QRectF frame() const { return m_frame; }
    // Places the field over the rectangle of the holder as the view shows it now.
    void setFrame(const QRectF &frame);
    bool hasEnded() const { return m_ended; }
    // Ends editing with the text as it stands; nothing once ended.
    void endEditing();
    // Ends editing with the text the field started from.
    void cancelEditing();

    Handler textDidChangeHandler;
    Handler didEndEditingHandler;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    SVTemporaryTextField(QGraphicsItem *holder, QGraphicsView *view, const QString &text);

    QGraphicsItem *m_holder = nullptr;
    QPointer<QGraphicsView> m_view;
    QRectF m_frame;
    QString m_initialText;
    bool m_ended = false;
    platform::NotificationCenter::Token m_hideObserver;
};
