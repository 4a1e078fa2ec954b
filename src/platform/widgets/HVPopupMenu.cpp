#include "HVPopupMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace hvpopupmenu {

namespace {

Exec &execHook()
{
    static Exec exec;
    return exec;
}

// Opens the menu when its view is pressed.
class Opener : public QObject {
public:
    Opener(QWidget *view, Items items, std::optional<platform::Binding<int>> value, int margin)
        : QObject(view), m_view(view), m_items(std::move(items)), m_value(std::move(value)), m_margin(margin)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::MouseButtonPress)
            return QObject::eventFilter(watched, event);
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || !m_view->isEnabled())
            return false;
        const std::unique_ptr<QMenu> menu(makeMenu(m_items ? m_items() : HVMenuItemSpecs(), m_value, m_view));
        show(*menu, m_view->mapToGlobal(QPoint(0, m_view->height() + m_margin)));
        return true;
    }

private:
    QWidget *m_view;
    Items m_items;
    std::optional<platform::Binding<int>> m_value;
    int m_margin;
};

} // namespace

QMenu *makeMenu(const HVMenuItemSpecs &items, const std::optional<platform::Binding<int>> &value, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const std::optional<int> checked = value ? std::optional<int>(value->value()) : std::nullopt;
    for (const HVMenuItemSpec &item : items) {
        if (item.isSeparator) {
            menu->addSeparator();
            continue;
        }
        if (item.isSectionHeading) {
            menu->addSection(item.title);
            continue;
        }
        QAction *action = menu->addAction(item.image, item.title);
        action->setEnabled(item.enabled());
        const bool on = checked && item.writesValue ? *checked == item.value : item.state == HVMenuItemSpec::State::on;
        action->setCheckable(on || item.state != HVMenuItemSpec::State::off);
        action->setChecked(on);
        QObject::connect(action, &QAction::triggered, menu, [item, value] {
            item.perform();
            if (value && item.writesValue)
                value->setValue(item.value);
        });
    }
    return menu;
}

void attach(QWidget *view, Items items, std::optional<platform::Binding<int>> value, int margin)
{
    if (view)
        view->installEventFilter(new Opener(view, std::move(items), std::move(value), margin));
}

void show(QMenu &menu, const QPoint &globalPosition)
{
    if (execHook())
        execHook()(menu, globalPosition);
    else
        menu.exec(globalPosition);
}

void setExec(Exec exec)
{
    execHook() = std::move(exec);
}

} // namespace hvpopupmenu
