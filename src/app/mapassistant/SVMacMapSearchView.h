#pragma once

#include "SVMacMapSearchController.h"

#include "platform/foundation/Cancellable.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class SVMacMapAssistantViewController;
class SVMacMapSearchView;

// One row of the place list: the place's name and, when it has one, the country it lies in below it at
// half opacity, wrapped onto as many lines as it needs. Blue with white text while highlighted. A click
// chooses the place.
class SVMacMapSearchItemView : public QWidget {
public:
    using Place = SVMacMapSearchController::Place;

    SVMacMapSearchItemView(const Place &location, qsizetype index, bool isSelected,
                           std::function<void(const Place &)> didSelect, QWidget *parent = nullptr);

    const Place &location() const { return m_location; }
    qsizetype index() const { return m_index; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    QColor backgroundColor() const;
    QColor textColor() const;
    QLabel *titleLabel() const { return m_title; }
    // None for a place without a country.
    QLabel *subtitleLabel() const { return m_subtitle; }

    // Where the pointer entering the row goes.
    std::function<void(qsizetype index)> onHover;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyColors();

    Place m_location;
    qsizetype m_index = 0;
    bool m_isSelected = false;
    std::function<void(const Place &)> m_didSelect;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
};

// The list of places that hangs below the search field while the search shows it: every place, one row
// each, no limit and no scrolling, on the dark theme's background, clipped to a rounded rectangle of
// radius 4 with a faint rim. The pointer over a row highlights it, the pointer leaving the list removes the
// highlight.
class SVMacMapSearchDropdownMenu : public QWidget {
public:
    using Place = SVMacMapSearchController::Place;
    static constexpr double cornerRadius = 4.0;

    SVMacMapSearchDropdownMenu(std::weak_ptr<SVMacMapAssistantViewController> controller,
                               std::function<void(const Place &)> didSelect, QWidget *parent = nullptr);

    // Rebuilds the rows from the search's places and highlight.
    void reload();
    std::vector<SVMacMapSearchItemView *> rows() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    std::function<void(const Place &)> m_didSelect;
};

// The search field at the top of the map assistant's panels: the field is bound to the search's text, the
// list of places hangs from it over the controls below, and a chosen place (a click on a row, or Return on
// the highlighted one) moves the assistant's map there; with changeMapRect the map layer's area follows.
// The arrow keys move the highlight. While the list shows, Return and Escape are the field's: Return
// without a highlighted row does nothing, Escape closes the list. Main thread only.
class SVMacMapSearchView : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;
    using Place = SVMacMapSearchController::Place;

    // The list's top lies this far below the field's top.
    static constexpr int dropdownOffset = 22;
    static const QString logPrefix;

    SVMacMapSearchView(const std::shared_ptr<Controller> &controller, bool changeMapRect, QWidget *parent = nullptr);
    ~SVMacMapSearchView() override;

    QLineEdit *field() const { return m_field; }
    SVMacMapSearchDropdownMenu *dropdown() const { return m_dropdown; }
    bool changeMapRect() const { return m_changeMapRect; }

    // Resolves the place and goes there (a failure beeps and is logged), then closes the list.
    void setLocation(const Place &place);
    // Whether the focused widget is a search field that takes this key itself now.
    static bool takesKey(const QWidget *focus, int key);

    // What a failed resolve plays; the system beep unless a test listens.
    static std::function<void()> &beeper();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Field;
    void refresh();
    void placeDropdown();
    bool isOnFieldOrList(const QPoint &globalPoint) const;

    std::weak_ptr<Controller> m_controller;
    bool m_changeMapRect = true;
    QLineEdit *m_field = nullptr;
    QPointer<SVMacMapSearchDropdownMenu> m_dropdown;
    std::vector<platform::Cancellable> m_observers;
    // Installed on the application while the list shows.
    bool m_watchesPresses = false;
};
