#pragma once

#include "SVMacPrefsPane.h"

#include "platform/widgets/HVLabelGroup.h"

#include <QColor>
#include <functional>
#include <vector>

class QLineEdit;
class QVBoxLayout;
class SVMacToolbarRectButton;

// What fills the preferences window: a row of tab buttons, a thin divider and the selected pane, 620 points
// wide with 32 points of padding; the window takes its size. All panes share one label column. The
// Software Update tab is there only where an updater exists, the Debug tab when Alt was held as the content
// first showed (it then opens selected) or while the Debug menu is switched on.
class SVMacPrefsView : public HVLabelGroup {
public:
    enum class Tab { general, authoring, playback, libraries, update, debug };
    static constexpr int contentWidth = 620;
    static constexpr int padding = 32;

    explicit SVMacPrefsView(SVMacPrefsEnvironment environment, QWidget *parent = nullptr);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    bool showsDebug() const { return m_showDebug; }
    // The offered tabs in the order of their buttons (Libraries before Playback).
    std::vector<Tab> offeredTabs() const;
    const std::vector<std::pair<Tab, SVMacToolbarRectButton *>> &tabButtons() const { return m_buttons; }
    QWidget *pane() const { return m_pane; }
    QWidget *tabBar() const { return m_tabBar; }

    // No tint under the dark theme, black at 5 % under the light and system themes.
    QColor tabBarColor() const;
    // White, at 0.07 in a dark appearance and 1.0 in a light one, a third of that when disabled.
    static double borderedTextFieldAlpha(bool isDark, bool isEnabled);
    static void borderedTextField(QLineEdit *field, bool isDark, bool isEnabled);

    // What decides the Debug tab as the content first shows: the keys held then (the keyboard's by default).
    void setModifierQuery(std::function<Qt::KeyboardModifiers()> query) { m_modifiers = std::move(query); }

    // Shows the tab bar in the theme's tint again.
    void updateAppearance();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildTabBar();
    // Rebuilds the tab bar when the offered tabs are no longer those it shows.
    void followOfferedTabs();
    void fitPaneHeight();
    QWidget *makePane(Tab tab);

    SVMacPrefsEnvironment m_environment;
    Tab m_tab = Tab::general;
    bool m_showDebug = false;
    bool m_didAppear = false;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    QWidget *m_tabBar;
    QWidget *m_paneHolder;
    QVBoxLayout *m_paneLayout;
    QWidget *m_pane = nullptr;
    std::vector<std::pair<Tab, SVMacToolbarRectButton *>> m_buttons;
    std::vector<platform::Cancellable> m_subscriptions;
};
