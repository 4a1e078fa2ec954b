#pragma once

#include "pane/SVPaneContext.h"

#include <QPointer>
#include <functional>

class QWidget;

// The debug overlays of a document window, over its stage pane: the data model editor and the undo log.
// Each is shown, or removed when it shows already; the undo log follows the log as it changes.
class SVDebugOverlays {
public:
    // `host` answers the view the overlays cover, none while there is none.
    SVDebugOverlays(SVPaneContext context, std::function<QWidget *()> host);

    void showHideDataModelEditor();
    void hideDataModelEditor();
    void showHideUndoLogView();
    void hideUndoLogView();
    // Removes both (the window's document closes).
    void hide();
    QWidget *dataModelEditorView() const { return m_dataModelEditorView.data(); }
    QWidget *undoLogView() const { return m_undoLogView.data(); }

private:
    SVPaneContext m_context;
    std::function<QWidget *()> m_host;
    QPointer<QWidget> m_dataModelEditorView;
    QPointer<QWidget> m_undoLogView;
};
