/*
 * Provides editing controls tied to model values through bindings, and the rows and collapsible
 * groups that arrange them. The controls share one cycle: user input is compared with the stored
 * value, written if it differs, and then the display is refreshed from the binding, so the model
 * always has the last word. Unbinding empties the binding, after which refreshing and committing
 * do nothing. The collapsible group builds its body on opening and destroys it on closing, so the
 * controls inside exist only while they can be seen.
 */
#include "HVEditRows.h"

#include "HVDisclosureButton.h"
#include "HVDisclosureView.h"
#include "HVIndentationView.h"
#include "HVLabelView.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QString unitOf(HVNumberStyle style)
{
    switch (style) {
    case HVNumberStyle::seconds:
        return QStringLiteral("s");
    case HVNumberStyle::points:
        return QStringLiteral("pt");
    case HVNumberStyle::pixels:
        return QStringLiteral("px");
    case HVNumberStyle::real:
    case HVNumberStyle::integer:
        break;
    }
    return {};
}

// Whole styles are rounded for display, but a typed fraction is refused.
bool isWhole(HVNumberStyle style)
{
    return style == HVNumberStyle::integer || style == HVNumberStyle::pixels;
}

// Numbers beyond this are not whole numbers a field can write exactly.
constexpr double largestWholeNumber = 9007199254740992.0;

// Lets the window's Undo and Redo shortcuts have the key instead of the field's own text undo.
bool passesUndoKeys(QEvent *event)
{
    // Qt offers a key to the focused widget with this event before it tries shortcuts.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
        return false;
    // Ignoring the event leaves the key to the shortcuts. Returning true keeps QLineEdit from
    // seeing the event, as it would accept it for its own undo.
    event->ignore();
    return true;
}

} // namespace

// ---- HVNumberField ----

HVNumberField::HVNumberField(platform::Binding<double> value, HVNumberStyle style, QWidget *parent)
    : QLineEdit(parent), m_value(std::move(value)), m_style(style)
{
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setMinimumWidth(60);
    // Emitted on Return and on loss of focus. The setText() in refresh() does not emit it, so a
    // refresh cannot start another commit.
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
    refresh();
}

// Both bounds are inclusive, and a missing one leaves that side open. They apply to typed text
// only: with 0 to 100, typing 101 is refused, not clamped, and a stored value outside the range is
// still shown.
void HVNumberField::setBounds(std::optional<double> minimum, std::optional<double> maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// Writes whole values without decimals and others with up to ten significant digits. 12.0 in
// points becomes "12 pt", 2.6 in pixels "3 px", 0.1 + 0.2 as a real "0.3". Infinity and NaN are
// handled first, because they cannot be rounded to an integer.
QString HVNumberField::format(double value, HVNumberStyle style)
{
    QString text;
    if (!std::isfinite(value))
        text = QLocale::c().toString(value);
    else if (isWhole(style) || (value == std::trunc(value) && std::abs(value) < largestWholeNumber))
        text = QString::number(qint64(std::llround(value)));
    else
        text = QString::number(value, 'g', 10);
    const QString unit = unitOf(style);
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

// Turns typed text into a number, or into nothing when the stored value should stay. The unit may
// be left out but is case-sensitive: "12.5 pt", "12.5pt" and "12.5" all give 12.5 in a points
// field, while "12.5 PT" fails.
std::optional<double> HVNumberField::parse(const QString &text) const
{
    QString number = text.trimmed();
    const QString unit = unitOf(m_style);
    if (!unit.isEmpty() && number.endsWith(unit))
        number = number.chopped(unit.size()).trimmed();
    bool ok = false;
    // The C locale comes first because format() writes in it. The user's locale is the second try,
    // so "12,5" works where the comma is the decimal sign.
    double value = QLocale::c().toDouble(number, &ok);
    if (!ok)
        value = QLocale().toDouble(number, &ok);
    // "nan" can parse as a number, and it would slip through the bounds below because every
    // comparison with NaN is false.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    if (isWhole(m_style) && (value != std::trunc(value) || std::abs(value) > largestWholeNumber))
        return std::nullopt;
    if ((m_minimum && value < *m_minimum) || (m_maximum && value > *m_maximum))
        return std::nullopt;
    return value;
}

void HVNumberField::refresh()
{
    if (m_value)
        setText(format(m_value->value(), m_style));
}

// Writes the typed number and returns true only if the binding then holds exactly that number. If
// the owner turns 150 into 100, the field shows 100 and the result is false.
bool HVNumberField::commit()
{
    if (!m_value)
        return false;
    const std::optional<double> typed = parse(text());
    bool written = false;
    if (typed && *typed != m_value->value()) {
        m_value->setValue(*typed);
        // The owner of the value may refuse it.
        written = m_value->value() == *typed;
    }
    // Runs for refused and unreadable text too, which puts the stored value back in the field and
    // restores its unit.
    refresh();
    return written;
}

void HVNumberField::unbind()
{
    // The binding goes first: disabling a focused field can take its focus away, which emits
    // editingFinished, and commit() must then find nothing to write to.
    m_value.reset();
    setEnabled(false);
}

bool HVNumberField::event(QEvent *event)
{
    return passesUndoKeys(event) || QLineEdit::event(event);
}

void HVNumberField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Select-all on a click into the field: the mouse press that follows would place the caret.
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
    // Focus by keyboard or from the program selects at once; focus by mouse waits for the press.
    if (!m_selectOnClick)
        selectAll();
}

void HVNumberField::mousePressEvent(QMouseEvent *event)
{
    // The base class places the caret first, and the selection then replaces it. With the flag
    // cleared, the next click in the field places the caret as usual.
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

// ---- HVTextField ----

HVTextField::HVTextField(platform::Binding<QString> value, QWidget *parent)
    : QLineEdit(parent), m_value(std::move(value))
{
    setMinimumWidth(120);
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
    refresh();
}

void HVTextField::refresh()
{
    if (m_value)
        setText(m_value->value());
}

// Takes any text, the empty one included. The result says whether the typed text differed from the
// stored one, not whether the owner kept it, unlike the number field's commit().
bool HVTextField::commit()
{
    if (!m_value)
        return false;
    const QString typed = text();
    const bool changed = typed != m_value->value();
    if (changed)
        m_value->setValue(typed);
    refresh();
    return changed;
}

bool HVTextField::event(QEvent *event)
{
    return passesUndoKeys(event) || QLineEdit::event(event);
}

void HVTextField::unbind()
{
    // Emptied before disabling, for the same reason as in the number field.
    m_value.reset();
    setEnabled(false);
}

// ---- HVToggle ----

HVToggle::HVToggle(const QString &title, platform::Binding<bool> value, QWidget *parent)
    : QCheckBox(title, parent), m_value(std::move(value))
{
    refresh();
    // `clicked` comes from a click, not from setChecked(), so refresh() cannot write back. The
    // refresh at the end returns the box to the stored state if the owner refused the change.
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_value)
            return;
        if (checked != m_value->value())
            m_value->setValue(checked);
        refresh();
    });
}

void HVToggle::refresh()
{
    if (m_value)
        setChecked(m_value->value());
}

void HVToggle::unbind()
{
    m_value.reset();
    setEnabled(false);
}

// ---- HVSizeField ----

HVSizeField::HVSizeField(platform::Binding<QSizeF> value, HVNumberStyle style, QWidget *parent) : QWidget(parent)
{
    // Makes a binding to one side of the size. The inner lambdas copy `value`, since the
    // constructor's parameter is gone by the time they run.
    const auto part = [&value](bool width) {
        return platform::Binding<double>(
            [value, width] { return width ? value.value().width() : value.value().height(); },
            [value, width](const double &number) {
                // Reads the whole size anew at each write, so the other side keeps its latest
                // value: typing 400 as the width of 300 × 200 writes 400 × 200.
                QSizeF size = value.value();
                if (width)
                    size.setWidth(number);
                else
                    size.setHeight(number);
                value.setValue(size);
            });
    };
    m_width = new HVNumberField(part(true), style);
    m_height = new HVNumberField(part(false), style);
    m_width->setObjectName(QStringLiteral("width"));
    m_height->setObjectName(QStringLiteral("height"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("w")));
    layout->addWidget(m_width);
    layout->addWidget(new QLabel(QStringLiteral("h")));
    layout->addWidget(m_height);
    layout->addStretch(1);
}

// ---- HVIntEnumView ----

namespace {

HVMenuItemSpecs choiceItems(const std::vector<std::pair<qint64, QString>> &choices)
{
    HVMenuItemSpecs items;
    for (const auto &[raw, title] : choices) {
        HVMenuItemSpec item;
        item.title = title;
        // The raw number is narrowed here, so it must fit in an int.
        item.value = int(raw);
        items.push_back(item);
    }
    return items;
}

} // namespace

HVIntEnumView::HVIntEnumView(platform::Binding<double> value, std::vector<std::pair<qint64, QString>> choices,
                             QWidget *parent)
    : HVIntEnumView(std::move(value), choiceItems(choices), parent)
{
}

// Shows one value twice, as a menu and as a number field beside it. The field gets its own
// binding, which writes the value and then refreshes both, so typing a number also moves the menu.
HVIntEnumView::HVIntEnumView(platform::Binding<double> value, const HVMenuItemSpecs &items, QWidget *parent)
    : QWidget(parent), m_value(value), m_popup(new QComboBox),
      m_field(new HVNumberField(platform::Binding<double>([value] { return value.value(); },
                                                          [this, value](const double &raw) {
                                                              value.setValue(raw);
                                                              // The menu follows a number typed beside it.
                                                              refresh();
                                                          }),
                                HVNumberStyle::integer))
{
    for (const HVMenuItemSpec &item : items) {
        if (item.isSeparator) {
            // Separators and headings occupy an index of the combo box too, so indices here differ
            // from positions in `items`.
            m_popup->insertSeparator(m_popup->count());
            continue;
        }
        if (item.isSectionHeading) {
            m_popup->addItem(item.title);
            if (auto *entries = qobject_cast<QStandardItemModel *>(m_popup->model())) {
                QStandardItem *heading = entries->item(m_popup->count() - 1);
                // A heading can be neither chosen nor highlighted. It carries no data, so
                // findData() cannot land on it.
                heading->setFlags(heading->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                QFont font = heading->font();
                font.setBold(true);
                heading->setFont(font);
            }
            continue;
        }
        // Only regular entries carry a value, stored as qint64, the type refresh() searches for.
        // The others have no data, which is how choose() knows not to write.
        if (item.isRegular())
            m_popup->addItem(item.image, item.title, qint64(item.value));
        else
            m_popup->addItem(item.image, item.title);
        // Recorded under the index just added, which choose() compares with the one the user
        // picked.
        if (item.action)
            m_actions.emplace_back(m_popup->count() - 1, item.action);
        if (!item.enabled()) {
            if (auto *entries = qobject_cast<QStandardItemModel *>(m_popup->model()))
                entries->item(m_popup->count() - 1)->setEnabled(false);
        }
    }
    m_popup->setFixedWidth(popupWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_popup, 0, Qt::AlignVCenter);
    layout->addWidget(m_field, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // Adding the first entry makes it current by itself, so the stored value has to be selected
    // once the menu is filled.
    refresh();
    connect(m_popup, &QComboBox::activated, this, [this](int index) { choose(index); });
}

// Runs the entry's action, if it has one, and then writes the entry's value, if it has one. With
// entries 1 and 2 and a stored 1, picking the second reads 2 from its data, writes 2.0 and
// refreshes menu and field.
void HVIntEnumView::choose(int index)
{
    if (!m_value || index < 0)
        return;
    for (const auto &[entry, action] : m_actions) {
        if (entry == index)
            action();
    }
    const QVariant chosen = m_popup->itemData(index);
    if (chosen.isValid()) {
        const double raw = double(chosen.toLongLong());
        // Compared after the actions have run, so a value they changed is taken into account.
        if (raw != m_value->value())
            m_value->setValue(raw);
    }
    // An entry that writes nothing leaves the menu on the stored value.
    refresh();
}

void HVIntEnumView::refresh()
{
    if (!m_value)
        return;
    // A value without an entry gives index -1: a stored 7 among entries 1 to 3 leaves the menu
    // without a selection while the field shows 7. Setting the index does not emit `activated`, so
    // choose() is not called again.
    m_popup->setCurrentIndex(m_popup->findData(qint64(std::llround(m_value->value()))));
    m_field->refresh();
}

void HVIntEnumView::unbind()
{
    m_value.reset();
    // The field holds its own copy of the binding, so emptying the one here would not stop it from
    // writing.
    m_field->unbind();
    setEnabled(false);
}

// ---- HVSymbolButton ----

QString HVSymbolButton::themeIconName(const QString &symbol)
{
    // Maps symbol names to icon names of the freedesktop naming scheme; an unknown symbol gives an
    // empty name.
    if (symbol == QLatin1String("plus.circle"))
        return QStringLiteral("list-add");
    if (symbol == QLatin1String("minus.circle"))
        return QStringLiteral("list-remove");
    if (symbol == QLatin1String("square.and.arrow.up"))
        return QStringLiteral("document-save-as");
    if (symbol == QLatin1String("arrow.clockwise"))
        return QStringLiteral("view-refresh");
    return {};
}

HVSymbolButton::HVSymbolButton(const QString &symbol, bool enabled, std::function<void()> action, QWidget *parent)
    : QToolButton(parent), m_symbol(symbol)
{
    setObjectName(symbol);
    setToolTip(symbol);
    setAutoRaise(true);
    // A click leaves the focus where it is, so a field being edited does not emit editingFinished
    // because of it.
    setFocusPolicy(Qt::NoFocus);
    // Looked up in the theme once per symbol: a lookup reads the theme's index.
    static QHash<QString, QIcon> icons;
    auto found = icons.find(symbol);
    // A failed lookup is kept as a null icon as well, so it is not repeated for the next button.
    if (found == icons.end())
        found = icons.insert(symbol, QIcon::fromTheme(themeIconName(symbol)));
    const QIcon icon = *found;
    if (!icon.isNull()) {
        setIcon(icon);
    } else {
        // Without a theme: a text that says the same.
        static const QHash<QString, QString> texts{{QStringLiteral("plus.circle"), QStringLiteral("+")},
                                                   {QStringLiteral("minus.circle"), QStringLiteral("\u2212")},
                                                   {QStringLiteral("square.and.arrow.up"), QStringLiteral("\u2191")},
                                                   {QStringLiteral("arrow.clockwise"), QStringLiteral("\u21bb")}};
        // A symbol without an entry is shown by its own name.
        setText(texts.value(symbol, symbol));
    }
    setEnabled(enabled);
    // An empty action is allowed; the button then does nothing.
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// ---- Rows ----

HVLabelView *hvButtonRow(const QString &label, const std::vector<HVSymbolButton *> &buttons, QWidget *content,
                         QWidget *parent)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Aligned to the top, so the buttons stay beside the first line of a taller content.
    for (HVSymbolButton *button : buttons)
        layout->addWidget(button, 0, Qt::AlignTop);
    // The content takes all the width left over. Without it a stretch does, which keeps the
    // buttons together at the leading edge.
    if (content)
        layout->addWidget(content, 1);
    else
        layout->addStretch(1);
    auto *row = new HVLabelView(label, holder, Qt::AlignLeading, parent);
    // The label doubles as the object name, by which the row can be found.
    row->setObjectName(label);
    return row;
}

HVLabelView *hvEditRow(const QString &label, QWidget *field, QWidget *parent)
{
    auto *row = new HVLabelView(label, leftAligned(field), Qt::AlignLeading, parent);
    row->setObjectName(label);
    return row;
}

QWidget *hvInlineFields(const std::vector<std::pair<QString, QWidget *>> &items, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, item] : items) {
        // An empty caption adds no label, so it leaves no extra gap before the field.
        if (!caption.isEmpty())
            layout->addWidget(new QLabel(caption), 0, Qt::AlignVCenter);
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return line;
}

// ---- HVDisclosureGroup ----

HVDisclosureGroup::HVDisclosureGroup(const QString &title, platform::Binding<bool> isExpanded, BodyMaker makeBody,
                                     const std::vector<HVSymbolButton *> &buttons, bool indented, QWidget *parent)
    : QWidget(parent), m_isExpanded(isExpanded), m_makeBody(std::move(makeBody)), m_indented(indented),
      m_button(new HVDisclosureButton(title, isExpanded)), m_bodyHost(new QWidget)
{
    setObjectName(title);
    // The button alone serves as the header unless extra buttons have to share its line.
    QWidget *header = m_button;
    if (!buttons.empty()) {
        header = new QWidget;
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(m_button, 0, Qt::AlignVCenter);
        for (HVSymbolButton *button : buttons)
            row->addWidget(button, 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    auto *hostLayout = new QVBoxLayout(m_bodyHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Group, button and view each hold the same binding, so the flag is the only state they have
    // to agree on.
    m_view = new HVDisclosureView(isExpanded, spacing, header, m_bodyHost);
    layout->addWidget(m_view);
    m_button->onToggle = [this] { sync(); };
    // If the flag is already true, the body maker runs inside this constructor, before the caller
    // has a pointer to the group. The view must exist by now, since sync() ends by calling it.
    sync();
}

QString HVDisclosureGroup::title() const
{
    return m_button->title();
}

bool HVDisclosureGroup::isExpanded() const
{
    return m_isExpanded.value();
}

// Null while the group is closed, because there is no body then. An indented body keeps its rows
// in a content layout of its own, so that case is tried first.
QVBoxLayout *HVDisclosureGroup::bodyLayout() const
{
    if (!m_body)
        return nullptr;
    if (auto *indentation = dynamic_cast<HVIndentationView *>(m_body.data()))
        return indentation->contentLayout();
    return dynamic_cast<QVBoxLayout *>(m_body->layout());
}

void HVDisclosureGroup::setExpanded(bool expanded)
{
    // Going through the button writes the flag and reaches sync() by way of `onToggle`. If the
    // flag already has the wanted value, sync() alone catches up with a change made elsewhere.
    if (expanded != isExpanded())
        m_button->toggle();
    else
        sync();
}

void HVDisclosureGroup::rebuild()
{
    // Once the body is gone, sync() makes a new one if the group is open; a closed group gets a
    // fresh one when it next opens. The delete is immediate, so do not call this from a handler of
    // a widget inside the body.
    delete m_body.data();
    sync();
}

// Brings the body in line with the flag: it exists while the flag is true and is destroyed, with
// all its controls, when the flag turns false. Calling it again without a change keeps the body as
// it is.
void HVDisclosureGroup::sync()
{
    const bool expanded = isExpanded();
    if (!expanded && m_body) {
        delete m_body.data();
    } else if (expanded && !m_body) {
        QWidget *body = nullptr;
        QVBoxLayout *layout = nullptr;
        if (m_indented) {
            auto *view = new HVIndentationView(indentation, 2.0, QColor::fromRgbF(1, 1, 1, 0.1), 14);
            body = view;
            layout = view->contentLayout();
        } else {
            body = new QWidget;
            layout = new QVBoxLayout(body);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(spacing);
        }
        // Set before the maker runs, so that bodyLayout() already works from inside it.
        m_body = body;
        if (m_makeBody)
            m_makeBody(layout);
        // The body joins the group only once it is filled, so a lookup through parentWidget()
        // inside the maker does not reach the window yet.
        m_bodyHost->layout()->addWidget(body);
    }
    // Comes last, so the host is shown with its body in place, and runs even without a change so
    // that the triangle is repainted.
    m_view->sync();
}
