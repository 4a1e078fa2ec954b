#pragma once

#include "platform/widgets/HVLabelGroup.h"

#include <Qt>

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;
class SVDocument;
class SVMacToolbarRectButton;
class SVSettings;
class SVSheetButtons;

// What fills the slideshow settings sheet, 600 points wide: a bar of tab buttons (General, Info, Guides,
// Advanced, and Snippet only when Alt was held as the content first showed), a thin divider, the selected
// pane and the Cancel and OK buttons. The panes edit the settings object handed in (the sheet's copy) and
// share one label column; a pane is made afresh each time its tab is chosen, the edits staying in the
// settings. Return and Enter run OK and Escape Cancel from any control, except that Return in a multi-line
// text starts a new line there; OK carries the default look until Escape was the last key.
class SVMacSettingsView : public HVLabelGroup {
public:
    enum class Tab { general, info, guides, advanced, snippet };
    static constexpr int contentWidth = 600;

    SVMacSettingsView(std::weak_ptr<SVDocument> document, std::shared_ptr<SVSettings> settings,
                      std::function<void()> cancelAction, std::function<void()> okAction, QWidget *parent = nullptr);
    ~SVMacSettingsView() override;

    Tab tab() const { return m_tab; }
    // Shows the tab's pane; a tab not offered changes nothing, the selected one keeps its pane.
    void setTab(Tab tab);
    bool showsSnippet() const { return m_showSnippet; }
    std::vector<Tab> offeredTabs() const;
    const std::vector<std::pair<Tab, SVMacToolbarRectButton *>> &tabButtons() const { return m_buttons; }
    QWidget *pane() const { return m_pane; }
    SVSheetButtons *buttons() const { return m_sheetButtons; }
    // The last key pressed on the sheet (a Qt::Key); 0 before any.
    int keyCode() const;

    // What decides the Snippet tab as the content first shows: the keys held then (the keyboard's by default).
    void setModifierQuery(std::function<Qt::KeyboardModifiers()> query) { m_modifiers = std::move(query); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makePane(Tab tab);
    void rebuildTabBar();
    void watchKeys();

    std::weak_ptr<SVDocument> m_document;
    std::shared_ptr<SVSettings> m_settings;
    Tab m_tab = Tab::general;
    bool m_showSnippet = false;
    bool m_didAppear = false;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    QWidget *m_tabBar = nullptr;
    QVBoxLayout *m_paneLayout = nullptr;
    QPointer<QWidget> m_pane;
    SVSheetButtons *m_sheetButtons = nullptr;
    std::vector<std::pair<Tab, SVMacToolbarRectButton *>> m_buttons;
};
