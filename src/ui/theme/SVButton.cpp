/*
 * Runs a stored closure for a click and makes a missing one visible. When nothing is connected to
 * the clicked signal, awakeFromNib connects the default action and queues a check on the main
 * queue, which leaves the form the rest of the current turn to set a handler. Both that check and
 * a click without a handler end in the same red mark.
 */
#include "SVButton.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QEvent>
#include <QMetaMethod>
#include <QPointer>

SVButton::SVButton(const QString &title, QWidget *parent) : QPushButton(title, parent)
{
}

SVButton::~SVButton() = default;

void SVButton::setClickHandler(std::function<void()> handler)
{
    if (m_clickHandler && handler)
        platform::logGeneral().warning(QStringLiteral("SVButton.clickHandler WARNING clickHandler was already set"));
    m_clickHandler = std::move(handler);
}

void SVButton::awakeFromNib()
{
    // The flag also makes a second call harmless: the signal is connected once.
    if (m_usesDefaultAction || isSignalConnected(QMetaMethod::fromSignal(&QPushButton::clicked)))
        return;
    m_usesDefaultAction = true;
    connect(this, &QPushButton::clicked, this, [this] { defaultAction(); });
    // The button may be deleted before the queued block runs; the guarded pointer is null then.
    QPointer<SVButton> self = this;
    platform::DispatchQueue::main().async([self] {
        if (self)
            self->addVisualDebugWarning();
    });
}

void SVButton::defaultAction()
{
    if (m_clickHandler) {
        // The handler runs from a copy, since it may replace or clear the stored one while it is
        // still executing.
        const auto handler = m_clickHandler;
        handler();
        return;
    }
    const QString name = text().isEmpty() ? QStringLiteral("WARNING ") + objectName() + QStringLiteral(" (SVButton)")
                                          : QStringLiteral("WARNING button \"") + text() + u'"';
    platform::logGeneral().warning(name + QStringLiteral(" doesn't have a clickHandler"));
    addVisualDebugWarning();
}

void SVButton::addVisualDebugWarning()
{
    // The border rule is appended to the style sheet, so without the flag each further click would
    // append it again.
    if (m_clickHandler || m_hasVisualDebugWarning)
        return;
    m_hasVisualDebugWarning = true;
    // Red at half opacity, 3 pt wide with rounded corners.
    setStyleSheet(styleSheet() +
                  QStringLiteral("\nSVButton { border: 3px solid rgba(255, 0, 0, 128); border-radius: 4px; }"));
}

void SVButton::removeAllHandlersInViewHierarchy(QWidget *view)
{
    if (!view)
        return;
    if (auto *button = dynamic_cast<SVButton *>(view))
        button->setClickHandler({});
    for (QObject *child : view->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            removeAllHandlersInViewHierarchy(widget);
    }
}

void SVButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // The look depends on whether the window is the active one, and on the enabled state.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        redraw();
}
