#pragma once

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class HVDisclosureButton;
class HVDisclosureView;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SVMacMapAssistantViewController;

// The one layout of the map assistant's sidebar panels: a column padded by 20 points left and right whose
// sections are disclosure views that cannot be collapsed (a bold header of 14 points over a body of 11
// points), with dividers between them and the help box at the end. Main thread only.
namespace SVMacMapPanel {

constexpr int sidePadding = 20;
constexpr int sectionSpacing = 12;
constexpr double headerPointSize = 14.0;
constexpr double bodyPointSize = 11.0;
constexpr int buttonMinimumHeight = 18;
// A panel button's title frame: the sidebar's width less its padding and the button's own margins.
double buttonMinimumWidth();

// The panel's column; its layout takes the sections in order.
QVBoxLayout *panelColumn(QWidget *panel);
// The header text of a section (localized from the assistant's table), bold, leading.
QLabel *header(const QString &key, QWidget *parent);
// A body of the body font: a leading column with the given spacing.
QWidget *body(QWidget *parent, int spacing = sectionSpacing);
// A section always open: the header of `key` over `body`, 12 points apart.
HVDisclosureView *section(const QString &key, QWidget *body, QWidget *parent);
// A divider padded by `above` and `below` points.
QWidget *divider(QWidget *parent, int above, int below);
// A push button titled by its localized key, at least buttonMinimumWidth() × 18 points, its title centred.
QPushButton *button(const QString &key, const QString &name, QWidget *parent, std::function<void()> action);
// A font of the given size in points, bold or regular.
QFont font(double pointSize, bool bold = false);

} // namespace SVMacMapPanel

// The help box at the end of each panel: a "Help" header that opens and closes it, over bullet lines at
// half opacity. Whether it is open is one remembered setting for every box of the assistant, so that all of
// them follow a click on any one.
class SVMacQuickHelpView : public QWidget {
public:
    static constexpr double contentOpacity = 0.5;

    // The bullet lines are keys of the assistant's table.
    SVMacQuickHelpView(const std::shared_ptr<SVMacMapAssistantViewController> &controller, const QStringList &keys,
                       QWidget *parent = nullptr);
    ~SVMacQuickHelpView() override;

    HVDisclosureButton *headerButton() const { return m_header; }
    QWidget *content() const { return m_content; }
    bool isExpanded() const;

private:
    std::weak_ptr<SVMacMapAssistantViewController> m_controller;
    HVDisclosureButton *m_header = nullptr;
    QWidget *m_content = nullptr;
    HVDisclosureView *m_disclosure = nullptr;
    std::vector<platform::Cancellable> m_observers;
};
