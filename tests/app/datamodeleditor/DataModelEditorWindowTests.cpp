#include "MenuFixtures.h"

#include "debug/SVDebugOverlays.h"

#include "platform/widgets/HVEditRows.h"

#include <QAction>
#include <QApplication>
#include <typeinfo>

namespace {

using menufixtures::itemOf;
using menufixtures::Window;

// The window's widgets, each by its class and name, once the deletions asked for have run.
QStringList widgetTree(QWidget &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList tree;
    for (QWidget *widget : window.findChildren<QWidget *>())
        tree << QString::fromLatin1(typeid(*widget).name()) + QLatin1Char('/') + widget->objectName();
    return tree;
}

TEST(DataModelEditorWindow, TheMenuCommandLaysTheEditorOverTheStageAndTakesItAwayWhole)
{
    Window window({1, 0});
    auto &overlays = *window.document->windowController()->debugOverlays();
    QWidget &top = *window.document->windowController()->window();
    QAction &command = itemOf(window, QStringLiteral("debug.data-model-editor"));
    const QStringList before = widgetTree(top);

    command.trigger();
    QWidget *panel = overlays.dataModelEditorView();
    ASSERT_NE(panel, nullptr);
    // Over the GL stages, which are native windows: a native window itself, the topmost child of its host.
    EXPECT_TRUE(panel->testAttribute(Qt::WA_NativeWindow));
    ASSERT_TRUE(panel->parentWidget());
    EXPECT_EQ(panel->parentWidget()->children().last(), panel);
    EXPECT_EQ(panel->geometry(), panel->parentWidget()->rect());

    command.trigger();
    EXPECT_EQ(overlays.dataModelEditorView(), nullptr);
    EXPECT_EQ(widgetTree(top), before);

    // Shown again: a new panel, every group closed.
    command.trigger();
    ASSERT_NE(overlays.dataModelEditorView(), nullptr);
    for (QWidget *widget : overlays.dataModelEditorView()->findChildren<QWidget *>()) {
        if (auto *group = dynamic_cast<HVDisclosureGroup *>(widget)) {
            EXPECT_FALSE(group->isExpanded()) << group->title().toStdString();
        }
    }
    overlays.hide();
    EXPECT_EQ(overlays.dataModelEditorView(), nullptr);
}

} // namespace
