#include "SVMacBulletText.h"

#include "platform/foundation/Localization.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

// The bullet is a key of the default string table, so that a language may use its own mark.
QString bulletText()
{
    return platform::localized(QStringLiteral("\u25CF"), QStringLiteral("Localizable"), QString());
}

} // namespace

// The bullet glyph, laid out at its full size and drawn scaled about its centre, as the line's first
// baseline lies at the font's ascent from the top in both the bullet and the text.
class SVMacBulletText::Bullet : public QWidget {
public:
    explicit Bullet(QWidget *parent) : QWidget(parent), m_text(bulletText()) {}

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text), metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QSize size = sizeHint();
        const QPointF centre(size.width() / 2.0, size.height() / 2.0);
        painter.translate(centre);
        painter.scale(bulletScale, bulletScale);
        painter.translate(-centre);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(QPointF(0.0, QFontMetrics(font()).ascent()), m_text);
    }

private:
    QString m_text;
};

SVMacBulletText::SVMacBulletText(const QString &text, QWidget *parent)
    : QWidget(parent), m_bullet(new Bullet(this)), m_label(new QLabel(this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setMargin(0);
    m_label->setIndent(0);
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_label->setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString SVMacBulletText::text() const
{
    return m_label->text();
}

void SVMacBulletText::setText(const QString &text)
{
    m_label->setText(text);
    updateGeometry();
    layoutChildren();
}

int SVMacBulletText::bulletWidth() const
{
    return m_bullet->sizeHint().width();
}

int SVMacBulletText::textWidth(int width) const
{
    return std::max(0, width - leadingPadding - bulletWidth() - spacing);
}

QSize SVMacBulletText::sizeHint() const
{
    // The text on its own lines, unwrapped: a wrapping label would propose a narrower block.
    const QSize label = m_label->text().isEmpty() ? QSize(0, 0) : m_label->fontMetrics().size(0, m_label->text());
    const QSize bullet = m_bullet->sizeHint();
    return {std::max(0, leadingPadding + bullet.width() + spacing + label.width()),
            std::max(bullet.height(), label.height())};
}

QSize SVMacBulletText::minimumSizeHint() const
{
    const QSize bullet = m_bullet->sizeHint();
    return {std::max(0, leadingPadding + bullet.width() + spacing), bullet.height()};
}

int SVMacBulletText::heightForWidth(int width) const
{
    const int label = m_label->text().isEmpty() ? 0 : m_label->heightForWidth(textWidth(width));
    return std::max(m_bullet->sizeHint().height(), label);
}

void SVMacBulletText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void SVMacBulletText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        layoutChildren();
    }
}

void SVMacBulletText::layoutChildren()
{
    // Both start at the top: with one font their first baselines then coincide.
    const QSize bullet = m_bullet->sizeHint();
    const int textX = leadingPadding + bullet.width() + spacing;
    const int labelWidth = textWidth(width());
    const int labelHeight = m_label->text().isEmpty() ? 0 : m_label->heightForWidth(labelWidth);
    const QRect bulletRect(leadingPadding, 0, bullet.width(), bullet.height());
    const QRect labelRect(textX, 0, labelWidth, std::max(labelHeight, 0));
    m_bullet->setGeometry(QStyle::visualRect(layoutDirection(), rect(), bulletRect));
    m_label->setGeometry(QStyle::visualRect(layoutDirection(), rect(), labelRect));
}
