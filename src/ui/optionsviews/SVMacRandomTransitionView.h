#pragma once

#include <QDialog>
#include <QWidget>
#include <memory>
#include <vector>

class HVRandomTransitionController;
class QCheckBox;
class QPushButton;
class SVTransitionObject;

// The chooser of the types that random transitions draw from: one check box per transition type in three
// columns (8, 8 and 7 in the types' display order), then Cancel and Apply. Each check box adds its type to
// or removes it from the candidates of the random-transition controller at once, which stores them. Apply
// gives the transitions the view was made for the random type, which each replaces by a drawn candidate,
// and closes the panel; Cancel closes it and changes no transition, the check box changes staying.
class SVMacRandomTransitionView : public QWidget {
public:
    static constexpr int columnCount = 3;
    static constexpr int minimumWidth = 220;

    SVMacRandomTransitionView(std::vector<std::shared_ptr<SVTransitionObject>> transitions,
                              HVRandomTransitionController &controller, QWidget *parent = nullptr);

    // Opens the window-modal panel "Random Transition" over the parent's window with a view for the
    // transitions: Return and Enter apply, Escape cancels. The panel deletes itself when closed.
    static QDialog *present(QWidget *parent, std::vector<std::shared_ptr<SVTransitionObject>> transitions);

    const std::vector<std::shared_ptr<SVTransitionObject>> &transitions() const { return m_transitions; }
    bool isApplying() const { return m_isApplying; }
    // The check box of the type, column by column.
    QCheckBox *checkBox(int rawType) const;
    std::vector<std::vector<QCheckBox *>> columns() const { return m_columns; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }

    void ok();
    void cancel();
    // Shows the candidates of this moment.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<std::shared_ptr<SVTransitionObject>> m_transitions;
    HVRandomTransitionController &m_controller;
    bool m_isApplying = false;
    std::vector<std::vector<QCheckBox *>> m_columns;
    QPushButton *m_apply = nullptr;
    QPushButton *m_cancel = nullptr;
};
