#pragma once

class QWidget;

// A widget that writes into a value living elsewhere (a slider bound to a model value). Unbinding cuts
// that tie, so that a view being discarded can no longer reach the model it showed.
class HVBindable {
public:
    virtual ~HVBindable() = default;
    virtual void unbind() = 0;
};

// Unbinds the view and every widget below it, depth first.
void unbindViewHierarchy(QWidget *view);
