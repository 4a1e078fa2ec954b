#pragma once

#include "SVEditorSupport.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <memory>

class SVDocument;

namespace platform {
class PlistDictionary;
}

// The data-model editor of an open document: a scrolling, dark, translucent panel over the stage area
// that shows the whole document as four collapsible groups: "settings", "slideObjects" (one group per
// slide), "optionalData" and "version". Every row reads the live model and writes through the object's
// own setter; groups start closed and keep their state (keyed by the objects' identities) while the panel
// lives. It keeps the document weakly: the host removes it before the document closes.
class SVMacDocumentEditView : public QScrollArea {
public:
    explicit SVMacDocumentEditView(const std::shared_ptr<SVDocument> &document, QWidget *parent = nullptr);
    ~SVMacDocumentEditView() override;

    const std::shared_ptr<SVEditorState> &state() const { return m_state; }
    // The list of slide groups, made anew when the document's slide list changes.
    SVObservingView *slideList() const { return m_slideList; }

    // The optional data as the editor shows it: the entries in brackets, each the quoted key, a colon, a
    // blank and the value; "[:]" when there are none.
    static QString describe(const platform::PlistDictionary &optionalData);

private:
    std::weak_ptr<SVDocument> m_document;
    std::shared_ptr<SVEditorState> m_state;
    QPointer<SVObservingView> m_slideList;
};
