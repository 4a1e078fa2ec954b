#include "HVModifierKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>

namespace {

Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

// Reads the modifiers of every key and pointer event before its receiver sees it. A key event of a
// modifier key itself carries the state from before the press or release on some platforms: the key
// decides then.
class HVModifierKeys::Watcher : public QObject {
public:
    explicit Watcher(HVModifierKeys &owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            Qt::KeyboardModifiers flags = key->modifiers();
            if (const auto modifier = modifierOfKey(key->key()); modifier != Qt::NoModifier)
                flags.setFlag(modifier, event->type() == QEvent::KeyPress);
            m_owner.setModifierFlags(flags);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            m_owner.setModifierFlags(static_cast<QInputEvent *>(event)->modifiers());
            break;
        case QEvent::ApplicationDeactivate:
            // Keys released in another application never reach us.
            m_owner.setModifierFlags(Qt::NoModifier);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    HVModifierKeys &m_owner;
};

HVModifierKeys &HVModifierKeys::shared()
{
    static HVModifierKeys instance;
    return instance;
}

HVModifierKeys::HVModifierKeys()
{
    setModifierFlags(QGuiApplication::queryKeyboardModifiers());
    if (auto *application = QCoreApplication::instance()) {
        m_watcher = std::make_unique<Watcher>(*this);
        application->installEventFilter(m_watcher.get());
    }
}

HVModifierKeys::~HVModifierKeys() = default;

void HVModifierKeys::setModifierFlags(Qt::KeyboardModifiers flags)
{
    // Only the four modifier keys count; the keypad flag changes with every key.
    flags &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (flags == m_flags)
        return;
    m_objectWillChange.send();
    m_flags = flags;
}
