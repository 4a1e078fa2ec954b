#pragma once

#include "UiFixtures.h"

#include "options/SVOptionsContext.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

namespace uitests {

// A panel for a control over a selection, as an option section hosts it: an options context with the undo
// manager, an undo name, known background and foreground colours, and a selection controller over objects
// whose setters register their own undo steps. Undo steps are not grouped by event, so a control that
// changes several objects in one step groups them itself.
template <class T> struct SelectionPanel {
    static inline const QColor background{40, 40, 40};
    static inline const QColor foreground{250, 250, 250};

    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    std::shared_ptr<HVSelectionController> controller = std::make_shared<HVSelectionController>(undo, "test");
    std::vector<std::shared_ptr<T>> objects;
    QWidget panel;

    explicit SelectionPanel(const QString &undoName)
    {
        undo->setGroupsByEvent(false);
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = undo;
        SVOptionsContext::install(&panel, context);
        SVOptionsContext::setUndoName(&panel, undoName);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, foreground);
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
    }

    // New objects, all selected, with no undo step for their making.
    template <class... Args> std::shared_ptr<T> add(Args &&...args)
    {
        objects.push_back(std::make_shared<T>(undo.get(), std::forward<Args>(args)...));
        platform::ObjectList selected(objects.begin(), objects.end());
        controller->setSelectedObjects(selected, false);
        undo->removeAllActions();
        return objects.back();
    }
    void place(QWidget *control, QSize size)
    {
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(control);
        panel.resize(size);
        panel.show();
        testsupport::drainMainQueue();
    }
    // The number of undo steps, counted by undoing them all and redoing them again.
    int undoSteps()
    {
        int steps = 0;
        while (undo->canUndo()) {
            undo->undo();
            ++steps;
        }
        for (int i = 0; i < steps; ++i)
            undo->redo();
        return steps;
    }
};

} // namespace uitests
