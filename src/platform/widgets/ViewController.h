#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

namespace platform {

// A controller that owns one widget, made on first use, and an ordered list of child controllers. The
// widget belongs to the widget tree once it is placed into a parent widget; until then the controller
// deletes it with itself. Main thread only.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    virtual ~ViewController();

    // Made by loadView() on the first call, then viewDidLoad() runs.
    QWidget *view();
    bool isViewLoaded() const { return m_loaded; }
    // The view when it has been made and still exists, else null; never loads it.
    QWidget *viewIfLoaded() const { return m_view.data(); }
    // The top-level widget that holds the view, or null before it is placed in one.
    QWidget *window() const;

    const std::vector<std::shared_ptr<ViewController>> &childViewControllers() const { return m_children; }
    // Adds the child at the end (a child of another controller leaves that one first).
    void addChildViewController(const std::shared_ptr<ViewController> &child);
    void removeChildViewController(const ViewController &child);
    void removeFromParentViewController();
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }

protected:
    ViewController() = default;
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    // A new widget without parent; the default is an empty one.
    virtual QWidget *loadView();
    virtual void viewDidLoad() {}

private:
    QPointer<QWidget> m_view;
    bool m_loaded = false;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::weak_ptr<ViewController> m_parent;
};

} // namespace platform
