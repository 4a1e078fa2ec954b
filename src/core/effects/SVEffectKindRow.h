#pragma once

#include "SVEffectType.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

class SVEffectObject;

namespace platform {
class PropertyTable;
}

// The owners that offer an effect kind: the layer kinds whose options show its inspector, and the slide,
// which stores only the kinds it offers. Every layer and every slide has a slot for every kind.
enum class SVEffectHolder : unsigned { image = 0x1, video = 0x2, text = 0x4, map = 0x8, slide = 0x10 };
Q_DECLARE_FLAGS(SVEffectHolders, SVEffectHolder)
Q_DECLARE_OPERATORS_FOR_FLAGS(SVEffectHolders)

// One row of the table of effect kinds (SVEffectKindTable.h, where the rows are written): what the owners
// of effect slots, the engine and the option panels read of a kind without naming its class. The rows
// stand in the order of the stored slots, the order in which every road writes them.
struct SVEffectKindRow {
    // The number of rows; the table checks it.
    static constexpr std::size_t count = 19;

    SVEffectType type;
    // The kind's class, as keyed archives name it.
    QString className;
    // A new effect of the kind with its starting values, the parent of its children.
    std::shared_ptr<SVEffectObject> (*make)() = nullptr;
    // The key of the kind's slot in an owner's stored forms and property table ("effectBlur").
    QString slotKey;
    // The kind's stored fields but "type": "enabled", "amount", then its own, in key order.
    QStringList (*fieldKeys)() = nullptr;
    const platform::PropertyTable &(*propertyTable)() = nullptr;
    SVEffectHolders holders;
    // The owners whose Effects group copies, pastes and resets the kind together with its others: some of
    // those that offer it.
    SVEffectHolders copiedBy;
    // The kind's place, from 1, where the kinds stand one after another by name rather than in the panel's
    // order: the data-model editor's groups, the Effects groups' Copy, Paste and Reset, the text layers'
    // inspectors.
    std::size_t listedPlace = 0;
    // The class of the kind's inspector, which names the string table of the kind's texts, and the key of
    // the kind's title there ("Border" for the stroke).
    QString inspector;
    QString title;

    bool isOfferedBy(SVEffectHolder holder) const { return holders.testFlag(holder); }
    bool isCopiedBy(SVEffectHolder holder) const { return copiedBy.testFlag(holder); }

    // Every row, in the order of the stored slots.
    static const std::array<SVEffectKindRow, count> &all();
    // Every row, in the order of their listed places.
    static const std::array<const SVEffectKindRow *, count> &listed();
    // The row of a kind; null for a type that no class has (none, posterize).
    static const SVEffectKindRow *of(SVEffectType type);
    // The row whose slot is stored under `slotKey`; null for any other key.
    static const SVEffectKindRow *ofSlot(QStringView slotKey);
    // The place of a kind's row, which is its slot's place; count for a type that no class has.
    static std::size_t indexOf(SVEffectType type);
};

// The effect slots of an owner (a layer or a slide), one for every kind, in the table's order. Assigning a
// slot only stores.
class SVEffectSlots {
public:
    using Slot = std::shared_ptr<SVEffectObject>;
    using Slots = std::array<Slot, SVEffectKindRow::count>;
    // Gives an effect made at its first access its owner's document and parent.
    using Adopt = std::function<void(SVEffectObject &effect)>;

    // A new effect of every kind, made by its row.
    void fill();
    // A new effect of every kind the holder offers, made by its row; each other kind's is made at its first
    // access through of(), at() or get() and handed to `adopt`. So an owner that never stores those kinds
    // (a slide) holds none of them until asked. Made on the thread that uses the owner's model.
    void fillOffered(SVEffectHolder holder, Adopt adopt);

    // Throws std::out_of_range for a type that no class has.
    const Slot &of(SVEffectType type) const { return at(checkedIndex(type)); }
    Slot &of(SVEffectType type) { return at(checkedIndex(type)); }
    // The slot of the row at the same place.
    const Slot &at(std::size_t index) const
    {
        if (!m_slots[index] && m_adopt)
            make(index);
        return m_slots[index];
    }
    Slot &at(std::size_t index)
    {
        if (!m_slots[index] && m_adopt)
            make(index);
        return m_slots[index];
    }

    // The kind's slot as its class; `E` names its type as `effectType`.
    template <class E> std::shared_ptr<E> get() const { return std::static_pointer_cast<E>(of(E::effectType)); }
    template <class E> void set(std::shared_ptr<E> effect) { of(E::effectType) = std::move(effect); }

    // Every slot as it is, without making the ones not asked for yet: those are null.
    Slots::const_iterator begin() const { return m_slots.begin(); }
    Slots::const_iterator end() const { return m_slots.end(); }

private:
    static std::size_t checkedIndex(SVEffectType type);
    void make(std::size_t index) const;

    mutable Slots m_slots;
    Adopt m_adopt;
};
