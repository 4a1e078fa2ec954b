#pragma once

#include "SVColorPickerConfig.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class HVDisclosureButton;
class HVDisclosureView;
class HVMultiValueAlphaPickerView;
class HVMultiValueColorFavoritesView;
class QMenu;
class SVColor;

// The picker proper of a colour control, without a label: the picker of the application-wide style (the
// grid, the grey strip beside the spectrum field, the red, green and blue rows or the hue, saturation and
// luminance rows) and, when asked for, the opacity row below it. It edits nothing itself: the binding to
// the edited colours and the two callbacks go unchanged to the picker shown, which makes the edit. A
// secondary click anywhere on it offers the four styles; choosing one sets the style of every picker.
// The style is that of the options context above the picker (SVOptionsContext), else the shared one; the
// picker follows its changes while it lives.
class SVMultiValueColorPicker : public QWidget {
public:
    using Values = std::vector<std::shared_ptr<SVColor>>;
    using Style = SVColorPickerConfig::Style;

    static constexpr double gridSize = 10;
    static constexpr double spectrumIndicatorSize = 11;
    static constexpr int spectrumHeight = 80;
    static constexpr int spectrumBottomSpace = 4;
    static constexpr int grayscaleWidth = 8;
    static constexpr int menuFontSize = 11;

    explicit SVMultiValueColorPicker(platform::Binding<Values> values, bool opacity = false, bool centerGrid = true,
                                     std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                     QWidget *parent = nullptr);

    SVColorPickerConfig &config() const;
    Style shownStyle() const { return m_shownStyle; }
    // The picker of the style now shown.
    QWidget *stylePicker() const { return m_stylePicker; }
    // The opacity row; none unless asked for.
    HVMultiValueAlphaPickerView *opacityRow() const { return m_opacityRow; }
    bool centersGrid() const { return m_centerGrid; }

    // The text of the style's entry in the context menu: the check mark and a space before the chosen
    // style's title, four spaces before the others.
    QString contextMenuItemTitle(Style style) const;
    // The context menu, made anew: the four styles in the order grid, spectrum, RGB, HSL.
    QMenu *makeContextMenu(QWidget *parent) const;
    // Reads the edited colours again.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void follow(SVColorPickerConfig &config);
    void showStyle(Style style);

    platform::Binding<Values> m_values;
    bool m_centerGrid;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    Style m_shownStyle = Style::grid;
    QWidget *m_styleRow = nullptr;
    QWidget *m_stylePicker = nullptr;
    HVMultiValueAlphaPickerView *m_opacityRow = nullptr;
    SVColorPickerConfig *m_followed = nullptr;
    platform::Cancellable m_styleObserver;
};

// The labelled colour control of the option sections: a header with a disclosure button carrying the label
// (as wide as the label column of the section, at least 60 points) and the favourites row, visible and
// usable while collapsed; expanded, the picker proper 12 points below. A new row is collapsed. Disabled, the
// whole row is drawn at 33 % opacity.
class SVMultiValueColorPickerView : public QWidget {
public:
    using Values = SVMultiValueColorPicker::Values;

    static constexpr int bodySpacing = 12;
    static constexpr int labelWidth = 60;
    static constexpr double favoritesSwatchSize = 16;
    static constexpr double disabledOpacity = 0.33;

    SVMultiValueColorPickerView(const QString &label, platform::Binding<Values> values, bool opacity = false,
                                std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                QWidget *parent = nullptr);

    QString label() const;
    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    HVDisclosureButton *disclosureButton() const { return m_button; }
    HVMultiValueColorFavoritesView *favoritesRow() const { return m_favorites; }
    SVMultiValueColorPicker *picker() const { return m_picker; }
    // Reads the edited colours again.
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_isExpanded = false;
    HVDisclosureView *m_disclosure = nullptr;
    HVDisclosureButton *m_button = nullptr;
    HVMultiValueColorFavoritesView *m_favorites = nullptr;
    SVMultiValueColorPicker *m_picker = nullptr;
};
