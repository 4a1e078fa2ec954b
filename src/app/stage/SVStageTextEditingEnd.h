#pragma once

#include <memory>

class SVMacAuthoringStageViewController;
struct SVPaneContext;

// How text editing in a document window ends before a command.
struct SVStageTextEditingEnd {
    // The edit's last change joins the undo group that is open (a command that follows it is one step).
    bool insideOpenUndoGroup = false;
    // Any widget of the window gives up the keyboard focus, not only a text field.
    bool clearAnyFocus = false;
};

// Ends text editing in the context's window: the stages' in-place edits (their text written back) and the
// text field being edited. Only an end that writes something joins the open undo group.
void endStageTextEditing(const SVPaneContext &context, const std::shared_ptr<SVMacAuthoringStageViewController> &left,
                         const std::shared_ptr<SVMacAuthoringStageViewController> &right, SVStageTextEditingEnd how);
