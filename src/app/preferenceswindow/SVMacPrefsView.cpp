/*
 * Shows one preferences pane at a time under a row of tab buttons and sizes itself to that pane.
 * setTab() does the switching: it replaces the pane, fits the height and rebuilds the buttons,
 * whose clicks lead back to setTab(). offeredTabs() decides which tabs exist, and setTab(),
 * rebuildTabBar() and followOfferedTabs() all ask it, so a tab without a button cannot be selected
 * either. Changes in the store update the tint and, one event loop turn later, the set of buttons.
 * The first show event may add the Debug tab and select it.
 */
#include "SVMacPrefsView.h"

#include "HVSoftwareUpdateController.h"
#include "SVMacPrefsViewAuthoring.h"
#include "SVMacPrefsViewDebug.h"
#include "SVMacPrefsViewGeneral.h"
#include "SVMacPrefsViewLibraries.h"
#include "SVMacPrefsViewPlaybackPane.h"
#include "SVMacPrefsViewSoftwareUpdate.h"
#include "preferences/SVPrefs.h"
#include "toolbar/SVMacToolbarRectButton.h"
#include "toolbar/SVMacToolbarTabBar.h"

#include "SVAppearance.h"

#include "platform/widgets/HVButtonGroup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

// The default query asks for the keys held at the moment of the call.
// QGuiApplication::keyboardModifiers() would know only the key events received so far, and so miss
// an Alt pressed before the program had the keyboard focus.
SVMacPrefsView::SVMacPrefsView(SVMacPrefsEnvironment environment, QWidget *parent)
    : HVLabelGroup(QUuid::createUuid().toString(QUuid::WithoutBraces), 150, 60, parent), m_environment(environment),
      m_modifiers([] { return QGuiApplication::queryKeyboardModifiers(); })
{
    setObjectName(QStringLiteral("SVMacPrefsView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Keeps the view at its layout's size hint, so it grows and shrinks with the height that
    // fitPaneHeight() gives the pane.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_tabBar = new QWidget(this);
    m_tabBar->setObjectName(QStringLiteral("SVMacPrefsView.tabBar"));
    m_tabBar->setAutoFillBackground(true);
    m_tabBar->setFixedSize(contentWidth, 52);
    // Constructing the layout with the widget installs it there, which is why layout() can be used
    // on the next line.
    new QHBoxLayout(m_tabBar);
    m_tabBar->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabBar);

    auto *divider = new QWidget(this);
    divider->setFixedSize(contentWidth, 1);
    divider->setAutoFillBackground(true);
    // A plain widget that fills its background paints the palette's Window colour, so the line's
    // colour goes into that role: the text colour at 20 % opacity, which follows light and dark
    // palettes.
    QPalette dividerPalette = divider->palette();
    QColor line = dividerPalette.color(QPalette::WindowText);
    line.setAlphaF(0.2);
    dividerPalette.setColor(QPalette::Window, line);
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    m_paneHolder = new QWidget(this);
    m_paneHolder->setFixedWidth(contentWidth);
    m_paneLayout = new QVBoxLayout(m_paneHolder);
    m_paneLayout->setContentsMargins(padding, padding, padding, padding);
    column->addWidget(m_paneHolder);

    m_subscriptions.push_back(m_environment.prefs.objectWillChange().sink([this] {
        updateAppearance();
        // The store may announce before it changes: the tabs are looked at on the next turn.
        QTimer::singleShot(0, this, [this] { followOfferedTabs(); });
    }));
    m_subscriptions.push_back(m_environment.appearance.objectWillChange().sink([this] { updateAppearance(); }));
    // The General tab is offered in every case, so this call builds the first pane and the first
    // row of buttons.
    setTab(Tab::general);
}

std::vector<SVMacPrefsView::Tab> SVMacPrefsView::offeredTabs() const
{
    std::vector<Tab> tabs{Tab::general, Tab::authoring, Tab::libraries, Tab::playback};
    if (m_environment.softwareUpdate.isAvailable())
        tabs.push_back(Tab::update);
    // Alt held as the window opened, or the Debug menu switched on (in the General pane); a Debug tab that is
    // selected stays until another is, so that switching the menu off there does not pull the pane away.
    if (m_showDebug || m_environment.prefs.showDebugMenu() || m_tab == Tab::debug)
        tabs.push_back(Tab::debug);
    return tabs;
}

void SVMacPrefsView::setTab(Tab tab)
{
    const auto offered = offeredTabs();
    if (std::find(offered.begin(), offered.end(), tab) == offered.end())
        return;
    // Set before rebuildTabBar(), which marks the selected button by it and offers Debug while it
    // is the selected tab. Going from Debug to General with the Debug menu off and no Alt at
    // opening therefore drops the Debug button in this same call.
    m_tab = tab;
    if (m_pane) {
        m_paneLayout->removeWidget(m_pane);
        // Deletion waits for the event loop, so that code of the old pane still on the call stack
        // can finish. Hiding it at once keeps it from showing beside its successor until then.
        m_pane->deleteLater();
        m_pane->hide();
    }
    m_pane = makePane(tab);
    m_pane->installEventFilter(this);
    m_paneLayout->addWidget(m_pane);
    fitPaneHeight();
    rebuildTabBar();
}

void SVMacPrefsView::followOfferedTabs()
{
    std::vector<Tab> shown;
    for (const auto &[tab, button] : m_buttons)
        shown.push_back(tab);
    // The comparison includes the order, so offeredTabs() and the table in rebuildTabBar() must
    // list the tabs alike; otherwise each announcement from the store would rebuild the buttons
    // for nothing.
    if (shown != offeredTabs())
        rebuildTabBar();
}

void SVMacPrefsView::fitPaneHeight()
{
    // Wrapped descriptions make a pane's height depend on its width: the window, which takes the content's
    // size, is given the height at the fixed width.
    if (!m_pane || !m_pane->layout())
        return;
    // The width makePane() fixes for each pane: 620 - 2 * 32 = 556.
    const int width = contentWidth - 2 * padding;
    // A layout without wrapped text has no height for a width and counts as 0 here, so its size
    // hint decides. With wrapped text the larger of the two is taken, so no line is cut off.
    const int height = std::max(m_pane->layout()->hasHeightForWidth() ? m_pane->layout()->heightForWidth(width) : 0,
                                m_pane->layout()->sizeHint().height());
    // Setting an unchanged height is skipped, as a new size constraint can post another layout
    // request, which eventFilter() answers with another fit.
    if (m_pane->minimumHeight() != height || m_pane->maximumHeight() != height)
        m_pane->setFixedHeight(height);
}

// A filter sees the event before the pane does, so the fit waits for the next turn, when the
// layout has dealt with the request. The event is passed on, not consumed; those of a replaced
// pane no longer match m_pane.
bool SVMacPrefsView::eventFilter(QObject *watched, QEvent *event)
{
    // The pane's rows changed (a label column widened, a field showed or hid): fit its height again.
    if (watched == m_pane && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, [this] { fitPaneHeight(); });
    return HVLabelGroup::eventFilter(watched, event);
}

QWidget *SVMacPrefsView::makePane(Tab tab)
{
    QWidget *pane = nullptr;
    switch (tab) {
    case Tab::general:
        pane = new SVMacPrefsViewGeneral(m_environment.prefs, m_environment.colorPickerConfig, m_paneHolder);
        break;
    case Tab::authoring:
        pane = new SVMacPrefsViewAuthoring(m_environment.prefs, m_paneHolder);
        break;
    case Tab::playback:
        pane = new SVMacPrefsViewPlaybackPane(m_environment.prefs, m_environment.webServer, m_paneHolder);
        break;
    case Tab::libraries:
        pane = new SVMacPrefsViewLibraries(m_environment.prefs, m_paneHolder);
        break;
    case Tab::update:
        pane = new SVMacPrefsViewSoftwareUpdate(m_environment.softwareUpdate, m_paneHolder);
        break;
    case Tab::debug:
        pane = new SVMacPrefsViewDebug(m_environment.prefs, SVMacPrefsDebugActions::shared(), m_paneHolder);
        break;
    }
    pane->setFixedWidth(contentWidth - 2 * padding);
    return pane;
}

void SVMacPrefsView::rebuildTabBar()
{
    const struct {
        Tab tab;
        const char *icon;
        const char *title;
        double width;
    } buttons[] = {
        {Tab::general, "prefs-general", "General", 64},        {Tab::authoring, "prefs-authoring", "Authoring", 64},
        {Tab::libraries, "prefs-libraries", "Libraries", 64},  {Tab::playback, "prefs-playback", "Playback", 64},
        {Tab::update, "prefs-update", "Software Update", 100}, {Tab::debug, "prefs-debug", "Debug", 64},
    };
    const auto offered = offeredTabs();
    std::vector<SVMacToolbarTabBar::Tab> tabs;
    std::vector<Tab> shown;
    for (const auto &button : buttons) {
        if (std::find(offered.begin(), offered.end(), button.tab) == offered.end())
            continue;
        const QString title = QString::fromLatin1(button.title);
        const Tab tab = button.tab;
        tabs.push_back({QString::fromLatin1(button.icon), SVMacPrefsPane::text(title, title),
                        QStringLiteral("SVMacPrefsView.") + title, button.width, tab == m_tab,
                        [this, tab] { setTab(tab); }});
        shown.push_back(tab);
    }
    const std::vector<SVMacToolbarRectButton *> controls = SVMacToolbarTabBar::rebuild(*m_tabBar, 52, tabs);
    m_buttons.clear();
    // Buttons are paired with tabs by position: `shown` is filled in step with `tabs`, and the
    // controls must come back in that order.
    for (size_t index = 0; index < controls.size(); ++index)
        m_buttons.emplace_back(shown[index], controls[index]);
    updateAppearance();
}

QColor SVMacPrefsView::tabBarColor() const
{
    if (m_environment.prefs.userInterfaceTheme.value() == SVPrefs::UserInterfaceTheme::dark)
        return QColor::fromRgbF(1, 1, 1, 0);
    return QColor::fromRgbF(0, 0, 0, 0.05f);
}

void SVMacPrefsView::updateAppearance()
{
    QPalette palette = m_tabBar->palette();
    palette.setColor(QPalette::Window, tabBarColor());
    m_tabBar->setPalette(palette);
}

double SVMacPrefsView::borderedTextFieldAlpha(bool isDark, bool isEnabled)
{
    const double base = isDark ? 0.07 : 1.0;
    // A disabled field in a dark appearance gets 0.33 * 0.07 = 0.0231, a disabled one in a light
    // appearance 0.33.
    return isEnabled ? base : 0.33 * base;
}

void SVMacPrefsView::borderedTextField(QLineEdit *field, bool isDark, bool isEnabled)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QColor::fromRgbF(1, 1, 1, float(borderedTextFieldAlpha(isDark, isEnabled))));
    field->setPalette(palette);
    field->setAutoFillBackground(true);
}

void SVMacPrefsView::showEvent(QShowEvent *event)
{
    HVLabelGroup::showEvent(event);
    if (m_didAppear)
        return;
    // Only the first showing of this content decides; the Debug tab stays until the window closes.
    m_didAppear = true;
    // An empty query counts as no keys held. The flag must be set before setTab(), which ignores a
    // tab that offeredTabs() does not list.
    m_showDebug = m_modifiers && m_modifiers().testFlag(Qt::AltModifier);
    if (m_showDebug)
        setTab(Tab::debug);
}
