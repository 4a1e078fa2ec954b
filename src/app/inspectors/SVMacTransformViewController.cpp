#include "SVMacTransformViewController.h"

#include "forms/SVForm.h"
#include "forms/SVFormBuilder.h"
#include "model/SVTransform.h"

#include "platform/foundation/Localization.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

SVMacTransformViewController::SVMacTransformViewController(std::shared_ptr<SVTransform> transform)
    : m_transform(std::move(transform))
{
}

QDialog *SVMacTransformViewController::presentAsSheet(QWidget *parent, platform::UndoManager *undoManager) const
{
    if (!m_transform)
        return nullptr;
    const QString table = QStringLiteral("SVMacTransformViewController");
    const auto text = [&table](const char *key) { return platform::localized(QString::fromLatin1(key), table); };
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("SVMacTransformViewController"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(text("Geometry"));
    auto *layout = new QVBoxLayout(sheet);
    // Ranges, units and the smallest zoom come from the transform's property table; OK writes what changed.
    SVForm *form = SVFormBuilder(
                       SVTransform::staticPropertyTable(),
                       [transform = m_transform] { return platform::ObjectList{transform}; }, undoManager)
                       .writing(SVForm::Writing::onApply)
                       .field(QStringLiteral("x"), text("X:"))
                       .field(QStringLiteral("y"), text("Y:"))
                       .field(QStringLiteral("zoom"), text("Zoom:"))
                       .field(QStringLiteral("rotation"), text("Rotation:"))
                       .build(sheet);
    layout->addWidget(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, [sheet, form, title = text("Geometry")] {
        form->apply(title);
        sheet->accept();
    });
    sheet->open();
    return sheet;
}
