/*
 * Builds the advanced options form and turns what is typed in it into export settings. Each row
 * ties a settings key to a widget: bind() registers how a stored value is shown, and the widget's
 * own handler sends a new value through setField(). Text fields are parsed when editing ends; text
 * that does not pass goes to refuse(), which keeps the reason for refresh() to show in the error
 * box. The constructor creates the sections, then their rows, then the message boxes, and calls
 * refresh() last because that touches them all.
 */
#include "SVMacSharingAssistantOptionsAdvanced.h"

#include "SVMacSharingAssistantRows.h"

#include "SVAuthoringDocument.h"
#include "SVExportSettingsFields.h"
#include "slideshow/SVSettings.h"

#include "platform/widgets/HVSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- Advanced options ----

std::optional<double> SVMacSharingAssistantOptionsAdvanced::parseAspectRatio(const QString &text)
{
    // All white space goes first, inner spaces included, so "16 : 9" is read like "16:9".
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    // The table must hold this key with a maximum, as both are dereferenced unchecked.
    const double highest = *SVExportSettingsField::find(u"render.pixelAspectRatio")->traits.maximum;
    // An empty result means a number was given but cannot be used: infinite, not a number, zero,
    // negative or above the maximum. The caller refuses it, in contrast to text without a number,
    // which yields 1.
    const auto usable = [highest](double ratio) -> std::optional<double> {
        if (!std::isfinite(ratio) || ratio <= 0.0 || ratio > highest)
            return std::nullopt;
        return ratio;
    };
    for (const QChar separator : {QChar(u':'), QChar(u'/')}) {
        // A ratio needs exactly two parts. Text without the separator gives one part, and "1:2:3"
        // gives three; both move on to the other separator and then to the plain number readings.
        const QStringList parts = s.split(separator);
        if (parts.size() != 2)
            continue;
        bool okA = false, okB = false;
        const qint64 a = parts[0].toLongLong(&okA);
        const qint64 b = parts[1].toLongLong(&okB);
        // "4:3" gives 1.333..., while "4:0" is refused before the division. The conversion to
        // double comes first, since integer division would turn 4:3 into 1.
        if (okA && okB)
            return b == 0 ? std::nullopt : usable(double(a) / double(b));
    }
    bool ok = false;
    const double value = QLocale().toDouble(s, &ok);
    if (ok)
        return usable(value);
    const double plain = s.toDouble(&ok);
    if (ok)
        return usable(plain);
    // A text that names no number at all is square pixels.
    return 1.0;
}

QString SVMacSharingAssistantOptionsAdvanced::aspectRatioText(double ratio)
{
    // Six significant digits with a decimal point: 16:9 becomes "1.77778" and 1.0 becomes "1". The
    // text can therefore be less exact than the ratio, which ratioField() checks before it
    // replaces what was typed.
    return QString::number(ratio, 'g', 6);
}

std::optional<int64_t> SVMacSharingAssistantOptionsAdvanced::parseInteger(const QString &text, int64_t low,
                                                                          int64_t high)
{
    bool ok = false;
    // The conversion fails on empty text, on fractions such as "12.5" and on numbers too large for
    // 64 bits, so these are refused along with values out of range. Both limits are themselves
    // allowed.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

SVMacSharingAssistantOptionsAdvanced::SVMacSharingAssistantOptionsAdvanced(
    std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent)
    : SVMacSharingAssistantOptionsSimplified(std::move(coordinator), Form::base, parent)
{
    m_layout->setSpacing(12);
    addHeader(sharingText("share.step.select-options", "Select Options"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from field to field, not to the scroll area.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(12);
    // Qt wants the content's layout in place before the widget is handed to the scroll area. Rows
    // added to the column later still count, because the area resizes its widget.
    scroll->setWidget(content);
    m_layout->addWidget(scroll, 1);

    // Appends a bold title and an empty form to the column, so the order of the calls is the order
    // on the page. The returned form is owned by the layout.
    const auto section = [&](const QString &title) {
        auto *label = new QLabel(title, content);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        column->addWidget(label);
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setVerticalSpacing(8);
        column->addLayout(form);
        return form;
    };

    m_renderForm = section(sharingText("Options.render-params", "Render Parameters"));
    addCommonRows(*m_renderForm);
    auto *sizeRow = new QWidget(content);
    sizeRow->setObjectName(QStringLiteral("SVMacSharingAssistantView.options.size"));
    auto *sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(4);
    // Width and height share one form row, so both name sizeRow as their row when they are bound;
    // a field that stands alone names itself.
    m_width = integerField(QStringLiteral("render.width"), *m_renderForm, sizeRow, sizeRow);
    m_width->setObjectName(QStringLiteral("width"));
    m_height = integerField(QStringLiteral("render.height"), *m_renderForm, sizeRow, sizeRow);
    m_height->setObjectName(QStringLiteral("height"));
    sizeLayout->addWidget(m_width);
    sizeLayout->addWidget(new QLabel(QStringLiteral("×"), sizeRow));
    sizeLayout->addWidget(m_height);
    sizeLayout->addStretch(1);
    m_renderForm->addRow(sharingText("Options.encoded-size-label", "Encoded size:"), sizeRow);
    m_aspect = ratioField(QStringLiteral("render.pixelAspectRatio"), *m_renderForm, content);
    m_aspect->setObjectName(QStringLiteral("aspectRatio"));
    m_renderForm->addRow(sharingText("Options.aspect-ratio-label", "Pixel aspect ratio:"), m_aspect);
    m_modeBox = choiceBox(QStringLiteral("render.mode"), *m_renderForm, content, renderModeTitles());
    m_renderForm->addRow(sharingText("Options.render-mode-label", "Fit:"), m_modeBox);
    m_framerateBox = choiceBox(QStringLiteral("render.framerate"), *m_renderForm, content);
    m_framerateBox->setObjectName(QStringLiteral("framerate"));
    m_renderForm->addRow(sharingText("Options.framerate-label", "Frame rate:"), m_framerateBox);
    m_aliasing =
        flagBox(QStringLiteral("render.reduceAliasingArtefacts"),
                sharingText("Options.antiAliasing-checkbox", "Reduce aliasing artefacts"), *m_renderForm, content);
    m_renderForm->addRow(sharingText("Options.antiAliasing-label", "Quality:"), m_aliasing);

    m_videoForm = section(sharingText("Options.video-compression", "Video Compression"));
    m_codec = choiceBox(QStringLiteral("video.codec"), *m_videoForm, content);
    m_codec->setObjectName(QStringLiteral("videoCodec"));
    m_videoForm->addRow(sharingText("Options.video-codec-label", "Video codec:"), m_codec);
    m_format = choiceBox(QStringLiteral("video.fileFormat"), *m_videoForm, content);
    m_format->setObjectName(QStringLiteral("fileFormat"));
    m_videoForm->addRow(sharingText("Options.file-format-label", "File format:"), m_format);
    m_profile = choiceBox(QStringLiteral("video.profileLevel"), *m_videoForm, content);
    m_videoForm->addRow(sharingText("Options.profile-level-label", "Profile:"), m_profile);
    // A number and its Automatic switch share one row.
    const auto fieldWithAutomatic = [&](const QString &key, const QString &automaticKey, QLineEdit *&field,
                                        QCheckBox *&automatic) {
        // The field and the check box come back through the reference parameters, which sets the
        // page's members, while the returned widget goes into the form. Both are bound with this
        // widget as their row.
        auto *row = new QWidget(content);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        field = integerField(key, *m_videoForm, row, row);
        automatic = flagBox(automaticKey, sharingText("Automatic", "Automatic"), *m_videoForm, row, row);
        layout->addWidget(field);
        layout->addWidget(automatic);
        layout->addStretch(1);
        return row;
    };
    m_videoForm->addRow(sharingText("Options.bitrate-label", "Bit rate (kbit/s):"),
                        fieldWithAutomatic(QStringLiteral("video.bitrate"), QStringLiteral("video.automaticBitrate"),
                                           m_bitrate, m_autoBitrate));
    m_videoForm->addRow(sharingText("Options.keyframes-label", "Key frame every:"),
                        fieldWithAutomatic(QStringLiteral("video.keyframeInterval"),
                                           QStringLiteral("video.automaticKeyframeInterval"), m_keyframes,
                                           m_autoKeyframes));
    m_quality = slider(QStringLiteral("video.quality"), *m_videoForm, content);
    m_quality->setObjectName(QStringLiteral("quality"));
    m_videoForm->addRow(sharingText("Options.quality-label", "Quality:"), m_quality);

    m_audioForm = section(sharingText("Options.audio-compression", "Audio Compression"));
    m_audioCodec = choiceBox(QStringLiteral("audio.codec"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-codec-label", "Audio codec:"), m_audioCodec);
    m_channels = choiceBox(QStringLiteral("audio.numberOfChannels"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-channels-label", "Channels:"), m_channels);
    m_sampleRate = integerField(QStringLiteral("audio.samplingRate"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-samplerate-label", "Sample rate (Hz):"), m_sampleRate);
    m_audioBitrate = integerField(QStringLiteral("audio.bitrate"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-bitrate-label", "Bit rate (kbit/s):"), m_audioBitrate);
    m_bitdepth = integerField(QStringLiteral("audio.bitdepth"), *m_audioForm, content);
    m_audioForm->addRow(sharingText("Options.audio-bitdepth-label", "Bit depth:"), m_bitdepth);
    column->addStretch(1);

    // The two boxes go into the page's own layout below the scroll area, so a refusal and the
    // summary stay in view however far the form is scrolled.
    m_refusalBox = addMessageBox(BoxStyle::error);
    m_summary = addMessageBox(BoxStyle::information);
    QFont small = m_summary->font();
    small.setPixelSize(11);
    m_summary->setFont(small);
    m_layout->addSpacing(12);

    refresh();
}

QLineEdit *SVMacSharingAssistantOptionsAdvanced::integerField(const QString &key, QFormLayout &form, QWidget *parent,
                                                              QWidget *row)
{
    QLineEdit *edit = makeField(parent);
    // The callback runs when the stored value has to be shown. It goes through keepTyped(), so a
    // refresh does not overwrite a number while it is being typed. The value is shown without
    // decimals: 1920.0 becomes "1920".
    const SVExportSettingsField &field = bind(key, *edit, form, row ? *row : *edit, [edit](double value) {
        keepTyped(*edit, QString::number(int64_t(value)));
    });
    const auto low = int64_t(field.traits.minimum.value_or(double(std::numeric_limits<qint64>::min())));
    const auto high = int64_t(field.traits.maximum.value_or(double(std::numeric_limits<qint64>::max())));
    // The signal comes on Return or when the focus leaves, not on each key, so a half-typed number
    // is not refused. Capturing the field by reference refers to the object bind() returned, not
    // to a local variable, and that object must outlive the connection.
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, low, high, &field] {
        commitInteger(*edit, low, high, [this, &field](int64_t value) { setField(field, double(value)); });
    });
    return edit;
}

QLineEdit *SVMacSharingAssistantOptionsAdvanced::ratioField(const QString &key, QFormLayout &form, QWidget *parent)
{
    QLineEdit *edit = makeField(parent);
    const SVExportSettingsField &field =
        bind(key, *edit, form, *edit, [edit](double value) { keepTyped(*edit, aspectRatioText(value)); });
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, &field] {
        // "3:2" is stored as 1.5, its text "1.5" reads back as the same number, and the field
        // changes to it. For "16:9" the text "1.77778" reads back as a different number, so the
        // typed ratio stays and a later commit gives the exact value again.
        if (const auto ratio = parseAspectRatio(edit->text())) {
            setField(field, *ratio);
            // The field shows the ratio as stored ("wide" becomes 1), unless that text would lose digits of
            // it (16:9 stays as typed): it is read again when the field loses the focus.
            if (const QString stored = aspectRatioText(*ratio); parseAspectRatio(stored) == ratio)
                edit->setText(stored);
        } else {
            refuse(*edit, sharingText("Options.refused-aspect",
                                      "The pixel aspect ratio must be a positive number or a ratio such as 4:3."));
        }
    });
    return edit;
}

HVSlider *SVMacSharingAssistantOptionsAdvanced::slider(const QString &key, QFormLayout &form, QWidget *parent)
{
    const SVExportSettingsField *field = SVExportSettingsField::find(*m_table, key);
    // Both limits are dereferenced below to set the ends of the slider, so a key used here must
    // declare a minimum and a maximum.
    Q_ASSERT(field && field->traits.minimum && field->traits.maximum);
    // The slider holds no copy of the setting that needs syncing: it reads the coordinator's
    // current settings through the first function and writes through setField() in the second. The
    // captured pointer refers to the table entry, which has to live as long as the slider.
    auto *made =
        new HVSlider(platform::Binding<double>([this, field] { return field->get(m_coordinator->settings()); },
                                               [this, field](double value) { setField(*field, value); }),
                     *field->traits.minimum, *field->traits.maximum, HVSlider::Response::linear, {}, {}, parent);
    made->setFixedWidth(popupWidth);
    // The value passed in is ignored because refresh() makes the slider read the setting again
    // through its binding.
    bind(key, *made, form, *made, [made](double) { made->refresh(); });
    return made;
}

void SVMacSharingAssistantOptionsAdvanced::keepTyped(QLineEdit &field, const QString &text)
{
    // A field being edited keeps what the user typed.
    if (!field.hasFocus() || field.text().isEmpty())
        field.setText(text);
}

void SVMacSharingAssistantOptionsAdvanced::refuse(QLineEdit &field, const QString &reason)
{
    // The reason is stored before the refresh, which reads it to show the box. The selection comes
    // last, because setting a field's text during the refresh would drop it. The settings are not
    // touched. After Return the field still has the focus, so refused text stays there, selected
    // for retyping, while an empty field is filled with the stored value.
    m_refusalText = reason;
    refresh();
    field.selectAll();
}

void SVMacSharingAssistantOptionsAdvanced::commitInteger(QLineEdit &field, int64_t low, int64_t high,
                                                         const std::function<void(int64_t)> &apply)
{
    if (const auto value = parseInteger(field.text(), low, high)) {
        // The old refusal is cleared before the value is applied, so a refresh set off by the
        // change no longer shows it.
        m_refusalText.clear();
        apply(*value);
        return;
    }
    // With limits 1 and 10, typing "11" gives "Enter a whole number from 1 to 10."
    refuse(field, sharingText("Options.refused-number", "Enter a whole number from %1 to %2.").arg(low).arg(high));
}

void SVMacSharingAssistantOptionsAdvanced::refresh()
{
    const SVExportSettings &s = m_coordinator->settings();
    refreshCommonRows();
    refreshFields();
    // An empty reason means there is nothing to refuse, so the box is hidden and takes no room in
    // the layout.
    m_refusalBox->setVisible(!m_refusalText.isEmpty());
    setBoxText(*m_refusalBox, m_refusalText);
    // The summary is put together from the current settings at each refresh, so it describes the
    // stored values and not text still being typed.
    setBoxText(*m_summary, s.render.description() + QStringLiteral(" - ") + s.video.description() +
                               QStringLiteral(" - ") + s.audio.description());
}
