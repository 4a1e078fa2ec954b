#pragma once

#include "SVMacSettingsPane.h"

#include <QStringList>
#include <vector>

class HVMultiValueStringInspectorView;
class QLineEdit;
class QPlainTextEdit;

// The Info pane of the slideshow settings sheet: the show's descriptive texts, title, subtitle, notes,
// author, organization, copyright, e-mail and web address, each stored as typed (any text, the empty one
// included). A single-line field writes its text when its editing ends (Return, leaving it, or the sheet's
// OK); the notes are a plain multi-line text, written as they are typed, in which Return starts a new line.
class SVMacSettingsViewInfo : public SVMacSettingsPane {
public:
    explicit SVMacSettingsViewInfo(std::shared_ptr<SVSettings> settings, QWidget *parent = nullptr);

    // The properties of the rows, in their order.
    static const QStringList &keys();
    // The single-line field of a property; none for the notes and unknown keys.
    QLineEdit *field(const QString &key) const;
    QPlainTextEdit *notesView() const { return m_notes; }

    void refresh() override;

private:
    std::vector<std::pair<QString, HVMultiValueStringInspectorView *>> m_fields;
    QPlainTextEdit *m_notes = nullptr;
    // While the stored notes are being shown, the view's change is not written back.
    bool m_showing = false;
};
