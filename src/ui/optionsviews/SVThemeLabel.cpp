/*
 * Recolours the label's text when a change event shows that the appearance differs from the one
 * recorded in m_dark, which the constructors fill in first.
 */
#include "SVThemeLabel.h"

#include "platform/widgets/HVAppearance.h"

#include <QEvent>

SVThemeLabel::SVThemeLabel(QWidget *parent) : QLabel(parent), m_dark(platform::isDarkMode(*this))
{
}

SVThemeLabel::SVThemeLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent), m_dark(platform::isDarkMode(*this))
{
}

void SVThemeLabel::viewDidChangeEffectiveAppearance()
{
    // Recorded before setPalette, which itself sends a PaletteChange back into changeEvent: the
    // nested call then compares with the new state, not the old one.
    m_dark = platform::isDarkMode(*this);
    const QColor ink = m_dark ? QColor(Qt::white) : QColor(Qt::black);
    if (palette().color(QPalette::WindowText) == ink)
        return;
    QPalette changed = palette();
    changed.setColor(QPalette::WindowText, ink);
    changed.setColor(QPalette::Text, ink);
    setPalette(changed);
}

void SVThemeLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ParentChange:
    case QEvent::ThemeChange:
        if (platform::isDarkMode(*this) != m_dark)
            viewDidChangeEffectiveAppearance();
        break;
    default:
        break;
    }
}
