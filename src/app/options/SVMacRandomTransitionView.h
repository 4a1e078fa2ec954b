#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class SVTransitionObject;

// The transition types a random transition picks from, one check box each. The choice is process-wide
// (the random candidates of the transition types); at least one type always stays chosen.
class SVMacRandomTransitionView : public QWidget {
public:
    explicit SVMacRandomTransitionView(std::vector<std::shared_ptr<SVTransitionObject>> transitions,
                                       QWidget *parent = nullptr);

    const std::vector<std::shared_ptr<SVTransitionObject>> &transitions() const { return m_transitions; }

private:
    void storeChoice(QCheckBox &changed);

    std::vector<std::shared_ptr<SVTransitionObject>> m_transitions;
};
