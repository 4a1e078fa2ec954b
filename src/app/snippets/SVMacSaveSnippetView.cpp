/*
 * Builds the sheet's form once, in the constructor, and afterwards only refreshes it. Typed text,
 * the resize choice and the universal flag flow into the controller, which the view holds by
 * reference and so must not outlive; the save mode flows into the shared preferences through a
 * binding instead. The buttons are created last, and refresh() takes their presence as the sign
 * that the form is complete. From then on key presses, palette changes and changes of the save
 * mode preference update the controls.
 */
#include "SVMacSaveSnippetView.h"

#include "SVMacSaveSnippetViewController.h"
#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"

#include "theme/SVColorTheme.h"

#include "slideshow/SVSettings.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/widgets/HVButtonGroup.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Controller = SVMacSaveSnippetViewController;

QString ownText(const char *key)
{
    return platform::localized(QString::fromUtf8(key), Controller::stringTable);
}

QString settingsText(const char *key)
{
    return platform::localized(QString::fromUtf8(key), Controller::settingsStringTable);
}

// The label has no parent here; the form layout takes it over when the row is added.
QLabel *rowLabel(const QString &title)
{
    auto *label = new QLabel(title);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Keeps the order of the traits' options. Their titles serve as keys into `table`, so the same
// options can be worded differently by passing another table.
HVMenuItemSpecs SVMacSaveSnippetView::optionItems(const platform::PropertyTraits &traits, const QString &table)
{
    HVMenuItemSpecs items;
    for (const auto &[value, title] : traits.options) {
        HVMenuItemSpec item;
        item.title = platform::localized(title, table);
        // The pickers of this view bind to int, so the raw option value is narrowed to match what
        // the bindings read and write.
        item.value = int(value);
        items.push_back(item);
    }
    return items;
}

// Neither function captures anything: both go to the shared preferences at the moment of the call,
// so the binding holds no copy of the mode that could become stale.
platform::Binding<int> SVMacSaveSnippetView::saveModeBinding()
{
    using Mode = SVPrefs::SaveSnippetMode;
    return platform::Binding<int>([] { return int(SVPrefs::shared().saveSnippetMode.value()); },
                                  [](const int &value) {
                                      // A number that stands for no mode is stored as the
                                      // whole-document mode instead of being passed on.
                                      SVPrefs::shared().saveSnippetMode.setValue(
                                          SVRawUserDefault<Mode>::fromRaw(value).value_or(Mode::document));
                                  });
}

QColor SVMacSaveSnippetView::strokeColor(HVColorScheme scheme)
{
    return hvWithOpacity(SVColorTheme::slidovia().strokeColor(scheme, true, 1.0),
                         scheme == HVColorScheme::dark ? 1.0 : 0.25);
}

SVMacSaveSnippetView::SVMacSaveSnippetView(SVMacSaveSnippetViewController &controller,
                                           std::function<void()> cancelAction, std::function<void()> okAction,
                                           QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacSaveSnippetView"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    root->setSpacing(12);
    // With the width fixed, the word-wrapped description below adds lines instead of widening the
    // sheet.
    setFixedWidth(550);

    auto *title = new QLabel(ownText("Save Snippet"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(17);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    root->addWidget(title);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(12);
    root->addLayout(form);

    m_saveMode = new HVPicker(saveModeBinding(),
                              optionItems(SVAppPreferences::shared().saveSnippetMode.traits, Controller::stringTable));
    m_saveMode->setObjectName(QStringLiteral("SVMacSaveSnippetView.saveMode"));
    form->addRow(rowLabel(ownText("SaveMode.label")), m_saveMode);

    m_name = new QLineEdit(controller.name());
    m_name->setObjectName(QStringLiteral("SVMacSaveSnippetView.name"));
    // textEdited reports the user's typing only. Text set by code with setText() changes the field
    // without reaching the controller.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setName(text); });
    form->addRow(rowLabel(ownText("Name.label")), m_name);

    m_creator = new QLineEdit(controller.creatorURL());
    m_creator->setObjectName(QStringLiteral("SVMacSaveSnippetView.creator"));
    m_creator->setPlaceholderText(settingsText("Creator.placeholder"));
    connect(m_creator, &QLineEdit::textEdited, this, [this](const QString &text) { m_controller.setCreatorURL(text); });
    form->addRow(rowLabel(settingsText("Creator.label")), m_creator);

    // The resize behaviour's menu offers what the settings' traits offer.
    const platform::PropertyTraits *resizeTraits =
        SVSettings::staticPropertyTable().traits(QStringLiteral("resizeBehavior"));
    // Reads and writes go through the controller on each call. If the settings' table has no
    // traits for this property, the menu is empty rather than the pointer being followed.
    m_resizeBehavior =
        new HVPicker(platform::Binding<int>([this] { return int(m_controller.resizeBehavior()); },
                                            [this](const int &value) { m_controller.setResizeBehavior(value); }),
                     resizeTraits ? optionItems(*resizeTraits, Controller::settingsStringTable) : HVMenuItemSpecs{});
    m_resizeBehavior->setObjectName(QStringLiteral("SVMacSaveSnippetView.resizeBehavior"));
    m_universal = new QCheckBox(settingsText("Universal.label"));
    m_universal->setObjectName(QStringLiteral("SVMacSaveSnippetView.universal"));
    // Set before the signal is connected, so the starting state does not come back to the
    // controller as an edit.
    m_universal->setChecked(controller.universal());
    connect(m_universal, &QCheckBox::toggled, this, [this](bool on) { m_controller.setUniversal(on); });
    // A form row holds one field widget, so the picker, the checkbox and the description below
    // them share a container without margins, which keeps them flush with the other rows.
    auto *resizeRow = new QWidget;
    auto *resizeColumn = new QVBoxLayout(resizeRow);
    resizeColumn->setContentsMargins(0, 0, 0, 0);
    auto *resizeLine = new QHBoxLayout;
    resizeLine->addWidget(m_resizeBehavior);
    resizeLine->addStretch();
    resizeLine->addWidget(m_universal);
    resizeColumn->addLayout(resizeLine);
    auto *description = new QLabel(ownText("ResizeBehavior.description"));
    description->setWordWrap(true);
    QFont small = description->font();
    // Scales whatever font the label starts with: 13 points become 11, 26 become 22.
    small.setPointSizeF(small.pointSizeF() * 11.0 / 13.0);
    description->setFont(small);
    resizeColumn->addWidget(description);
    form->addRow(rowLabel(settingsText("ResizeBehavior.label")), resizeRow);

    // Everything refresh() touches has to exist before this assignment, because a non-null
    // m_buttons lets it run.
    m_buttons = new SVSheetButtons(*this, QStringLiteral("SVMacSaveSnippetView"), settingsText("Cancel"),
                                   settingsText("OK"), std::move(cancelAction), std::move(okAction));
    // Which button looks like the default depends on the last key, so the look is updated after a
    // key press.
    m_buttons->keyPressed = [this] { refresh(); };
    root->addSpacing(12);
    root->addLayout(m_buttons->row());

    // Every key pressed within the sheet comes to the buttons before the focused control sees it.
    m_buttons->watchKeys();
    // The preference can also change from outside this sheet. The handler uses this view, so its
    // subscription is kept in a member beside the picker it refreshes.
    m_saveModeChanges =
        SVPrefs::shared().saveSnippetMode.didChange().sink([this](SVPrefs::SaveSnippetMode) { m_saveMode->refresh(); });
    // Catches up on palette changes that were skipped during construction and gives the fields
    // their first border.
    refresh();
}

SVMacSaveSnippetView::~SVMacSaveSnippetView() = default;

void SVMacSaveSnippetView::refresh()
{
    // Palette changes reach the view while it is still being built.
    if (!m_buttons)
        return;
    m_saveMode->refresh();
    m_resizeBehavior->refresh();
    const QColor stroke = strokeColor(HVColorTheme::colorSchemeOf(this));
    const QString border = QStringLiteral("QLineEdit { border: 1px solid rgba(%1, %2, %3, %4); }")
                               .arg(stroke.red())
                               .arg(stroke.green())
                               .arg(stroke.blue())
                               .arg(stroke.alphaF());
    // Setting a style sheet makes Qt restyle the widget even for equal text. As this function also
    // runs on key presses, a field whose border is already right is left alone.
    for (QLineEdit *field : {m_name, m_creator}) {
        if (field->styleSheet() != border)
            field->setStyleSheet(border);
    }
    // The button that Return or Escape would run last carries the default look.
    m_buttons->showDefault();
}

void SVMacSaveSnippetView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The border colour is written out as numbers in the style sheet, so it does not follow a
    // switch between light and dark by itself and has to be computed again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
