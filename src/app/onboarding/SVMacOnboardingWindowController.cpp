/*
 * Holds the page list, the current page and its index, and moves through them by question and
 * answer. Each step asks the current page first (willCancel, willGoBack, willGoForward), and the
 * page answers through a completion, perhaps later; an error in the answer adds an error page
 * instead of taking the step. Changes of the list or of the current page end in update(), which
 * makes the view read its values again. A close leaves an empty list and posts didClose, whether
 * it came from close() or from the window itself.
 */
#include "SVMacOnboardingWindowController.h"

#include "HVDiagnostics.h"
#include "SVMacBetaPageController.h"
#include "SVMacErrorPageController.h"
#include "SVMacFinishPageController.h"
#include "SVMacImportMySnippetsPageController.h"
#include "SVMacIntroVideoPageController.h"
#include "SVMacOnboardingAssistantView.h"
#include "tutorial/SVGettingsStartedTutorial.h"

#include "preferences/SVAppPreferences.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVBorderlessWindow.h"

#include <QWidget>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacOnboardingWindowController"));
}

} // namespace

SVMacOnboardingWindowController &SVMacOnboardingWindowController::shared()
{
    // Made on first use and never deleted, so callbacks that capture the bare pointer can rely on
    // it until the program ends.
    static SVMacOnboardingWindowController *controller = new SVMacOnboardingWindowController;
    return *controller;
}

// Adding a page does not make it current: show() starts with the first one, and showPage() jumps
// to the one it adds. A null page is dropped, so the code below can call the pages in the list
// without a check.
void SVMacOnboardingWindowController::addPageController(Page page)
{
    if (!page)
        return;
    m_pages.push_back(std::move(page));
    update();
}

void SVMacOnboardingWindowController::removeAllPageControllers()
{
    m_pages.clear();
    m_currentPageIndex = 0;
    // The current page is held apart from the list, so emptying the list alone would keep it alive
    // and still answering for the buttons.
    m_currentPage.reset();
    update();
}

SVMacOnboardingAssistantView *SVMacOnboardingWindowController::assistantView() const
{
    return m_window ? dynamic_cast<SVMacOnboardingAssistantView *>(m_window->contentView()) : nullptr;
}

void SVMacOnboardingWindowController::loadWindow()
{
    auto *window = new HVBorderlessWindow;
    window->setObjectName(QStringLiteral("SVMacOnboardingWindow"));
    window->setContentView(new SVMacOnboardingAssistantView(*this, window));
    window->willClose = [this] { windowWillClose(); };
    m_window = window;
    // The window follows the program's theme for as long as it lives.
    auto *appearance = new platform::Cancellable(SVColorTheme::follow(window));
    // The token that follows the theme is deleted with the window, not with the controller, which
    // outlives its windows.
    QObject::connect(window, &QObject::destroyed, [appearance] { delete appearance; });
    if (m_pages.size() >= 2)
        m_transition = Transition::forward;
}

void SVMacOnboardingWindowController::show()
{
    if (!m_window)
        loadWindow();
    m_currentPage = m_pages.empty() ? nullptr : m_pages.front();
    update();
    m_window->adjustSize();
    m_window->center();
    m_window->makeKeyAndOrderFront();
    // The window may be gone by the time the block runs, so it is held by a guarded pointer; the
    // controller itself can be captured plainly.
    const QPointer<HVBorderlessWindow> window = m_window;
    platform::DispatchQueue::main().async([this, window] {
        if (!window)
            return;
        window->activateWindow();
        platform::DispatchQueue::main().asyncAfter(std::chrono::seconds(1), [this] {
            platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(didShowNotification), this);
        });
    });
}

// ---- Window-level values ----

QWidget *SVMacOnboardingWindowController::customButton() const
{
    return m_currentPage ? m_currentPage->customButton() : nullptr;
}

bool SVMacOnboardingWindowController::isCustomButtonEnabled() const
{
    return m_currentPage && m_currentPage->isCustomButtonEnabled();
}

bool SVMacOnboardingWindowController::hasCancelButton() const
{
    // One page that wants the button gives it to the whole window, so its presence does not depend
    // on the current page; canCancel() does.
    return std::any_of(m_pages.begin(), m_pages.end(), [](const Page &page) { return page->wantsCancelButton(); });
}

bool SVMacOnboardingWindowController::canCancel() const
{
    return hasCancelButton() && m_currentPage && m_currentPage->canCancel();
}

// Three pages of which only one wants a back button count 1, below 2, so the window has none.
bool SVMacOnboardingWindowController::hasGoBackButton() const
{
    // One page alone gets no back button.
    return std::count_if(m_pages.begin(), m_pages.end(), [](const Page &page) { return page->wantsGoBackButton(); }) >=
           2;
}

bool SVMacOnboardingWindowController::canGoBack() const
{
    return hasGoBackButton() && m_currentPageIndex > 0 && m_currentPage && m_currentPage->canGoBack();
}

bool SVMacOnboardingWindowController::hasGoForwardButton() const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [](const Page &page) { return page->wantsGoForwardButton(); });
}

QString SVMacOnboardingWindowController::goForwardButtonTitle() const
{
    if (m_currentPage) {
        if (const auto own = m_currentPage->goForwardButtonTitle())
            return *own;
    }
    return isLastPage() ? text("Done") : text("Continue");
}

bool SVMacOnboardingWindowController::canGoForward() const
{
    // The last page passes too: of three pages it has index 2, and 2 < 3, because forward on it
    // closes the window.
    return hasGoForwardButton() && m_currentPageIndex < static_cast<int>(m_pages.size()) && m_currentPage &&
           m_currentPage->canGoForward();
}

bool SVMacOnboardingWindowController::isLastPage() const
{
    return m_currentPageIndex + 1 == static_cast<int>(m_pages.size());
}

// ---- Steps ----

namespace {

// A step's completion that holds its page weakly: a page may keep its completion, and a page gone from the
// window answers nothing.
template <class Step>
SVMacOnboardingPageController::Completion weakly(const SVMacOnboardingWindowController::Page &page, Step step)
{
    return [weak = std::weak_ptr(page), step = std::move(step)](std::exception_ptr error) {
        // The lock keeps the page alive through the whole step, even when the step empties the
        // list, so that didCancel() can still be called on it.
        if (const SVMacOnboardingWindowController::Page kept = weak.lock())
            step(kept, std::move(error));
    };
}

} // namespace

void SVMacOnboardingWindowController::cancel()
{
    const Page page = m_currentPage;
    if (!page)
        return;
    page->willCancel(weakly(page, [this](const Page &page, std::exception_ptr error) {
        if (error) {
            showError(error);
            return;
        }
        close();
        // The next showing builds a new window.
        if (m_window) {
            // Deleted from the event loop, since the answer may come from a button inside this
            // window. The pointer is cleared at once, or a show() before the deletion would take
            // the dying window for a usable one.
            m_window->deleteLater();
            m_window.clear();
        }
        page->didCancel();
    }));
}

void SVMacOnboardingWindowController::goBack()
{
    const Page page = m_currentPage;
    if (m_currentPageIndex <= 0 || !page || !page->canGoBack())
        return;
    page->willGoBack(weakly(page, [this](const Page &page, std::exception_ptr error) {
        if (error) {
            showError(error);
            return;
        }
        // A page that answers after the list changed moves nothing.
        const int target = m_currentPageIndex - 1;
        if (m_currentPage != page || target < 0 || target >= static_cast<int>(m_pages.size()))
            return;
        setCurrentPage(target);
        page->didGoBack();
    }));
}

void SVMacOnboardingWindowController::goForward()
{
    const Page page = m_currentPage;
    if (!page || !page->canGoForward())
        return;
    page->willGoForward(weakly(page, [this](const Page &page, std::exception_ptr error) {
        // Of three pages, index 1 moves to 2, as 1 + 1 < 3; at index 2 that test fails and the
        // last branch closes. A page that is no longer current reaches neither.
        if (error) {
            showError(error);
        } else if (m_currentPage == page && m_currentPageIndex + 1 < static_cast<int>(m_pages.size())) {
            setCurrentPage(m_currentPageIndex + 1);
        } else if (m_currentPage == page) {
            // Forward on the last page finishes the onboarding.
            close();
        }
        page->didGoForward();
    }));
}

void SVMacOnboardingWindowController::showPage(Page page)
{
    if (!page)
        return;
    addPageController(page);
    // The index is taken after the page is added: with two pages there before, the new one is at 3
    // - 1 = 2.
    setCurrentPage(static_cast<int>(m_pages.size()) - 1);
}

void SVMacOnboardingWindowController::showError(std::exception_ptr error)
{
    showPage(std::make_shared<SVMacErrorPageController>(error));
}

void SVMacOnboardingWindowController::showFinish(const QString &title, const QString &message, bool showTutorial)
{
    platform::DispatchQueue::main().coalesce(
        QString::fromLatin1(showFinishIdentifier), std::chrono::milliseconds(500),
        [this, title, message, showTutorial] {
            // The tutorial offer closes the onboarding and starts the tutorial's first chapter.
            showPage(std::make_shared<SVMacFinishPageController>(title, message, [this, showTutorial] {
                if (!showTutorial)
                    return SVMacFinishPageController::spacer();
                return SVMacFinishPageController::tutorialOffer([this] {
                    // The onboarding is closed first, so the list is empty and didClose has gone
                    // out before the chapter starts.
                    close();
                    SVGettingsStartedTutorial::run(0);
                });
            }));
        });
}

// Works without a window too: the list is emptied and didClose posted all the same.
void SVMacOnboardingWindowController::close()
{
    if (m_closing)
        return;
    // Closing the window calls windowWillClose() through its willClose hook; the flag makes that
    // call return, or the list would be emptied and didClose posted twice. It also stops a nested
    // close().
    m_closing = true;
    if (m_window)
        m_window->close();
    m_closing = false;
    removeAllPageControllers();
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(didCloseNotification), this);
}

void SVMacOnboardingWindowController::update()
{
    ++m_update;
    if (auto *view = assistantView())
        view->refresh();
}

void SVMacOnboardingWindowController::reset()
{
    auto &prefs = platform::prefs();
    prefs.removeObject(QString::fromLatin1(SVMacBetaPageController::prefsKey));
    prefs.removeObject(QString::fromLatin1(SVMacIntroVideoPageController::prefsKey));
    prefs.removeObject(QString::fromLatin1(SVMacImportMySnippetsPageController::ignorePrefsKey));
    HVDiagnostics::Permissions &permissions = HVDiagnostics::shared().permissions();
    permissions.setWasAsked(false);
    permissions.setGranted(false);
}

void SVMacOnboardingWindowController::setCurrentPage(int index)
{
    // Compared before the index is overwritten, else the direction would be lost. The index must
    // lie within the list: goBack() and goForward() test it, and showPage() passes that of the
    // last page.
    m_transition = index > m_currentPageIndex ? Transition::forward : Transition::backward;
    m_currentPageIndex = index;
    m_currentPage = m_pages[static_cast<std::size_t>(index)];
    update();
}

void SVMacOnboardingWindowController::windowWillClose()
{
    // The window closed by the user's own means (not through close()): the list goes as after close().
    if (m_closing)
        return;
    removeAllPageControllers();
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(didCloseNotification), this);
}
