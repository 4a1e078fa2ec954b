#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

// The modal questions and panels of the program's shell: alerts, the open and save panels and the error
// message. Each one goes through a replaceable answerer, so that tests answer them without a modal loop.
class SVMacModalPrompts {
public:
    struct Alert {
        // The object name of the box, by which tests and tutorials recognise the question.
        QString identifier;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QString message;
        QString informativeText;
        // The first is the default button; the last one answers Escape.
        QStringList buttons;
        QWidget *parent = nullptr;
    };

    // The index of the chosen button (the last one when the box is dismissed).
    static int runAlert(const Alert &alert);
    // The path the user chose in the open panel: a package folder, or a file inside one.
    static std::optional<QString> chooseSlideshowToOpen(QWidget *parent);
    // Where a new package is to go, always ending in the package extension.
    static std::optional<QString> chooseSaveLocation(QWidget *parent, const QString &suggestedName);
    static void presentError(QWidget *parent, const QString &message, const QString &detail);
    // Why the work failed, in a sentence for the user; the exception's own text is for the log.
    static QString describe(const std::exception_ptr &error);

    struct Answerers {
        std::function<int(const Alert &alert)> alert;
        std::function<std::optional<QString>(QWidget *parent)> open;
        std::function<std::optional<QString>(QWidget *parent, const QString &suggestedName)> save;
        std::function<void(const QString &message, const QString &detail)> error;
    };
    // Empty members fall back to the real dialogs.
    static Answerers &answerers();
};
