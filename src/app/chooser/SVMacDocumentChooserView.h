#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>

class HVBorderlessWindow;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

// What the chooser's panes ask of the program's document controller, which fills these in when it shows
// the chooser: the chooser knows nothing of the controller.
struct SVDocumentChooserActions {
    // The pane selected at start and the one the user selects.
    std::function<int()> selectedTab;
    std::function<void(int tab)> setSelectedTab;
    std::function<QList<QUrl>()> recentDocumentURLs;
    // A new slideshow with the new slideshow defaults.
    std::function<void()> newDocument;
    // Asks for a package with the open panel and opens it.
    std::function<void()> openDocument;
    // Opens the package at the address, showing a failure to the user.
    std::function<void(const QUrl &url)> openDocumentAt;
};

// The document chooser: the branded panel beside the panes for a new slideshow, the recent files, the
// demo slideshows and the tutorials. Its panes make and open documents through its actions; the selected
// pane is the actions' selectedTab.
class SVMacDocumentChooserView : public QWidget {
public:
    enum Tab { newSlideshow = 0, recentFiles = 1, demos = 2, tutorials = 3 };

    SVMacDocumentChooserView(SVDocumentChooserActions actions, HVBorderlessWindow &window);

    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *titleField() const { return m_title; }
    QSpinBox *widthField() const { return m_width; }
    QSpinBox *heightField() const { return m_height; }
    QPushButton *createButton() const { return m_create; }
    QListWidget *recentList() const { return m_recent; }

private:
    QWidget *makeNewSlideshowPane();
    QWidget *makeRecentFilesPane();
    QWidget *makeSamplesPane(const class SVMacSampleSlideshowsController &samples, const QString &emptyText);
    void createSlideshow();
    void openRecent();

    SVDocumentChooserActions m_actions;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_title = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QPushButton *m_create = nullptr;
    QListWidget *m_recent = nullptr;
};
