#pragma once

#include "SVMacOnboardingPageController.h"

#include "platform/widgets/HVBorderlessWindow.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class SVMacOnboardingAssistantView;

// The onboarding window: one borderless window that leads through an ordered list of pages with cancel,
// back and forward buttons. The shell fills the list and shows it; the pages and the assistant view read
// the window-level values below and call its steps. One instance, shared(); main thread only.
class SVMacOnboardingWindowController {
public:
    static constexpr const char *didShowNotification = "SVMacOnboardingWindowController.didShow";
    static constexpr const char *didCloseNotification = "SVMacOnboardingWindowController.didClose";
    static constexpr const char *showFinishIdentifier = "SVMacOnboardingWindowController.showFinish";

    // How the page view is replaced: at once, or sliding up (forward) or down (back).
    enum class Transition { identity, forward, backward };

    static SVMacOnboardingWindowController &shared();

    using Page = std::shared_ptr<SVMacOnboardingPageController>;
    const std::vector<Page> &pageControllers() const { return m_pages; }
    int currentPageIndex() const { return m_currentPageIndex; }
    Page currentPageController() const { return m_currentPage; }
    Transition viewTransition() const { return m_transition; }

    void addPageController(Page page);
    void removeAllPageControllers();
    bool shouldShow() const { return !m_pages.empty(); }
    void show();
    void loadWindow();
    HVBorderlessWindow *window() const { return m_window.data(); }
    SVMacOnboardingAssistantView *assistantView() const;

    // ---- The window-level values of the button row ----
    QWidget *customButton() const;
    bool isCustomButtonEnabled() const;
    bool hasCancelButton() const;
    bool canCancel() const;
    bool hasGoBackButton() const;
    bool canGoBack() const;
    bool hasGoForwardButton() const;
    QString goForwardButtonTitle() const;
    bool canGoForward() const;

    // ---- Steps ----
    void cancel();
    void goBack();
    void goForward();
    // Appends the page and makes it current at once.
    void showPage(Page page);
    // Appends an error page for the error and makes it current: the last page, whose "Done" closes.
    void showError(std::exception_ptr error);
    // A finish page with the title and the message; requests within half a second make one page. With
    // `showTutorial` the page offers the getting-started tutorial, else it holds its spacer alone.
    void showFinish(const QString &title, const QString &message, bool showTutorial = true);
    // Closes the window, empties the list and posts didClose.
    void close();
    // The window reads the button values again (a page's answer changed).
    void update();
    // Forgets the onboarding choices, so that the next start offers the pages again.
    static void reset();

    // Raised by update(); the views compare it to know that they must read again.
    int updateCount() const { return m_update; }

private:
    SVMacOnboardingWindowController() = default;
    void setCurrentPage(int index);
    void windowWillClose();
    bool isLastPage() const;

    std::vector<Page> m_pages;
    int m_currentPageIndex = 0;
    Page m_currentPage;
    Transition m_transition = Transition::identity;
    int m_update = 0;
    QPointer<HVBorderlessWindow> m_window;
    bool m_closing = false;
};
