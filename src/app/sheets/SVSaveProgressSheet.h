#pragma once

#include "platform/foundation/Cancellable.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QProgressDialog;
class QWidget;
class SVProgress;

// The sheet that shows a save's progress on a document window. The progress may change on any thread; the
// sheet follows on the main queue.
class SVSaveProgressSheet : public std::enable_shared_from_this<SVSaveProgressSheet> {
public:
    // `window` answers the document window, none while there is none (then nothing shows).
    explicit SVSaveProgressSheet(std::function<QWidget *()> window);

    // Shows the progress (the sheet made on first use); the observation tokens go into the caller's list. The
    // sheet's text is the label, or without one the progress's own description.
    void show(const std::shared_ptr<SVProgress> &progress, std::vector<platform::Cancellable> &observers,
              const QString &label = QString());
    void hide();
    QWidget *sheet() const;

    // A save's progress dialog on the document window, shown without taking the keys.
    static QProgressDialog *makeDialog(QWidget *documentWindow);
    // Deletes it at once (a progress dialog that is only hidden shows itself again when its timer fires);
    // when it had the keys after all (the window system hands them to the modal dialog whenever the blocked
    // document window is activated), they go straight back to the document window.
    static void dismissDialog(QWidget *dialog);

private:
    std::function<QWidget *()> m_window;
    QPointer<QProgressDialog> m_sheet;
};
