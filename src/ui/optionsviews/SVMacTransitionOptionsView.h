#pragma once

#include "slideshow/SVTransitionType.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;
class SVMacTransitionInspectorView;
class SVMacTransitionTypeInspectorView;
class SVTransitionObjectsController;

// The body of the transition section: the type row, then one row per option of the type every selected
// transition shares (a fade its colour and duration, a linear wipe duration, softness and angle, and so on
// for the 22 types with options). A selection of several types, or of a type without options, shows the
// type row alone. The rows are made anew whenever the common type changes; each edits every selected
// transition through the property controller of its setting, which the transition selection of the options
// context holds.
class SVMacTransitionOptionsView : public QWidget {
public:
    explicit SVMacTransitionOptionsView(QWidget *parent = nullptr);
    ~SVMacTransitionOptionsView() override;

    // The type all selected transitions share; none for an empty or mixed selection or a number that names
    // no type.
    std::optional<SVTransitionType> uniqueType() const;
    SVMacTransitionTypeInspectorView *typeRow() const { return m_typeRow; }
    // The option rows below the type row, top to bottom.
    const std::vector<SVMacTransitionInspectorView *> &optionRows() const { return m_rows; }

    // Makes the rows of the common type of this moment, when they are not those shown, and redraws all.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<SVTransitionObjectsController> selection() const;
    void follow();
    void scheduleRefresh();
    void buildRows(std::optional<SVTransitionType> type);
    void add(SVMacTransitionInspectorView *row);

    QVBoxLayout *m_column = nullptr;
    SVMacTransitionTypeInspectorView *m_typeRow = nullptr;
    std::vector<SVMacTransitionInspectorView *> m_rows;
    // The type the rows were made for; unset before the first build.
    std::optional<std::optional<SVTransitionType>> m_builtType;
    bool m_refreshScheduled = false;
    const void *m_observed = nullptr;
    platform::NotificationCenter::Token m_selectionObserver;
    platform::Cancellable m_changeObserver;
};
