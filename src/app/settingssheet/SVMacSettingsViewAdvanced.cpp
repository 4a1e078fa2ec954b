/*
 * Builds the Advanced pane from inspectors bound to single settings properties and from two file
 * choosers bound to the background and foreground references. A chosen file runs through choose()
 * and importImage(), and only a successful import reaches the binding, followed by the chooser's
 * optional action. Changes the settings announce come back through the base pane to refresh(),
 * which updates all the controls and ties the opacity's state to the presence of a foreground
 * file. The controls hold the settings weakly through their bindings, while the pane itself shares
 * ownership of them.
 */
#include "SVMacSettingsViewAdvanced.h"

#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/HVMultiValueInspectors.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/LogCategories.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Reuses the effect an earlier call installed, since refresh() comes here every time. The widget
// owns its effect, and installing another would delete the one before.
void setOpacity(QWidget &widget, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget.graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

// ---- The file chooser ----

SVMacSettingsFileChooser::SVMacSettingsFileChooser(std::weak_ptr<SVDocument> document,
                                                   platform::Binding<Reference> value, std::function<void()> didChoose,
                                                   QWidget *parent)
    : QWidget(parent), m_document(std::move(document)), m_value(std::move(value)), m_didChoose(std::move(didChoose))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("SVMacSettingsFileChooser.name"));
    m_clear = new QPushButton(QStringLiteral("\u2297"), this);
    m_clear->setObjectName(QStringLiteral("SVMacSettingsFileChooser.clear"));
    m_clear->setFlat(true);
    // Buttons in a dialog are auto-default unless told otherwise, and Return could then press this
    // one instead of running the sheet's OK.
    m_clear->setAutoDefault(false);
    // The text's width plus 8 pixels: a sign 12 pixels wide gives a button of 20.
    m_clear->setFixedWidth(m_clear->fontMetrics().horizontalAdvance(m_clear->text()) + 8);
    m_choose = new QPushButton(SVMacSettingsPane::text(QStringLiteral("Choose")), this);
    m_choose->setObjectName(QStringLiteral("SVMacSettingsFileChooser.choose"));
    m_choose->setAutoDefault(false);
    m_choose->setMinimumWidth(76);
    row->addWidget(m_name);
    row->addWidget(m_clear);
    row->addWidget(m_choose);
    row->addStretch(1);
    column->addLayout(row);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("SVMacSettingsFileChooser.problem"));
    m_problem->setWordWrap(true);
    // Takes no space until choose() has a failure to report.
    m_problem->hide();
    column->addWidget(m_problem);
    connect(m_clear, &QPushButton::clicked, this, [this] { clear(); });
    connect(m_choose, &QPushButton::clicked, this, [this] { showOpenPanel(); });
    // Last, because it sets the visibility of the name and both buttons, which must exist by then.
    refresh();
}

// Tests run before the document is touched: first the kind of URL, then what the reader finds in
// the file, then its size. Each refusal is logged with the URL and returns an empty reference; on
// success `problem` is left as it was.
SVMacSettingsFileChooser::Reference SVMacSettingsFileChooser::importImage(SVDocument &document, const QUrl &url,
                                                                          QString *problem)
{
    const auto refuse = [&](const QString &why) {
        platform::logGeneral().warning(QStringLiteral("SVMacSettingsFileChooser: ") + why + QStringLiteral(": ") +
                                       url.toString());
        if (problem)
            *problem = why;
        return Reference();
    };
    if (!url.isLocalFile())
        return refuse(QStringLiteral("not a file"));
    const platform::media::ImageFacts facts = platform::media::ImageFactsReader::facts(url.toLocalFile());
    if (!facts.isReadable() || facts.pixelSize.isEmpty())
        return refuse(QStringLiteral("no picture the program can read"));
    // Widened before multiplying, because a product of two ints can overflow: 50000 x 50000 is
    // 2,500,000,000, above the int limit of 2,147,483,647. A picture of exactly maxPixelCount
    // pixels is accepted.
    if (qint64(facts.pixelSize.width()) * facts.pixelSize.height() > platform::media::ImageFactsReader::maxPixelCount)
        return refuse(QStringLiteral("a picture too large to show"));
    // The import can fail in two ways, by an exception, whose text becomes the reason, or by an
    // empty reference, which falls through to the last refusal.
    try {
        if (Reference reference = document.importMediaFile(url))
            return reference;
    } catch (const std::exception &error) {
        return refuse(QString::fromUtf8(error.what()));
    }
    return refuse(QStringLiteral("the document could not keep a copy"));
}

void SVMacSettingsFileChooser::showOpenPanel()
{
    platform::HVOpenPanel::Options options;
    options.buttonLabel = SVMacSettingsPane::text(QStringLiteral("Choose"));
    // The patterns look only at file names; whether the file really holds a picture is decided
    // later in importImage().
    options.allowedNameFilters = SVTypeIdentifier::namePatterns(SVTypeIdentifier::image);
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    platform::HVOpenPanel::presentModal(window(), options, [this](const QList<QUrl> &urls) {
        // An empty list leaves the stored image and any message as they are.
        if (!urls.isEmpty())
            choose(urls.first());
    });
}

void SVMacSettingsFileChooser::choose(const QUrl &url)
{
    // Locked for the whole method, so the document stays alive through the import; if it is
    // already gone, nothing happens.
    const auto document = m_document.lock();
    if (!document)
        return;
    QString problem;
    const Reference reference = importImage(*document, url, &problem);
    if (!reference) {
        // Both values go into one arg() call, which replaces them in a single pass. With chained
        // calls, a file named "a%2.png" would have its own "%2" replaced by the reason.
        m_problem->setText(SVMacSettingsPane::text(QStringLiteral("Choose.failed")).arg(url.fileName(), problem));
        m_problem->show();
        return;
    }
    m_problem->hide();
    // The reference is stored before the action runs, so the action finds settings that already
    // hold the new file. The refresh() after it swaps the Choose button for the name without
    // waiting for the pane's scheduled one.
    m_value.setValue(reference);
    if (m_didChoose)
        m_didChoose();
    refresh();
}

void SVMacSettingsFileChooser::clear()
{
    // m_didChoose is not run here, so clearing the foreground leaves its opacity value unchanged.
    m_value.setValue(nullptr);
    refresh();
}

void SVMacSettingsFileChooser::refresh()
{
    const Reference reference = m_value.value();
    // The name with its clear button and the Choose button exclude each other, so an image has to
    // be cleared before the panel can be opened from here again.
    m_name->setVisible(bool(reference));
    m_clear->setVisible(bool(reference));
    m_choose->setVisible(!reference);
    if (reference) {
        // A reference may come without an original URL, or with one whose path has no file name;
        // "None" then stands beside the clear button. A path such as /Pictures/beach.jpg shows as
        // beach.jpg.
        const std::optional<QUrl> original = reference->originalURL();
        const QString name = original ? QFileInfo(original->path()).fileName() : QString();
        m_name->setText(name.isEmpty() ? SVMacSettingsPane::text(QStringLiteral("None")) : name);
    }
}

// ---- The pane ----

SVMacSettingsViewAdvanced::SVMacSettingsViewAdvanced(std::weak_ptr<SVDocument> document,
                                                     std::shared_ptr<SVSettings> settings, QWidget *parent)
    : SVMacSettingsPane(std::move(settings), 20, parent)
{
    setObjectName(QStringLiteral("SVMacSettingsViewAdvanced"));
    const platform::PropertyTable &table = SVSettings::staticPropertyTable();
    // The parameter `settings` hides the method of that name and was moved into the base class
    // above, so it is empty by now; the object has to be fetched through this->settings().
    const std::shared_ptr<SVSettings> &edited = this->settings();

    // The key is given twice, to the binding for the value and to the inspector for the lookup in
    // the table, and both must name the same property. The last argument lets the inspector
    // translate its texts with the sheet's table.
    m_resizeBehavior = new HVMultiValueIntInspectorView(
        QString(), valuesBinding<qint64>(edited, QStringLiteral("resizeBehavior")), table,
        QStringLiteral("resizeBehavior"), [](const QString &key) { return text(key); });
    m_resizeBehavior->setObjectName(QStringLiteral("SVMacSettingsViewAdvanced.resizeBehavior"));
    addRow(QStringLiteral("ResizeBehavior.label"), leftAligned(m_resizeBehavior),
           description(QStringLiteral("ResizeBehavior.description")));

    m_loops = new HVMultiValueBoolInspectorView(QString(), text(QStringLiteral("Loops.name")),
                                                valuesBinding<bool>(edited, QStringLiteral("loops")), table,
                                                QStringLiteral("loops"));
    m_loops->setObjectName(QStringLiteral("SVMacSettingsViewAdvanced.loops"));
    addRow(QStringLiteral("Loops.label"), leftAligned(m_loops), description(QStringLiteral("Loops.description")));

    // The closures below outlive this constructor inside the choosers. Holding the settings
    // weakly, they read null and write nothing once the object is gone.
    const std::weak_ptr<SVSettings> weak = edited;
    // Its action is empty, which choose() tests for: a new background changes no other setting.
    m_background = new SVMacSettingsFileChooser(document,
                                                platform::Binding<SVMacSettingsFileChooser::Reference>(
                                                    [weak] {
                                                        const auto held = weak.lock();
                                                        return held ? held->backgroundFile() : nullptr;
                                                    },
                                                    [weak](const SVMacSettingsFileChooser::Reference &file) {
                                                        if (const auto held = weak.lock())
                                                            held->setBackgroundFile(file);
                                                    }),
                                                {});
    m_background->setObjectName(QStringLiteral("SVMacSettingsViewAdvanced.background"));
    addRow(QStringLiteral("Background.label"), m_background, description(QStringLiteral("Background.description")));

    // Unlike the background, this chooser has an action, so that a foreground picked while the
    // opacity is 0 does not stay invisible.
    m_foreground = new SVMacSettingsFileChooser(document,
                                                platform::Binding<SVMacSettingsFileChooser::Reference>(
                                                    [weak] {
                                                        const auto held = weak.lock();
                                                        return held ? held->foregroundFile() : nullptr;
                                                    },
                                                    [weak](const SVMacSettingsFileChooser::Reference &file) {
                                                        if (const auto held = weak.lock())
                                                            held->setForegroundFile(file);
                                                    }),
                                                [weak] {
                                                    if (const auto held = weak.lock())
                                                        foregroundChosen(*held);
                                                });
    m_foreground->setObjectName(QStringLiteral("SVMacSettingsViewAdvanced.foreground"));
    m_opacityLabel = new QLabel(text(QStringLiteral("Opacity.label")));
    m_opacityLabel->setObjectName(QStringLiteral("SVMacSettingsViewAdvanced.opacityLabel"));
    m_opacity = new HVMultiValueDoubleInspectorView(QString(),
                                                    valuesBinding<double>(edited, QStringLiteral("foregroundOpacity")),
                                                    table, QStringLiteral("foregroundOpacity"));
    m_opacity->setObjectName(QStringLiteral("SVMacSettingsViewAdvanced.foregroundOpacity"));
    // The row, the opacity label and the opacity control are made without a parent: the layout
    // gives the latter two to the row, and the layout inside addRow() takes the row itself.
    auto *foregroundRow = new QWidget;
    auto *foregroundLayout = new QHBoxLayout(foregroundRow);
    foregroundLayout->setContentsMargins(0, 0, 0, 0);
    foregroundLayout->setSpacing(4);
    foregroundLayout->addWidget(m_foreground, 0, Qt::AlignVCenter);
    // Takes up the free width, which keeps the label and opacity control at the right end whether
    // the chooser shows a long name or just its button.
    foregroundLayout->addStretch(1);
    foregroundLayout->addWidget(m_opacityLabel, 0, Qt::AlignVCenter);
    foregroundLayout->addWidget(m_opacity, 0, Qt::AlignVCenter);
    addRow(QStringLiteral("Foreground.label"), foregroundRow, description(QStringLiteral("Foreground.description")));
    // Both calls stay at the end, since refresh() uses every control without a null check.
    follow();
    refresh();
}

void SVMacSettingsViewAdvanced::foregroundChosen(SVSettings &settings)
{
    // Only an exact 0 is replaced; a faint value such as 0.01 is kept as the user's setting.
    if (settings.foregroundOpacity() == 0.0)
        settings.setForegroundOpacity(1.0);
}

void SVMacSettingsViewAdvanced::refresh()
{
    m_resizeBehavior->refresh();
    m_loops->refresh();
    m_background->refresh();
    m_foreground->refresh();
    // Also false when there are no settings at all, which leaves the opacity dimmed and disabled.
    const bool hasForeground = settings() && settings()->foregroundFile();
    // The label is faded through an effect and stays enabled, while the control beside it is
    // really switched off. The stored opacity is not touched, so it shows again with the next
    // foreground image.
    setOpacity(*m_opacityLabel, hasForeground ? 1.0 : 0.33);
    m_opacity->setEnabled(hasForeground);
    m_opacity->refresh();
}
