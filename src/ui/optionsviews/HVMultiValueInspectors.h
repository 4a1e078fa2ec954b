#pragma once

#include "platform/foundation/Binding.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SVAttributedString;

namespace platform {
class PropertyTable;
struct PropertyTraits;
enum class PropertyValueType;
} // namespace platform

// The small controls of the option sections over the distinct values of one key path across the selection:
// one value shows as itself, several as the mixed state, none as empty. Each edit writes a one-value set as
// one undo step named after the control's section, between onBegan and onEnded. The owner calls refresh()
// when the values may have changed.

// A labelled check box (without a label: a toggle at the left of its row). Several values show as the
// partly checked state; a click then checks it.
class HVMultiValueBoolInspectorView : public QWidget {
public:
    HVMultiValueBoolInspectorView(const QString &label, const QString &title,
                                  platform::Binding<std::vector<bool>> values, std::function<void()> onBegan = {},
                                  std::function<void()> onEnded = {}, QWidget *parent = nullptr);
    // The check box of the flag at `keyPath` of the objects `table` describes. Throws std::invalid_argument
    // for a key path that leads to no flag shown in panels.
    HVMultiValueBoolInspectorView(const QString &label, const QString &title,
                                  platform::Binding<std::vector<bool>> values, const platform::PropertyTable &table,
                                  const QString &keyPath, std::function<void()> onBegan = {},
                                  std::function<void()> onEnded = {}, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_checkBox; }
    // The table and key path of the flag; none for a box over values of the panel's own.
    const platform::PropertyTable *table() const { return m_table; }
    const QString &keyPath() const { return m_keyPath; }
    bool isMixed() const;
    void refresh();

private:
    platform::Binding<std::vector<bool>> m_values;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    QCheckBox *m_checkBox = nullptr;
    const platform::PropertyTable *m_table = nullptr;
    QString m_keyPath;
};

// A labelled pop-up button of ordered items, each writing its value. It shows the title of the item whose
// value the selection holds, "Multiple" for several values, and the bare number for a value no item has.
class HVMultiValueIntInspectorView : public QWidget {
public:
    HVMultiValueIntInspectorView(const QString &label, platform::Binding<std::vector<qint64>> values,
                                 HVMenuItemSpecs items, std::function<void()> onBegan = {},
                                 std::function<void()> onEnded = {}, QWidget *parent = nullptr);
    // The pop-up of the options the traits of the whole number at `keyPath` of the objects `table` describes,
    // in their order, each titled with what `title` makes of the option's title (a key of the panel's
    // strings). Throws std::invalid_argument for a key path whose traits offer no options.
    HVMultiValueIntInspectorView(const QString &label, platform::Binding<std::vector<qint64>> values,
                                 const platform::PropertyTable &table, const QString &keyPath,
                                 const std::function<QString(const QString &)> &title,
                                 std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                 QWidget *parent = nullptr);

    QPushButton *button() const { return m_button; }
    const HVMenuItemSpecs &items() const { return m_items; }
    // The table and key path whose options the items are; none for items of the panel's own.
    const platform::PropertyTable *table() const { return m_table; }
    const QString &keyPath() const { return m_keyPath; }
    // Replaces the items; the menu offers them from its next opening.
    void setItems(HVMenuItemSpecs items);
    bool isMixed() const;
    void refresh();

private:
    void choose(int value);
    static HVMenuItemSpecs optionItems(const platform::PropertyTable &table, const QString &keyPath,
                                       const std::function<QString(const QString &)> &title);

    platform::Binding<std::vector<qint64>> m_values;
    HVMenuItemSpecs m_items;
    const platform::PropertyTable *m_table = nullptr;
    QString m_keyPath;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    QPushButton *m_button = nullptr;
};

// A labelled text field. Several values show an empty field with "Multiple" greyed in it; a finished edit
// (Return or leaving the field) that changed the text writes it.
class HVMultiValueStringInspectorView : public QWidget {
public:
    HVMultiValueStringInspectorView(const QString &label, platform::Binding<std::vector<QString>> values,
                                    std::function<void()> onBegan = {}, std::function<void()> onEnded = {},
                                    QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    bool isMixed() const;
    void refresh();

private:
    void commit();

    platform::Binding<std::vector<QString>> m_values;
    std::function<void()> m_onBegan;
    std::function<void()> m_onEnded;
    QLineEdit *m_field = nullptr;
    QString m_shown;
};

// A labelled text area for styled text, edited as its characters: leaving the area with a changed text
// writes it with the style of the first value. Several values show as an empty area with "Multiple".
class HVMultiValueAttributedStringInspectorView : public QWidget {
public:
    HVMultiValueAttributedStringInspectorView(const QString &label,
                                              platform::Binding<std::vector<SVAttributedString>> values,
                                              QWidget *parent = nullptr);
    ~HVMultiValueAttributedStringInspectorView() override;

    QPlainTextEdit *textView() const { return m_text; }
    bool isMixed() const;
    void refresh();
    // Writes the area's text when it differs from what was shown.
    void commit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::Binding<std::vector<SVAttributedString>> m_values;
    QPlainTextEdit *m_text = nullptr;
    QString m_shown;
};

// The value a click on a two-state control over several objects writes: on from the mixed state or no value,
// else the opposite of the common value.
bool nextToggleValue(const std::vector<bool> &values);

// The traits of the property at the key path that a control of one of the value types shows. Throws
// std::invalid_argument where there is none, it is of another type or it is hidden from panels.
const platform::PropertyTraits &shownTraits(const platform::PropertyTable &table, const QString &keyPath,
                                            std::initializer_list<platform::PropertyValueType> types);
