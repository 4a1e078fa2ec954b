#pragma once

#include "SVMacOptionsContainerViewControllerState.h"
#include "SVMacOptionsSectionView.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QScrollArea>
#include <memory>
#include <vector>

class QVBoxLayout;

// The content of the options tab: one vertically scrolling column of the seven sections in a fixed order
// (slide, transition, image, video, map, text, audio) with a divider between each two. Each section's
// expanded flag is bound to the container's state, held weakly; the whole column is disabled while the
// state says so. Everything else the sections need comes from the options context installed on this view or
// above it.
class SVMacOptionsView : public QScrollArea {
public:
    using Kind = SVMacOptionsSectionView::Kind;
    using Flag = SVMacOptionsContainerViewControllerState::Flag;

    explicit SVMacOptionsView(const std::shared_ptr<SVMacOptionsContainerViewControllerState> &state,
                              QWidget *parent = nullptr);
    ~SVMacOptionsView() override;

    // The expanded flag of the kind's section.
    static Flag expandedFlag(Kind kind);
    // A two-way binding to a flag of the state: false and no effect once the state is gone.
    static platform::Binding<bool> binding(const std::weak_ptr<SVMacOptionsContainerViewControllerState> &state,
                                           Flag flag);

    SVMacOptionsSectionView *section(Kind kind) const;
    // The column's widgets, sections and dividers, top to bottom.
    std::vector<QWidget *> columnWidgets() const;
    QWidget *column() const { return m_column; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyContentColor();
    void follow(const std::shared_ptr<SVMacOptionsContainerViewControllerState> &state);
    void applyDisabled(bool disabled);

    QWidget *m_column = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::vector<SVMacOptionsSectionView *> m_sections;
    std::vector<platform::Cancellable> m_observers;
};
