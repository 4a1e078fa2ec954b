#pragma once

#include "options/SVOptionsContext.h"

#include "platform/foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace uitests {

// A panel for one control, as an option section hosts it: an options context with an undo manager whose
// steps are not grouped by event (the favourites too, when given), the undo name of the section, and known
// background and foreground colours.
struct OptionsPanel {
    static inline const QColor background{40, 40, 40};
    static inline const QColor foreground{250, 250, 250};

    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    QWidget panel;

    explicit OptionsPanel(const QString &undoName, HVColorFavorites *favorites = nullptr)
    {
        undo->setGroupsByEvent(false);
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = undo;
        context->colorFavorites = favorites;
        SVOptionsContext::install(&panel, context);
        SVOptionsContext::setUndoName(&panel, undoName);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, foreground);
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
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
