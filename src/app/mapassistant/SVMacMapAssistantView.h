#pragma once

#include "SVMacCustomMapView.h"

#include "platform/foundation/Cancellable.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SVMacMapAreaView;
class SVMacMapAssistantViewController;
class SVMacMapZoomPanel;
class SVNumericTextField;

// The map assistant's sheet: the map on the left (the drawn world map, or the user's own image in a
// scroll view with its zoom buttons), a divider, and the sidebar of 280 points on the right with the edit
// modes (map, locations, route), the tools of the chosen mode, the warning about the chosen area, Cancel
// and OK. Return and the keypad's Enter give OK, Escape cancels (Cancel is drawn as the default button
// from then on), and Space held tells the map to pan. From OK until the render ends the whole sheet is
// faint and takes no input, with a dark veil and a progress wheel over a drawn map; a render that fails
// gives the sheet back. Main thread only.
class SVMacMapAssistantView : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;

    static constexpr double sidebarWidth = 280.0;
    static constexpr int minAssistantWidth = 900;
    static constexpr int minAssistantHeight = 600;
    static constexpr double disabledOpacity = 0.33;
    // The character codes of the keys the sheet knows.
    static constexpr int returnKey = 13;
    static constexpr int enterKey = 3;
    static constexpr int escapeKey = 27;
    static constexpr int spaceKey = 32;
    static const QString identifier;

    explicit SVMacMapAssistantView(const std::shared_ptr<Controller> &controller, QWidget *parent = nullptr);
    ~SVMacMapAssistantView() override;

    // The character code of a key event: the first character it types, 13 for Return, 3 for the keypad's
    // Enter, 27 for Escape; 0 for what types nothing.
    static int keyCode(const QKeyEvent &event);
    // A key going down or up while the sheet has the keyboard. Answers whether the sheet took it.
    bool handleKeyDown(int keyCode);
    bool handleKeyUp(int keyCode, bool isAutoRepeat = false);
    int lastKeyCode() const { return m_keyCode; }
    bool isCancelEmphasised() const { return m_keyCode == escapeKey; }
    // From OK until the render gives the sheet back.
    bool isRendering() const { return m_isRendering; }
    // What OK does: the sheet goes faint at once, then the controller renders and commits.
    void ok();

    // "Apply" while an existing layer is edited, "OK" for a new map.
    QString okTitle() const;

    QStackedWidget *mapStack() const { return m_mapStack; }
    QWidget *drawnMapArea() const { return m_drawnMapArea; }
    QWidget *drawnMap() const { return m_drawnMap; }
    QWidget *renderingOverlay() const { return m_renderingOverlay; }
    QWidget *customImageArea() const { return m_customImageArea; }
    QScrollArea *customImageScrollArea() const { return m_customScrollArea; }
    SVMacCustomMapView *customMapView() const { return m_customMapView; }
    SVMacMapZoomPanel *zoomPanel() const { return m_zoomPanel; }
    QWidget *sidebar() const { return m_sidebar; }
    QButtonGroup *editModeButtons() const { return m_editModes; }
    QStackedWidget *editViews() const { return m_editViews; }
    SVMacMapAreaView *mapAreaView() const { return m_mapAreaView; }
    QWidget *warningView() const { return m_warningView; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *okButton() const { return m_okButton; }

    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeMapArea();
    QWidget *makeCustomImageArea();
    QWidget *makeSidebar();
    QWidget *makeEditModeControls();
    QWidget *makeEditViews();
    QWidget *makeDismissButtons();
    void showCustomImage(const std::optional<QUrl> &url);
    void placeZoomPanel();
    void refresh();
    // The last key, which decides the emphasised button.
    void noteKey(int code);
    // Return or Enter in a number field: its typed value taken, the field left, the sheet kept open.
    void endTyping(SVNumericTextField &field, int code);
    void setRendering(bool rendering);
    bool ownsKeyEvent(QObject *watched) const;

    std::weak_ptr<Controller> m_controller;
    int m_keyCode = 0;
    bool m_isRendering = false;
    QStackedWidget *m_mapStack = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_drawnMapArea = nullptr;
    QWidget *m_drawnMap = nullptr;
    QWidget *m_renderingOverlay = nullptr;
    QWidget *m_customImageArea = nullptr;
    QScrollArea *m_customScrollArea = nullptr;
    QPointer<SVMacCustomMapView> m_customMapView;
    std::optional<QUrl> m_shownCustomURL;
    SVMacMapZoomPanel *m_zoomPanel = nullptr;
    QWidget *m_sidebar = nullptr;
    QButtonGroup *m_editModes = nullptr;
    QStackedWidget *m_editViews = nullptr;
    SVMacMapAreaView *m_mapAreaView = nullptr;
    QWidget *m_warningView = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
    std::vector<platform::Cancellable> m_observers;
};
