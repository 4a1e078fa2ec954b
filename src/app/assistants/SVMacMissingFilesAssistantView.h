#pragma once

#include "platform/foundation/Cancellable.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include <QLabel>
#include <QPushButton>
class SVAuthoringDocument;
class SVMacLocateMissingMediaFileList;
class SVMacMissingFilesAssistantViewController;

// The content of the missing-media sheet: a title, a message that says whether files are still missing,
// the list of missing files and the Close button. Return and Enter close it as well.
class SVMacMissingFilesAssistantView : public QWidget {
public:
    SVMacMissingFilesAssistantView(const std::shared_ptr<SVAuthoringDocument> &document,
                                   std::function<void()> dismissHandler,
                                   const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller,
                                   QWidget *parent = nullptr);

    // The texts of the assistant, its rows and its popover, from the table of this view.
    static QString localized(const QString &key, const QString &english);

    void ok();
    void cancel();
    // Character code of the last key that reached the assistant.
    int keyCode() const { return m_keyCode; }
    // The Close button is the default button unless Escape was the last key.
    bool closeIsDefault() const;

    QLabel *messageLabel() const { return m_message; }
    QLabel *failureLabel() const { return m_failures; }
    QPushButton *closeButton() const { return m_close; }
    SVMacLocateMissingMediaFileList *list() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    std::shared_ptr<SVAuthoringDocument> m_document;
    std::function<void()> m_dismissHandler;
    std::weak_ptr<SVMacMissingFilesAssistantViewController> m_controller;
    QPointer<QLabel> m_message;
    QPointer<QLabel> m_failures;
    QPointer<QPushButton> m_close;
    SVMacLocateMissingMediaFileList *m_list = nullptr;
    int m_keyCode = 0;
    platform::Cancellable m_observer;
};
