#pragma once

#include "OptionsPanelFixtures.h"
#include "UiFixtures.h"

#include "optionsviews/SVOptionsContext.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

namespace uitests {

// A panel for a control over a selection: a selection controller over objects whose setters register
// their own undo steps. Undo steps are not grouped by event, so a control that changes several objects in
// one step groups them itself.
template <class T> struct SelectionPanel : OptionsPanel {
    std::shared_ptr<HVSelectionController> controller = std::make_shared<HVSelectionController>(undo, "test");
    std::vector<std::shared_ptr<T>> objects;

    explicit SelectionPanel(const QString &undoName) : OptionsPanel(undoName) {}

    // New objects, all selected, with no undo step for their making.
    template <class... Args> std::shared_ptr<T> add(Args &&...args)
    {
        objects.push_back(std::make_shared<T>(undo.get(), std::forward<Args>(args)...));
        platform::ObjectList selected(objects.begin(), objects.end());
        controller->setSelectedObjects(selected, false);
        undo->removeAllActions();
        return objects.back();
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
