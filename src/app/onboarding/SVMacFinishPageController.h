#pragma once

#include "SVMacOnboardingPageController.h"

#include <functional>

// A closing page over a content view: its title and message above the content. It wants neither cancel
// nor back, and its forward button is always enabled.
class SVMacFinishPageController : public SVMacOnboardingPageController {
public:
    using ContentBuilder = std::function<QWidget *()>;

    SVMacFinishPageController(QString title, QString message, ContentBuilder content);

    // The 1-point spacer that stands for the content when there is nothing more to offer.
    static QWidget *spacer();
    // The offer of the getting-started tutorial: a button that runs `start`.
    static QWidget *tutorialOffer(std::function<void()> start);

    const QString &pageTitle() const { return m_title; }
    const QString &message() const { return m_message; }

    QString title() const override;
    QWidget *view() override;
    bool wantsCancelButton() const override { return false; }
    bool wantsGoBackButton() const override { return false; }
    bool wantsGoForwardButton() const override { return true; }
    bool canGoForward() const override { return true; }

private:
    QString m_title;
    QString m_message;
    ContentBuilder m_content;
};
