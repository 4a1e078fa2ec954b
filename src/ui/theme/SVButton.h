#pragma once

#include <QPushButton>
#include <functional>

// A push button of the program's forms that runs a closure when clicked. A button that its form leaves
// unconnected gets a default action instead: it runs the click handler, or, without one, says so in the
// log and marks itself with a translucent red border, so that a missing connection shows at once.
class SVButton : public QPushButton {
public:
    explicit SVButton(const QString &title = QString(), QWidget *parent = nullptr);
    ~SVButton() override;

    const std::function<void()> &clickHandler() const { return m_clickHandler; }
    // Replacing a handler by another is logged as a warning; clearing it is not.
    void setClickHandler(std::function<void()> handler);

    // Called once the form that made the button has connected everything: a button whose clicked signal
    // has no receiver takes the default action, and is checked for a handler on the next turn.
    void awakeFromNib();
    // The action of a button that its form did not connect.
    void defaultAction();
    // Marks a button without click handler; nothing happens when it has one. The mark stays.
    void addVisualDebugWarning();
    bool hasVisualDebugWarning() const { return m_hasVisualDebugWarning; }
    void redraw() { update(); }

    // Clears the click handler of every SVButton at or below the widget, depth first.
    static void removeAllHandlersInViewHierarchy(QWidget *view);

protected:
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_clickHandler;
    bool m_usesDefaultAction = false;
    bool m_hasVisualDebugWarning = false;
};
