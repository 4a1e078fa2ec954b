/*
 * Checks the program's pasteboard, a list of shared objects found by type, and how it gives way to
 * the system clipboard. Copying fills the list and may also put a stored form on the clipboard;
 * pasting asks for a type and gets either the objects kept in this process or ones rebuilt from
 * another program's bytes. The pasteboard is one shared instance, so each test first creates a
 * guard that empties it and the clipboard and restores the clipboard at the end.
 */
#include "PasteboardFixtures.h"

#include "stage/SVMacAuthoringStageViewController.h"

#include "model/SVEnvelope.h"
#include "model/SVTransform.h"

#include <QClipboard>
#include <gtest/gtest.h>

namespace {

using pasteboardfixtures::ClipboardGuard;

// Unrelated to the model classes, which shows that the list takes any shared object and that a
// lookup by type does not mix the two.
struct Plain {
    int value = 0;
};

TEST(Pasteboard, ACopyReplacesTheListAndItemsAreFoundByTypeAndBaseClass)
{
    ClipboardGuard guard;
    auto &pasteboard = SVMacPasteboard::shared();
    EXPECT_FALSE(pasteboard.canPaste<Plain>());
    pasteboard.copy(std::make_shared<Plain>(Plain{1}));
    ASSERT_EQ(pasteboard.items<Plain>().size(), 1u);
    EXPECT_EQ(pasteboard.items<Plain>().front()->value, 1);
    EXPECT_FALSE(pasteboard.canPaste<SVTransform>());

    const auto transform = SVModelObject::make<SVTransform>(10.0, 20.0);
    pasteboard.copy(transform);
    EXPECT_FALSE(pasteboard.canPaste<Plain>()) << "the copy replaced the whole list";
    ASSERT_TRUE(pasteboard.canPaste<SVTransform>());
    EXPECT_EQ(pasteboard.items<SVTransform>().front(), transform) << "the object itself, not a copy";
    EXPECT_TRUE(pasteboard.canPaste<SVModelObject>()) << "a base class finds its subclasses";
}

TEST(Pasteboard, ACopiedArrayIsTheListAndOnlyItsItemsOfTheTypeAskedForArePasted)
{
    ClipboardGuard guard;
    auto &pasteboard = SVMacPasteboard::shared();
    EXPECT_FALSE(pasteboard.canPaste<SVTransform>()) << "nothing copied yet";
    EXPECT_TRUE(pasteboard.items<SVTransform>().empty());

    const auto first = SVModelObject::make<SVTransform>(1.0, 2.0);
    const auto second = SVModelObject::make<SVTransform>(3.0, 4.0);
    const auto speed = std::make_shared<SVEnvelope>();
    // The envelope sits between the transforms, so the lookups below must skip it and still keep
    // the order of copying.
    pasteboard.copy(std::vector<std::shared_ptr<SVModelObject>>{first, speed, second});
    EXPECT_EQ(pasteboard.items<SVTransform>(), (std::vector<std::shared_ptr<SVTransform>>{first, second}));
    EXPECT_EQ(pasteboard.items<SVEnvelope>(), std::vector<std::shared_ptr<SVEnvelope>>{speed});
    EXPECT_FALSE(pasteboard.canPaste<Plain>());
    EXPECT_TRUE(pasteboard.items<Plain>().empty());

    // The element type differs from what was copied before, yet the transforms must go: an empty
    // copy still replaces the list.
    pasteboard.copy(std::vector<std::shared_ptr<Plain>>{});
    EXPECT_FALSE(pasteboard.canPaste<SVTransform>()) << "an empty array empties the list";
}

TEST(Pasteboard, TheClipboardCarriesTheStoredFormAndAnotherProgramsCopyWins)
{
    ClipboardGuard guard;
    SVMacAuthoringStageViewController::registerPasteboardForms();
    auto &pasteboard = SVMacPasteboard::shared();
    const QString geometry = QStringLiteral("application/x-slidovia-geometry");
    pasteboard.copy(SVModelObject::make<SVTransform>(10.0, 20.0, 0.5, 45.0));
    const QByteArray bytes = pasteboardfixtures::clipboardBytes(geometry);
    ASSERT_FALSE(bytes.isEmpty());

    // Another running copy of the program puts its geometry there: that is what pastes now.
    pasteboard.copy(SVModelObject::make<SVTransform>(1.0, 2.0));
    // The process's own list now holds x 1, so reading x 10 and rotation 45 proves that the object
    // was rebuilt from these bytes, which carry another owner's mark.
    pasteboardfixtures::putOnClipboard(geometry, bytes);
    ASSERT_TRUE(pasteboard.canPaste<SVTransform>());
    const auto pasted = pasteboard.items<SVTransform>().front();
    EXPECT_DOUBLE_EQ(pasted->x(), 10.0);
    EXPECT_DOUBLE_EQ(pasted->rotation(), 45.0);
    EXPECT_FALSE(pasteboard.originDocument());

    // Its copy of something else means there is no geometry to paste, whatever this process kept.
    pasteboardfixtures::putOnClipboard(QStringLiteral("application/x-slidovia-animation"), QByteArray("x"));
    EXPECT_FALSE(pasteboard.canPaste<SVTransform>());

    // Plain text copied elsewhere leaves the program's own copy in place.
    pasteboard.copy(SVModelObject::make<SVTransform>(3.0, 4.0));
    // Setting text replaces all clipboard data and adds no owner mark, so the transform can come
    // only from the list in this process.
    QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
    ASSERT_TRUE(pasteboard.canPaste<SVTransform>());
    EXPECT_DOUBLE_EQ(pasteboard.items<SVTransform>().front()->x(), 3.0);
}

} // namespace
