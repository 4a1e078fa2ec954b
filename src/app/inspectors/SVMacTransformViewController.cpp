#include "SVMacTransformViewController.h"

#include "model/SVTransform.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

SVMacTransformViewController::SVMacTransformViewController(std::shared_ptr<SVTransform> transform)
    : m_transform(std::move(transform))
{
}

QDialog *SVMacTransformViewController::presentAsSheet(QWidget *parent, platform::UndoManager *undoManager) const
{
    if (!m_transform)
        return nullptr;
    const QString table = QStringLiteral("SVMacTransformViewController");
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("SVMacTransformViewController"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(platform::localized(QStringLiteral("Geometry"), table));
    auto *form = new QFormLayout(sheet);
    const auto field = [&](const char *name, const QString &label, double value, double minimum, double maximum,
                           const QString &suffix) {
        auto *box = new QDoubleSpinBox(sheet);
        box->setObjectName(QString::fromLatin1(name));
        box->setDecimals(2);
        box->setRange(minimum, maximum);
        box->setSuffix(suffix);
        box->setValue(value);
        form->addRow(platform::localized(label, table), box);
        return box;
    };
    constexpr double far = 1.0e6;
    auto *x = field("x", QStringLiteral("X:"), m_transform->x(), -far, far, QString());
    auto *y = field("y", QStringLiteral("Y:"), m_transform->y(), -far, far, QString());
    // The smallest zoom of the transform's traits.
    auto *zoom = field("zoom", QStringLiteral("Zoom:"), m_transform->zoom() * 100.0, SVTransform::minimumZoom() * 100.0,
                       far, QStringLiteral(" %"));
    auto *rotation =
        field("rotation", QStringLiteral("Rotation:"), m_transform->rotation(), -far, far, QStringLiteral(" °"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet,
                     [sheet, x, y, zoom, rotation, undoManager, transform = m_transform, table] {
                         {
                             platform::UndoGroupGuard group(undoManager,
                                                            platform::localized(QStringLiteral("Geometry"), table));
                             transform->setX(x->value());
                             transform->setY(y->value());
                             transform->setZoom(zoom->value() / 100.0);
                             transform->setRotation(rotation->value());
                         }
                         sheet->accept();
                     });
    sheet->open();
    return sheet;
}
