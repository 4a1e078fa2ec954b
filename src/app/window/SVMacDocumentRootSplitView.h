#pragma once

#include "controls/SVSplitView.h"

// The root split view of the document window: the stage row, the toolbar, the storyboard and the status
// bar, top to bottom. Divider i lies below pane i.
class SVMacDocumentRootSplitView : public SVSplitView {
public:
    explicit SVMacDocumentRootSplitView(QWidget *parent = nullptr);

    // The height of the toolbar pane.
    double toolbarHeight() const;
    // Divider 0 stops where the toolbar pane would be squeezed: divider 1's maximum less the toolbar's
    // height. Others as the splitter allows.
    double maxPossiblePositionOfDivider(int divider) const;
    double minPossiblePositionOfDivider(int divider) const;
    // Moves divider i to the position (in the split view's coordinates), within its limits.
    void setPositionOfDivider(double position, int divider);
    double positionOfDivider(int divider) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void range(int divider, int *min, int *max) const;
    // Gives each pane of a fixed height (the bars') the height its content asks for, the stage row what that
    // frees or takes: the splitter keeps the heights it was given and would leave a pane higher than it may be.
    void fitFixedPanes();
};
