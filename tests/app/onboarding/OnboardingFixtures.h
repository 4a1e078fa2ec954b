/*
 * Supplies the onboarding tests with a page under their control and a guard for state that
 * outlives a test. TestPage answers the window controller's questions from plain fields and logs
 * each hook, so a test can set the fields, act on the controller and read `calls`. CleanOnboarding
 * saves the listed preferences, empties the shared controller, and undoes both on destruction. It
 * has to be created before a test changes any of them.
 */
#pragma once

#include "onboarding/SVMacOnboardingAssistantView.h"
#include "onboarding/SVMacOnboardingWindowController.h"

#include "support/TestSupport.h"

#include "platform/foundation/UserDefaults.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace onboardingfixtures {

// A page whose wishes and answers a test sets, and which records the hooks called on it. A will-hook
// answers at once unless `holdAnswers` is set: then the answer waits in `pending` until the test gives it.
struct TestPage : SVMacOnboardingPageController {
    explicit TestPage(QString name = QStringLiteral("Page")) : name(std::move(name)) {}

    QString name;
    bool wantsCancel = false, wantsBack = true, wantsForward = true;
    bool mayCancel = true, mayGoBack = true, mayGoForward = true;
    std::optional<QString> forwardTitle;
    // Handed to the completion of each will-hook; null lets the step go on, an exception reports a
    // failure.
    std::exception_ptr answer;
    bool holdAnswers = false;
    Completion pending;
    QStringList calls;

    QString title() const override { return name; }
    QWidget *view() override
    {
        // Makes a new widget without a parent on each call, so whoever asks for the view has to
        // take it over.
        auto *view = new QWidget;
        view->setObjectName(name);
        return view;
    }
    bool wantsCancelButton() const override { return wantsCancel; }
    bool canCancel() const override { return mayCancel; }
    bool wantsGoBackButton() const override { return wantsBack; }
    bool canGoBack() const override { return mayGoBack; }
    bool wantsGoForwardButton() const override { return wantsForward; }
    bool canGoForward() const override { return mayGoForward; }
    std::optional<QString> goForwardButtonTitle() const override { return forwardTitle; }

    void willCancel(Completion completion) override { will(QStringLiteral("willCancel"), std::move(completion)); }
    void willGoBack(Completion completion) override { will(QStringLiteral("willGoBack"), std::move(completion)); }
    void willGoForward(Completion completion) override { will(QStringLiteral("willGoForward"), std::move(completion)); }
    void didCancel() override { calls << QStringLiteral("didCancel"); }
    void didGoBack() override { calls << QStringLiteral("didGoBack"); }
    void didGoForward() override { calls << QStringLiteral("didGoForward"); }

private:
    void will(const QString &call, Completion completion)
    {
        // Logged before the answer is given, so the will-hook precedes whatever the completion
        // sets off. While answers are held, a second call replaces the one still waiting.
        calls << call;
        if (holdAnswers)
            pending = std::move(completion);
        else
            completion(answer);
    }
};

// Leaves the shared window controller empty and closed, and the onboarding's user defaults as they were.
struct CleanOnboarding {
    CleanOnboarding()
    {
        for (const char *key : keys)
            saved.emplace_back(QString::fromLatin1(key), platform::prefs().value(QString::fromLatin1(key)));
        reset();
    }
    ~CleanOnboarding()
    {
        // The window is emptied before the values are written back, so whatever closing it changes
        // in these preferences is overwritten.
        reset();
        for (const auto &[key, value] : saved)
            platform::prefs().setValue(key, value);
    }
    static void reset()
    {
        auto &controller = SVMacOnboardingWindowController::shared();
        controller.close();
        controller.removeAllPageControllers();
        // Runs work still queued for the main thread now, so that it does not reach into the next
        // test.
        testsupport::drainMainQueue();
    }

    // A preference changed by a test but not listed here would carry over into later tests.
    static constexpr const char *keys[] = {"SVMacBetaPageController.didShow",
                                           "SVMacIntroVideoPageController.didShow",
                                           "HVDiagnostics.permissions.wasAsked",
                                           "HVDiagnostics.permissions.isGranted",
                                           "introVideoURL",
                                           "SVMacImportMySnippetsPageController-ignore"};
    std::vector<std::pair<QString, QVariant>> saved;
};

inline std::shared_ptr<TestPage> page(const QString &name = QStringLiteral("Page"))
{
    return std::make_shared<TestPage>(name);
}

} // namespace onboardingfixtures
