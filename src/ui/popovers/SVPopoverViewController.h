#pragma once

#include "SVPopoverDelegate.h"

#include "platform/widgets/ViewController.h"

// A view controller made to be a popover's content, with the delegate behaviour of SVPopoverDelegate.
// Delayed calls aimed at it are dropped when it goes.
class SVPopoverViewController : public platform::ViewController, public SVPopoverDelegate {
public:
    ~SVPopoverViewController() override;

protected:
    SVPopoverViewController() = default;
};
