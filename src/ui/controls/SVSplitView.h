#pragma once

#include <QSplitter>

// The split view of the document window: dividers without thickness, so that panes meet edge to edge.
class SVSplitView : public QSplitter {
public:
    explicit SVSplitView(Qt::Orientation orientation, QWidget *parent = nullptr);
};
