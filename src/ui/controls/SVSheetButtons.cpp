/*
 * Builds the button row and routes the sheet's key presses to the same two actions as the clicks.
 * Once watchKeys() has run, each key press passes through eventFilter() to handleKey(), which
 * records it, runs keyPressed and then the matching action. showDefault() reads the recorded key,
 * so a keyPressed handler may call it to follow the key just pressed.
 */
#include "SVSheetButtons.h"

#include "platform/widgets/HVButtonGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

SVSheetButtons::SVSheetButtons(QWidget &sheet, const QString &objectNamePrefix, const QString &cancelTitle,
                               const QString &okTitle, std::function<void()> cancel, std::function<void()> ok)
    : QObject(&sheet), m_sheet(sheet), m_cancelAction(std::move(cancel)), m_okAction(std::move(ok))
{
    auto *buttons = new HVButtonGroup(12, 72);
    m_cancel = new QPushButton(cancelTitle);
    m_cancel->setObjectName(objectNamePrefix + QStringLiteral(".cancel"));
    m_ok = new QPushButton(okTitle);
    m_ok->setObjectName(objectNamePrefix + QStringLiteral(".ok"));
    for (QPushButton *button : {m_cancel, m_ok}) {
        // An auto-default button in a dialog becomes the default on taking focus, which would
        // override the choice made by showDefault().
        button->setAutoDefault(false);
        button->setMinimumWidth(72);
        buttons->addButton(button);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so each action is tested first.
        if (m_cancelAction)
            m_cancelAction();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_okAction)
            m_okAction();
    });
    m_row = new QHBoxLayout;
    m_row->addStretch();
    m_row->addWidget(buttons);
}

void SVSheetButtons::watchKeys()
{
    m_sheet.installEventFilter(this);
    // Only controls that exist now are covered, so call this once the sheet is filled, with the
    // row in its layout.
    for (QWidget *child : m_sheet.findChildren<QWidget *>())
        child->installEventFilter(this);
}

void SVSheetButtons::showDefault()
{
    // Any key but Escape, and no key yet, gives the look to OK.
    const bool escaped = m_keyCode == Qt::Key_Escape;
    m_cancel->setDefault(escaped);
    m_ok->setDefault(!escaped);
}

bool SVSheetButtons::handleKey(int key)
{
    // Stored before the callback, which may read keyCode() or call showDefault().
    m_keyCode = key;
    if (keyPressed)
        keyPressed();
    switch (key) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (m_okAction)
            m_okAction();
        // The key is consumed even without an action, so the focused control never sees it.
        return true;
    case Qt::Key_Escape:
        if (m_cancelAction)
            m_cancelAction();
        return true;
    default:
        return false;
    }
}

bool SVSheetButtons::eventFilter(QObject *watched, QEvent *event)
{
    // A menu that is open takes its own keys: Return there chooses its entry.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == m_sheet.window())
        return handleKey(static_cast<QKeyEvent *>(event)->key());
    return QObject::eventFilter(watched, event);
}
