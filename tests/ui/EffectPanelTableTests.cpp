// The Effects groups show the inspectors of the kinds the table of effect kinds offers each owner, in the
// group's order, each inspector its row's, and copy, paste and reset the kinds the table has them copy.

#include "optionsviews/SVMacEffectInspector.h"
#include "optionsviews/SVMacEffectInspectors.h"

#include "effects/SVEffectKindRow.h"

#include <QMap>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

QStringList offeredSlots(SVEffectHolder holder)
{
    QStringList slotKeys;
    for (const SVEffectType type : effectInspectorOrder(holder)) {
        const SVEffectKindRow *row = SVEffectKindRow::of(type);
        if (row && row->isOfferedBy(holder))
            slotKeys << row->slotKey;
    }
    return slotKeys;
}

} // namespace

TEST(EffectPanelTable, EveryGroupOrdersEveryKindOnce)
{
    using enum SVEffectHolder;
    for (const SVEffectHolder holder : {image, video, text, map, slide}) {
        SCOPED_TRACE(int(holder));
        std::set<int> seen;
        for (const SVEffectType type : effectInspectorOrder(holder)) {
            EXPECT_NE(SVEffectKindRow::of(type), nullptr) << type.rawValue().toStdString();
            EXPECT_TRUE(seen.insert(int(SVEffectType::Value(type))).second) << type.rawValue().toStdString();
        }
        EXPECT_EQ(seen.size(), SVEffectKindRow::count);
    }
}

// For every owner, the inspectors made are those of its rows: the slot, the inspector's string table, the
// title and the property table each inspector works with are the row's, and its summary names the same.
TEST(EffectPanelTable, EveryOwnersInspectorsAndSummaryAreItsRows)
{
    using enum SVEffectHolder;
    for (const SVEffectHolder holder : {image, video, text, map, slide}) {
        SCOPED_TRACE(int(holder));
        SVEffectInspectorExpansion expansion;
        const std::vector<QWidget *> inspectors = makeEffectInspectors(
            holder, [] { return std::shared_ptr<HVSelectionController>(); }, expansion);
        QStringList shown;
        for (QWidget *widget : inspectors) {
            std::unique_ptr<QWidget> owned(widget);
            const auto *inspector = dynamic_cast<const SVMacEffectInspector *>(widget);
            ASSERT_NE(inspector, nullptr);
            const SVEffectInspectorKind &kind = inspector->kind();
            const SVEffectKindRow *row = SVEffectKindRow::ofSlot(kind.slot);
            ASSERT_NE(row, nullptr) << kind.slot.toStdString();
            EXPECT_EQ(kind.table, row->inspector);
            EXPECT_EQ(QString::fromLatin1(kind.title), row->title);
            EXPECT_EQ(&kind.properties(), &row->propertyTable());
            shown << kind.slot;
        }
        EXPECT_EQ(shown, offeredSlots(holder));

        QStringList summary;
        for (const SVSummaryEffect &effect : summaryEffectsOf(holder)) {
            const SVEffectKindRow *row = SVEffectKindRow::ofSlot(effect.keyPath.section(u'.', 0, 0));
            ASSERT_NE(row, nullptr) << effect.keyPath.toStdString();
            EXPECT_EQ(effect.keyPath, row->slotKey + QStringLiteral(".enabled"));
            EXPECT_EQ(effect.name, row->title);
            EXPECT_EQ(effect.table, row->inspector);
            summary << row->slotKey;
        }
        EXPECT_EQ(summary, offeredSlots(holder));
    }
}

// What an owner's Effects group copies, pastes and resets is, kind by kind in the listed order, the
// defaults of the inspector it shows for each kind the table has it copy.
TEST(EffectPanelTable, EveryOwnersGroupCopiesTheDefaultsOfItsRowsInspectors)
{
    using enum SVEffectHolder;
    for (const SVEffectHolder holder : {image, video, text, map, slide}) {
        SCOPED_TRACE(int(holder));
        SVEffectInspectorExpansion expansion;
        QMap<QString, QStringList> defaultsBySlot;
        for (QWidget *widget : makeEffectInspectors(
                 holder, [] { return std::shared_ptr<HVSelectionController>(); }, expansion)) {
            std::unique_ptr<QWidget> owned(widget);
            const SVEffectInspectorKind &kind = dynamic_cast<const SVMacEffectInspector &>(*widget).kind();
            ASSERT_TRUE(kind.defaults) << kind.slot.toStdString();
            defaultsBySlot[kind.slot] = SVEffectDefaultValues::keyPaths(kind.defaults());
        }
        QStringList expected;
        for (const SVEffectKindRow *row : SVEffectKindRow::listed()) {
            if (!row->isCopiedBy(holder))
                continue;
            ASSERT_TRUE(defaultsBySlot.contains(row->slotKey)) << row->slotKey.toStdString() << " is not shown";
            expected += defaultsBySlot[row->slotKey];
        }
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(SVEffectDefaultValues::keyPaths(effectsGroupDefaults(holder)), expected);
    }
}
