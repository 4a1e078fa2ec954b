#include "inspectors/SVMacTransformViewController.h"

#include "document/SVDocument.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "support/TestSupport.h"

#include "platform/foundation/UndoManager.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A layer of a show with its transform, and the geometry sheet over it.
struct GeometrySheet {
    std::shared_ptr<platform::UndoManager> undo = std::make_shared<platform::UndoManager>();
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<SVTransform> transform = std::make_shared<SVTransform>(12, -30, 0.123456, 45);
    QWidget window;
    QDialog *sheet = nullptr;

    GeometrySheet()
    {
        undo->setGroupsByEvent(false);
        document->setUndoManager(undo);
        const auto layer = SVModelObject::make<SVVisualObject>(document, nullptr);
        layer->setDocument(document);
        layer->setTransforms({transform});
        undo->removeAllActions();
        sheet = SVMacTransformViewController(transform).presentAsSheet(&window, undo.get());
    }
    QDoubleSpinBox *field(const char *name) const
    {
        return sheet->findChild<QDoubleSpinBox *>(QString::fromLatin1(name));
    }
    void press(QDialogButtonBox::StandardButton which) const
    {
        sheet->findChild<QDialogButtonBox *>()->button(which)->click();
    }
};

TEST(TransformSheet, showsTheTransformInItsNamedFieldsWithItsTitleAndLabels)
{
    GeometrySheet geometry;
    ASSERT_NE(geometry.sheet, nullptr);
    EXPECT_EQ(geometry.sheet->windowTitle(), QStringLiteral("Geometry"));
    EXPECT_EQ(geometry.sheet->objectName(), QStringLiteral("SVMacTransformViewController"));
    struct Case {
        const char *name;
        const char *label;
        double shown;
        const char *suffix;
    };
    for (const Case c : {Case{"x", "X:", 12, " px"}, Case{"y", "Y:", -30, " px"}, Case{"zoom", "Zoom:", 12.35, " %"},
                         Case{"rotation", "Rotation:", 45, " °"}}) {
        SCOPED_TRACE(c.name);
        QDoubleSpinBox *field = geometry.field(c.name);
        ASSERT_NE(field, nullptr);
        EXPECT_DOUBLE_EQ(field->value(), c.shown);
        EXPECT_EQ(field->suffix(), QString::fromUtf8(c.suffix));
        const auto *form = geometry.sheet->findChild<QFormLayout *>();
        ASSERT_NE(form, nullptr);
        const auto *label = qobject_cast<QLabel *>(form->labelForField(field->parentWidget()));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.label));
    }
    EXPECT_DOUBLE_EQ(geometry.field("zoom")->minimum(), SVTransform::minimumZoom() * 100.0);
    EXPECT_EQ(SVMacTransformViewController(nullptr).presentAsSheet(&geometry.window, geometry.undo.get()), nullptr);
}

TEST(TransformSheet, okWritesWhatChangedAsOneGeometryStepAndCancelLeavesTheTransform)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        GeometrySheet geometry;
        geometry.field("x")->setValue(100);
        geometry.field("zoom")->setValue(150);
        EXPECT_DOUBLE_EQ(geometry.transform->x(), 12) << "nothing is written before OK";
        geometry.press(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        testsupport::drainMainQueue();
        EXPECT_DOUBLE_EQ(geometry.transform->x(), ok ? 100 : 12);
        EXPECT_DOUBLE_EQ(geometry.transform->zoom(), ok ? 1.5 : 0.123456);
        EXPECT_DOUBLE_EQ(geometry.transform->y(), -30);
        EXPECT_DOUBLE_EQ(geometry.transform->rotation(), 45);
        EXPECT_EQ(geometry.undo->groupingLevel(), 0);
        EXPECT_EQ(geometry.undo->canUndo(), ok);
        if (!ok)
            continue;
        EXPECT_EQ(geometry.undo->undoActionName(), QStringLiteral("Geometry"));
        geometry.undo->undo();
        EXPECT_FALSE(geometry.undo->canUndo()) << "one step";
        EXPECT_DOUBLE_EQ(geometry.transform->x(), 12);
        EXPECT_DOUBLE_EQ(geometry.transform->zoom(), 0.123456);
    }
}

TEST(TransformSheet, okWithNothingChangedWritesNothing)
{
    GeometrySheet geometry;
    geometry.press(QDialogButtonBox::Ok);
    EXPECT_FALSE(geometry.undo->canUndo());
    EXPECT_DOUBLE_EQ(geometry.transform->zoom(), 0.123456) << "the zoom shown rounded is not written back";
}

} // namespace
