#pragma once

#include "SVMacMediaBrowserWindowController.h"

#include "mediabrowser/SVMediaBrowserViews.h"

#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <array>

// The media browser window's content: on the left the four media type buttons over the library list of the
// chosen type (at least 260 points wide), on the right the objects of the container selected in it. Each type
// keeps its library list and its object browser with the window's UI state of that type, so switching back
// shows what it showed. Files dropped on a list go to that library's drop handler. Main thread.
class SVMacMultiMediaBrowserView : public QWidget {
public:
    static constexpr int minimumSidebarWidth = 260;

    SVMacMultiMediaBrowserView(SVMacMediaBrowserWindowController &controller, const ViewFactory &factory,
                               QWidget *parent = nullptr);

    QSplitter *splitView() const { return m_split; }
    QWidget *sidebar() const { return m_sidebar; }
    QToolButton *typeButton(SVMacMediaBrowserWindowController::MediaType type) const { return m_buttons[size_t(type)]; }
    // The library list and the object browser shown now.
    QWidget *libraryView() const { return m_libraries->currentWidget(); }
    ObjectBrowserView *objectBrowser() const;

private:
    void follow(SVMacMediaBrowserWindowController::MediaType type);

    SVMacMediaBrowserWindowController &m_controller;
    QSplitter *m_split;
    QWidget *m_sidebar;
    QStackedWidget *m_libraries;
    QStackedWidget *m_objects;
    std::array<QToolButton *, 4> m_buttons{};
    platform::Cancellable m_typeChanged;
};
