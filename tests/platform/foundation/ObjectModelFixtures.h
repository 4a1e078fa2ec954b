/*
 * Supplies small observable objects whose values can be reached both by typed methods and by key
 * through a property table. Most setters end in TestObject::change(), which compares, announces,
 * stores and registers the undo step; the swatch and the single edits of the dot list make their
 * own announcements instead. The key in a setter has to match the name in the table, since undo
 * finds the property again by that key. An object with an undo manager has to be owned by a
 * shared_ptr, because change() calls shared_from_this().
 */
#pragma once

// A tiny model for the object-model tests: a shape with plain values, a child swatch, a list of dots
// and a derived value; setters that announce, respect a lock and register undo by key.

#include "platform/foundation/HVSelectable.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/VariantConverter.h"

#include <QUuid>
#include <cmath>
#include <optional>

namespace fixtures {

class TestObject : public HVSelectable {
public:
    TestObject() : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {}
    // Called here and not left to a base class, because m_handlers and the overrides of this class
    // are already gone when a base destructor runs. The false tells this apart from detach(),
    // which passes true.
    ~TestObject() override { callAutoDeselectHandlers(false); }

    QString id() const override { return m_id; }
    AutoDeselectHandlers autoDeselectHandlers() const override { return m_handlers; }
    void setAutoDeselectHandlers(AutoDeselectHandlers handlers) override { m_handlers = std::move(handlers); }

    // The object leaves its document.
    void detach() { callAutoDeselectHandlers(true); }

    std::shared_ptr<platform::UndoManager> undoManager;
    // Checked by change() and setSwatch(). Inserting, removing and replacing single dots does not
    // look at it.
    bool locked = false;
    // Counts the values stored by change(). An equal or blocked value leaves it alone, and so do
    // setSwatch() and the edits of single dots.
    int changeCount = 0;

protected:
    // The generic setter of the model in small: lock, equality, announcement, undo by key.
    template <class V> void change(const QString &key, V &storage, V value)
    {
        // Equality is that of the converter for the type V. The tolerance named in Shape's table
        // is not handed in here.
        if (locked || platform::VariantConverter<V>::equal(storage, value))
            return;
        // The announcements before the change come while storage still holds the old value, so an
        // observer can read it. didChangeValue() follows the store, when the new value is in
        // place.
        publishObjectWillChange();
        willChangeValue(key);
        V old = std::exchange(storage, std::move(value));
        ++changeCount;
        didChangeValue(key);
        if (undoManager) {
            // The step keeps the key and the old value, but no reference to the storage, which in
            // setLocked() is a local variable that will be gone by then. The object to change is
            // handed in when the step runs.
            undoManager->registerUndoOperation<platform::Object>(
                shared_from_this(), key, [key, old](platform::Object &object) {
                    object.setValue(platform::VariantConverter<V>::toVariant(old), key);
                });
        }
    }

private:
    QString m_id;
    AutoDeselectHandlers m_handlers;
};

class Swatch : public TestObject {
public:
    explicit Swatch(double level = 0.0) : m_level(level) {}

    static const platform::PropertyTable &staticPropertyTable()
    {
        // Built on the first call and kept from then on. It starts from the table of
        // platform::Object because TestObject declares no keys of its own.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Swatch>(platform::Object::staticPropertyTable())
                .property("level", &Swatch::level, &Swatch::setLevel)
                .build();
        return table;
    }
    // Virtual, so code that holds only a base reference still gets the table of the actual class.
    // A subclass with new keys has to override it too.
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double level() const { return m_level; }
    void setLevel(double level) { change(QStringLiteral("level"), m_level, level); }

    // Swatches compare in thousandth steps, like the model's colours.
    bool isEqual(const platform::Object &other) const override
    {
        // Gives null for an object that is not a Swatch, which makes the result false.
        const auto *swatch = dynamic_cast<const Swatch *>(&other);
        // Both levels are rounded to whole steps first. 0.5001 and 0.5004 both give 500 and are
        // equal, while 0.5004 and 0.5006 give 500 and 501 and are not.
        return swatch && std::llround(m_level / 0.001) == std::llround(swatch->m_level / 0.001);
    }

private:
    double m_level;
};

class Dot : public TestObject {
public:
    explicit Dot(double x = 0.0) : m_x(x) {}

    static const platform::PropertyTable &staticPropertyTable()
    {
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Dot>(platform::Object::staticPropertyTable())
                .property("x", &Dot::x, &Dot::setX)
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double x() const { return m_x; }
    void setX(double x) { change(QStringLiteral("x"), m_x, x); }

private:
    double m_x;
};

class Shape : public TestObject {
public:
    // The jump from 1 to 7 leaves numbers in between that name no kind, so a raw value cannot be
    // checked by its range alone.
    enum class Kind { square = 0, circle = 1, star = 7 };

    // The bound itself is excluded: 1.0 and 1.005 count as equal, 1.0 and 1.02 do not.
    static bool tolerantEqual(const double &a, const double &b) { return std::fabs(a - b) < 0.01; }

    static const platform::PropertyTable &staticPropertyTable()
    {
        // A read-only entry lists the keys its value is computed from. The label names length and
        // not x or y, so its link to the coordinates runs through length.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Shape>(platform::Object::staticPropertyTable())
                .property("x", &Shape::x, &Shape::setX)
                .property("y", &Shape::y, &Shape::setY)
                .property("name", &Shape::name, &Shape::setName)
                .property(
                    "locked", [](const Shape &shape) { return shape.locked; }, &Shape::setLocked)
                .property("kind", &Shape::kind, &Shape::setKind)
                .property("count", &Shape::count, &Shape::setCount)
                .property("opacity", &Shape::opacity, &Shape::setOpacity)
                .property("swatch", &Shape::swatch, &Shape::setSwatch)
                .property("dots", &Shape::dots, &Shape::setDots)
                .property("width", &Shape::width, &Shape::setWidth)
                .equality<double>(&Shape::tolerantEqual)
                .readOnly("length", &Shape::length, {"x", "y"})
                .readOnly("label", &Shape::label, {"length", "name"})
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double x() const { return m_x; }
    void setX(double x) { change(QStringLiteral("x"), m_x, x); }
    double y() const { return m_y; }
    void setY(double y) { change(QStringLiteral("y"), m_y, y); }
    QString name() const { return m_name; }
    void setName(const QString &name) { change(QStringLiteral("name"), m_name, name); }
    void setLocked(bool on)
    {
        // The lock flag itself is never blocked by the lock.
        const bool wasLocked = std::exchange(locked, false);
        // The old flag moves into a local so that change() can compare against it while locked is
        // off. Unlocking a locked shape starts with storage at true, and change() then sets it to
        // false.
        bool storage = wasLocked;
        change(QStringLiteral("locked"), storage, on);
        // Also needed when nothing changed: change() then returns early, storage still holds the
        // old flag, and this puts it back.
        locked = storage;
    }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { change(QStringLiteral("kind"), m_kind, kind); }
    qint64 count() const { return m_count; }
    void setCount(qint64 count) { change(QStringLiteral("count"), m_count, count); }
    std::optional<double> opacity() const { return m_opacity; }
    void setOpacity(std::optional<double> opacity) { change(QStringLiteral("opacity"), m_opacity, opacity); }
    std::shared_ptr<Swatch> swatch() const { return m_swatch; }
    void setSwatch(std::shared_ptr<Swatch> swatch)
    {
        // Objects compare by identity here: replacing a swatch by an equal one is still a change.
        if (locked || swatch == m_swatch)
            return;
        // This path announces the key alone. It does not call publishObjectWillChange(), add to
        // changeCount or register undo.
        willChangeValue(QStringLiteral("swatch"));
        m_swatch = std::move(swatch);
        didChangeValue(QStringLiteral("swatch"));
    }
    std::vector<std::shared_ptr<Dot>> dots() const { return m_dots; }
    // Replaces the list as a whole. The undo step holds the old vector of shared pointers, which
    // keeps the earlier dots alive without copying them.
    void setDots(std::vector<std::shared_ptr<Dot>> dots) { change(QStringLiteral("dots"), m_dots, std::move(dots)); }
    double width() const { return m_width; }
    void setWidth(double width) { change(QStringLiteral("width"), m_width, width); }
    // With x = 3 and y = 4 this is 5, and a shape named "a" then has the label "a5".
    double length() const { return std::hypot(m_x, m_y); }
    QString label() const { return m_name + QString::number(length()); }

    // List editing with index announcements.
    void insertDot(std::shared_ptr<Dot> dot, qsizetype index)
    {
        // The index may run from 0 to the size of the list, where the size itself appends. It is
        // not checked here, so the caller has to keep to that range.
        willChange(ChangeKind::insertion, {index}, QStringLiteral("dots"));
        m_dots.insert(m_dots.begin() + index, std::move(dot));
        didChange(ChangeKind::insertion, {index}, QStringLiteral("dots"));
    }
    void removeDot(qsizetype index)
    {
        // The index has to name an existing dot, at most size - 1. It is announced before the
        // erase, while the dot is still in the list.
        willChange(ChangeKind::removal, {index}, QStringLiteral("dots"));
        m_dots.erase(m_dots.begin() + index);
        didChange(ChangeKind::removal, {index}, QStringLiteral("dots"));
    }
    void replaceDot(std::shared_ptr<Dot> dot, qsizetype index)
    {
        willChange(ChangeKind::replacement, {index}, QStringLiteral("dots"));
        m_dots[static_cast<std::size_t>(index)] = std::move(dot);
        didChange(ChangeKind::replacement, {index}, QStringLiteral("dots"));
    }

    // Like the model: an empty value for a key that cannot hold one is ignored.
    void setNilValueForKey(const QString &) override {}

private:
    double m_x = 0.0;
    double m_y = 0.0;
    QString m_name;
    Kind m_kind = Kind::square;
    qint64 m_count = 0;
    // Having no value is a state of its own here, distinct from an opacity of 0.0.
    std::optional<double> m_opacity;
    std::shared_ptr<Swatch> m_swatch;
    std::vector<std::shared_ptr<Dot>> m_dots;
    double m_width = 0.0;
};

// A subclass: inherits every key, adds one and redeclares another.
class Badge : public Shape {
public:
    static const platform::PropertyTable &staticPropertyTable()
    {
        // Starting from Shape's table brings in the inherited keys. The key "name" is then
        // declared again as read-only with a prefix: after setName("a") the key gives "badge a",
        // while name() still returns "a".
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Badge>(Shape::staticPropertyTable())
                .property("caption", &Badge::caption, &Badge::setCaption)
                .readOnly("name", [](const Badge &badge) { return QStringLiteral("badge ") + badge.Shape::name(); })
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { change(QStringLiteral("caption"), m_caption, caption); }

private:
    QString m_caption;
};

} // namespace fixtures
