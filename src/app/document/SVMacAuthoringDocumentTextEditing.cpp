#include "SVMacAuthoringDocument.h"

#include "stage/SVMacAuthoringStageViewController.h"

#include "platform/foundation/UndoManager.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

bool isTextEditor(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

void SVMacAuthoringDocument::endTextEditing(TextEditingEnd how)
{
    const auto end = [this, how] {
        for (const auto &stage : {leftStageViewController(), rightStageViewController()})
            if (stage)
                stage->endEditing();
        QWidget *window = this->window();
        QWidget *focus = window ? window->focusWidget() : nullptr;
        // Buttons and sliders keep their focus unless every focus must go.
        if (focus && (how.clearAnyFocus || isTextEditor(focus)))
            focus->clearFocus();
    };
    const auto &undo = sharedUndoManager();
    if (how.insideOpenUndoGroup && undo)
        undo->withLocalUndoGroup(end);
    else
        end();
}
