#include "SVMacSidebarViewController.h"

#include "SVMacSidebarTabView.h"

#include "options/SVMacOptionsContainerViewController.h"
#include "options/SVMultiValueEnvelopeView.h"
#include "platform/foundation/Localization.h"
#include "stage/SVMacAuthoringStageViewController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString localizationTable = QStringLiteral("SVMacSidebarViewController");

// The index of the page that stands for no tab: after the tabs' pages.
constexpr int noTabPage = static_cast<int>(SVMacSidebarViewController::allTabs.size());

} // namespace

QString SVMacSidebarViewController::toString(Tab tab)
{
    switch (tab) {
    case Tab::images:
        return QStringLiteral("images");
    case Tab::videos:
        return QStringLiteral("videos");
    case Tab::audio:
        return QStringLiteral("audio");
    case Tab::snippets:
        return QStringLiteral("snippets");
    case Tab::options:
        return QStringLiteral("options");
    }
    return {};
}

QString SVMacSidebarViewController::displayName(Tab tab)
{
    switch (tab) {
    case Tab::images:
        return platform::localized(QStringLiteral("Images"), localizationTable);
    case Tab::videos:
        return platform::localized(QStringLiteral("Videos"), localizationTable);
    case Tab::audio:
        return platform::localized(QStringLiteral("Audio"), localizationTable);
    case Tab::snippets:
        return platform::localized(QStringLiteral("Snippets"), localizationTable);
    case Tab::options:
        return platform::localized(QStringLiteral("Options"), localizationTable);
    }
    return {};
}

QWidget *SVMacSidebarViewController::loadView()
{
    auto *tabView = new SVMacSidebarTabView;
    tabView->setObjectName(QStringLiteral("SVMacSidebarViewController"));
    // The panes' contents come with their own controllers; until then each shows its name.
    for (Tab tab : allTabs) {
        if (tab == Tab::options) {
            // Its controller hears of the document through this one and shows its view when the tab shows.
            m_optionsContainer = std::make_shared<SVMacOptionsContainerViewController>();
            // The curve controls of the panel snap with the stage's sound, more quietly; its player is made
            // at the first snap.
            if (!SVMultiValueEnvelopeView::snapSound()) {
                SVMultiValueEnvelopeView::snapSound() = [sound = std::function<void()>(), made = false]() mutable {
                    if (!made)
                        sound = SVMacAuthoringStageViewController::makeSnapSound(0.1);
                    made = true;
                    if (sound)
                        sound();
                };
            }
            addChildViewController(m_optionsContainer);
            QWidget *pane = m_optionsContainer->view();
            pane->setObjectName(QStringLiteral("SVMacSidebarViewController.") + toString(tab));
            tabView->addWidget(pane);
            continue;
        }
        auto *pane = new QWidget;
        pane->setObjectName(QStringLiteral("SVMacSidebarViewController.") + toString(tab));
        auto *layout = new QVBoxLayout(pane);
        auto *title = new QLabel(displayName(tab), pane);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(title);
        layout->addStretch();
        tabView->addWidget(pane);
    }
    tabView->addWidget(new QWidget);
    return tabView;
}

SVMacSidebarTabView *SVMacSidebarViewController::tabView() const
{
    return static_cast<SVMacSidebarTabView *>(viewIfLoaded());
}

void SVMacSidebarViewController::setSelectedTab(std::optional<Tab> tab)
{
    m_selectedTab = tab;
    showSelectedPane();
    m_selectedTabPublisher.send(tab);
}

void SVMacSidebarViewController::showSelectedPane()
{
    if (auto *pages = tabView())
        pages->setCurrentIndex(m_selectedTab ? static_cast<int>(*m_selectedTab) : noTabPage);
}
