#pragma once

#include "SVMacSharingAssistantPages.h"
#include "SVMacSharingCoordinator.h"

#include "platform/foundation/Cancellable.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The program's blue, the sidebar's background.
inline const QColor svBlue{40, 140, 240};

// The left column of the assistant: the destination's icon and name and the list of this run's steps, the
// current one marked, the later ones dimmed. A click on a step jumps there while both it and the current
// step come before the render.
class SVMacSharingAssistantSidebarView : public QWidget {
public:
    explicit SVMacSharingAssistantSidebarView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                              QWidget *parent = nullptr);
    void refresh();
    // The row opacity of the step at `index`: dimmed after the current step.
    double opacity(int index) const;
    // Where the step at `index` is drawn.
    QRect rowRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // What the sidebar shows of the coordinator, which changes far less often than the coordinator does (the
    // render's progress changes it many times a second).
    struct Shown {
        QString name;
        std::vector<SVMacSharingCoordinator::Step> steps;
        SVMacSharingCoordinator::Step current{};
        bool operator==(const Shown &) const = default;
    };
    Shown shown() const;

    std::shared_ptr<SVMacSharingCoordinator> m_coordinator;
    std::optional<Shown> m_shown;
};

// Cancel, Back and Continue under the page; the button that the keyboard would trigger is the default.
class SVMacSharingAssistantButtons : public QWidget {
public:
    SVMacSharingAssistantButtons(std::shared_ptr<SVMacSharingCoordinator> coordinator, const int &keyCode,
                                 QWidget *parent = nullptr);
    void refresh();
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *forwardButton() const { return m_forward; }
    bool isForwardHilited() const;

private:
    std::shared_ptr<SVMacSharingCoordinator> m_coordinator;
    const int &m_keyCode;
    QPushButton *m_cancel;
    QPushButton *m_back;
    QPushButton *m_forward;
};

// The root of the assistant sheet, 910 × 520: the sidebar, and beside it the current step's page above the
// buttons. A new page slides in from below going forward and from above going back, clipped to the page
// column. Return, Enter, Down and Right go forward, Escape cancels, Up and Left go back; a focused text
// field, list or pop-up keeps the arrows (and every key it uses).
class SVMacSharingAssistantView : public QWidget {
public:
    // Key codes as the assistant stores them: the character codes of the keys.
    static constexpr int keyEnter = 3, keyReturn = 13, keyEscape = 27, keyUp = 0xF700, keyDown = 0xF701,
                         keyLeft = 0xF702, keyRight = 0xF703;
    static constexpr int sidebarWidth = 260, contentWidth = 650, sheetHeight = 520, padding = 24;

    explicit SVMacSharingAssistantView(std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent = nullptr);
    ~SVMacSharingAssistantView() override;

    // Performs the shortcut of a key (its character code); answers whether the key is one of the assistant's.
    bool handleHotkey(int keyCode);
    int keyCode() const { return m_keyCode; }
    SVMacSharingAssistantPage *currentPage() const { return m_page; }
    SVMacSharingAssistantSidebarView *sidebar() const { return m_sidebar; }
    SVMacSharingAssistantButtons *buttons() const { return m_buttons; }
    // Redraws from the coordinator now (otherwise it follows each change on the main queue).
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCurrentStep();

    std::shared_ptr<SVMacSharingCoordinator> m_coordinator;
    int m_keyCode = 0;
    SVMacSharingAssistantSidebarView *m_sidebar;
    SVMacSharingAssistantButtons *m_buttons;
    QWidget *m_pageArea;
    QPointer<SVMacSharingAssistantPage> m_page;
    std::optional<SVMacSharingCoordinator::Step> m_shownStep;
    bool m_refreshQueued = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    platform::Cancellable m_observation;
};
