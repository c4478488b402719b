#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/report/DesktopReportChoice.h"
#include "features/workspace/report/DesktopReportTemplate.h"
#include "widgets/Card.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class ClampedText;
class DesktopPrimaryButton;

// Where the user chooses how a recording's report is made: the template (cards with preview thumbnails and a
// full preview), the format (PDF, DOCX or a web link) and what goes in. It opens with the choice saved last time
// and gives the new one back without rendering anything; the caller renders, then remembers the choice.
class DesktopReportDialog : public Card
{
    Q_OBJECT
public:
    /// What the dialog asks of the report service (tests hold these open).
    struct Services
    {
        std::function<QCoro::Task<DesktopReportChoice>()> lastChoice;
        std::function<QCoro::Task<QList<DesktopReportTemplate>>()> loadTemplates;
        std::function<QCoro::Task<std::optional<QByteArray>>(DesktopReportTemplate)> preview;
        /// DesktopReportService's own.
        [[nodiscard]] static Services real();
    };
    struct Recording
    {
        bool hasMindmap = false;
        bool hasSummary = false;
        bool hasTranscript = false;
        QString title;
    };
    enum class Row { Summary, Mindmap, Transcript, Timestamp, Speaker };

    DesktopReportDialog(Recording recording, Services services, QWidget *parent = nullptr);
    ~DesktopReportDialog() override;

    /// Shows the dialog over the window of `context` (a click beside it dismisses it) and gives the choice made
    /// with the main button, or nothing when it was cancelled or dismissed.
    [[nodiscard]] static QCoro::Task<std::optional<DesktopReportChoice>>
    showDesktopReportDialog(QWidget *context, bool hasMindmap, bool hasSummary, bool hasTranscript, QString title,
                            Services services = Services::real());

    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] const QList<DesktopReportTemplate> &templates() const { return m_templates; }
    [[nodiscard]] DesktopReportTemplate selectedTemplate() const;
    [[nodiscard]] QString format() const { return m_format; }
    [[nodiscard]] DesktopReportOptions options() const { return m_options; }
    /// What the main button gives.
    [[nodiscard]] DesktopReportChoice choice() const;
    [[nodiscard]] bool rowEnabled(Row row) const;
    /// Whether the row's box shows ticked (never for a row that does not apply).
    [[nodiscard]] bool rowTicked(Row row) const;
    /// How often the preview of a template id was asked for since the dialog opened.
    [[nodiscard]] int previewAsks(const QString &templateId) const { return m_previewAsks.value(templateId); }
    /// The decoded thumbnail of a template; null while there is none (loading, no preview, failed).
    [[nodiscard]] QImage thumbnail(const QString &templateId) const;

    [[nodiscard]] DesktopPrimaryButton *mainButton() const { return m_main; }
    [[nodiscard]] QAbstractButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] QAbstractButton *formatChip(const QString &format) const;
    [[nodiscard]] QAbstractButton *checkRow(Row row) const;
    [[nodiscard]] QAbstractButton *zoomButton() const { return m_zoom; }
    [[nodiscard]] QLabel *hintLabel() const { return m_hint; }
    /// Where the card of template `index` is drawn, in the dialog's coordinates.
    [[nodiscard]] QRect templateCardRect(int index) const;
    /// The open full preview, if any.
    [[nodiscard]] QWidget *fullPreview() const { return m_fullPreview; }

    void selectTemplate(const QString &templateId);
    void setFormat(const QString &format);
    void showFullPreview();

    /// The template's picture decoded at the width given (240 for cards, 700 for the detail pane); null while
    /// there is none. Asks the service the first time a template is drawn, and never again in this dialog, also
    /// when that ask failed.
    [[nodiscard]] QImage pictureFor(const DesktopReportTemplate &reportTemplate, int decodeWidth);

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    /// The last choice and the templates arrived and are shown.
    void loaded();
    /// A preview arrived (or failed) and the thumbnails were redrawn.
    void previewsChanged();

private:
    struct Preview
    {
        enum class State { Loading, Loaded, Failed } state = State::Loading;
        QByteArray bytes;
        QImage small;
        QImage large;
    };

    QCoro::Task<> load();
    QCoro::Task<> fetchPreview(DesktopReportTemplate reportTemplate);
    QCoro::Task<> runFullPreview(DesktopReportTemplate reportTemplate);
    void toggle(Row row);
    void refresh();
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildFooter();

    Recording m_recording;
    Services m_services;
    QList<DesktopReportTemplate> m_templates;
    bool m_loading = true;
    QString m_selectedId = QStringLiteral("basic");
    QString m_format = QStringLiteral("pdf");
    DesktopReportOptions m_options;
    QHash<QString, Preview> m_previews;
    QHash<QString, int> m_previewAsks;
    async::TaskSet m_tasks;

    QStackedWidget *m_body = nullptr;
    QWidget *m_grid = nullptr;
    QWidget *m_previewBox = nullptr;
    QLabel *m_name = nullptr;
    ClampedText *m_desc = nullptr;
    QAbstractButton *m_zoom = nullptr;
    QList<QAbstractButton *> m_rows;
    QList<QAbstractButton *> m_chips;
    QLabel *m_hint = nullptr;
    QAbstractButton *m_cancel = nullptr;
    DesktopPrimaryButton *m_main = nullptr;
    QPointer<QWidget> m_fullPreview;
};
