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
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto usable = [](double ratio) -> std::optional<double> {
        if (!std::isfinite(ratio) || ratio <= 0.0 || ratio > 10.0)
            return std::nullopt;
        return ratio;
    };
    for (const QChar separator : {QChar(u':'), QChar(u'/')}) {
        const QStringList parts = s.split(separator);
        if (parts.size() != 2)
            continue;
        bool okA = false, okB = false;
        const qint64 a = parts[0].toLongLong(&okA);
        const qint64 b = parts[1].toLongLong(&okB);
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
    return QString::number(ratio, 'g', 6);
}

std::optional<int64_t> SVMacSharingAssistantOptionsAdvanced::parseInteger(const QString &text, int64_t low,
                                                                          int64_t high)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

int SVMacSharingAssistantOptionsAdvanced::framerateTag(double framerate)
{
    return std::isfinite(framerate) ? int(framerate * 100.0 + 0.5) : 0;
}

bool SVMacSharingAssistantOptionsAdvanced::shapesDiffer(const SVExportSettings &settings, int64_t stageWidth,
                                                        int64_t stageHeight)
{
    const double a = double(settings.render.height) * double(stageWidth) + 0.5;
    const double b = settings.render.pixelAspectRatio * double(settings.render.width) * double(stageHeight) + 0.5;
    if (!std::isfinite(a) || !std::isfinite(b))
        return true;
    return int64_t(a) != int64_t(b);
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
    scroll->setWidget(content);
    m_layout->addWidget(scroll, 1);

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
    m_width = integerField(QStringLiteral("render.width"), *m_renderForm, sizeRow, sizeRow);
    m_width->setObjectName(QStringLiteral("width"));
    m_height = integerField(QStringLiteral("render.height"), *m_renderForm, sizeRow, sizeRow);
    m_height->setObjectName(QStringLiteral("height"));
    sizeLayout->addWidget(m_width);
    sizeLayout->addWidget(new QLabel(QStringLiteral("×"), sizeRow));
    sizeLayout->addWidget(m_height);
    sizeLayout->addStretch(1);
    m_renderForm->addRow(sharingText("Options.encoded-size-label", "Encoded size:"), sizeRow);
    m_aspect = makeField(content);
    m_aspect->setObjectName(QStringLiteral("aspectRatio"));
    m_renderForm->addRow(sharingText("Options.aspect-ratio-label", "Pixel aspect ratio:"), m_aspect);
    m_modeBox = makeCombo(content);
    m_modeBox->addItem(sharingText("Options.render-mode-letterbox", "Letterbox"), 0);
    m_modeBox->addItem(sharingText("Options.render-mode-crop", "Crop"), 1);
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
    m_quality =
        new HVSlider(platform::Binding<double>([this] { return m_coordinator->settings().video.quality; },
                                               [this](double quality) {
                                                   m_refusalText.clear();
                                                   m_coordinator->modifySettings(
                                                       [quality](SVExportSettings &s) { s.video.quality = quality; });
                                               }),
                     0.0, 1.0, HVSlider::Response::linear, {}, {}, content);
    m_quality->setObjectName(QStringLiteral("quality"));
    m_quality->setFixedWidth(popupWidth);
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

    m_refusalBox = addMessageBox(BoxStyle::error);
    m_summary = addMessageBox(BoxStyle::information);
    QFont small = m_summary->font();
    small.setPixelSize(11);
    m_summary->setFont(small);
    m_layout->addSpacing(12);

    using S = SVExportSettings;
    const auto modify = [this](const std::function<void(S &)> &change) {
        m_refusalText.clear();
        m_coordinator->modifySettings(change);
    };
    QObject::connect(m_aspect, &QLineEdit::editingFinished, this, [this] {
        if (const auto ratio = parseAspectRatio(m_aspect->text())) {
            m_refusalText.clear();
            m_coordinator->modifySettings([r = *ratio](S &s) { s.render.pixelAspectRatio = r; });
            // The field shows the ratio as stored ("wide" becomes 1), unless that text would lose digits of
            // it (16:9 stays as typed): it is read again when the field loses the focus.
            if (const QString stored = aspectRatioText(*ratio); parseAspectRatio(stored) == ratio)
                m_aspect->setText(stored);
        } else {
            refuse(*m_aspect, sharingText("Options.refused-aspect",
                                          "The pixel aspect ratio must be a positive number or a ratio such as 4:3."));
        }
    });
    QObject::connect(m_modeBox, &QComboBox::currentIndexChanged, this, [this, modify](int index) {
        if (const auto mode = exportEnumFromRaw<SVRenderMode>(m_modeBox->itemData(index).toInt(), 2))
            modify([m = *mode](S &s) { s.render.mode = m; });
    });
    refresh();
}

const SVExportSettingsField &SVMacSharingAssistantOptionsAdvanced::bind(const QString &key, QWidget &editor,
                                                                        QFormLayout &form, QWidget &row)
{
    const SVExportSettingsField *field = SVExportSettingsField::find(key);
    Q_ASSERT(field);
    m_fields.push_back({field, &editor, &form, &row});
    return *field;
}

QWidget *SVMacSharingAssistantOptionsAdvanced::fieldEditor(const QString &key) const
{
    for (const BoundField &bound : m_fields)
        if (bound.field->key == key)
            return bound.editor;
    return nullptr;
}

QComboBox *SVMacSharingAssistantOptionsAdvanced::choiceBox(const QString &key, QFormLayout &form, QWidget *parent)
{
    QComboBox *box = makeCombo(parent);
    const SVExportSettingsField &field = bind(key, *box, form, *box);
    for (const auto &[raw, title] : field.traits.options)
        box->addItem(title, qint64(raw));
    QObject::connect(box, &QComboBox::currentIndexChanged, this, [this, box, &field](int index) {
        const qint64 raw = box->itemData(index).toLongLong();
        m_refusalText.clear();
        m_coordinator->modifySettings([&](SVExportSettings &s) { field.set(s, raw); });
    });
    return box;
}

QCheckBox *SVMacSharingAssistantOptionsAdvanced::flagBox(const QString &key, const QString &title, QFormLayout &form,
                                                         QWidget *parent, QWidget *row)
{
    auto *box = new QCheckBox(title, parent);
    const SVExportSettingsField &field = bind(key, *box, form, row ? *row : *box);
    QObject::connect(box, &QCheckBox::toggled, this, [this, &field](bool on) {
        m_refusalText.clear();
        m_coordinator->modifySettings([&](SVExportSettings &s) { field.set(s, on ? 1 : 0); });
    });
    return box;
}

QLineEdit *SVMacSharingAssistantOptionsAdvanced::integerField(const QString &key, QFormLayout &form, QWidget *parent,
                                                              QWidget *row)
{
    QLineEdit *edit = makeField(parent);
    const SVExportSettingsField &field = bind(key, *edit, form, row ? *row : *edit);
    const auto low = int64_t(field.traits.minimum.value_or(double(std::numeric_limits<qint64>::min())));
    const auto high = int64_t(field.traits.maximum.value_or(double(std::numeric_limits<qint64>::max())));
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, low, high, &field] {
        commitInteger(*edit, low, high, [this, &field](int64_t value) {
            m_coordinator->modifySettings([&](SVExportSettings &s) { field.set(s, value); });
        });
    });
    return edit;
}

void SVMacSharingAssistantOptionsAdvanced::refuse(QLineEdit &field, const QString &reason)
{
    m_refusalText = reason;
    refresh();
    field.selectAll();
}

void SVMacSharingAssistantOptionsAdvanced::commitInteger(QLineEdit &field, int64_t low, int64_t high,
                                                         const std::function<void(int64_t)> &apply)
{
    if (const auto value = parseInteger(field.text(), low, high)) {
        m_refusalText.clear();
        apply(*value);
        return;
    }
    refuse(field, sharingText("Options.refused-number", "Enter a whole number from %1 to %2.").arg(low).arg(high));
}

void SVMacSharingAssistantOptionsAdvanced::refresh()
{
    using S = SVExportSettings;
    const S &s = m_coordinator->settings();
    refreshCommonRows();
    const auto setField = [](QLineEdit &field, const QString &text) {
        // A field being edited keeps what the user typed.
        if (!field.hasFocus() || field.text().isEmpty())
            field.setText(text);
    };
    // Each field of the table shows its value, and its row only where the settings call for it.
    for (const BoundField &bound : m_fields) {
        const int64_t value = bound.field->get(s);
        if (auto *edit = qobject_cast<QLineEdit *>(bound.editor)) {
            setField(*edit, QString::number(value));
        } else if (auto *box = qobject_cast<QComboBox *>(bound.editor)) {
            selectData(*box, qint64(value));
        } else if (auto *check = qobject_cast<QCheckBox *>(bound.editor)) {
            const QSignalBlocker block(check);
            check->setChecked(value != 0);
        }
        if (bound.field->shown)
            setRowVisible(*bound.form, bound.row, bound.field->isShown(s));
    }
    setField(*m_aspect, aspectRatioText(s.render.pixelAspectRatio));
    selectData(*m_modeBox, int(s.render.mode));
    int64_t stageWidth = s.render.width, stageHeight = s.render.height;
    if (const auto document = m_coordinator->document()) {
        stageWidth = document->settings()->width();
        stageHeight = document->settings()->height();
    }
    setRowVisible(*m_renderForm, m_modeBox, shapesDiffer(s, stageWidth, stageHeight));
    m_bitrate->setEnabled(!s.video.automaticBitrate);
    m_keyframes->setEnabled(!s.video.automaticKeyframeInterval);
    setRowVisible(*m_videoForm, m_quality, s.video.codec == S::Video::Codec::JPEG);
    m_quality->refresh();
    m_audioCodec->setEnabled(s.video.fileFormat != S::Video::FileFormat::mp4);

    m_refusalBox->setVisible(!m_refusalText.isEmpty());
    setBoxText(*m_refusalBox, m_refusalText);
    setBoxText(*m_summary, s.render.description() + QStringLiteral(" - ") + s.video.description() +
                               QStringLiteral(" - ") + s.audio.description());
}
