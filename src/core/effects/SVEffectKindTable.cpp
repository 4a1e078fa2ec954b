/*
 * Builds one plain row for each effect kind from the compile-time list, once at first use, and
 * derives from the rows the listed order and the lookups by type and by slot key. The slots of an
 * owner share the rows' numbering: a type becomes a place through indexOf(), and that place
 * selects both the row and the slot. A list that disagrees with the row count or the listed places
 * ends the program through qFatal, while a type without a class makes slot access throw.
 */
#include "SVEffectKindTable.h"

#include <QtGlobal>
#include <stdexcept>

const std::array<SVEffectKindRow, SVEffectKindRow::count> &SVEffectKindRow::all()
{
    static const std::array<SVEffectKindRow, count> rows = [] {
        std::array<SVEffectKindRow, count> made;
        std::size_t index = 0;
        svEffectKindTable([&]<class E>(std::type_identity<E>, const char16_t *slotKey, SVEffectHolders holders,
                                       SVEffectHolders copiedBy, std::size_t listedPlace, const char16_t *inspector,
                                       const char16_t *title) {
            // Checked before the write, so that a row too many stops here instead of landing past
            // the end of the array.
            if (index >= count)
                qFatal("SVEffectKindRow::count is smaller than the table of effect kinds");
            SVEffectKindRow &row = made[index++];
            row.type = E::effectType;
            row.className = SVModelObject::bareTypeName(typeid(E));
            // Captures nothing, which lets the lambda convert to the plain function pointer the
            // row holds.
            row.make = [] { return std::shared_ptr<SVEffectObject>(SVModelObject::make<E>()); };
            row.slotKey = QString::fromUtf16(slotKey);
            row.fieldKeys = &E::allObservableKeys;
            row.propertyTable = &E::staticPropertyTable;
            row.holders = holders;
            row.copiedBy = copiedBy;
            row.listedPlace = listedPlace;
            row.inspector = QString::fromUtf16(inspector);
            row.title = QString::fromUtf16(title);
        });
        if (index != count)
            qFatal("SVEffectKindRow::count is larger than the table of effect kinds");
        return made;
    }();
    return rows;
}

const std::array<const SVEffectKindRow *, SVEffectKindRow::count> &SVEffectKindRow::listed()
{
    static const std::array<const SVEffectKindRow *, count> rows = [] {
        std::array<const SVEffectKindRow *, count> placed{};
        for (const SVEffectKindRow &row : all()) {
            // `placed` starts all null, so a set entry means the place is taken: a second row with
            // place 8 would find placed[7] filled. As there are exactly `count` rows, no repeats
            // and no place out of range also mean no gaps.
            if (row.listedPlace < 1 || row.listedPlace > count || placed[row.listedPlace - 1])
                qFatal("The listed places of the effect kinds are not 1 to SVEffectKindRow::count, each once");
            placed[row.listedPlace - 1] = &row;
        }
        return placed;
    }();
    return rows;
}

std::size_t SVEffectKindRow::indexOf(SVEffectType type)
{
    static const std::array<std::size_t, SVEffectType::caseCount> places = [] {
        std::array<std::size_t, SVEffectType::caseCount> byType;
        // Types that no row names keep `count`, the mark for "no class". The others get their
        // row's place, which differs from the raw value: blur is 18 as a type but stands at place
        // 14.
        byType.fill(count);
        for (std::size_t index = 0; index < count; ++index)
            byType[static_cast<std::size_t>(all()[index].type)] = index;
        return byType;
    }();
    const auto raw = static_cast<std::size_t>(SVEffectType::Value(type));
    return raw < places.size() ? places[raw] : count;
}

const SVEffectKindRow *SVEffectKindRow::of(SVEffectType type)
{
    const std::size_t index = indexOf(type);
    return index < count ? &all()[index] : nullptr;
}

const SVEffectKindRow *SVEffectKindRow::ofSlot(QStringView slotKey)
{
    for (const SVEffectKindRow &row : all()) {
        if (row.slotKey == slotKey)
            return &row;
    }
    return nullptr;
}

void SVEffectSlots::fill()
{
    for (std::size_t index = 0; index < m_slots.size(); ++index)
        m_slots[index] = SVEffectKindRow::all()[index].make();
}

void SVEffectSlots::fillOffered(SVEffectHolder holder, Adopt adopt)
{
    m_adopt = std::move(adopt);
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        const SVEffectKindRow &row = SVEffectKindRow::all()[index];
        // Effects made here are not passed to `adopt`; only those made later on access are. The
        // null left in the other slots is what at() takes as the sign to make one.
        m_slots[index] = row.isOfferedBy(holder) ? row.make() : nullptr;
    }
}

std::size_t SVEffectSlots::checkedIndex(SVEffectType type)
{
    const std::size_t index = SVEffectKindRow::indexOf(type);
    if (index >= SVEffectKindRow::count)
        throw std::out_of_range("no effect class has this type");
    return index;
}

void SVEffectSlots::make(std::size_t index) const
{
    // Stored before `m_adopt` runs, so a callback that reads this slot finds the effect instead of
    // making another. Even a const read can end here and write, hence the mutable slots.
    m_slots[index] = SVEffectKindRow::all()[index].make();
    m_adopt(*m_slots[index]);
}
