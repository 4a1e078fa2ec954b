#pragma once

#include "platform/foundation/Binding.h"

#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTableWidget;
class QTableWidgetItem;
class SVCustomGuide;
class SVSettings;

// A small square button of the guide lists, showing a plus or a minus on a faint ground with a thin frame.
class SVMacCustomGuidesButton : public QToolButton {
public:
    SVMacCustomGuidesButton(const QString &icon, std::function<void()> action, QWidget *parent = nullptr);
};

// One narrow list of custom guide positions, in stage pixels from the stage centre, with a plus and a minus
// button beneath it. Each row edits one guide's position in place; plus appends a guide at 0, minus removes
// the selected rows; both write the whole list back through the binding at once. Positions are neither
// sorted nor clamped (a guide off the stage stays where it was typed); text that is no finite number leaves
// the row as it was.
class SVMacCustomGuidesTableView : public QWidget {
public:
    using Guides = std::vector<std::shared_ptr<SVCustomGuide>>;

    static constexpr int listWidth = 72;
    static constexpr int columnWidth = 70;

    // `settings` is the owner of new guides (their parent, and its document theirs); `onEdit` runs after
    // every change the list makes, a position edit included.
    SVMacCustomGuidesTableView(QString label, platform::Binding<Guides> guides, std::shared_ptr<SVSettings> settings,
                               std::function<void()> onEdit = {}, QWidget *parent = nullptr);

    // A guide at 0 at the end of the list.
    void appendGuide();
    // The list without the selected guides, the others in their order.
    void deleteSelection();
    bool hasSelection() const;

    // Shows the bound list again.
    void refresh();

    QTableWidget *table() const { return m_table; }
    SVMacCustomGuidesButton *addButton() const { return m_add; }
    SVMacCustomGuidesButton *removeButton() const { return m_remove; }

private:
    void takeEdit(QTableWidgetItem *item);
    void updateButtons();

    platform::Binding<Guides> m_guides;
    std::weak_ptr<SVSettings> m_settings;
    std::function<void()> m_onEdit;
    // The guides of the rows, in their order.
    Guides m_shown;
    QTableWidget *m_table = nullptr;
    SVMacCustomGuidesButton *m_add = nullptr;
    SVMacCustomGuidesButton *m_remove = nullptr;
    bool m_filling = false;
};
