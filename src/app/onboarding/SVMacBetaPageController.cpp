#include "SVMacBetaPageController.h"

#include "SVMacOnboardingPages.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/UserDefaults.h"

#include <QLabel>
#include <QVBoxLayout>

bool SVMacBetaPageController::shouldShow()
{
    return !platform::prefs().checkedValue(SVAppPreferences::shared().betaPageDidShow).toBool();
}

void SVMacBetaPageController::didShow()
{
    platform::prefs().setValue(SVAppPreferences::shared().betaPageDidShow, true);
}

QString SVMacBetaPageController::title() const
{
    return onboarding::text("beta.title-short");
}

QWidget *SVMacBetaPageController::view()
{
    auto *page = new onboarding::PageView([] { didShow(); });
    page->setObjectName(QStringLiteral("SVMacBetaPageController.view"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(onboarding::headerLabel(onboarding::text("beta.title")));
    layout->addWidget(onboarding::bodyLabel(onboarding::text("beta.message")));
    layout->addWidget(onboarding::bodyLabel(onboarding::text("diagnostics.message-1")));
    layout->addWidget(makeConsentBlock());
    layout->addStretch(1);
    return page;
}
