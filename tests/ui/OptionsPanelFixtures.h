#pragma once

#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsContext.h"

#include "platform/foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// Puts the section of the kind into the panel under the context, its expanded flag the caller's, and shows
// it at the size.
inline SVMacOptionsSectionView *placeSection(QWidget &panel, std::shared_ptr<const SVOptionsContext> context,
                                             SVMacOptionsSectionView::Kind kind, bool &expanded,
                                             QSize size = QSize(320, 900))
{
    SVOptionsContext::install(&panel, std::move(context));
    auto *section =
        new SVMacOptionsSectionView(kind, platform::Binding<bool>([&expanded] { return expanded; },
                                                                  [&expanded](const bool &on) { expanded = on; }));
    auto *layout = new QVBoxLayout(&panel);
    layout->addWidget(section);
    panel.resize(size);
    panel.show();
    testsupport::drainMainQueue();
    return section;
}

// Checks one edit of a section over objects of which the first `selected` are selected: afterwards those
// hold the edit and the others are as they were, the next undo step has the name, and undoing that one step
// puts every object back. `state` gives an object's edited values as one comparable line.
template <class Object>
void expectOneNamedStep(platform::UndoManager &undo, const std::vector<std::shared_ptr<Object>> &objects,
                        std::size_t selected, const QString &undoName, const std::function<void()> &edit,
                        const std::function<bool(const Object &)> &holds,
                        const std::function<QString(const Object &)> &state)
{
    std::vector<QString> before;
    for (const auto &object : objects)
        before.push_back(state(*object));
    edit();
    testsupport::drainMainQueue();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i < selected)
            EXPECT_TRUE(holds(*objects[i])) << undoName.toStdString() << ": object " << i;
        else
            EXPECT_EQ(state(*objects[i]), before[i]) << undoName.toStdString() << ": object " << i << " left alone";
    }
    EXPECT_EQ(undo.undoActionName(), undoName);
    int steps = 0;
    while (undo.canUndo()) {
        undo.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 1) << undoName.toStdString();
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(state(*objects[i]), before[i]) << undoName.toStdString() << ": object " << i << " after undo";
}

} // namespace uitests
