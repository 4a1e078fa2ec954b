#include "SVMacStageViewHost.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Keeps an overlay at the size of the pane it lies on.
class OverlayFollower : public QObject {
public:
    OverlayFollower(QWidget *overlay, QWidget *pane) : QObject(overlay), m_overlay(overlay), m_pane(pane)
    {
        setObjectName(QStringLiteral("SVMacStageViewHost.overlayFollower"));
        pane->installEventFilter(this);
    }
    ~OverlayFollower() override
    {
        if (m_pane)
            m_pane->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_pane && m_overlay && m_overlay->parentWidget() == m_pane && event->type() == QEvent::Resize)
            m_overlay->setGeometry(m_pane->rect());
        return false;
    }

private:
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_pane;
};

} // namespace

SVMacStageViewHost::SVMacStageViewHost(QWindow *stageView, const QString &name) : m_stageView(stageView)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = QWidget::createWindowContainer(stageView, this);
    m_container = container;
    container->setObjectName(name + QStringLiteral(".stageView"));
    container->setMinimumSize(64, 36);
    layout->addWidget(container);
}

SVMacStageViewHost::~SVMacStageViewHost()
{
    if (willBeDestroyed)
        willBeDestroyed();
    // Out of the container, which deletes the window it still holds.
    releaseStageView();
}

void SVMacStageViewHost::releaseStageView()
{
    // Hidden first, so that it does not show up as a window of its own.
    if (m_stageView) {
        m_stageView->setVisible(false);
        m_stageView->setParent(nullptr);
    }
    delete m_container.data();
}

void SVMacStageViewHost::installOver(QWidget *view, QWidget *pane)
{
    if (!view || !pane)
        return;
    // Without a meta-object of its own the follower is found by name, then by its type.
    for (QObject *child : view->findChildren<QObject *>(QStringLiteral("SVMacStageViewHost.overlayFollower"),
                                                        Qt::FindDirectChildrenOnly))
        delete dynamic_cast<OverlayFollower *>(child);
    view->setParent(pane);
    view->setGeometry(pane->rect());
    new OverlayFollower(view, pane);
    view->show();
    view->raise();
}
