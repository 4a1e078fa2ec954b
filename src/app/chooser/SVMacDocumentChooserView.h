#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>
#include <array>
#include <functional>

class HVBorderlessWindow;
class QAbstractButton;
class QStackedWidget;
class SVMacDocumentChooserCountIcon;
class SVMacDocumentChooserNewView;
class SVMacDocumentChooserRecentsView;

// What the chooser's panes ask of the program's document controller, which fills these in when it shows
// the chooser: the chooser knows nothing of the controller.
struct SVDocumentChooserActions {
    // The segment selected at start and the one the user selects.
    std::function<int()> selectedTab;
    std::function<void(int tab)> setSelectedTab;
    // Most recent first, packages that have gone included (their rows say so).
    std::function<QList<QUrl>()> recentDocumentURLs;
    // A new slideshow with the new slideshow defaults.
    std::function<void()> newDocument;
    // Asks for a package with the open panel and opens it.
    std::function<void()> openDocument;
    // Opens the package at the address, showing a failure to the user.
    std::function<void(const QUrl &url)> openDocumentAt;
};

// The start window's content, 910 × 520: the branding column (260) beside the panes (650), a bar of
// segments over the pane of the selected one. "New" and "Recents" are always there; "Demos" and
// "Tutorials" appear once their catalogue counts one item or more, each with a red badge counting the new
// items. The selected segment is the actions' selectedTab: 0 new, 1 recents, 2 demos, any other value the
// tutorials pane.
class SVMacDocumentChooserView : public QWidget {
public:
    enum Tab { newSlideshow = 0, recentFiles = 1, demos = 2, tutorials = 3 };
    static constexpr int brandingWidth = 260;
    static constexpr int panesWidth = 650;
    static constexpr int chooserHeight = 520;

    SVMacDocumentChooserView(SVDocumentChooserActions actions, HVBorderlessWindow &window);

    // The demo or tutorial catalogue's size and its count of new items, as they arrive; the segment shows
    // while `count` is 1 or more.
    void setSampleCounts(Tab tab, qint64 count, qint64 newCount);
    // The view the demos or tutorials pane shows (the chooser takes it); without one the pane is empty.
    void setSamplesView(Tab tab, QWidget *view);
    QWidget *samplesView(Tab tab) const;

    // The pane that a stored selection shows.
    static Tab paneForSelectedTab(int selectedTab);
    Tab shownPane() const;
    // As if the user had clicked the segment.
    void selectTab(Tab tab);

    QAbstractButton *segment(Tab tab) const { return m_segments[static_cast<std::size_t>(tab)]; }
    // The segments shown, in bar order.
    QList<Tab> visibleSegments() const;
    SVMacDocumentChooserCountIcon *badge(Tab tab) const;
    SVMacDocumentChooserNewView *newView() const { return m_newView; }
    SVMacDocumentChooserRecentsView *recentsView() const { return m_recentsView; }
    QWidget *panes() const { return m_panesColumn; }

private:
    void showSelectedTab();

    SVDocumentChooserActions m_actions;
    QWidget *m_panesColumn = nullptr;
    QStackedWidget *m_stack = nullptr;
    std::array<QAbstractButton *, 4> m_segments{};
    std::array<SVMacDocumentChooserCountIcon *, 4> m_badges{};
    std::array<QWidget *, 4> m_panes{};
    SVMacDocumentChooserNewView *m_newView = nullptr;
    SVMacDocumentChooserRecentsView *m_recentsView = nullptr;
};
