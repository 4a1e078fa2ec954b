/*
 * Builds the update settings pane and keeps its widgets in step with the update controller. The
 * constructor lays out three sections in order: the check interval with its button, the beta
 * option and the last check. The picker and the switch get pairs of closures that read from and
 * write to the controller, so the pane keeps no copy of these settings. The closures hold the
 * controller by reference, so it must outlive the pane. refresh() updates what depends on the
 * current values: the interval's description and the date text.
 */
#include "SVMacPrefsViewSoftwareUpdate.h"

#include "HVSoftwareUpdateController.h"

#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

SVMacPrefsViewSoftwareUpdate::SVMacPrefsViewSoftwareUpdate(HVSoftwareUpdateController &controller, QWidget *parent)
    : SVMacPrefsPane(parent), m_controller(controller)
{
    // Each row pairs a string key and its English text with an interval in seconds: weekly is 7 *
    // 86400 = 604800, monthly is 30 days, 2592000. Zero stands for never, and refresh() relies on
    // that.
    const struct {
        const char *key;
        const char *english;
        int seconds;
    } intervals[] = {
        {"SoftwareUpdate.check.never", "Never", 0},        {"SoftwareUpdate.check.monthly", "Monthly", 2592000},
        {"SoftwareUpdate.check.weekly", "Weekly", 604800}, {"SoftwareUpdate.check.daily", "Daily", 86400},
        {"SoftwareUpdate.check.hourly", "Hourly", 3600},
    };
    HVMenuItemSpecs items;
    for (const auto &interval : intervals) {
        HVMenuItemSpec item;
        item.title = text(QString::fromLatin1(interval.key), QString::fromLatin1(interval.english));
        // The value must stay an int of seconds, the same type the picker's getter returns and its
        // setter takes.
        item.value = interval.seconds;
        items.push_back(item);
    }
    m_interval = picker(QStringLiteral("updateCheckInterval"),
                        {[&controller] { return controller.updateCheckInterval(); },
                         [&controller](const int &seconds) { controller.setUpdateCheckInterval(seconds); }},
                        items);
    m_check = new QPushButton(text(QStringLiteral("SoftwareUpdate.check.button"), QStringLiteral("Check Now")), this);
    connect(m_check, &QPushButton::clicked, this, [&controller] { controller.checkForUpdates(); });
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(m_interval);
    rowLayout->addWidget(m_check);
    // The stretch takes up the spare width, so picker and button stay together at the leading
    // edge.
    rowLayout->addStretch(1);
    m_intervalDescription = descriptionLabel(text(QStringLiteral("SoftwareUpdate.check.description"),
                                                  QStringLiteral("Slidovia looks for a new version at this interval.")),
                                             true, this);
    addSection(text(QStringLiteral("SoftwareUpdate.check.label"), QStringLiteral("Check for updates:")),
               stack({row, m_intervalDescription}, this));

    m_beta =
        toggle(QStringLiteral("SoftwareUpdate.options.include-beta-versions"), QStringLiteral("Include beta versions"),
               {[&controller] { return controller.shouldShowBetaBuilds(); },
                [&controller](const bool &on) { controller.setShouldShowBetaBuilds(on); }});
    addSection(text(QStringLiteral("SoftwareUpdate.options.label"), QStringLiteral("Options:")),
               stack({leftAligned(m_beta),
                      descriptionLabel(text(QStringLiteral("SoftwareUpdate.options.description"),
                                            QStringLiteral("Beta versions bring new features early and may be "
                                                           "less stable.")))},
                     this));

    m_lastCheck = new QLabel(this);
    m_lastCheck->setObjectName(QStringLiteral("SoftwareUpdate.last"));
    auto *faded = new QGraphicsOpacityEffect(m_lastCheck);
    faded->setOpacity(0.4);
    m_lastCheck->setGraphicsEffect(faded);
    addSection(text(QStringLiteral("SoftwareUpdate.last.label"), QStringLiteral("Last check:")),
               leftAligned(m_lastCheck, this));

    follow(controller.objectWillChange());
    // Comes last because refresh() uses the description and date labels, which must exist by then.
    refresh();
}

void SVMacPrefsViewSoftwareUpdate::refresh()
{
    SVMacPrefsPane::refresh();
    // With "Never" (0) there is no interval to describe, so the sentence is hidden; hourly (3600)
    // shows it.
    m_intervalDescription->setVisible(m_controller.updateCheckInterval() > 0);
    // Without a stored date the label reads "Never", using the same string key as the menu's first
    // item.
    const auto date = m_controller.lastUpdateCheckDate();
    m_lastCheck->setText(date ? QLocale().toString(*date, QLocale::ShortFormat)
                              : text(QStringLiteral("SoftwareUpdate.check.never"), QStringLiteral("Never")));
}
