/*
 * Gives the onboarding pages their localized texts, their label styles and a container that runs a
 * callback each time it is shown; the labels come without a parent, so the layout they are added
 * to has to take them over.
 */
#include "SVMacOnboardingPages.h"

#include "platform/foundation/Localization.h"

#include <QLabel>

namespace onboarding {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacOnboardingWindowController"));
}

QLabel *headerLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(20);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel *bodyLabel(const QString &text, bool bold)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setWeight(bold ? QFont::Bold : QFont::Light);
    label->setFont(font);
    label->setWordWrap(true);
    // Markup characters in the text appear as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace onboarding

namespace onboarding {

void PageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // An empty callback is allowed; calling one would throw.
    if (m_shown)
        m_shown();
}

} // namespace onboarding
