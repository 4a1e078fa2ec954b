#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

// An error that brings a title of its own besides its description; the error page shows both.
class HVLocalizedError : public std::runtime_error {
public:
    HVLocalizedError(QString title, QString description)
        : std::runtime_error(description.toStdString()), m_title(std::move(title)),
          m_description(std::move(description))
    {
    }
    const QString &localizedTitle() const { return m_title; }
    const QString &localizedDescription() const { return m_description; }

private:
    QString m_title;
    QString m_description;
};

// One page of the onboarding window. A page supplies its title and its content and states only where it
// differs from the defaults: it wants no cancel button but a back and a forward button, may always be
// cancelled, left back or forward, has no custom button and no forward title of its own. Every step goes
// through a handshake: the window calls the page's will-hook, which may take its time and answers once,
// on the main thread, with no error (the step happens, then the matching did-hook runs) or with an error
// (the window shows it on an error page instead).
class SVMacOnboardingPageController {
public:
    // No error: nullptr.
    using Completion = std::function<void(std::exception_ptr error)>;

    virtual ~SVMacOnboardingPageController() = default;

    // The short, localized title of the sidebar's list.
    virtual QString title() const = 0;
    // The page's content, made anew each time the window shows the page; the caller owns it.
    virtual QWidget *view() = 0;

    // A control at the leading end of the button row; none leaves that place empty.
    virtual QWidget *customButton() { return nullptr; }
    virtual bool isCustomButtonEnabled() const { return true; }

    virtual bool wantsCancelButton() const { return false; }
    virtual bool canCancel() const { return true; }
    virtual void willCancel(Completion completion) { completion(nullptr); }
    virtual void didCancel() {}

    virtual bool wantsGoBackButton() const { return true; }
    virtual bool canGoBack() const { return true; }
    virtual void willGoBack(Completion completion) { completion(nullptr); }
    virtual void didGoBack() {}

    virtual bool wantsGoForwardButton() const { return true; }
    // Localized already; none gives the window's own "Continue" or "Done".
    virtual std::optional<QString> goForwardButtonTitle() const { return std::nullopt; }
    virtual bool canGoForward() const { return true; }
    virtual void willGoForward(Completion completion) { completion(nullptr); }
    virtual void didGoForward() {}
};
