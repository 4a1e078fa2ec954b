/*
 * Assembles the content of the settings sheet and switches between its panes. Every switch goes
 * through setTab(), which replaces the pane, draws the tab bar again and then attaches the key
 * handling to the new controls. The bar is derived from offeredTabs() and m_tab, so a change to
 * either needs rebuildTabBar() to become visible. The first showEvent() settles which tabs are
 * offered, after the constructor has already built the bar and the General pane.
 */
#include "SVMacSettingsView.h"

#include "SVMacSettingsPane.h"
#include "SVMacSettingsViewAdvanced.h"
#include "SVMacSettingsViewGeneral.h"
#include "SVMacSettingsViewInfo.h"
#include "snippets/SVMacSettingsViewSnippet.h"
#include "toolbar/SVMacToolbarRectButton.h"
#include "toolbar/SVMacToolbarTabBar.h"

#include "controls/SVSheetButtons.h"
#include "guides/SVMacCustomGuidesAssistantView.h"
#include "guides/SVMacSettingsViewGuides.h"

#include "slideshow/SVSettings.h"

#include "platform/widgets/HVButtonGroup.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

// Each view passes a fresh UUID to the label group, so two sheets open at once do not share that
// string.
SVMacSettingsView::SVMacSettingsView(std::weak_ptr<SVDocument> document, std::shared_ptr<SVSettings> settings,
                                     std::function<void()> cancelAction, std::function<void()> okAction,
                                     QWidget *parent)
    : HVLabelGroup(QUuid::createUuid().toString(QUuid::WithoutBraces), 120, 60, parent),
      m_document(std::move(document)), m_settings(std::move(settings)),
      m_modifiers([] { return QGuiApplication::queryKeyboardModifiers(); })
{
    setObjectName(QStringLiteral("SVMacSettingsView"));
    setFixedWidth(contentWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tabBar = new QWidget(this);
    m_tabBar->setObjectName(QStringLiteral("SVMacSettingsView.tabBar"));
    // A plain child widget paints its palette's Window colour only with this on; the bar and the
    // divider both depend on it.
    m_tabBar->setAutoFillBackground(true);
    m_tabBar->setFixedHeight(48);
    QPalette barPalette = m_tabBar->palette();
    barPalette.setColor(QPalette::Window, QColor::fromRgbF(0, 0, 0, 0.12f));
    m_tabBar->setPalette(barPalette);
    auto *bar = new QHBoxLayout(m_tabBar);
    bar->setContentsMargins(8, 0, 8, 0);
    column->addWidget(m_tabBar);

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, QColor::fromRgbF(0, 0, 0, 0.35f));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    // makePane() finds this holder again through m_paneLayout->parentWidget() and makes it the
    // parent of each pane.
    auto *paneHolder = new QWidget(this);
    m_paneLayout = new QVBoxLayout(paneHolder);
    m_paneLayout->setContentsMargins(32, 32, 32, 24);
    column->addWidget(paneHolder);

    // Must exist before the setTab() call below, which ends in watchKeys() and uses m_sheetButtons
    // there.
    m_sheetButtons = new SVSheetButtons(
        *this, QStringLiteral("SVMacSettingsView"), SVMacSettingsPane::text(QStringLiteral("Cancel")),
        SVMacSettingsPane::text(QStringLiteral("OK")), std::move(cancelAction), std::move(okAction));
    m_sheetButtons->keyPressed = [this] { m_sheetButtons->showDefault(); };
    m_sheetButtons->row()->setContentsMargins(32, 0, 32, 24);
    column->addLayout(m_sheetButtons->row());
    m_sheetButtons->showDefault();
    // m_tab is already general here, but m_pane is still null, so setTab() does not take its early
    // return and makes the first pane.
    setTab(Tab::general);
}

SVMacSettingsView::~SVMacSettingsView() = default;

int SVMacSettingsView::keyCode() const
{
    return m_sheetButtons->keyCode();
}

std::vector<SVMacSettingsView::Tab> SVMacSettingsView::offeredTabs() const
{
    std::vector<Tab> tabs{Tab::general, Tab::info, Tab::guides, Tab::advanced};
    if (m_showSnippet)
        tabs.push_back(Tab::snippet);
    return tabs;
}

void SVMacSettingsView::setTab(Tab tab)
{
    const auto offered = offeredTabs();
    // Until the first showing has found Alt held, setTab(Tab::snippet) ends here and the current
    // pane stays.
    if (std::find(offered.begin(), offered.end(), tab) == offered.end())
        return;
    // Choosing the selected tab again keeps the pane with its focus and scroll position; only the
    // buttons are made anew, with the right one marked as selected.
    if (m_pane && tab == m_tab) {
        rebuildTabBar();
        return;
    }
    // Set before rebuildTabBar(), which compares each tab with m_tab to mark the selected one.
    m_tab = tab;
    // The old pane stays a child of the holder until the event loop deletes it, so it is taken out
    // of the layout and hidden at once; otherwise both panes could show for a moment.
    if (m_pane) {
        m_paneLayout->removeWidget(m_pane);
        m_pane->hide();
        m_pane->deleteLater();
    }
    m_pane = makePane(tab);
    m_paneLayout->addWidget(m_pane);
    rebuildTabBar();
    // Comes after m_pane is replaced, because the search for text fields starts from the new pane.
    watchKeys();
}

QWidget *SVMacSettingsView::makePane(Tab tab)
{
    QWidget *holder = m_paneLayout->parentWidget();
    switch (tab) {
    case Tab::general:
        return new SVMacSettingsViewGeneral(m_settings, holder);
    case Tab::info:
        return new SVMacSettingsViewInfo(m_settings, holder);
    case Tab::guides: {
        auto *guides = new SVMacSettingsViewGuides(m_settings, platform::prefs(), holder);
        guides->setObjectName(QStringLiteral("SVMacSettingsViewGuides"));
        return guides;
    }
    case Tab::advanced:
        return new SVMacSettingsViewAdvanced(m_document, m_settings, holder);
    case Tab::snippet:
        return new SVMacSettingsViewSnippet(m_settings ? m_settings->snippetInfo() : nullptr, holder);
    }
    // Each enumerator returns above; an empty widget for any other value keeps setTab() from
    // handing a null pane to the layout.
    return new QWidget(holder);
}

void SVMacSettingsView::rebuildTabBar()
{
    // The order here is the order on the bar; offeredTabs() only filters it. The title serves both
    // as the key of the translated text and as the end of the object name, as in
    // "SVMacSettingsView.General".
    const struct {
        Tab tab;
        const char *icon;
        const char *title;
    } buttons[] = {
        {Tab::general, "settings-general", "General"}, {Tab::info, "settings-info", "Info"},
        {Tab::guides, "settings-guides", "Guides"},    {Tab::advanced, "settings-advanced", "Advanced"},
        {Tab::snippet, "settings-snippet", "Snippet"},
    };
    const auto offered = offeredTabs();
    std::vector<SVMacToolbarTabBar::Tab> tabs;
    std::vector<Tab> shown;
    for (const auto &button : buttons) {
        if (std::find(offered.begin(), offered.end(), button.tab) == offered.end())
            continue;
        const QString title = QString::fromLatin1(button.title);
        const Tab tab = button.tab;
        tabs.push_back({QString::fromLatin1(button.icon), SVMacSettingsPane::text(title),
                        QStringLiteral("SVMacSettingsView.") + title, 60, tab == m_tab, [this, tab] {
                            // setTab() rebuilds the bar that holds the clicked button, so the
                            // switch waits until the click has been fully handled. With this view
                            // as context, the call is dropped if the view is gone by then.
                            QMetaObject::invokeMethod(
                                this, [this, tab] { setTab(tab); }, Qt::QueuedConnection);
                        }});
        shown.push_back(tab);
    }
    // Pairing by index relies on rebuild() returning its buttons in the order of tabs, and no more
    // of them than were passed; shown has one entry for each tab.
    const std::vector<SVMacToolbarRectButton *> controls = SVMacToolbarTabBar::rebuild(*m_tabBar, 48, tabs);
    m_buttons.clear();
    for (size_t index = 0; index < controls.size(); ++index)
        m_buttons.emplace_back(shown[index], controls[index]);
}

void SVMacSettingsView::watchKeys()
{
    // The sheet's keys reach the buttons from every control of the pane just made; a multi-line text
    // hears its Return before them (the filter installed last runs first).
    m_sheetButtons->watchKeys();
    if (m_pane) {
        for (QPlainTextEdit *text : m_pane->findChildren<QPlainTextEdit *>())
            text->installEventFilter(this);
    }
}

bool SVMacSettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *text = qobject_cast<QPlainTextEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (text && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Inserting through the cursor replaces a selection, as typing would. Returning true
            // then ends the event, so that neither the sheet's buttons nor the text's own key
            // handling sees it.
            text->textCursor().insertText(QStringLiteral("\n"));
            text->ensureCursorVisible();
            return true;
        }
    }
    return HVLabelGroup::eventFilter(watched, event);
}

void SVMacSettingsView::showEvent(QShowEvent *event)
{
    HVLabelGroup::showEvent(event);
    if (m_didAppear)
        return;
    // Only the first showing decides; pressing or letting go of Alt later changes nothing.
    m_didAppear = true;
    // queryKeyboardModifiers(), the default query, asks for the keys' present state rather than
    // that of the last event received. An empty query counts as no Alt.
    m_showSnippet = m_modifiers && m_modifiers().testFlag(Qt::AltModifier);
    // The constructor drew the bar while m_showSnippet was false, so the extra tab needs a new
    // bar; the selected pane is left alone.
    if (m_showSnippet)
        rebuildTabBar();
}
