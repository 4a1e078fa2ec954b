/*
 * Lays out a volume row and a ducking group whose controls read and write the selection through
 * bindings. Each binding gets at the controller through a weak pointer, so the rows do not keep it
 * alive. Changes of the selection or of its objects go through scheduleRefresh(), which queues one
 * refresh() for a later turn; there the rows read their values again and the ducking level is
 * enabled or disabled.
 */
#include "SVMacAudioVolumeInspector.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "SVOptionsContext.h"
#include "SVSelectionBinding.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"

#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacAudioOptionsView"));
}

const QString volumeKey = QStringLiteral("volume");
const QString duckingEnabledKey = QStringLiteral("duckingEnabled");
const QString duckingFactorKey = QStringLiteral("duckingFactor");

} // namespace

SVMacAudioVolumeInspector::SVMacAudioVolumeInspector(std::shared_ptr<HVSelectionController> selectionController,
                                                     const platform::PropertyTable &table, QWidget *parent)
    : QWidget(parent), m_controller(selectionController)
{
    // Locks the controller anew at each use and yields null once it is gone. The helper below
    // copies this lambda into each binding, because the local itself ends with the constructor.
    const auto selection = [this] { return m_controller.lock(); };
    const auto binding = [selection](const QString &keyPath) {
        return selectionValuesBinding<double>(selection, keyPath);
    };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_volume = new HVMultiValueDoubleInspectorView(text("Volume"), binding(volumeKey), table, volumeKey);
    SVOptionsContext::setUndoName(m_volume, text("Volume"));
    m_volume->setToolTip(text("Tooltip.volume"));
    column->addWidget(m_volume);

    // Made without a parent; adding it to the column below hands it to this view, as its own
    // layout takes over the check box and the level.
    m_duckingGroup = new QWidget;
    auto *ducking = new QVBoxLayout(m_duckingGroup);
    ducking->setContentsMargins(0, 0, 0, 0);
    ducking->setSpacing(0);
    m_ducking = new HVMultiValueBoolInspectorView(QString(), text("Ducking"),
                                                  selectionValuesBinding<bool>(selection, duckingEnabledKey), table,
                                                  duckingEnabledKey);
    ducking->addWidget(m_ducking);
    m_duckingFactor =
        new HVMultiValueDoubleInspectorView(QString(), binding(duckingFactorKey), table, duckingFactorKey);
    ducking->addWidget(m_duckingFactor);
    // The check box, the field and the slider are all undone as one kind of edit.
    SVOptionsContext::setUndoName(m_duckingGroup, text("Ducking"));
    m_duckingGroup->setToolTip(text("Tooltip.ducking"));
    m_duckingGroup->setMinimumHeight(duckingHeight);
    column->addWidget(m_duckingGroup);

    if (selectionController) {
        // Naming the controller as the sender keeps selection changes of other controllers out.
        m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
            HVSelectionController::selectionDidChangeNotification, selectionController.get(),
            [this](const platform::Notification &) { scheduleRefresh(); });
        // The objects announce a change before it is made: the controls read the values a turn later.
        m_changeObserver = selectionController->objectWillChange().sink([this] { scheduleRefresh(); });
    }
    refresh();
}

SVMacAudioVolumeInspector::~SVMacAudioVolumeInspector() = default;

// Defined in this source file, so just code in here can instantiate it. An expired controller
// gives an empty list.
template <class Value> std::vector<Value> SVMacAudioVolumeInspector::values(const QString &keyPath) const
{
    const auto controller = m_controller.lock();
    return controller ? controller->values<Value>(keyPath) : std::vector<Value>{};
}

void SVMacAudioVolumeInspector::scheduleRefresh()
{
    // An edit that changes ten objects announces many times but queues a single refresh. The call
    // is tied to this view, so Qt discards it if the view is destroyed first.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void SVMacAudioVolumeInspector::refresh()
{
    // Reset first, so that a change arriving while the rows refresh can queue the next one.
    m_refreshScheduled = false;
    m_volume->refresh();
    m_ducking->refresh();
    m_duckingFactor->refresh();
    // The level means something only where the objects duck: enabled while every one of them does.
    const std::vector<bool> ducks = values<bool>(duckingEnabledKey);
    // A list of just true enables the level; true with false, false alone or an empty list
    // disables it. The size is tested first because front() on an empty vector is undefined.
    m_duckingFactor->setEnabled(ducks.size() == 1 && ducks.front());
}
