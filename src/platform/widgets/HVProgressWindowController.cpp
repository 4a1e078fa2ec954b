/*
 * Title, message, value and mode live in plain members, and apply() copies them into the widgets,
 * so each setter works whether or not the dialog exists yet. show() has makeWindow() build the
 * dialog when there is none and otherwise reuses it; hide() leaves it in place for the next time.
 * Cancelling runs through the dialog's rejected signal to the stored action.
 */
#include "HVProgressWindowController.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace platform {

HVProgressWindowController &HVProgressWindowController::shared()
{
    static HVProgressWindowController controller;
    return controller;
}

void HVProgressWindowController::setTitle(const QString &title)
{
    m_title = title;
    apply();
}

void HVProgressWindowController::setMessage(const QString &message)
{
    m_message = message;
    apply();
}

void HVProgressWindowController::setValue(double value)
{
    // std::clamp would let a NaN through, so the finite test comes first. Infinity also becomes 0,
    // not 1.
    m_value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    apply();
}

void HVProgressWindowController::setIndeterminate(bool indeterminate)
{
    m_indeterminate = indeterminate;
    apply();
}

void HVProgressWindowController::makeWindow()
{
    // The QPointer reads null again once the dialog is destroyed, so the next show() builds a new
    // one.
    if (m_window)
        return;
    m_window = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint);
    m_window->setObjectName(QStringLiteral("HVProgressWindow"));
    m_window->setModal(false);
    // Work goes on while it shows: its appearing must not take the keys from the window the user types in
    // (an Escape meant for a menu would cancel the work).
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(m_window);
    m_titleLabel = new QLabel(m_window);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_messageLabel = new QLabel(m_window);
    m_messageLabel->setWordWrap(true);
    m_bar = new QProgressBar(m_window);
    m_bar->setTextVisible(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, m_window);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_messageLabel);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    m_window->setMinimumWidth(360);
    // Cancel and the window's close button both end in the cancel action.
    QObject::connect(m_window, &QDialog::rejected, m_window, [this] {
        if (m_cancelAction)
            m_cancelAction();
    });
    // reject() hides the dialog and emits rejected, which the connection above turns into the
    // action.
    QObject::connect(buttons, &QDialogButtonBox::rejected, m_window, &QDialog::reject);
    // Brings in whatever the setters stored before the widgets existed.
    apply();
}

void HVProgressWindowController::apply()
{
    if (!m_window)
        return;
    m_window->setWindowTitle(m_title);
    m_titleLabel->setText(m_title);
    m_messageLabel->setText(m_message);
    // QProgressBar shows a busy bar for the range 0 to 0. Otherwise the bar has 1000 steps: a
    // value of 0.5 stands at 500. m_value is kept meanwhile, so leaving the indeterminate mode
    // shows it again.
    m_bar->setRange(0, m_indeterminate ? 0 : 1000);
    if (!m_indeterminate)
        m_bar->setValue(static_cast<int>(m_value * 1000));
}

void HVProgressWindowController::show()
{
    makeWindow();
    m_window->show();
    m_window->raise();
}

void HVProgressWindowController::hide()
{
    if (m_window)
        m_window->hide();
}

bool HVProgressWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}

} // namespace platform
