#include "SVStageTextEditingEnd.h"

#include "SVMacAuthoringStageViewController.h"
#include "pane/SVPaneContext.h"

#include "platform/foundation/UndoManager.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <iterator>

namespace {

bool isTextEditor(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

void endStageTextEditing(const SVPaneContext &context, const std::shared_ptr<SVMacAuthoringStageViewController> &left,
                         const std::shared_ptr<SVMacAuthoringStageViewController> &right, SVStageTextEditingEnd how)
{
    const std::shared_ptr<SVMacAuthoringStageViewController> stages[] = {left, right};
    QWidget *window = context.window;
    QWidget *focus = window ? window->focusWidget() : nullptr;
    // Buttons and sliders keep their focus unless every focus must go.
    if (focus && !how.clearAnyFocus && !isTextEditor(focus))
        focus = nullptr;
    const auto end = [&stages, focus] {
        for (const auto &stage : stages)
            if (stage)
                stage->endEditing();
        if (focus)
            focus->clearFocus();
    };
    // A group with nothing in it would still count as a change of the document: only an edit that
    // writes something is grouped.
    const bool writes = focus || std::any_of(std::begin(stages), std::end(stages),
                                             [](const auto &stage) { return stage && stage->hasTextEditingChanges(); });
    const auto undo = context.sharedUndoManager();
    if (how.insideOpenUndoGroup && undo && writes)
        undo->withLocalUndoGroup(end);
    else
        end();
}
