#pragma once

#include "platform/foundation/Binding.h"
#include "platform/foundation/KVO.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class HVPicker;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SVNumericTextField;
class SVSnippetInfo;

// The Snippet pane of the slideshow settings sheet: the snippet metadata of the slideshow, edited in the
// snippet info it is given (the one of the sheet's copy of the settings). Universal, identifier, group
// (off while universal), installation path, creator, the names in English, German and French, the oldest
// program build that may use the snippet, and the sort priority (typed, or one of five steps). Every
// control writes into the snippet info at once and follows it whoever changes it. Main thread only.
class SVMacSettingsViewSnippet : public QWidget {
public:
    static const QString stringTable;
    // The languages whose names the pane shows, in their order.
    static const std::vector<QString> &languages();

    explicit SVMacSettingsViewSnippet(std::shared_ptr<SVSnippetInfo> snippetInfo, QWidget *parent = nullptr);
    ~SVMacSettingsViewSnippet() override;

    // The name in one language: "" without one; writing text stores it, writing "" removes the language's
    // entry. The other languages' names stay as they are; the names change as one.
    static platform::Binding<QString> nameBinding(const std::shared_ptr<SVSnippetInfo> &snippetInfo,
                                                  const QString &language);
    // The build number of a program version text: its whole number; none for any other text.
    static std::optional<qint64> buildNumber(const std::optional<QString> &versionText);
    // Sets the oldest usable build to the running program's build number; nothing when it has none.
    void setAppVersion(const std::optional<QString> &versionText);
    void setAppVersion();

    QCheckBox *universalBox() const { return m_universal; }
    // The text field of a stored key of the snippet info ("identifier", "groupID", "installationPath",
    // "creatorURL"); none for another key.
    QLineEdit *textField(const QString &key) const;
    QLineEdit *nameField(const QString &language) const;
    SVNumericTextField *applicationVersionField() const { return m_applicationVersion; }
    QPushButton *applicationVersionButton() const { return m_applicationVersionButton; }
    SVNumericTextField *sortPriorityField() const { return m_sortPriority; }
    HVPicker *sortPriorityPicker() const { return m_sortPriorityPicker; }

    // Shows the snippet info's values anew.
    void refresh();

private:
    struct TextRow {
        QString key;
        QLineEdit *field = nullptr;
    };
    QLineEdit *addTextRow(const QString &key, const QString &placeholder);

    std::shared_ptr<SVSnippetInfo> m_snippetInfo;
    QCheckBox *m_universal = nullptr;
    std::vector<TextRow> m_textRows;
    std::vector<std::pair<QString, QLineEdit *>> m_names;
    SVNumericTextField *m_applicationVersion = nullptr;
    QPushButton *m_applicationVersionButton = nullptr;
    SVNumericTextField *m_sortPriority = nullptr;
    HVPicker *m_sortPriorityPicker = nullptr;
    QWidget *m_groupRow = nullptr;
    QWidget *m_groupLabel = nullptr;
    std::vector<platform::KVO> m_observations;
};
