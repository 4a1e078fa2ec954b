#pragma once

#include "SVMacOnboardingPageController.h"

#include <utility>

// The page that shows an error: a stop sign and a heading (the error's own title, or its description, or
// the page's title without an error) over the error's description. It is the last page of its window:
// no back, no cancel, and "Done" closes the window.
class SVMacErrorPageController : public SVMacOnboardingPageController {
public:
    explicit SVMacErrorPageController(std::exception_ptr error = nullptr) : m_error(std::move(error)) {}

    std::exception_ptr error() const { return m_error; }
    // The heading (without the stop sign) and the message the page shows.
    std::pair<QString, QString> headingAndMessage() const;
    // The heading line as drawn.
    QString headingLine() const;

    QString title() const override;
    QWidget *view() override;
    bool canCancel() const override { return false; }
    bool wantsGoBackButton() const override { return false; }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return true; }

private:
    std::exception_ptr m_error;
};
