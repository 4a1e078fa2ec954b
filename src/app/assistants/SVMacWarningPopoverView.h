#pragma once

#include "platform/widgets/HVPopover.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SVDocument;
class SVMacAuthoringDocument;
class SVMediaObject;
class SVModelObject;

// The common frame of the popovers that explain a badge of the storyboard and offer remedies: a bold title,
// then texts and remedy buttons in one column, 11-point text, at most 270 points wide. The buttons share one
// width, each centred on its own row. The view finds the popover that shows it with popover().
class SVMacWarningPopoverView : public QWidget {
public:
    SVMacWarningPopoverView(const QString &objectName, const QString &title, QWidget *parent = nullptr);

    // The popover that hosts the view; none while it is shown in none.
    platform::HVPopover *popover() const { return platform::HVPopover::of(this); }
    // The remedy buttons in their order.
    const std::vector<QPushButton *> &buttons() const { return m_buttons; }

    // A text of the warnings' table "SVMacAuthoringAlert".
    static QString alertText(const QString &key, const QString &english);
    // The undo name `key` of the string table, with the English default of the same wording.
    static QString undoName(const QString &key, const QString &table);
    // Runs the changes as one undo step of the document named `name`; changes that register nothing leave
    // no step, and the step before keeps its name.
    static void performNamedStep(const SVDocument &document, const QString &name, const std::function<void()> &changes);
    // Hosts the content in a dark popover of the style beside the rectangle of the widget; an earlier popover
    // of these closes first. Answers the popover shown, which goes with the widget.
    static platform::HVPopover *present(QWidget *content, int style, const QRect &rect, QWidget &widget,
                                        platform::HVPopover::Edge edge);

    // The program's document the object belongs to; none for an object of no document or of another kind.
    static std::shared_ptr<SVMacAuthoringDocument> authoringDocumentOf(const std::shared_ptr<SVModelObject> &object);
    static bool hasDurationWarning(const SVMediaObject &object);

protected:
    QLabel *addText(const QString &objectName, const QString &text);
    // A remedy button under the texts; `action` runs on a click.
    QPushButton *addButton(const QString &objectName, const QString &title, std::function<void()> action);
    // Closes the popover on the next turn of the main queue, unless `stillWarned` answers true then.
    void closeOnNextTurnUnless(std::function<bool()> stillWarned);
    // The window's replace-file command on the object, then closeWhenOkay() once the file is in place;
    // nothing outside the program's documents.
    void replaceMediaFile(const std::shared_ptr<SVMediaObject> &object);
    virtual void closeWhenOkay() {}

private:
    QVBoxLayout *m_stack = nullptr;
    std::vector<QPushButton *> m_buttons;
};
