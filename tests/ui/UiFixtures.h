/*
 * Supplies a model object whose properties can be edited with undo, and helpers that act on
 * widgets as a user would. The object's setters share one template, which stores the value and
 * registers the way back. The mouse and key helpers deliver their events synchronously, so what
 * the handlers do directly is done when they return, while work they queue for later is not.
 * Choosing from a menu builds on the click and puts its own menu runner in place for that time.
 */
#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace uitests {

// An object with one property of each kind of editor, whose setters register their own inverse, as the
// model's do.
class Swatch : public platform::Object {
public:
    // The manager is not owned and must outlive the edits. With null the setters store their
    // values and register nothing.
    explicit Swatch(platform::UndoManager *undo) : m_undo(undo) {}

    static const platform::PropertyTable &staticPropertyTable()
    {
        // Built once, at the first call, on top of the base class's table. A qualifier such as
        // ranging or inUnit follows the property it belongs to, so a new property must not be put
        // between another one and its qualifiers.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Swatch>(platform::Object::staticPropertyTable())
                .property(QStringLiteral("visible"), &Swatch::visible, &Swatch::setVisible)
                .property(QStringLiteral("quality"), &Swatch::quality, &Swatch::setQuality)
                .offering(
                    {{0, QStringLiteral("Accurate")}, {1, QStringLiteral("Balanced")}, {2, QStringLiteral("Fast")}})
                .property(QStringLiteral("count"), &Swatch::count, &Swatch::setCount)
                .ranging(1, 10)
                .property(QStringLiteral("color"), &Swatch::color, &Swatch::setColor)
                .property(QStringLiteral("anchor"), &Swatch::anchor, &Swatch::setAnchor)
                .inUnit(QStringLiteral("px"))
                .property(QStringLiteral("opacity"), &Swatch::opacity, &Swatch::setOpacity)
                .ranging(0.0, 1.0)
                .inPercent()
                .stepping(0.05)
                .property(QStringLiteral("duration"), &Swatch::duration, &Swatch::setDuration)
                .minimum(0.0)
                .inUnit(QStringLiteral("s"))
                .property(QStringLiteral("name"), &Swatch::name, &Swatch::setName)
                .property(QStringLiteral("identifier"), &Swatch::identifier, &Swatch::setIdentifier)
                .hiddenFromPanels()
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    bool visible() const { return m_visible; }
    void setVisible(bool value) { change(m_visible, value); }
    qint64 quality() const { return m_quality; }
    void setQuality(qint64 value) { change(m_quality, value); }
    int count() const { return m_count; }
    // Stores the number as given: the range of 1 to 10 stands in the table and is not enforced
    // here.
    void setCount(int value) { change(m_count, value); }
    QColor color() const { return m_color; }
    void setColor(QColor value) { change(m_color, value); }
    QPointF anchor() const { return m_anchor; }
    void setAnchor(QPointF value) { change(m_anchor, value); }
    double opacity() const { return m_opacity; }
    void setOpacity(double value) { change(m_opacity, value); }
    double duration() const { return m_duration; }
    void setDuration(double value) { change(m_duration, value); }
    QString name() const { return m_name; }
    void setName(QString value) { change(m_name, value); }
    double identifier() const { return m_identifier; }
    void setIdentifier(double value) { change(m_identifier, value); }

private:
    // Stores the value and, if there is a manager, registers an operation that puts the old one
    // back. A setter that assigned its field directly would not be undoable.
    template <class T> void change(T &stored, const T &value)
    {
        // Setting the value already held leaves no undo step.
        if (stored == value)
            return;
        // Copied before the assignment overwrites it, since the operation needs the earlier value.
        const T old = stored;
        stored = value;
        if (m_undo) {
            // This needs the object to be owned by a shared_ptr, so a Swatch with a manager cannot
            // simply be a local variable.
            const auto self = std::static_pointer_cast<Swatch>(shared_from_this());
            // The captured reference points into the object, so the operation may run only while
            // the object lives. It assigns the field without going through change, and so
            // registers nothing itself.
            m_undo->registerUndoOperation(self, QStringLiteral("change"), [&stored, old](Swatch &) { stored = old; });
        }
    }

    platform::UndoManager *m_undo;
    bool m_visible = false;
    qint64 m_quality = 0;
    int m_count = 1;
    QColor m_color = Qt::red;
    QPointF m_anchor;
    double m_opacity = 1.0;
    double m_duration = 2.0;
    QString m_name;
    double m_identifier = 0.0;
};

// A press or release of the left button at a point of the widget, as the window system delivers it.
inline void sendMouse(QWidget *widget, QEvent::Type type, QPointF position = QPointF(4, 4))
{
    // The buttons of an event are those down after it: none on a release, although the button that
    // caused it is still the left one.
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void click(QWidget *widget, QPointF position = QPointF(4, 4))
{
    // Both events go to the same point, since a button does not count a release outside it as a
    // click. The widget must survive the press to receive the release.
    sendMouse(widget, QEvent::MouseButtonPress, position);
    sendMouse(widget, QEvent::MouseButtonRelease, position);
}

inline void sendKey(QWidget *widget, int key, const QString &text = QString())
{
    // A line edit inserts the event's text, whatever the key code, which is why typeIn can pass 0
    // as the key.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Types the text over whatever the field shows and presses Return, as a user enters a number.
inline void typeIn(QWidget *field, const QString &text)
{
    // With everything selected, the first character replaces the old content. For a compound field
    // the selection is made in its inner line edit.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else if (auto *inner = field->findChild<QLineEdit *>())
        inner->selectAll();
    // The keys go to the field itself even if an inner line edit holds the selection, so a
    // compound field has to pass them on.
    for (const QChar c : text)
        sendKey(field, 0, QString(c));
    sendKey(field, Qt::Key_Return);
}

// Opens the menu attached to the button with a click, as a user does, and chooses its enabled entry with
// the title; answers whether it had one. `whileChoosing` runs just before the entry is chosen (the keys a
// user holds down then).
inline bool chooseFromMenu(QWidget *button, const QString &title, const std::function<void()> &whileChoosing = {})
{
    bool found = false;
    // Stands in for running the menu, which would wait for a user. It looks at the menu's own
    // entries, not into submenus, and takes the first enabled one with the title.
    hvpopupmenu::setExec([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions()) {
            if (action->text() == title && action->isEnabled() && !found) {
                found = true;
                if (whileChoosing)
                    whileChoosing();
                action->trigger();
            }
        }
    });
    click(button);
    // The runner refers to local variables of this call, so it must be gone before the call
    // returns.
    hvpopupmenu::setExec({});
    // Also false if the click opened no menu.
    return found;
}

} // namespace uitests
