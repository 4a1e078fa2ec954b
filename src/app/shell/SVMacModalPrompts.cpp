/*
 * Puts the modal questions of the document commands to the user: an alert with buttons, a place to
 * open from, a place to save to, and an error. Each prompt first looks in one shared set of
 * replacement functions and shows a Qt dialog only when its entry there is empty, so callers get
 * the same kind of answer either way. The dialogs run their own event loop, and the call returns
 * once the user has answered.
 */
#include "SVMacModalPrompts.h"

#include "platform/foundation/Localization.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPushButton>

namespace {

const QString packageExtension = QStringLiteral("svs");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacDocumentController"));
}

} // namespace

// Answers a reference, so a function assigned through it serves every later prompt until it is
// replaced.
SVMacModalPrompts::Answerers &SVMacModalPrompts::answerers()
{
    static Answerers answerers;
    return answerers;
}

// Answers the position of the chosen button in alert.buttons, whatever order the platform lays the
// buttons out in.
int SVMacModalPrompts::runAlert(const Alert &alert)
{
    if (answerers().alert)
        return answerers().alert(alert);
    QMessageBox box(alert.icon, QCoreApplication::applicationName(), alert.message, QMessageBox::NoButton,
                    alert.parent);
    box.setObjectName(alert.identifier);
    box.setInformativeText(alert.informativeText);
    std::vector<QAbstractButton *> buttons;
    for (qsizetype index = 0; index < alert.buttons.size(); ++index) {
        // The order of the titles decides the roles: with three, 0 accepts, 1 is destructive and 2
        // rejects; with two, 0 accepts and 1 rejects. A single button accepts, hence the index >
        // 0.
        const bool last = index == alert.buttons.size() - 1 && index > 0;
        const auto role = index == 0 ? QMessageBox::AcceptRole
                          : last     ? QMessageBox::RejectRole
                                     : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(alert.buttons.at(index), role));
    }
    if (!buttons.empty()) {
        box.setDefaultButton(static_cast<QPushButton *>(buttons.front()));
        // Escape counts as the last button, so callers should put the harmless choice there.
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // A clicked button that is not in the list also reads as the last one; an alert without titles
    // answers -1.
    return chosen == buttons.end() ? static_cast<int>(buttons.size()) - 1 : static_cast<int>(chosen - buttons.begin());
}

std::optional<QString> SVMacModalPrompts::chooseSlideshowToOpen(QWidget *parent)
{
    if (answerers().open)
        return answerers().open(parent);
    // A package is a folder: the panel chooses folders; one chosen from inside its package works as well.
    const QString folder = QFileDialog::getExistingDirectory(parent, text("Open Slideshow"));
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> SVMacModalPrompts::chooseSaveLocation(QWidget *parent, const QString &suggestedName)
{
    std::optional<QString> chosen;
    if (answerers().save) {
        chosen = answerers().save(parent, suggestedName);
    } else {
        const QString path =
            QFileDialog::getSaveFileName(parent, text("Save Slideshow"), suggestedName,
                                         text("Slideshow") + QStringLiteral(" (*.") + packageExtension + u')');
        if (!path.isEmpty())
            chosen = path;
    }
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    // Applies to a replacement's answer as well as the panel's: "Trip" becomes "Trip.svs",
    // "Trip.SVS" stays as it is, and "Trip.old" becomes "Trip.old.svs".
    const QString suffix = u'.' + packageExtension;
    if (!chosen->endsWith(suffix, Qt::CaseInsensitive))
        chosen->append(suffix);
    return chosen;
}

void SVMacModalPrompts::presentError(QWidget *parent, const QString &message, const QString &detail)
{
    if (answerers().error) {
        answerers().error(message, detail);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SVMacDocumentController.error"));
    box.setInformativeText(detail);
    box.exec();
}
