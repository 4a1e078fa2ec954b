#include "HVScriptCommandHiliteItems.h"

#include "HVOverlayDispatch.h"
#include "HVScriptCommandDisplayMessage.h"
#include "HVScriptCommandHiliteView.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <cmath>
#include <functional>

namespace {

QRectF grownItemFrame(const QRectF &frame)
{
    return frame.adjusted(-3, -5, 3, 5);
}

QRectF screenRect(QWidget *view, const QRectF &rect)
{
    return view && view->window() ? rect.translated(QPointF(view->mapToGlobal(QPoint(0, 0)))) : QRectF();
}

// ---- toolbar items

QWidget *viewNamed(QWidget *inside, const QString &identifier)
{
    for (QWidget *view : inside->findChildren<QWidget *>(identifier)) {
        if (!view->isWindow())
            return view;
    }
    return nullptr;
}

// ---- menu items

// The panel that frames a menu item: only its ring shows, so that the item below stays readable.
class HVMenuFramePanel : public HVScriptControllerPanel {
public:
    HVMenuFramePanel(QColor stroke, double width, double cornerRadius)
        : m_stroke(stroke), m_width(width), m_cornerRadius(cornerRadius)
    {
        setObjectName(QStringLiteral("HVScriptCommand_hiliteMenuItem.frame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Clicks on the ring go to the menu item below it.
        setWindowFlag(Qt::WindowTransparentForInput);
        // The open menu is a window the window manager does not stack; a window it does stack may end up
        // under the menu. Left to the window system as the menu is, the frame, shown after it, lies above it.
        setWindowFlag(Qt::X11BypassWindowManagerHint);
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), m_stroke);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // Padded by 2 on every edge, the line centred on the padded outline.
        const double half = m_width / 2;
        const QRectF line = QRectF(rect()).adjusted(2 + half, 2 + half, -2 - half, -2 - half);
        setMask(HVLayerHostView::ringRegion(line.adjusted(-half, -half, half, half), m_cornerRadius + half, m_width));
        HVScriptControllerPanel::resizeEvent(event);
    }

private:
    QColor m_stroke;
    double m_width;
    double m_cornerRadius;
};

// What every menu item highlight shares: the frame panel, the timer that brings it once the menu has opened,
// and the menu whose closing ends the command.
struct MenuFrameHelper {
    QPointer<HVMenuFramePanel> window;
    QPointer<QMenu> menu;
    QPointer<QAction> item;
    QColor strokeColor = HVScriptEnvironment::systemYellow();
    double strokeWidth = 4;
    double cornerRadius = 0;
    std::optional<double> attachMessageWithGap;
    QTimer delay;
    QMetaObject::Connection menuClosing;

    MenuFrameHelper()
    {
        delay.setSingleShot(true);
        delay.setInterval(HVScriptCommand_hiliteMenuItem::frameDelayMilliseconds);
        QObject::connect(&delay, &QTimer::timeout, [this] { createWindow(); });
    }

    void createWindow()
    {
        if (!menu || !item || !menu->isVisible())
            return;
        const QRectF frame = grownItemFrame(screenRect(menu, QRectF(menu->actionGeometry(item))));
        if (!window)
            window = new HVMenuFramePanel(strokeColor, strokeWidth, cornerRadius);
        // In a window, the frame stands in the open menu, over the item it frames.
        window->placeAt(frame.toRect(), menu);
        moveMessage(frame);
    }

    // Puts the open message window the gap right of the item, centred on it vertically.
    void moveMessage(const QRectF &itemFrame) const
    {
        HVScriptControllerPanel *message = HVScriptCommand_displayMessageWindow::standaloneWindow();
        if (!message || !attachMessageWithGap)
            return;
        const QRectF g = itemFrame.adjusted(-*attachMessageWithGap, -*attachMessageWithGap, *attachMessageWithGap,
                                            *attachMessageWithGap);
        const QSizeF size(message->size());
        const QPointF centre(std::round(g.right() + size.width() / 2), std::round(g.center().y()));
        message->setGeometry(
            message->geometryFor(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size).toRect()));
    }

    // Ends a highlight: no frame, and none to come.
    void closeWindow()
    {
        delay.stop();
        QObject::disconnect(menuClosing);
        if (QWidget *panel = window.data()) {
            window = nullptr;
            panel->close();
        }
        menu = nullptr;
        item = nullptr;
    }

    static MenuFrameHelper &shared()
    {
        static MenuFrameHelper *helper = new MenuFrameHelper;
        return *helper;
    }
};

// While the tutorial holds a menu open, that menu takes every press and key of the program. A press on a
// button of the tutorial's panel and the Quit keys still do what they do without the menu: the menu closes
// and the button or Quit acts. Lives as long as the menu is shown.
class MenuPassThrough : public QObject {
public:
    explicit MenuPassThrough(QMenu *menu) : QObject(menu), m_menu(menu)
    {
        qApp->installEventFilter(this);
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] { deleteLater(); });
    }
    ~MenuPassThrough() override { qApp->removeEventFilter(this); }

    // The panel's button at the point on the screen, if the panel shows one there.
    static QAbstractButton *panelButtonAt(const QPoint &globalPosition)
    {
        const auto controller = HVScriptWindowController::shared();
        QWidget *panel = controller ? controller->window() : nullptr;
        if (!panel || !panel->isVisible())
            return nullptr;
        const QPoint local = panel->mapFromGlobal(globalPosition);
        if (!panel->rect().contains(local))
            return nullptr;
        for (QWidget *hit = panel->childAt(local); hit && hit != panel; hit = hit->parentWidget()) {
            if (auto *button = qobject_cast<QAbstractButton *>(hit))
                return button->isEnabled() && button->isVisible() ? button : nullptr;
        }
        return nullptr;
    }

    // The enabled item of the menu bar that the Quit keys choose.
    static QAction *quitItem(QMenuBar *bar)
    {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
        std::function<QAction *(const QList<QAction *> &)> search = [&](const QList<QAction *> &actions) -> QAction * {
            for (QAction *action : actions) {
                if (action->menu()) {
                    if (QAction *found = search(action->menu()->actions()))
                        return found;
                } else if (action->isEnabled() && !action->isSeparator()) {
                    for (const QKeySequence &shortcut : action->shortcuts())
                        if (keys.contains(shortcut))
                            return action;
                }
            }
            return nullptr;
        };
        return bar ? search(bar->actions()) : nullptr;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_menu || !m_menu->isVisible())
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() != Qt::LeftButton)
                return false;
            QAbstractButton *button = panelButtonAt(press->globalPosition().toPoint());
            if (!button)
                return false;
            // The menu closes first, so that the step that opened it ends before the button acts on the script.
            const QPointer<QAbstractButton> pressed = button;
            m_menu->close();
            if (pressed)
                pressed->click();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Quit)) {
            const QPointer<QAction> quit = quitItem(HVScriptCommand_hiliteMenuItem::mainMenuBar());
            if (!quit)
                return false;
            m_menu->close();
            if (quit)
                quit->trigger();
            return true;
        }
        return false;
    }

private:
    QPointer<QMenu> m_menu;
};

bool matchesPattern(const QString &identifier, const QString &pattern)
{
    if (identifier.isEmpty())
        return false;
    if (pattern.endsWith(QLatin1Char('*')))
        return identifier.startsWith(QString(pattern).remove(QLatin1Char('*')));
    return identifier == pattern;
}

QMenu *menuHolding(QAction *item)
{
    for (QObject *holder : item->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(holder))
            return menu;
    }
    return nullptr;
}

} // namespace

// ---- toolbar item highlight

QWidget *HVScriptCommand_hiliteToolbarItem::toolbarItemView(QWidget *window, const QString &identifier)
{
    if (!window || identifier.isEmpty())
        return nullptr;
    const QList<QToolBar *> toolBars = window->findChildren<QToolBar *>();
    for (QToolBar *toolBar : toolBars) {
        for (QAction *action : toolBar->actions()) {
            if (action->objectName() != identifier)
                continue;
            if (QWidget *view = toolBar->widgetForAction(action))
                return view;
        }
    }
    for (QToolBar *toolBar : toolBars) {
        if (QWidget *view = viewNamed(toolBar, identifier))
            return view;
    }
    // The document window's own tool bar is a view of its content.
    for (QWidget *toolBarView : window->findChildren<QWidget *>(QStringLiteral("SVMacToolbarView"))) {
        if (QWidget *view = viewNamed(toolBarView, identifier))
            return view;
    }
    return nullptr;
}

void HVScriptCommand_hiliteToolbarItem::execute()
{
    const HVScriptCommand_hiliteToolbarItem command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        if (command.visible)
            command.show();
        else
            command.cleanup();
        command.complete();
    });
}

void HVScriptCommand_hiliteToolbarItem::show() const
{
    QWidget *item = toolbarItemView(window ? window() : nullptr, id);
    HVLayerHostView *host = HVLayerHostView::layerOf(item, true);
    if (!host)
        return;
    auto frame = host->createSublayer(frameLayerName, HVOverlayLayer::Kind::plain);
    const auto engine = scriptEngine.lock();
    if (!engine)
        return;
    frame->frame = QRectF(item->rect()).adjusted(inset, inset, -inset, -inset);
    HVScriptCommand_hiliteView::styleFrame(*frame, engine->environment().get(), cornerRadius);
    host->refresh();
    if (const auto controller = HVScriptWindowController::shared())
        controller->addCriticalRegion(screenRect(item, frame->frame));
}

void HVScriptCommand_hiliteToolbarItem::cleanup() const
{
    QWidget *searched = window ? window() : nullptr;
    QWidget *item = toolbarItemView(searched, id);
    if (!item)
        return;
    if (const auto frame = HVOverlayViews::sublayer(item, frameLayerName)) {
        if (const auto controller = HVScriptWindowController::shared())
            controller->removeCriticalRegion(screenRect(item, frame->frame));
        HVOverlayViews::removeSublayer(item, frameLayerName);
    }
    HVOverlayViews::removeSublayer(HVOverlayViews::contentView(searched),
                                   HVScriptCommand_displayMessage::pointerLayerName);
}

// ---- menu item highlight

QWidget *HVScriptCommand_hiliteMenuItem::framePanel()
{
    return MenuFrameHelper::shared().window;
}

bool HVScriptCommand_hiliteMenuItem::isFramePending()
{
    return MenuFrameHelper::shared().delay.isActive();
}

QMenuBar *HVScriptCommand_hiliteMenuItem::mainMenuBar()
{
    const auto barOf = [](QWidget *window) -> QMenuBar * {
        if (auto *main = qobject_cast<QMainWindow *>(window); main && main->menuWidget())
            return qobject_cast<QMenuBar *>(main->menuWidget());
        return window ? window->findChild<QMenuBar *>() : nullptr;
    };
    if (QMenuBar *bar = barOf(QApplication::activeWindow()))
        return bar;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            if (QMenuBar *bar = barOf(window))
                return bar;
        }
    }
    return nullptr;
}

std::vector<QAction *> HVScriptCommand_hiliteMenuItem::menuItems(QMenu *menu, const QString &pattern)
{
    std::vector<QAction *> found;
    if (!menu)
        return found;
    for (QAction *action : menu->actions()) {
        if (matchesPattern(action->objectName(), pattern))
            found.push_back(action);
        if (action->menu()) {
            const auto inside = menuItems(action->menu(), pattern);
            found.insert(found.end(), inside.begin(), inside.end());
        }
    }
    return found;
}

QRectF HVScriptCommand_hiliteMenuItem::menuItemFrame(const QString &identifier)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(window); menu && menu->isVisible()) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == identifier)
                    return grownItemFrame(screenRect(menu, QRectF(menu->actionGeometry(action))));
            }
        }
        if (!window->isVisible())
            continue;
        for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
            for (QAction *action : bar->actions()) {
                if (action->objectName() == identifier && bar->isVisible())
                    return grownItemFrame(screenRect(bar, QRectF(bar->actionGeometry(action))));
            }
        }
    }
    return {};
}

void HVScriptCommand_hiliteMenuItem::execute()
{
    const HVScriptCommand_hiliteMenuItem command = *this;
    HVOverlayDispatch::onMain(queue, [command] {
        const auto engine = command.scriptEngine.lock();
        QMenuBar *bar = engine ? mainMenuBar() : nullptr;
        QAction *item = nullptr;
        for (QAction *title : bar ? bar->actions() : QList<QAction *>()) {
            if (const auto found = menuItems(title->menu(), command.itemID); !found.empty()) {
                item = found.front();
                break;
            }
        }
        QMenu *menu = item ? menuHolding(item) : nullptr;
        // A modal window (the prompt of a quit) takes the program's input: a menu over it would hold the
        // keys and presses the prompt waits for. The step asks again later.
        if (!menu || QApplication::activeModalWidget()) {
            command.complete();
            return;
        }
        MenuFrameHelper &helper = MenuFrameHelper::shared();
        helper.closeWindow();
        helper.menu = menu;
        helper.item = item;
        const auto &environment = engine->environment();
        helper.strokeColor = environment ? environment->value<QColor>(HVScriptEnvironmentKeys::hiliteStrokeColorKey)
                                               .value_or(HVScriptEnvironment::systemYellow())
                                         : HVScriptEnvironment::systemYellow();
        helper.strokeWidth = 4;
        helper.cornerRadius = command.cornerRadius;
        helper.attachMessageWithGap = command.attachMessageWithGap;
        // The frame comes once the menu has opened; a menu closed before then cancels it.
        helper.delay.start();
        helper.menuClosing = QObject::connect(
            menu, &QMenu::aboutToHide, menu,
            [command] {
                MenuFrameHelper::shared().closeWindow();
                command.complete();
            },
            Qt::SingleShotConnection);
        new MenuPassThrough(menu);
        // Just below the menu's title, as a click on the title opens it.
        const QRectF title = menuItemFrame(command.menuID);
        menu->popup(QPointF(title.left(), title.bottom()).toPoint());
    });
}

void HVScriptCommand_hiliteMenuItem::cancel()
{
    MenuFrameHelper::shared().closeWindow();
}

namespace HVScriptCommands {

HVAnyScriptCommand hiliteToolbarItem(const QString &identifier, std::function<QWidget *()> window, bool visible,
                                     double inset, double cornerRadius)
{
    HVScriptCommand_hiliteToolbarItem command;
    command.id = identifier;
    command.window = std::move(window);
    command.visible = visible;
    command.inset = inset;
    command.cornerRadius = cornerRadius;
    return command;
}

HVAnyScriptCommand hiliteMenuItem(const QString &itemID, const QString &menuID, double cornerRadius,
                                  std::optional<double> attachMessageWithGap)
{
    HVScriptCommand_hiliteMenuItem command;
    command.itemID = itemID;
    command.menuID = menuID;
    command.cornerRadius = cornerRadius;
    command.attachMessageWithGap = attachMessageWithGap;
    return command;
}

} // namespace HVScriptCommands
