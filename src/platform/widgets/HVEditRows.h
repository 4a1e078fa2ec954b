#pragma once

#include "HVBindable.h"
#include "HVMenuItemSpec.h"
#include "platform/foundation/Binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class HVDisclosureButton;
class HVDisclosureView;
class HVIndentationView;
class HVLabelView;
class QVBoxLayout;

// The edit rows of the raw-value editors: fields bound to one value living elsewhere, read at each refresh
// and written when the user commits. None keeps a copy of the value: what a field shows after a commit is
// what the binding reads back, so a refused write shows the stored value again. Undo and Redo keys in a
// field are the window's: they undo the committed edits, not the typing.

// How a number field writes its number.
enum class HVNumberStyle {
    real,    // up to six decimals, no grouping
    integer, // a whole number
    seconds, // a real number of seconds, followed by " s"
    points,  // a real number of points, followed by " pt"
    pixels,  // a whole number of pixels, followed by " px"
};

// A one-line number field. Return or leaving the field commits: text that is no number, a number that is
// not finite, not whole in a whole-number style or outside the bounds is
// refused, and the field shows the bound value again. An equal number writes nothing.
class HVNumberField : public QLineEdit, public HVBindable {
public:
    HVNumberField(platform::Binding<double> value, HVNumberStyle style = HVNumberStyle::real,
                  QWidget *parent = nullptr);

    void setBounds(std::optional<double> minimum, std::optional<double> maximum);
    HVNumberStyle style() const { return m_style; }

    // Shows the bound value.
    void refresh();
    // Reads the typed text: true when the bound value took it.
    bool commit();
    // The number the text holds for this field's style and bounds; none when the field refuses it.
    std::optional<double> parse(const QString &text) const;
    static QString format(double value, HVNumberStyle style);
    void unbind() override;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::optional<platform::Binding<double>> m_value;
    HVNumberStyle m_style;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    bool m_selectOnClick = false;
};

// A one-line text field over a bound string; Return or leaving the field writes a changed text.
class HVTextField : public QLineEdit, public HVBindable {
public:
    explicit HVTextField(platform::Binding<QString> value, QWidget *parent = nullptr);
    void refresh();
    bool commit();
    void unbind() override;

protected:
    bool event(QEvent *event) override;

private:
    std::optional<platform::Binding<QString>> m_value;
};

// A check box over a bound flag.
class HVToggle : public QCheckBox, public HVBindable {
public:
    HVToggle(const QString &title, platform::Binding<bool> value, QWidget *parent = nullptr);
    void refresh();
    void unbind() override;

private:
    std::optional<platform::Binding<bool>> m_value;
};

// Width and height of a bound size, one number field each.
class HVSizeField : public QWidget {
public:
    HVSizeField(platform::Binding<QSizeF> value, HVNumberStyle style = HVNumberStyle::points,
                QWidget *parent = nullptr);
    HVNumberField *widthField() const { return m_width; }
    HVNumberField *heightField() const { return m_height; }

private:
    HVNumberField *m_width;
    HVNumberField *m_height;
};

// A pop-up menu of an enumeration's choices, 200 points wide, beside a whole-number field bound to the same
// raw value. Choosing an item writes its value; a number typed beside it goes to the setter, which decides
// which raw values it takes. A stored value that no choice has leaves the menu without a current item. Given
// as menu item descriptions, the choices may stand under group headings and between separators, which cannot
// be chosen, and an entry of its own action runs it and writes nothing.
class HVIntEnumView : public QWidget, public HVBindable {
public:
    static constexpr int popupWidth = 200;

    HVIntEnumView(platform::Binding<double> value, std::vector<std::pair<qint64, QString>> choices,
                  QWidget *parent = nullptr);
    HVIntEnumView(platform::Binding<double> value, const HVMenuItemSpecs &items, QWidget *parent = nullptr);
    QComboBox *popup() const { return m_popup; }
    HVNumberField *field() const { return m_field; }
    void refresh();
    void unbind() override;

private:
    void choose(int index);

    std::optional<platform::Binding<double>> m_value;
    QComboBox *m_popup;
    HVNumberField *m_field;
    // The actions of the entries that have one, by their index in the menu.
    std::vector<std::pair<int, std::function<void()>>> m_actions;
};

// A small borderless button showing a symbol ("plus.circle", "minus.circle", "square.and.arrow.up",
// "arrow.clockwise") as the icon theme's icon of that meaning, or as a short text where the theme has none.
// Whether it is enabled is decided by its maker when the row is built.
class HVSymbolButton : public QToolButton {
public:
    HVSymbolButton(const QString &symbol, bool enabled, std::function<void()> action, QWidget *parent = nullptr);
    const QString &symbol() const { return m_symbol; }
    // The icon theme's name for a symbol; empty for a symbol without one.
    static QString themeIconName(const QString &symbol);

private:
    QString m_symbol;
};

// A labelled row with up to three symbol buttons beside its label, then its content (none for a row of
// buttons only). The buttons keep their order.
HVLabelView *hvButtonRow(const QString &label, const std::vector<HVSymbolButton *> &buttons, QWidget *content,
                         QWidget *parent = nullptr);
// A labelled row of one field ("" leaves the label column empty).
HVLabelView *hvEditRow(const QString &label, QWidget *field, QWidget *parent = nullptr);
// Items side by side, vertically centred, with captions before them where given: {caption, item}.
QWidget *hvInlineFields(const std::vector<std::pair<QString, QWidget *>> &items, QWidget *parent = nullptr);

// A collapsible group: a disclosure button titled with the property or class name (with its symbol buttons
// after it, 4 points apart), over a body indented by 14 points with a guide line 2 points wide in white at
// opacity 0.1, 14 points between its items. The flag lives elsewhere; the body is made by `makeBody` only
// while the group is open, so a closed group costs its header alone.
class HVDisclosureGroup : public QWidget {
public:
    using BodyMaker = std::function<void(QVBoxLayout *body)>;
    static constexpr int spacing = 12;
    static constexpr int indentation = 14;

    HVDisclosureGroup(const QString &title, platform::Binding<bool> isExpanded, BodyMaker makeBody,
                      const std::vector<HVSymbolButton *> &buttons = {}, bool indented = true,
                      QWidget *parent = nullptr);
    HVDisclosureButton *button() const { return m_button; }
    QString title() const;
    bool isExpanded() const;
    // The layout the body's items sit in; none while the group is closed.
    QVBoxLayout *bodyLayout() const;
    // Makes the body again from the current values (while open).
    void rebuild();
    // Opens or closes the group as a click on its title does.
    void setExpanded(bool expanded);

private:
    void sync();

    platform::Binding<bool> m_isExpanded;
    BodyMaker m_makeBody;
    bool m_indented;
    HVDisclosureButton *m_button;
    HVDisclosureView *m_view = nullptr;
    QWidget *m_bodyHost;
    QPointer<QWidget> m_body;
};
