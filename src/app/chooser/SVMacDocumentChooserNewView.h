#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class SVMacDocumentChooserButton;
class SVMacStageSizeView;

// The chooser's pane for a new slideshow: title, author and stage format, and "Create Slideshow". It keeps
// no values of its own: every keystroke and every size chosen goes straight into the defaults a new
// slideshow starts from (SVMacNewSlideshowDefaults), and the button asks for a new document, whose
// settings read those defaults. Each time it comes on screen it shows the defaults of that moment.
class SVMacDocumentChooserNewView : public QWidget {
public:
    static constexpr const char *didEditTitle = "SVMacDocumentChooserNewView.didEditTitle";
    static constexpr const char *didEditAuthor = "SVMacDocumentChooserNewView.didEditAuthor";
    // Posted when "Create Slideshow" is clicked, before the document is made.
    static constexpr const char *didClickNew = "SVMacDocumentChooserNewView.didClickNew";

    explicit SVMacDocumentChooserNewView(std::function<void()> newDocument, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return m_title; }
    QLineEdit *authorField() const { return m_author; }
    SVMacStageSizeView *formatView() const { return m_format; }
    SVMacDocumentChooserButton *createButton() const { return m_create; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *makeTextField(const char *identifier);
    void reload();

    std::function<void()> m_newDocument;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_author = nullptr;
    SVMacStageSizeView *m_format = nullptr;
    SVMacDocumentChooserButton *m_create = nullptr;
};
