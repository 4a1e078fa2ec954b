/*
 * Lays out the start window: the branding on the left, and on the right a bar of segments above a
 * stack with one pane for each. The selected tab is not stored here but read and written through
 * m_actions, and showSelectedTab() brings the bar and the stack in line with it. A Tab value
 * serves as button id, array index and stack index alike, so these orders must stay the same.
 * Demos and Tutorials start as blank panes with hidden segments, until setSamplesView() and
 * setSampleCounts() fill them.
 */
#include "SVMacDocumentChooserView.h"

#include "SVMacDocumentChooserStrings.h"

#include "SVMacDocumentChooserButton.h"
#include "SVMacDocumentChooserNewView.h"
#include "SVMacDocumentChooserRecentsView.h"

#include "chooser/SVMacBrandingView.h"
#include "theme/SVColorTheme.h"

#include "platform/widgets/HVBorderlessWindow.h"
#include "platform/widgets/HVColorTheme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The right column: 0.92 white in the light scheme, the surrounding theme's background in the dark one.
class PanesColumn : public QWidget {
public:
    // The theme source is a separate widget because the column gets a theme of its own, whose
    // background is not the one wanted here. It is not owned and must outlive the column; the
    // chooser passes itself, the column's ancestor.
    explicit PanesColumn(const QWidget *themeSource) : m_themeSource(themeSource) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Asked for at each paint, so a change of scheme needs no extra state here.
        const HVColorScheme scheme = HVColorTheme::colorSchemeOf(this);
        const QColor background = scheme == HVColorScheme::dark
                                      ? HVColorTheme::of(m_themeSource).backgroundColor(HVColorScheme::dark)
                                      : hvGrey(0.92);
        QPainter(this).fillRect(rect(), background);
    }

private:
    const QWidget *m_themeSource;
};

// One segment of the bar: a checkable button holding its text and, for the catalogues, the count badge.
QPushButton *makeSegment(const QString &title, SVMacDocumentChooserCountIcon *badge)
{
    auto *button = new QPushButton;
    button->setCheckable(true);
    // The title is drawn by a child label and the button's own text stays empty, so assistive
    // tools need the name set here.
    button->setAccessibleName(title);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(12, 3, 12, 3);
    layout->setSpacing(6);
    auto *label = new QLabel(title);
    // Without this the label would be the target of clicks on the title instead of the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    // The selected segment's title is light on its blue; the others' take the window's text colour.
    QObject::connect(button, &QAbstractButton::toggled, label, [label](bool checked) {
        label->setForegroundRole(checked ? QPalette::HighlightedText : QPalette::WindowText);
    });
    if (badge)
        layout->addWidget(badge);
    // A push button's size hint counts its own text and icon, not a layout inside it. The layout's
    // hint keeps title and badge from being cut off.
    button->setMinimumSize(layout->sizeHint());
    return button;
}

} // namespace

SVMacDocumentChooserView::SVMacDocumentChooserView(SVDocumentChooserActions actions, HVBorderlessWindow &window)
    : QWidget(&window), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("SVMacDocumentChooserView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *branding = new SVMacBrandingView;
    branding->setFixedWidth(brandingWidth);
    layout->addWidget(branding);

    m_panesColumn = new PanesColumn(this);
    m_panesColumn->setObjectName(QStringLiteral("SVMacDocumentChooserView.panes"));
    m_panesColumn->setFixedWidth(panesWidth);
    HVColorTheme::install(m_panesColumn, SVColorTheme::slidovia());
    auto *column = new QVBoxLayout(m_panesColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("SVMacDocumentChooserView.segments"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(11, 11, 11, 10);
    barLayout->setSpacing(0);
    barLayout->addStretch(1);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    const char *titles[] = {"New", "Recents", "Demos", "Tutorials"};
    // Relies on the tabs being numbered from 0 in the order of the titles. Only the catalogues get
    // a badge; the other entries of m_badges are not set here.
    for (int tab = newSlideshow; tab <= tutorials; ++tab) {
        SVMacDocumentChooserCountIcon *badge = nullptr;
        if (tab >= demos)
            badge = m_badges[static_cast<std::size_t>(tab)] = new SVMacDocumentChooserCountIcon;
        QPushButton *button = makeSegment(chooserText(titles[tab]), badge);
        button->setObjectName(QStringLiteral("SVMacDocumentChooserView.segment%1").arg(tab));
        // The catalogues' segments wait for their counts.
        button->setVisible(tab < demos);
        group->addButton(button, tab);
        barLayout->addWidget(button);
        m_segments[static_cast<std::size_t>(tab)] = button;
    }
    barLayout->addStretch(1);
    // The selected segment in the program's blue, so that the bar tells which pane is shown.
    bar->setStyleSheet(
        QStringLiteral("QPushButton:checked { background-color: %1; border-color: %1; }").arg(Color::svblue().name()));
    // This signal comes from clicks, not from setChecked(), so showSelectedTab() can check a
    // segment without ending up in selectTab() again.
    connect(group, &QButtonGroup::idClicked, this, [this](int tab) { selectTab(static_cast<Tab>(tab)); });
    column->addWidget(bar);

    m_stack = new QStackedWidget;
    m_newView = new SVMacDocumentChooserNewView(m_actions.newDocument);
    SVMacDocumentChooserRecentsView::Actions recents;
    recents.recentDocumentURLs = m_actions.recentDocumentURLs;
    recents.openDocument = m_actions.openDocument;
    recents.openDocumentAt = m_actions.openDocumentAt;
    m_recentsView = new SVMacDocumentChooserRecentsView(std::move(recents));
    // The order must be that of Tab. The two blank widgets hold the places of the catalogues, so
    // the stack's indexes are right from the start.
    m_panes = {m_newView, m_recentsView, new QWidget, new QWidget};
    for (QWidget *pane : m_panes)
        m_stack->addWidget(pane);
    column->addWidget(m_stack, 1);
    layout->addWidget(m_panesColumn);
    setFixedSize(brandingWidth + panesWidth, chooserHeight);
    // Needs the segments and the stack, so it comes last.
    showSelectedTab();
}

// The total decides whether the segment is shown, the new ones only what the badge counts: 5
// samples with 0 new ones keep the segment visible. Tabs other than the catalogues are ignored.
void SVMacDocumentChooserView::setSampleCounts(Tab tab, qint64 count, qint64 newCount)
{
    if (tab != demos && tab != tutorials)
        return;
    m_segments[static_cast<std::size_t>(tab)]->setVisible(count >= 1);
    m_badges[static_cast<std::size_t>(tab)]->setCount(newCount);
    auto *button = m_segments[static_cast<std::size_t>(tab)];
    // The new count can change the badge's width, and the minimum size set by makeSegment() does
    // not follow by itself.
    button->setMinimumSize(button->layout()->sizeHint());
}

// Puts the view in the place of the tab's current pane and deletes that pane. The stack becomes
// the view's parent and so its owner.
void SVMacDocumentChooserView::setSamplesView(Tab tab, QWidget *view)
{
    if ((tab != demos && tab != tutorials) || !view)
        return;
    QWidget *&pane = m_panes[static_cast<std::size_t>(tab)];
    // Must be read before the exchange, because removing the current widget makes the stack show
    // another one.
    const bool shown = m_stack->currentWidget() == pane;
    // Inserting before removing keeps the index: for a pane at 2 the view takes 2, the pane moves
    // to 3, and its removal brings the later panes back to their places.
    m_stack->insertWidget(m_stack->indexOf(pane), view);
    m_stack->removeWidget(pane);
    // The stack lets go of a removed widget without deleting it.
    pane->deleteLater();
    pane = view;
    if (shown)
        m_stack->setCurrentWidget(view);
}

// Until setSamplesView() has been called this is the blank pane, not null; null is returned for
// the other tabs.
QWidget *SVMacDocumentChooserView::samplesView(Tab tab) const
{
    return tab == demos || tab == tutorials ? m_panes[static_cast<std::size_t>(tab)] : nullptr;
}

// Every number that names no tab leads to Tutorials, so both 7 and -1 give a pane that exists.
SVMacDocumentChooserView::Tab SVMacDocumentChooserView::paneForSelectedTab(int selectedTab)
{
    switch (selectedTab) {
    case newSlideshow:
        return newSlideshow;
    case recentFiles:
        return recentFiles;
    case demos:
        return demos;
    default:
        return tutorials;
    }
}

SVMacDocumentChooserView::Tab SVMacDocumentChooserView::shownPane() const
{
    return static_cast<Tab>(m_stack->currentIndex());
}

// Stores the tab first, because showSelectedTab() reads it back through the actions; the pane
// shown follows what was really stored.
void SVMacDocumentChooserView::selectTab(Tab tab)
{
    if (m_actions.setSelectedTab)
        m_actions.setSelectedTab(tab);
    showSelectedTab();
}

QList<SVMacDocumentChooserView::Tab> SVMacDocumentChooserView::visibleSegments() const
{
    QList<Tab> shown;
    // isHidden() tells whether the segment itself was hidden. isVisible() would be false for all
    // of them while the window is not on screen.
    for (int tab = newSlideshow; tab <= tutorials; ++tab)
        if (!m_segments[static_cast<std::size_t>(tab)]->isHidden())
            shown.append(static_cast<Tab>(tab));
    return shown;
}

SVMacDocumentChooserCountIcon *SVMacDocumentChooserView::badge(Tab tab) const
{
    return tab == demos || tab == tutorials ? m_badges[static_cast<std::size_t>(tab)] : nullptr;
}

void SVMacDocumentChooserView::showSelectedTab()
{
    // Without an action to ask, the first tab is taken.
    const int selected = m_actions.selectedTab ? m_actions.selectedTab() : 0;
    const Tab pane = paneForSelectedTab(selected);
    // A stored value that names no segment checks none of them.
    auto *group = m_segments[0]->group();
    if (selected >= newSlideshow && selected <= tutorials) {
        m_segments[static_cast<std::size_t>(selected)]->setChecked(true);
    } else if (QAbstractButton *checked = group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for a moment. With a stored 7 no segment is checked, while the stack shows Tutorials.
        group->setExclusive(false);
        checked->setChecked(false);
        group->setExclusive(true);
    }
    m_stack->setCurrentIndex(pane);
}
