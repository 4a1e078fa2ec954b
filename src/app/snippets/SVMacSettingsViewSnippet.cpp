/*
 * Builds a settings form over a shared snippet info object and keeps the two in step. Typing in a
 * text field, toggling the check box or using a number control writes straight into the info,
 * which is the single store of the values; the widgets hold no pending edits. The constructor also
 * observes the info's keys, and a change to one of them, whether made here or elsewhere, leads to
 * refresh(), which rereads the values into the widgets. That loop ends because refresh() blocks
 * the check box's signal and the text fields report user edits only. The widgets must all exist
 * before the first refresh().
 */
#include "SVMacSettingsViewSnippet.h"

#include "SVMacSaveSnippetView.h"

#include "controls/SVModalSheetController.h"
#include "controls/SVNumericTextField.h"

#include "document/SVDocumentValues.h"
#include "model/SVSnippetInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

const QString SVMacSettingsViewSnippet::stringTable = QStringLiteral("SVMacSettingsViewController");

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), SVMacSettingsViewSnippet::stringTable);
}

// The label has no parent here; adding it to the form hands it to the pane.
QLabel *rowLabel(const char *key)
{
    auto *label = new QLabel(text(key));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A row of controls side by side, vertically centred.
QWidget *line(std::initializer_list<QWidget *> widgets, bool stretches)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Adding a widget to the layout makes it a child of the row, so the row deletes it. Callers
    // can therefore pass freshly made widgets without keeping them.
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the controls together at the leading edge at
    // their own widths.
    if (stretches)
        layout->addStretch();
    return row;
}

// The look depends on the field's state at the moment of the call, so it has to be called again
// after the field is enabled or disabled.
void bordered(QLineEdit &field)
{
    SVModalSheetController::borderedTextField(field, field.isEnabled(), field.hasFocus(), field.underMouse());
}

// An integer of the snippet info, through key-value access, as the number a field shows.
platform::Binding<double> integerBinding(const std::shared_ptr<SVSnippetInfo> &info, const QString &key)
{
    // Both closures hold the shared pointer, so the info lives at least as long as the binding. A
    // missing or non-numeric value reads as 0.
    return platform::Binding<double>([info, key] { return double(info->value(key).toLongLong()); },
                                     [info, key](const double &value) {
                                         // Infinity and NaN have no integer, so they are dropped
                                         // and the stored value stays. Other values round to the
                                         // nearest integer, halves away from zero: 12.4 stores 12
                                         // and 2.5 stores 3.
                                         if (std::isfinite(value))
                                             info->setValue(QVariant(qint64(std::llround(value))), key);
                                     });
}

} // namespace

const std::vector<QString> &SVMacSettingsViewSnippet::languages()
{
    // Built on the first call and kept from then on, so the returned reference stays valid and
    // does not depend on the order in which static objects are set up.
    static const std::vector<QString> codes{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")};
    return codes;
}

platform::Binding<QString> SVMacSettingsViewSnippet::nameBinding(const std::shared_ptr<SVSnippetInfo> &snippetInfo,
                                                                 const QString &language)
{
    return platform::Binding<QString>([snippetInfo, language] { return snippetInfo->displayNames().value(language); },
                                      [snippetInfo, language](const QString &name) {
                                          // The map is copied, changed and stored back whole, so
                                          // the info sees one new value of displayNames. With en
                                          // "Intro" and de "Anfang", writing "" for de stores a
                                          // map with en alone, not one with an empty de entry.
                                          QMap<QString, QString> names = snippetInfo->displayNames();
                                          if (name.isEmpty())
                                              names.remove(language);
                                          else
                                              names.insert(language, name);
                                          snippetInfo->setDisplayNames(names);
                                      });
}

std::optional<qint64> SVMacSettingsViewSnippet::buildNumber(const std::optional<QString> &versionText)
{
    if (!versionText)
        return std::nullopt;
    bool isNumber = false;
    // Surrounding blanks are allowed, the rest must be one decimal integer that fits 64 bits: "
    // 412 " gives 412, while "4.1", "412b" and "" give none.
    const qint64 number = versionText->trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return number;
}

void SVMacSettingsViewSnippet::setAppVersion(const std::optional<QString> &versionText)
{
    // Text without a build number leaves the stored minimum as it was; it is not reset to 0.
    if (const std::optional<qint64> build = buildNumber(versionText))
        m_snippetInfo->setMinimumApplicationVersion(*build);
}

void SVMacSettingsViewSnippet::setAppVersion()
{
    setAppVersion(SVDocumentValues::bundleVersionText());
}

SVMacSettingsViewSnippet::SVMacSettingsViewSnippet(std::shared_ptr<SVSnippetInfo> snippetInfo, QWidget *parent)
    : QWidget(parent), m_snippetInfo(std::move(snippetInfo))
{
    // The parameter has been moved from by now, so everything below uses m_snippetInfo. It must
    // not be null, since refresh() reads through it unchecked.
    setObjectName(QStringLiteral("SVMacSettingsViewSnippet"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(12);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(12);
    root->addLayout(form);

    m_universal = new QCheckBox(text("Universal.label"));
    m_universal->setObjectName(QStringLiteral("SVMacSettingsViewSnippet.universal"));
    // toggled also fires when code changes the box, which is why refresh() blocks the box's
    // signals while setting it.
    connect(m_universal, &QCheckBox::toggled, this, [this](bool on) { m_snippetInfo->setUniversal(on); });
    form->addRow(rowLabel("Options.label"), line({m_universal}, true));

    // The two identifiers' placeholders show their form, the same in every language.
    form->addRow(rowLabel("Identifier.label"),
                 addTextRow(QStringLiteral("identifier"),
                            QStringLiteral("com.halvorn.slidovia.snippets.<unique-snippet-name>")));
    // The label is kept in a variable because refresh() greys it out together with its field.
    auto *groupLabel = rowLabel("GroupID.label");
    QLineEdit *group =
        addTextRow(QStringLiteral("groupID"), QStringLiteral("com.halvorn.slidovia.snippets.<unique-group-name>"));
    m_groupRow = group;
    form->addRow(groupLabel, group);
    form->addRow(rowLabel("InstallationPath.label"),
                 addTextRow(QStringLiteral("installationPath"), text("InstallationPath.placeholder")));
    form->addRow(rowLabel("Creator.label"), addTextRow(QStringLiteral("creatorURL"), text("Creator.placeholder")));

    auto *names = new QWidget;
    auto *namesLayout = new QHBoxLayout(names);
    namesLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString &language : languages()) {
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("SVMacSettingsViewSnippet.name.") + language);
        field->setPlaceholderText(language);
        // The language is captured by value, so each field goes on writing its own entry after the
        // loop has ended.
        connect(field, &QLineEdit::textEdited, this,
                [this, language](const QString &name) { nameBinding(m_snippetInfo, language).setValue(name); });
        namesLayout->addWidget(field, 0, Qt::AlignVCenter);
        m_names.emplace_back(language, field);
    }
    form->addRow(rowLabel("Name.label"), names);

    // Both number fields report their own state through this handler, which gives them the same
    // border as the text fields get from bordered().
    const auto numberStatus = [](SVNumericTextField &field, bool isEnabled, bool isFirstResponder, bool isHovering) {
        SVModalSheetController::borderedTextField(field, isEnabled, isFirstResponder, isHovering);
    };
    m_applicationVersion = new SVNumericTextField;
    m_applicationVersion->setObjectName(QStringLiteral("SVMacSettingsViewSnippet.minimumApplicationVersion"));
    m_applicationVersion->setFormatter(SVNumberFormatter::integer());
    m_applicationVersion->setBinding(integerBinding(m_snippetInfo, QStringLiteral("minimumApplicationVersion")));
    m_applicationVersion->setStatusHandler(numberStatus);
    m_applicationVersionButton = new QPushButton(text("ApplicationVersion.button"));
    m_applicationVersionButton->setObjectName(QStringLiteral("SVMacSettingsViewSnippet.setAppVersion"));
    m_applicationVersionButton->setFixedWidth(106);
    // In a dialog, an auto-default button can be pressed by Return. Turning that off keeps Return
    // in a field from overwriting the minimum version.
    m_applicationVersionButton->setAutoDefault(false);
    connect(m_applicationVersionButton, &QPushButton::clicked, this, [this] { setAppVersion(); });
    form->addRow(rowLabel("ApplicationVersion.label"), line({m_applicationVersion, m_applicationVersionButton}, true));

    m_sortPriority = new SVNumericTextField;
    m_sortPriority->setObjectName(QStringLiteral("SVMacSettingsViewSnippet.sortPriority"));
    m_sortPriority->setFormatter(SVNumberFormatter::integer());
    m_sortPriority->setPlaceholderText(QStringLiteral("0...1000"));
    m_sortPriority->setBinding(integerBinding(m_snippetInfo, QStringLiteral("sortPriority")));
    m_sortPriority->setStatusHandler(numberStatus);
    // The steps of the menu are the options of the priority's traits; the field takes any number.
    const platform::PropertyTraits *priority =
        SVSnippetInfo::staticPropertyTable().traits(QStringLiteral("sortPriority"));
    // The picker's closures share ownership of the info instead of reaching it through the pane.
    // Picker and number field work on the same sortPriority, so a change made in one shows in the
    // other after a refresh.
    const std::shared_ptr<SVSnippetInfo> info = m_snippetInfo;
    m_sortPriorityPicker =
        new HVPicker(platform::Binding<int>([info] { return int(info->sortPriority()); },
                                            [info](const int &value) { info->setSortPriority(value); }),
                     priority ? SVMacSaveSnippetView::optionItems(*priority, stringTable) : HVMenuItemSpecs{});
    m_sortPriorityPicker->setObjectName(QStringLiteral("SVMacSettingsViewSnippet.sortPriorityPicker"));
    m_sortPriorityPicker->setFixedWidth(130);
    auto *priorityColumn = new QWidget;
    auto *priorityLayout = new QVBoxLayout(priorityColumn);
    priorityLayout->setContentsMargins(0, 0, 0, 0);
    priorityLayout->setSpacing(4);
    priorityLayout->addWidget(line({m_sortPriority, m_sortPriorityPicker}, true));
    auto *description = new QLabel(text("Snippet.description"));
    description->setWordWrap(true);
    priorityLayout->addWidget(description);
    form->addRow(rowLabel("SortPriority.label"), priorityColumn);

    // The group's row is off while the snippet fits every format; the pane follows every change of the info.
    for (const QString &key :
         {QStringLiteral("universal"), QStringLiteral("identifier"), QStringLiteral("groupID"),
          QStringLiteral("installationPath"), QStringLiteral("creatorURL"), QStringLiteral("displayNames"),
          QStringLiteral("minimumApplicationVersion"), QStringLiteral("sortPriority")}) {
        // The callback ignores which key changed and refreshes the whole pane, so a key added to
        // the form needs an entry in this list as well. It captures this, and the observations are
        // held as a member of the pane.
        m_observations.emplace_back(m_snippetInfo, key, platform::KVO::Option::newValue,
                                    [this](platform::Object &, const platform::KeyValueChange &) { refresh(); });
    }
    // Set before the first refresh(), which skips a null label and would otherwise leave it
    // enabled beside a disabled field.
    m_groupLabel = groupLabel;
    refresh();
}

SVMacSettingsViewSnippet::~SVMacSettingsViewSnippet() = default;

// The key serves three ends: it names the widget, it is the info's key that edits are written to,
// and it is stored in m_textRows so that refresh() and textField() can find the field.
QLineEdit *SVMacSettingsViewSnippet::addTextRow(const QString &key, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("SVMacSettingsViewSnippet.") + key);
    field->setPlaceholderText(placeholder);
    // textEdited is emitted for user input but not for setText(), so values that refresh() puts in
    // are not written back to the info.
    connect(field, &QLineEdit::textEdited, this,
            [this, key](const QString &value) { m_snippetInfo->setValue(QVariant(value), key); });
    m_textRows.push_back({key, field});
    return field;
}

QLineEdit *SVMacSettingsViewSnippet::textField(const QString &key) const
{
    for (const TextRow &row : m_textRows) {
        if (row.key == key)
            return row.field;
    }
    return nullptr;
}

QLineEdit *SVMacSettingsViewSnippet::nameField(const QString &language) const
{
    // The comparison is exact: "en" finds its field, while "EN" or a language outside languages()
    // gives null.
    for (const auto &[code, field] : m_names) {
        if (code == language)
            return field;
    }
    return nullptr;
}

void SVMacSettingsViewSnippet::refresh()
{
    // Without the blocker, setChecked() would emit toggled and write the value just read back into
    // the info.
    const QSignalBlocker blocker(m_universal);
    m_universal->setChecked(m_snippetInfo->universal());
    for (const TextRow &row : m_textRows) {
        const QString value = m_snippetInfo->value(row.key).toString();
        // A field being typed into keeps its cursor.
        if (row.field->text() != value)
            row.field->setText(value);
    }
    for (const auto &[language, field] : m_names) {
        const QString value = nameBinding(m_snippetInfo, language).value();
        if (field->text() != value)
            field->setText(value);
    }
    // Disabling the group leaves its stored value and its text alone, so both are there again when
    // universal is switched off.
    const bool groupEnabled = !m_snippetInfo->universal();
    m_groupRow->setEnabled(groupEnabled);
    if (m_groupLabel)
        m_groupLabel->setEnabled(groupEnabled);
    // Borders come after the enabling above, because bordered() reads isEnabled(); done earlier,
    // the group field would be drawn in its previous state.
    for (const TextRow &row : m_textRows)
        bordered(*row.field);
    for (const auto &[language, field] : m_names)
        bordered(*field);
    // The number fields and the picker reread the info through their own bindings, so no values
    // are passed to them here.
    m_applicationVersion->refresh();
    m_sortPriority->refresh();
    m_sortPriorityPicker->refresh();
}
