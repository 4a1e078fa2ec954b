#pragma once

#include "SVMacToolbarPressableButton.h"
#include "platform/widgets/HVButtonGroup.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

// The rectangular button of the program's toolbars: an icon above a small title, a selected look (a
// faint fill between two thin vertical lines) and an action that runs when a click ends inside it. In an
// HVButtonGroup it widens to at least the group's shared width plus 10 pt.
class SVMacToolbarRectButton : public SVMacToolbarPressableButton, public HVButtonGroupMember {
public:
    // `title` is shown as given (already localized).
    SVMacToolbarRectButton(std::optional<QString> icon, std::optional<QString> title, QSizeF size,
                           bool isSelected = false, std::function<void()> action = {}, QWidget *parent = nullptr);
    ~SVMacToolbarRectButton() override;

    const std::optional<QString> &icon() const { return m_icon; }
    void setIcon(std::optional<QString> icon);
    const std::optional<QString> &title() const { return m_title; }
    void setTitle(std::optional<QString> title);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    QSizeF nominalSize() const { return m_size; }
    // The nominal height, and the larger of the nominal width and the group's width plus 10.
    QSizeF effectiveSize() const;
    // Both edges count as inside.
    bool isInsideButton(const QPointF &point) const override;

    QColor strokeColor() const;
    QColor fillColor() const;
    QColor iconColor() const;
    QColor textColor() const;

    QSizeF measuredTitleSize() const override;
    void buttonWidthDidChange() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isDark() const;
    void applySize();
    void reportTitleSize();
    void paintContent(QPainter &painter) const;

    std::optional<QString> m_icon;
    std::optional<QString> m_title;
    QSizeF m_size;
    bool m_isSelected;
};
