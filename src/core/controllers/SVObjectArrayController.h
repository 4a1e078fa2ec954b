#pragma once

#include "SVControllerProtocol.h"

#include "platform/foundation/ArrayController.h"

#include <QString>
#include <memory>
#include <optional>

// A document-scoped array controller for lists bound to views: a class filter for the arranged objects, a
// notification per object whose selection state may have changed, optional undo of selection changes,
// readers of the selection's single values, and registration with its document under a key of its own.
class SVObjectArrayController : public platform::ArrayController, public SVControllerProtocol {
public:
    // Posted once per object whose selection state may have changed, with that object as the object.
    static const QString selectionDidChangeNotification;

    // Process-wide, off until some code switches it on.
    static bool enableUndoForSelectionChanges();
    static void setEnableUndoForSelectionChanges(bool enable);

    explicit SVObjectArrayController(platform::ObjectList content = {});
    ~SVObjectArrayController() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // Exact class match instead of a kind-of match when arranging.
    bool requiresExactObjectClass() const { return m_requiresExactObjectClass; }
    void setRequiresExactObjectClass(bool exact) { m_requiresExactObjectClass = exact; }

    platform::ObjectList arrange(const platform::ObjectList &objects) const override;
    bool setSelectionIndexes(std::vector<qsizetype> indexes) override;
    bool addSelectedObjects(const platform::ObjectList &objects) override;
    bool removeSelectedObjects(const platform::ObjectList &objects) override;

    bool hasSelection() const { return !selectedObjects().empty(); }
    // By identity.
    bool isSelected(const platform::Object &object) const;
    void selectAll();
    void deselectAll();

    // None for an empty or mixed selection and for a value of another type.
    std::optional<bool> uniqueBoolValue(const QString &keyPath) const;
    std::optional<QString> uniqueStringValue(const QString &keyPath) const;
    std::optional<double> uniqueDoubleValue(const QString &keyPath) const;

    // "SVObjectArrayController." and the address: each instance registers under its own key.
    QString uniqueControllerKey() const;

    // SVControllerProtocol. Registers on the first document and leaves when the document becomes empty; a
    // switch from one document straight to another changes no registry.
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }

private:
    bool changeSelectedObjects(const platform::ObjectList &objects, bool adding);
    // Registers `undo` on the document's undo manager when selection undo is on.
    void registerSelectionUndo(const QString &name, std::function<void(SVObjectArrayController &)> undo);
    std::optional<QVariant> uniqueValue(const QString &keyPath) const;
    static void postSelectionDidChange(const platform::ObjectList &objects);

    bool m_requiresExactObjectClass = false;
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};
