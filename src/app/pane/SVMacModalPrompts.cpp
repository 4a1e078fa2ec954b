/*
 * Shows the modal panels for documents: alerts, open, save and error messages. Each prompt first
 * looks for an answerer, a function set in answerers() that replies in place of the dialog, and
 * shows the dialog only when none is set. A slideshow is a folder, so the open panel treats such a
 * folder as one item to choose, and the save prompt completes the name with its extension.
 * describe() turns an exception into a text that can be shown.
 */
#include "SVMacModalPrompts.h"

#include "SVAuthoringDocumentError.h"
#include "document/SVDocumentError.h"
#include "model/SVModelObject.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/Localization.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPushButton>
#include <cerrno>

namespace {

// Without the dot, as QFileInfo::suffix() gives it; the name filters and the save path add the dot
// themselves.
const QString packageExtension = QStringLiteral("svs");
// The type of a plain folder, which a document refuses to read by its name.
const QString folderType = QStringLiteral("public.directory");

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacDocumentController"));
}

// A slideshow is a folder on disk; in the open panel it is one item, as a file manager shows a document.
bool isSlideshowPackage(const QFileInfo &info)
{
    // Both tests count: the folder Trip.SVS is a package, while a plain file Trip.svs and the
    // folder Trip.svs.old are not.
    return info.isDir() && info.suffix().compare(packageExtension, Qt::CaseInsensitive) == 0;
}

class SlideshowIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    // The using declaration keeps the base's icon(IconType) visible, which this override would
    // otherwise hide; icon(File) needs it.
    QIcon icon(const QFileInfo &info) const override
    {
        return isSlideshowPackage(info) ? icon(QFileIconProvider::File) : QFileIconProvider::icon(info);
    }
    QString type(const QFileInfo &info) const override
    {
        return isSlideshowPackage(info) ? text("Slideshow") : QFileIconProvider::type(info);
    }
};

// The open panel: folders are entered, a slideshow package is chosen by Open or a double click instead.
class SlideshowOpenPanel : public QFileDialog {
public:
    explicit SlideshowOpenPanel(QWidget *parent) : QFileDialog(parent, text("Open Slideshow"))
    {
        // The platform's own dialog would enter a package like any folder.
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptOpen);
        // This mode yields files, and a package is a folder, so accept() and the signal below
        // handle packages themselves.
        setFileMode(QFileDialog::ExistingFile);
        setNameFilter(text("Slideshow") + QStringLiteral(" (*.") + packageExtension + u')');
        // The file list reads icons on a thread of its own, also while the panel goes: the provider stays.
        static SlideshowIconProvider icons;
        setIconProvider(&icons);
        // A double click enters the folder; when it is a package, the panel takes it as the choice
        // and closes. The test of m_chosen keeps a second signal from accepting again.
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString &folder) {
            if (!m_chosen.isEmpty() || !isSlideshowPackage(QFileInfo(folder)))
                return;
            m_chosen = folder;
            QDialog::accept();
        });
    }

    // value(0) gives an empty string when nothing is selected, which chooseSlideshowToOpen() takes
    // as no choice.
    QString chosen() const { return m_chosen.isEmpty() ? selectedFiles().value(0) : m_chosen; }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && isSlideshowPackage(QFileInfo(files.front()))) {
            m_chosen = files.front();
            // QFileDialog's accept() would enter the folder, so QDialog's is called, which just
            // closes the panel as accepted.
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    QString m_chosen;
};

} // namespace

SVMacModalPrompts::Answerers &SVMacModalPrompts::answerers()
{
    static Answerers answerers;
    return answerers;
}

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
        // A single button counts as the accepting one, not as the last. Three buttons get accept,
        // destructive and reject, in this order.
        const bool last = index == alert.buttons.size() - 1 && index > 0;
        const auto role = index == 0 ? QMessageBox::AcceptRole
                          : last     ? QMessageBox::RejectRole
                                     : QMessageBox::DestructiveRole;
        // Kept in the alert's order, as the box may place its buttons by role; the result is an
        // index into this list.
        buttons.push_back(box.addButton(alert.buttons.at(index), role));
    }
    if (!buttons.empty()) {
        box.setDefaultButton(static_cast<QPushButton *>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    // With three buttons, a click on the second gives 1, and a box closed without any of them
    // gives 2, as Escape does. An alert without buttons gives -1.
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? static_cast<int>(buttons.size()) - 1 : static_cast<int>(chosen - buttons.begin());
}

std::optional<QString> SVMacModalPrompts::chooseSlideshowToOpen(QWidget *parent)
{
    if (answerers().open)
        return answerers().open(parent);
    SlideshowOpenPanel panel(parent);
    if (panel.exec() != QDialog::Accepted || panel.chosen().isEmpty())
        return std::nullopt;
    return panel.chosen();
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
    // An answerer's path gets the same ending as the dialog's: Trip becomes Trip.svs, and Trip.SVS
    // stays.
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

QString SVMacModalPrompts::describe(const std::exception_ptr &error)
{
    const QString damaged = text("The slideshow is damaged or incomplete, so its contents cannot be read.");
    // Rethrown to sort it by type: the first matching clause decides. A null pointer throws
    // nothing and ends at the general text below.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SVDocumentException &failure) {
        if (failure.error() == SVDocumentError::tooLargeForMemory)
            return text("The slideshow is too large for the memory this computer has free.");
        if (failure.error() != SVDocumentError::unknownFileFormat)
            return damaged;
        return failure.detail() == folderType ? text("It is a folder, not a slideshow.")
                                              : text("It is not a slideshow, or it is of a kind Slidovia cannot read.");
    } catch (const platform::CodingError &) {
        return damaged;
    } catch (const SVModelObject::Error &) {
        return damaged;
    } catch (const platform::FileError &failure) {
        // The codes are errno values; a used-up quota counts as a full disk, and a read-only file
        // system as missing permission.
        switch (failure.code()) {
        case ENOSPC:
        case EDQUOT:
            return text("There is not enough free space on the disk.");
        case EACCES:
        case EPERM:
        case EROFS:
            return text("You do not have permission to use this location.");
        case ENOENT:
        case ENOTDIR:
            return text("The file or folder does not exist.");
        default:
            return text("The disk could not be read or written.");
        }
    } catch (const SVAuthoringDocumentError &failure) {
        // Its messages are written for users.
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return text("An unexpected error occurred.");
}
