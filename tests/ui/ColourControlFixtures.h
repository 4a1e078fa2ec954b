#pragma once

#include "UiFixtures.h"

#include "options/SVOptionsContext.h"

#include "model/SVColor.h"
#include "platform/foundation/Binding.h"
#include "platform/foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace uitests {

// A panel for one colour control, as an option section hosts it: an options context with an undo manager
// (and the favourites, when given), "Colour" as the undo name, known background and foreground colours. The
// edited colours live in `edited`; each write registers an undo step, as the selection's setters do, and the
// control's onBegan and onEnded open and close the step, and undoing it brings the colours back.
struct ColourControlPanel {
    using Values = std::vector<std::shared_ptr<SVColor>>;
    static inline const QColor background{40, 40, 40};
    static inline const QColor foreground{250, 250, 250};

    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    Values edited;
    int began = 0;
    int ended = 0;
    QWidget panel;

    explicit ColourControlPanel(HVColorFavorites *favorites = nullptr)
    {
        undo->setGroupsByEvent(false);
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = undo;
        context->colorFavorites = favorites;
        SVOptionsContext::install(&panel, context);
        SVOptionsContext::setUndoName(&panel, QStringLiteral("Colour"));
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, foreground);
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
    }

    platform::Binding<Values> binding()
    {
        return platform::Binding<Values>([this] { return edited; },
                                         [this](const Values &values) {
                                             Values before = std::exchange(edited, values);
                                             undo->registerUndo(this, QStringLiteral("edit"),
                                                                [this, before] { edited = before; });
                                         });
    }
    std::function<void()> onBegan()
    {
        return [this] {
            ++began;
            undo->beginUndoGrouping();
        };
    }
    std::function<void()> onEnded()
    {
        return [this] {
            ++ended;
            undo->endUndoGrouping();
        };
    }
    // Puts the control into the panel, shown at the size.
    void place(QWidget *control, QSize size)
    {
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(control);
        panel.resize(size);
        panel.show();
        testsupport::drainMainQueue();
    }
};

} // namespace uitests
