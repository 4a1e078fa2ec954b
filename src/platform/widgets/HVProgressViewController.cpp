#include "HVProgressViewController.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

HVProgressBackgroundView::HVProgressBackgroundView(QWidget *parent) : QWidget(parent)
{
}

void HVProgressBackgroundView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mouseDownCanMoveWindow()) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget *top = window();
    // The window system moves the window where it can; otherwise we follow the pointer ourselves.
    if (top->windowHandle() && top->windowHandle()->startSystemMove()) {
        m_grab.reset();
        return;
    }
    m_grab = event->globalPosition().toPoint() - top->pos();
}

void HVProgressBackgroundView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grab && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - *m_grab);
}

void HVProgressBackgroundView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grab.reset();
}

std::shared_ptr<HVProgressViewController> HVProgressViewController::make()
{
    return std::shared_ptr<HVProgressViewController>(new HVProgressViewController);
}

QWidget *HVProgressViewController::loadView()
{
    auto *background = new HVProgressBackgroundView;
    background->setObjectName(QStringLiteral("HVProgressBackgroundView"));
    auto *layout = new QVBoxLayout(background);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);
    titleField = new QLabel(background);
    titleField->setObjectName(QStringLiteral("titleField"));
    QFont bold = titleField->font();
    bold.setBold(true);
    titleField->setFont(bold);
    progressBar = new QProgressBar(background);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    messageField = new QLabel(background);
    messageField->setObjectName(QStringLiteral("messageField"));
    messageField->setWordWrap(true);
    layout->addWidget(titleField);
    layout->addWidget(progressBar);
    layout->addWidget(messageField);
    background->setMinimumWidth(360);
    return background;
}

void HVProgressViewController::viewDidLoad()
{
    // A determinate bar without its own text: the message line says what is happening. Qt paints it on
    // the main thread, so a busy main thread shows no motion until the operation lets events through.
    if (progressBar) {
        progressBar->setRange(0, 1000);
        progressBar->setTextVisible(false);
    }
}
