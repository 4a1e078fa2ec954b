#pragma once

class SVPopover;

// What a popover asks the controller of its content. The defaults serve a content controller that is a
// view controller: the popover closes only once editing in its window could end, and the bindings of its
// views are cut when it closes.
class SVPopoverDelegate {
public:
    virtual ~SVPopoverDelegate() = default;

    // False while the view has no window or a field in it refuses to end editing (its text is not
    // acceptable); otherwise editing ends and the answer is true.
    virtual bool popoverShouldClose(SVPopover &popover);
    virtual void popoverWillClose(SVPopover &popover);

protected:
    SVPopoverDelegate() = default;
};
