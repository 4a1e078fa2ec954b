/*
 * Turns a stored exception into a heading and a message and lays them out as a page. The exception
 * is rethrown to learn its type whenever the texts are needed, and it stays stored, so they can be
 * asked for repeatedly.
 */
#include "SVMacErrorPageController.h"

#include "SVMacOnboardingPages.h"

#include "platform/foundation/Localization.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QString SVMacErrorPageController::title() const
{
    return onboarding::text("page.title.error");
}

std::pair<QString, QString> SVMacErrorPageController::headingAndMessage() const
{
    // Rethrowing a null exception pointer is undefined, so the case without an error is answered
    // first.
    if (!m_error)
        return {title(), QString()};
    try {
        std::rethrow_exception(m_error);
    } catch (const HVLocalizedError &error) {
        // Handlers are tried in order; this one comes first so that an error with its own title
        // and description keeps both.
        return {error.localizedTitle(), error.localizedDescription()};
    } catch (const std::exception &error) {
        // There is only one text here, so it becomes the heading: a runtime_error "disk full"
        // gives "disk full" and an empty message.
        return {QString::fromUtf8(error.what()), QString()};
    } catch (...) {
        return {title(), QString()};
    }
}

QString SVMacErrorPageController::headingLine() const
{
    // A format of the program's default table, shown as written without an entry there.
    return platform::localized(QStringLiteral("\U0001F6D1 %1"), QStringLiteral("Localizable"))
        .arg(headingAndMessage().first);
}

QWidget *SVMacErrorPageController::view()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SVMacErrorPageController.view"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto *heading = onboarding::headerLabel(headingLine());
    heading->setObjectName(QStringLiteral("SVMacErrorPageController.heading"));
    layout->addWidget(heading);
    auto *message = onboarding::bodyLabel(headingAndMessage().second);
    message->setObjectName(QStringLiteral("SVMacErrorPageController.message"));
    QFont plain = message->font();
    plain.setWeight(QFont::Normal);
    plain.setPixelSize(13);
    message->setFont(plain);
    layout->addWidget(message);
    layout->addStretch(1);
    return page;
}
