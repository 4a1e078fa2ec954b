/*
 * Makes a controller's widget on first request and keeps the links between parent and child
 * controllers. A parent holds its children strongly while a child refers back weakly, so the two
 * never keep each other alive.
 */
#include "ViewController.h"

#include <algorithm>

namespace platform {

ViewController::~ViewController()
{
    // A view in a widget tree belongs to that tree.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

QWidget *ViewController::view()
{
    if (!m_loaded) {
        // Set before loadView() so that a call of view() from either hook does not load again. A
        // view that its widget tree has deleted is not remade either: null is returned then.
        m_loaded = true;
        m_view = loadView();
        viewDidLoad();
    }
    return m_view.data();
}

QWidget *ViewController::window() const
{
    return m_view ? m_view->window() : nullptr;
}

QWidget *ViewController::loadView()
{
    return new QWidget;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController> &child)
{
    if (!child || child.get() == this)
        return;
    child->removeFromParentViewController();
    child->m_parent = weak_from_this();
    m_children.push_back(child);
}

void ViewController::removeChildViewController(const ViewController &child)
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](const auto &candidate) { return candidate.get() == &child; });
    if (found == m_children.end())
        return;
    const auto held = *found; // the child may be calling from its own member
    m_children.erase(found);
    held->m_parent.reset();
}

void ViewController::removeFromParentViewController()
{
    if (auto parent = m_parent.lock())
        parent->removeChildViewController(*this);
    m_parent.reset();
}

} // namespace platform
