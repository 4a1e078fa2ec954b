#pragma once

#include "SVMacOnboardingPageController.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class SVMacOnboardingSidebarView;
class SVMacOnboardingWindowController;

// The onboarding window's content, 910 × 520: the sidebar (260) beside the current page and the row of
// buttons beneath it (650 with 24 points of margin). A page change slides the new page in from below
// (forward) or from above (back), cut off at the content area's top and bottom. Keys go forward (Enter,
// Return, down and right arrows), cancel (Escape) and back (up and left arrows); every key moves the
// highlight: after Escape the Cancel button, otherwise the forward button when it can be pressed.
class SVMacOnboardingAssistantView : public QWidget {
public:
    static constexpr int padding = 24;
    static constexpr int buttonMinWidth = 100;

    // The key codes the assistant acts on.
    enum KeyCode : int {
        enter = 3,
        returnKey = 13,
        escape = 27,
        upArrow = 63232,
        downArrow = 63233,
        leftArrow = 63234,
        rightArrow = 63235,
    };

    SVMacOnboardingAssistantView(SVMacOnboardingWindowController &controller, QWidget *parent = nullptr);
    ~SVMacOnboardingAssistantView() override;

    // Reads the controller's values again: the page, the sidebar and the buttons.
    void refresh();
    // Stores the key's code and takes its step, if any.
    void handleHotkeys(int keyCode);
    // The code of a key press (0 for a key without one).
    static int keyCodeFor(const QKeyEvent &event);
    int keyCode() const { return m_keyCode; }

    QWidget *currentView() const { return m_pageView; }
    SVMacOnboardingSidebarView *sidebar() const { return m_sidebar; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *forwardButton() const { return m_forward; }
    // Drawn highlighted.
    static bool isHighlighted(const QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrentPage();
    void updateButtons();

    SVMacOnboardingWindowController &m_controller;
    SVMacOnboardingSidebarView *m_sidebar = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_pageView;
    std::weak_ptr<SVMacOnboardingPageController> m_shownPage;
    int m_shownIndex = -1;
    QHBoxLayout *m_buttonRow = nullptr;
    QPointer<QWidget> m_customButton;
    QWidget *m_customSpacer = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    int m_keyCode = 0;
};
