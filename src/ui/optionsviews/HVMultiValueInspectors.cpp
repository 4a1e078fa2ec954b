/*
 * Implements four editors over a binding to a set of values: a check box, a menu button, a text
 * line and a text box for attributed strings. Each one shows the binding in refresh(), writes a
 * set of one value through performEditStep() and then refreshes again. More than one value counts
 * as mixed and shows as a partial check or as the "Multiple" text. The two text editors remember
 * what they last displayed in m_shown, which lets commit() tell a real edit from merely leaving
 * the control. shownTraits() checks the key path for rows described by a property table.
 */
#include "HVMultiValueInspectors.h"

#include "SVOptionsEditStep.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVPopupMenu.h"
#include "text/SVAttributedString.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>

namespace {

constexpr int labelWidth = 60;

QString multipleText()
{
    return platform::localized(QStringLiteral("Multiple"), QStringLiteral("SVMacOptionsView"));
}

// The row of a labelled control: the label (when there is one) and the control filling the rest.
QHBoxLayout *labelledRow(QWidget *owner, const QString &label)
{
    // Constructing the layout with the owner installs it there, so this is to be called once per
    // widget. The caller then adds its control after the label.
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty()) {
        auto *text = new QLabel(label, owner);
        text->setMinimumWidth(labelWidth);
        text->setAlignment(Qt::AlignRight | Qt::AlignTop);
        layout->addWidget(text);
    }
    return layout;
}

} // namespace

bool nextToggleValue(const std::vector<bool> &values)
{
    // Only a set that is exactly {true} turns off. {false}, {true, false} and an empty set all
    // give true.
    return values.size() != 1 || !values.front();
}

HVMultiValueBoolInspectorView::HVMultiValueBoolInspectorView(const QString &label, const QString &title,
                                                             platform::Binding<std::vector<bool>> values,
                                                             std::function<void()> onBegan,
                                                             std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_onBegan(std::move(onBegan)), m_onEnded(std::move(onEnded))
{
    QHBoxLayout *layout = labelledRow(this, label);
    m_checkBox = new QCheckBox(title, this);
    layout->addWidget(m_checkBox);
    layout->addStretch();
    // A click gives every selected object the state the box shows next: checked from the mixed state.
    connect(m_checkBox, &QCheckBox::clicked, this, [this] {
        // The next value comes from the binding and not from the box, because Qt has already
        // advanced the box's own state by the time clicked is emitted.
        const bool on = nextToggleValue(m_values.value());
        performEditStep(
            this, m_onBegan, [&] { m_values.setValue({on}); }, m_onEnded);
        // Replaces the state Qt gave the box with the one the binding now holds.
        refresh();
    });
    refresh();
}

HVMultiValueBoolInspectorView::HVMultiValueBoolInspectorView(const QString &label, const QString &title,
                                                             platform::Binding<std::vector<bool>> values,
                                                             const platform::PropertyTable &table,
                                                             const QString &keyPath, std::function<void()> onBegan,
                                                             std::function<void()> onEnded, QWidget *parent)
    : HVMultiValueBoolInspectorView(label, title, std::move(values), std::move(onBegan), std::move(onEnded), parent)
{
    // Called only for its checks, the result is not needed. The delegated constructor has finished
    // by now, so a throw here destroys the complete widget again.
    shownTraits(table, keyPath, {platform::PropertyValueType::boolean});
    m_table = &table;
    m_keyPath = keyPath;
}

bool HVMultiValueBoolInspectorView::isMixed() const
{
    return m_values.value().size() > 1;
}

void HVMultiValueBoolInspectorView::refresh()
{
    const std::vector<bool> values = m_values.value();
    // Setting the box from the binding must not look like a change made by the user to anything
    // listening to its signals.
    const QSignalBlocker blocker(m_checkBox);
    // Tristate is switched off again once the values agree; otherwise further clicks would cycle
    // through the partial state.
    m_checkBox->setTristate(values.size() > 1);
    m_checkBox->setCheckState(values.size() > 1                   ? Qt::PartiallyChecked
                              : !values.empty() && values.front() ? Qt::Checked
                                                                  : Qt::Unchecked);
}

HVMultiValueIntInspectorView::HVMultiValueIntInspectorView(const QString &label,
                                                           platform::Binding<std::vector<qint64>> values,
                                                           HVMenuItemSpecs items, std::function<void()> onBegan,
                                                           std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_items(std::move(items)), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
    QHBoxLayout *layout = labelledRow(this, label);
    m_button = new QPushButton(this);
    layout->addWidget(m_button, 1);
    // The menu marks the entry of the single value; several values mark none.
    hvpopupmenu::attach(
        m_button, [this] { return m_items; },
        platform::Binding<int>(
            [this] {
                // -1 stands for no marked entry, for an empty set as well as for several values.
                // Menu values are int, so the stored number is narrowed here.
                const std::vector<qint64> values = m_values.value();
                return values.size() == 1 ? static_cast<int>(values.front()) : -1;
            },
            [this](const int &value) { choose(value); }));
    refresh();
}

HVMultiValueIntInspectorView::HVMultiValueIntInspectorView(const QString &label,
                                                           platform::Binding<std::vector<qint64>> values,
                                                           const platform::PropertyTable &table, const QString &keyPath,
                                                           const std::function<QString(const QString &)> &title,
                                                           std::function<void()> onBegan, std::function<void()> onEnded,
                                                           QWidget *parent)
    : HVMultiValueIntInspectorView(label, std::move(values), optionItems(table, keyPath, title), std::move(onBegan),
                                   std::move(onEnded), parent)
{
    // The items were built from the table during delegation, before the widget existed. From here
    // on only the address is held, for table(), so the table must live as long as that is used.
    m_table = &table;
    m_keyPath = keyPath;
}

HVMenuItemSpecs HVMultiValueIntInspectorView::optionItems(const platform::PropertyTable &table, const QString &keyPath,
                                                          const std::function<QString(const QString &)> &title)
{
    // A wrong type or a hidden property throws inside shownTraits(); an integer without options
    // throws just below, as there would be nothing to choose from.
    const platform::PropertyTraits &traits = shownTraits(table, keyPath, {platform::PropertyValueType::integer});
    if (traits.options.empty())
        throw std::invalid_argument("no options at the key path " + keyPath.toStdString());
    HVMenuItemSpecs items;
    // The menu keeps the order of the options. The caller's function turns each option's key into
    // the title and is used only during this call.
    for (const auto &[value, key] : traits.options) {
        HVMenuItemSpec item;
        item.title = title(key);
        item.value = static_cast<int>(value);
        items.push_back(item);
    }
    return items;
}

void HVMultiValueIntInspectorView::setItems(HVMenuItemSpecs items)
{
    m_items = std::move(items);
    // The button's text is the title of the matching item, so new items can change it even though
    // the value stays the same.
    refresh();
}

bool HVMultiValueIntInspectorView::isMixed() const
{
    return m_values.value().size() > 1;
}

void HVMultiValueIntInspectorView::choose(int value)
{
    // The choice replaces the whole set: picking 3 while the values are {1, 3} leaves {3}, which
    // ends the mixed state.
    performEditStep(
        this, m_onBegan, [&] { m_values.setValue({value}); }, m_onEnded);
    refresh();
}

void HVMultiValueIntInspectorView::refresh()
{
    const std::vector<qint64> values = m_values.value();
    QString text;
    if (values.size() > 1) {
        text = multipleText();
    } else if (values.size() == 1) {
        // The plain number is the fallback for a value without an entry: 7 shows as "7" when no
        // item has it.
        text = QString::number(values.front());
        for (const HVMenuItemSpec &item : m_items) {
            // Entries that are not regular are passed over even if their value matches. The loop
            // runs to the end, so of several matching items the last gives the title.
            if (item.isRegular() && item.value == values.front())
                text = item.title;
        }
    }
    // With no values at all the text is still empty here, so the button goes blank.
    m_button->setText(text);
}

HVMultiValueStringInspectorView::HVMultiValueStringInspectorView(const QString &label,
                                                                 platform::Binding<std::vector<QString>> values,
                                                                 std::function<void()> onBegan,
                                                                 std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_onBegan(std::move(onBegan)), m_onEnded(std::move(onEnded))
{
    QHBoxLayout *layout = labelledRow(this, label);
    m_field = new QLineEdit(this);
    layout->addWidget(m_field, 1);
    // Qt emits editingFinished for Return and again when the focus leaves. The second commit()
    // finds the text equal to m_shown, once refresh() has read the written value back, and adds no
    // second step.
    connect(m_field, &QLineEdit::editingFinished, this, [this] { commit(); });
    refresh();
}

bool HVMultiValueStringInspectorView::isMixed() const
{
    return m_values.value().size() > 1;
}

void HVMultiValueStringInspectorView::commit()
{
    // For the mixed values {"a", "b"} m_shown is empty, so leaving the blank field alone writes
    // nothing, while typing "c" writes {"c"} to everything.
    const QString text = m_field->text();
    // Leaving the field unchanged writes nothing, so the mixed state stays as it was.
    if (text == m_shown)
        return;
    performEditStep(
        this, m_onBegan, [&] { m_values.setValue({text}); }, m_onEnded);
    refresh();
}

void HVMultiValueStringInspectorView::refresh()
{
    const std::vector<QString> values = m_values.value();
    // Must be updated together with the field, since commit() measures the next edit against it.
    m_shown = values.size() == 1 ? values.front() : QString();
    m_field->setPlaceholderText(values.size() > 1 ? multipleText() : QString());
    // setText() moves the cursor to the end and drops the field's undo history, so a focused field
    // that already shows the right text is left untouched.
    if (!m_field->hasFocus() || m_field->text() != m_shown)
        m_field->setText(m_shown);
}

HVMultiValueAttributedStringInspectorView::HVMultiValueAttributedStringInspectorView(
    const QString &label, platform::Binding<std::vector<SVAttributedString>> values, QWidget *parent)
    : QWidget(parent), m_values(std::move(values))
{
    QHBoxLayout *layout = labelledRow(this, label);
    m_text = new QPlainTextEdit(this);
    m_text->setFixedHeight(60);
    // QPlainTextEdit has no editingFinished signal, so its loss of focus is watched through an
    // event filter instead.
    m_text->installEventFilter(this);
    layout->addWidget(m_text, 1);
    refresh();
}

HVMultiValueAttributedStringInspectorView::~HVMultiValueAttributedStringInspectorView() = default;

bool HVMultiValueAttributedStringInspectorView::isMixed() const
{
    return m_values.value().size() > 1;
}

bool HVMultiValueAttributedStringInspectorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::FocusOut)
        commit();
    // The event is only observed: the base class decides the result, so the text box still handles
    // its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

void HVMultiValueAttributedStringInspectorView::commit()
{
    const QString text = m_text->toPlainText();
    if (text == m_shown)
        return;
    // The old values are read before the write replaces them, as the first one supplies the style.
    // That one set of attributes covers the whole new text, so differing styles further along are
    // not carried over. An empty set gives default attributes.
    const std::vector<SVAttributedString> values = m_values.value();
    // The new characters keep the style the text had where it began.
    SVAttributedString written(text, values.empty() ? SVTextAttributes() : values.front().attributesAt(0));
    // This editor takes no callbacks, so empty functions are passed for the start and end of the
    // step.
    performEditStep(this, {}, [&] { m_values.setValue({written}); }, {});
    refresh();
}

void HVMultiValueAttributedStringInspectorView::refresh()
{
    const std::vector<SVAttributedString> values = m_values.value();
    // Only the characters are kept for comparison, so a difference in style alone never counts as
    // an edit in commit().
    m_shown = values.size() == 1 ? values.front().string() : QString();
    m_text->setPlaceholderText(values.size() > 1 ? multipleText() : QString());
    // setPlainText() resets the cursor and the undo history, so it is called only when the
    // characters differ.
    if (m_text->toPlainText() != m_shown)
        m_text->setPlainText(m_shown);
}

const platform::PropertyTraits &shownTraits(const platform::PropertyTable &table, const QString &keyPath,
                                            std::initializer_list<platform::PropertyValueType> types)
{
    // The returned reference points to the traits the table handed out, so callers must not use it
    // beyond their lifetime. An unknown key path and a value of the wrong type share one error; a
    // hidden property is reported separately, after the type has matched.
    const platform::PropertyTraits *traits = table.traits(keyPath);
    if (!traits || std::find(types.begin(), types.end(), traits->valueType) == types.end())
        throw std::invalid_argument("no value of the control's type at the key path " + keyPath.toStdString());
    if (traits->hidden)
        throw std::invalid_argument("the key path " + keyPath.toStdString() + " is hidden from panels");
    return *traits;
}
