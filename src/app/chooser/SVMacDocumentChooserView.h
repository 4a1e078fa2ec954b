#pragma once

#include <QWidget>

class HVBorderlessWindow;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class SVMacDocumentController;

// The document chooser: the branded panel beside the panes for a new slideshow, the recent files, the
// demo slideshows and the tutorials. Its panes make and open documents through the document controller;
// the selected pane is the controller's selectedTab.
class SVMacDocumentChooserView : public QWidget {
public:
    enum Tab { newSlideshow = 0, recentFiles = 1, demos = 2, tutorials = 3 };

    SVMacDocumentChooserView(SVMacDocumentController &controller, HVBorderlessWindow &window);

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

    SVMacDocumentController &m_controller;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_title = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QPushButton *m_create = nullptr;
    QListWidget *m_recent = nullptr;
};
