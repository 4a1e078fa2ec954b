/*
 * Shows and removes two debug panels that cover a host widget. A toggle asks the host callback
 * afresh, then either deletes the existing overlay or has makeOverlay() build one as a child of
 * the host. The members are QPointers, so they turn null whenever an overlay is destroyed, be it
 * here or together with its host.
 */
#include "SVDebugOverlays.h"

#include "SVMacUndoLogView.h"

#include "SVAuthoringDocument.h"
#include "SVUndoManager.h"
#include "datamodeleditor/SVMacDocumentEditView.h"

#include "platform/foundation/Localization.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

// Keeps an overlay covering its host as the host is resized.
class OverlayFollower final : public QObject {
public:
    // Parented to the overlay, so it dies with it, and Qt then drops the event filter from the
    // host.
    OverlayFollower(QWidget *overlay, QWidget *host) : QObject(overlay), m_overlay(overlay)
    {
        host->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched->isWidgetType())
            m_overlay->setGeometry(static_cast<QWidget *>(watched)->rect());
        // False lets the host go on to handle its own resize.
        return false;
    }

private:
    QWidget *m_overlay;
};

QWidget *makeOverlay(QWidget *host, QWidget *content, const QString &name)
{
    auto *overlay = new QWidget(host);
    overlay->setObjectName(name);
    overlay->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(overlay);
    layout->addWidget(content);
    overlay->setGeometry(host->rect());
    new OverlayFollower(overlay, host);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    overlay->show();
    overlay->raise();
    return overlay;
}

} // namespace

SVDebugOverlays::SVDebugOverlays(SVPaneContext context, std::function<QWidget *()> host)
    : m_context(std::move(context)), m_host(std::move(host))
{
}

void SVDebugOverlays::showHideDataModelEditor()
{
    QWidget *host = m_host ? m_host() : nullptr;
    if (!host)
        return;
    // Tested before the document is looked up, so an open editor can be closed even when the
    // document is gone.
    if (m_dataModelEditorView) {
        hideDataModelEditor();
        return;
    }
    const auto document = m_context.lockedDocument();
    if (!document)
        return;
    m_dataModelEditorView =
        makeOverlay(host, new SVMacDocumentEditView(document), QStringLiteral("SVMacDocumentEditView"));
    // The stages are GL windows: what covers them is a native window stacked above them.
    m_dataModelEditorView->setAttribute(Qt::WA_NativeWindow);
    // Raised again because makeOverlay() did so before the native window attribute was set.
    m_dataModelEditorView->raise();
}

void SVDebugOverlays::hideDataModelEditor()
{
    // Deleting clears the QPointer, which is what makes the next toggle build a new overlay. With
    // nothing shown this deletes null, which does nothing, so hide() can call it unconditionally.
    delete m_dataModelEditorView.data();
}

void SVDebugOverlays::showHideUndoLogView()
{
    QWidget *host = m_host ? m_host() : nullptr;
    const auto document = m_context.lockedDocument();
    auto *undo = document ? document->authoringUndoManager() : nullptr;
    if (!host || !undo)
        return;
    if (m_undoLogView) {
        hideUndoLogView();
        return;
    }
    auto *content = new SVMacUndoLogView(*undo);
    m_undoLogView = makeOverlay(host, content, QStringLiteral("SVMacUndoLogView"));
}

void SVDebugOverlays::hideUndoLogView()
{
    delete m_undoLogView.data();
}

void SVDebugOverlays::hide()
{
    hideDataModelEditor();
    hideUndoLogView();
}
