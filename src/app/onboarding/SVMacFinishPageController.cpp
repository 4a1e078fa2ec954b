/*
 * Builds a closing page from a heading, a message and a content widget supplied by a builder
 * function. The heading passed in is separate from title(), which has a fixed localized text.
 */
#include "SVMacFinishPageController.h"

#include "SVMacOnboardingPages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

SVMacFinishPageController::SVMacFinishPageController(QString title, QString message, ContentBuilder content)
    : m_title(std::move(title)), m_message(std::move(message)), m_content(std::move(content))
{
}

QWidget *SVMacFinishPageController::spacer()
{
    auto *spacer = new QWidget;
    spacer->setObjectName(QStringLiteral("SVMacFinishPageController.spacer"));
    spacer->setFixedHeight(1);
    return spacer;
}

QWidget *SVMacFinishPageController::tutorialOffer(std::function<void()> start)
{
    auto *button = new QPushButton(onboarding::text("finish.tutorial.button"));
    button->setObjectName(QStringLiteral("SVMacFinishPageController.tutorial"));
    // The button's connection owns the moved callback. An empty one is passed over, since calling
    // an empty std::function throws.
    QObject::connect(button, &QPushButton::clicked, button, [start = std::move(start)] {
        if (start)
            start();
    });
    return button;
}

QString SVMacFinishPageController::title() const
{
    return onboarding::text("finish.page.title");
}

QWidget *SVMacFinishPageController::view()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SVMacFinishPageController.view"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(onboarding::headerLabel(m_title));
    layout->addWidget(onboarding::bodyLabel(m_message));
    // The builder runs on each call of view(), so it should return a fresh widget: the layout
    // hands it to the page, which deletes it. Without a builder the spacer takes its place.
    layout->addWidget(m_content ? m_content() : spacer());
    layout->addStretch(1);
    return page;
}
