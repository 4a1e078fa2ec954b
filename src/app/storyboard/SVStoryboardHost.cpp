/*
 * Finds the root item by way of the scroll view, and answers null while there is no scroll view.
 */
#include "SVStoryboardHost.h"

#include "SVMacStoryboardRootView.h"

SVMacStoryboardRootView *SVStoryboardHost::storyboardRootView() const
{
    SVMacStoryboardScrollView *scrollView = storyboardScrollView();
    return scrollView ? scrollView->rootView() : nullptr;
}
