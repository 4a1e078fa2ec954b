#include "SVMacDocumentChooserButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The text's padding on each side inside the pill.
constexpr int pillMargin = 3;

} // namespace

SVMacDocumentChooserButton::SVMacDocumentChooserButton(const QString &title, int minWidth, std::function<void()> action,
                                                       QWidget *parent)
    : QPushButton(title, parent)
{
    // The label's minimum width, plus the frame the style draws around it.
    QStyleOptionButton option;
    option.initFrom(this);
    const QSize frame = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(minWidth, 0), this);
    setMinimumWidth(std::max(frame.width(), minWidth));
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

SVMacDocumentChooserCountIcon::SVMacDocumentChooserCountIcon(qint64 count, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacDocumentChooserCountIcon"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCount(count);
}

void SVMacDocumentChooserCountIcon::setCount(qint64 count)
{
    m_count = count;
    setVisible(count >= 1);
    updateGeometry();
    update();
}

QFont SVMacDocumentChooserCountIcon::badgeFont() const
{
    QFont font = this->font();
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

int SVMacDocumentChooserCountIcon::textWidth() const
{
    if (m_count < 1)
        return 0;
    const int natural = QFontMetrics(badgeFont()).horizontalAdvance(QString::number(m_count));
    return std::clamp(natural, minimumPillWidth - 2 * pillMargin, maximumPillWidth - 2 * pillMargin);
}

QString SVMacDocumentChooserCountIcon::text() const
{
    if (m_count < 1)
        return QString();
    return QFontMetrics(badgeFont()).elidedText(QString::number(m_count), Qt::ElideRight, textWidth());
}

QRectF SVMacDocumentChooserCountIcon::pillRect() const
{
    if (m_count < 1)
        return {};
    const qreal width = textWidth() + 2 * pillMargin;
    return {(this->width() - width) / 2.0, (height() - pillHeight) / 2.0, width, qreal(pillHeight)};
}

QSize SVMacDocumentChooserCountIcon::sizeHint() const
{
    if (m_count < 1)
        return {0, 0};
    // Laid out as wide as the pill: the negative padding of the text is taken back by the spacing the
    // segment leaves, so the pill is never clipped.
    return {textWidth() + 2 * pillMargin, pillHeight};
}

void SVMacDocumentChooserCountIcon::paintEvent(QPaintEvent *)
{
    if (m_count < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    QPainterPath path;
    // The corner radius is clipped to half the height, as a continuous corner of a pill is.
    const qreal radius = std::min(cornerRadius, pill.height() / 2.0);
    path.addRoundedRect(pill, radius, radius);
    painter.fillPath(path, QColor(Qt::red));
    painter.setPen(Qt::white);
    painter.setFont(badgeFont());
    painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, text());
}
