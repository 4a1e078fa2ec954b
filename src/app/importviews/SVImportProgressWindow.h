#pragma once

#include "import/SVImportProgress.h"

#include "platform/foundation/Cancellable.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <memory>

// The shared progress window over an import that takes longer than a moment: the fraction of its items
// done, a message ("AI Image Analysis" while new images are analysed), and Cancel, which cancels the
// progress. Shown only once the import has run for the
// delay, so that a quick one shows nothing; hidden by end() or when the last reference goes. Of two
// imports at once the later one owns the window. Main thread only.
class SVImportProgressWindow : public std::enable_shared_from_this<SVImportProgressWindow> {
public:
    static constexpr std::chrono::milliseconds showDelay{500};

    // The window stays above `over` (the document's window), when given.
    static std::shared_ptr<SVImportProgressWindow> begin(const std::shared_ptr<SVImportProgress> &progress,
                                                         QWidget *over);
    ~SVImportProgressWindow();

    void setMessage(const QString &message);
    // The import is in its last step: the bar runs without a fraction.
    void setIndeterminate();
    void end();
    bool isShown() const;

    // Use begin().
    SVImportProgressWindow(const std::shared_ptr<SVImportProgress> &progress, const QString &message, QWidget *over);

private:
    bool ownsWindow() const;
    void show();
    void update();

    // The import holds its progress weakly: the window keeps it for as long as the import runs.
    std::shared_ptr<SVImportProgress> m_progress;
    QString m_message;
    QPointer<QWidget> m_over;
    bool m_indeterminate = false;
    bool m_ended = false;
    bool m_shown = false;
    platform::Cancellable m_observation;
};
