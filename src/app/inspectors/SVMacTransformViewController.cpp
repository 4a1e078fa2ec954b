#include "SVMacTransformViewController.h"

#include "SVMacTransformView.h"

#include "document/SVDocument.h"
#include "model/SVTransform.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QWidget>
#include <cmath>
#include <exception>

namespace {

// Equal, or both no number: a value the form showed as empty and nobody typed into is no change.
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameValues(const SVTransform::Values &a, const SVTransform::Values &b)
{
    return same(a.x, b.x) && same(a.y, b.y) && same(a.zoom, b.zoom) && same(a.rotation, b.rotation);
}

} // namespace

SVMacTransformViewController::SVMacTransformViewController(const std::shared_ptr<SVTransform> &transform)
    : m_transform(transform)
{
    if (!transform)
        return;
    // The copy belongs to no document, so typing into it registers no undo steps.
    try {
        m_tmpTransform = transform->deepCopyAs<SVTransform>();
    } catch (const std::exception &) {
        m_tmpTransform.reset();
    }
    if (!m_tmpTransform)
        m_tmpTransform = SVTransform::withTransform(*transform);
    // Reading the copy back replaces stored values that are no finite number (an endless zoom becomes 1);
    // the form must start from the values as stored, so that OK without an edit writes none of them.
    m_tmpTransform->setValues(transform->values());
}

QWidget *SVMacTransformViewController::loadView()
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto self = [weak] { return std::static_pointer_cast<SVMacTransformViewController>(weak.lock()); };
    return new SVMacTransformView(
        m_tmpTransform,
        [self] {
            if (const auto controller = self())
                controller->cancel();
        },
        [self] {
            if (const auto controller = self())
                controller->ok();
        });
}

SVMacTransformView *SVMacTransformViewController::transformView()
{
    return static_cast<SVMacTransformView *>(view());
}

void SVMacTransformViewController::ok()
{
    if (SVMacTransformView *form = transformView()) {
        if (QWidget *focused = form->window() ? form->window()->focusWidget() : nullptr)
            focused->clearFocus();
        form->commitEditing();
    }
    const std::shared_ptr<SVTransform> transform = m_transform.lock();
    if (transform && m_tmpTransform) {
        const std::shared_ptr<SVDocument> document = transform->document();
        const SVTransform::Values before = transform->values();
        const SVTransform::Values typed = m_tmpTransform->values();
        platform::UndoGroupGuard step(document ? document->undoManager() : nullptr);
        // Only the values that differ are written, so that a stored value the form could not show (no
        // number) goes back untouched.
        if (!same(typed.x, before.x))
            transform->setX(typed.x);
        if (!same(typed.y, before.y))
            transform->setY(typed.y);
        if (!same(typed.zoom, before.zoom))
            transform->setZoom(typed.zoom);
        if (!same(typed.rotation, before.rotation))
            transform->setRotation(typed.rotation);
        // A step that changed nothing (a locked layer, nothing typed) must not rename the step before it.
        if (!sameValues(transform->values(), before))
            step.setActionName(
                platform::localized(QStringLiteral("Edit Geometry"), QStringLiteral("SVMacGesture+ContextMenu")));
    }
    dismiss();
}

void SVMacTransformViewController::cancel()
{
    dismiss();
}
