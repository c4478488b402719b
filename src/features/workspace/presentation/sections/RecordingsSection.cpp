#include "features/workspace/presentation/sections/RecordingsSection.h"

#include "features/workspace/presentation/WorkspaceTexts.h"
#include "features/workspace/presentation/sections/RecordingDetailStandIn.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

RecordingsSection::RecordingsSection(Inputs inputs, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    const int pad = theme::workspace::SectionPadding;
    row->setContentsMargins(pad, pad, 0, pad);
    row->setSpacing(0);
    auto *left = new QWidget(this);
    left->setFixedWidth(theme::workspace::ListWidth);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme::space::M);
    column->addWidget(new ThemedLabel(u(workspace_texts::kRecordings), theme::text::TitleMedium, left));
    m_stateText = new ThemedLabel(QString(), theme::text::BodyMedium, left);
    column->addWidget(m_stateText);
    m_list = new QListWidget(left);
    m_list->setFont(theme::text::BodyMedium.font());
    column->addWidget(m_list, 1);
    m_delete = new DesktopOutlineButton(u(workspace_texts::kDelete), {}, nullptr, left);
    column->addWidget(m_delete);
    row->addWidget(left);
    m_detail = new RecordingDetailStandIn({}, this);
    row->addWidget(m_detail, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, &RecordingsSection::onRowChanged);
    setInputs(std::move(inputs));
}

void RecordingsSection::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    // The detail pane keeps its own state; only where its share goes is handed on.
    m_detail->setOnShare(m_inputs.onShare);
    render();
}

void RecordingsSection::select(const QString &recordingId)
{
    m_selectedId = recordingId;
    render();
}

void RecordingsSection::onRowChanged(int row)
{
    if (m_rendering || row < 0 || row >= m_inputs.recordings.size())
        return;
    m_selectedId = m_inputs.recordings.at(row).id();
    render();
}

void RecordingsSection::render()
{
    m_rendering = true;
    const QList<DesktopCloudRecording> &list = m_inputs.recordings;
    int selected = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).id() == m_selectedId)
            selected = i;
    if (selected < 0 && !list.isEmpty())
        selected = 0;  // the first recording is chosen at once, and again when the chosen one is gone
    m_selectedId = selected >= 0 ? list.at(selected).id() : QString();

    // Rows are updated in place, so the list keeps its scroll position through a refresh.
    while (m_list->count() > list.size())
        delete m_list->takeItem(m_list->count() - 1);
    for (int i = 0; i < list.size(); ++i) {
        if (i >= m_list->count())
            m_list->addItem(QString());
        m_list->item(i)->setText(list.at(i).displayTitle());
    }
    m_list->setCurrentRow(selected);

    const bool empty = list.isEmpty();
    m_stateText->setVisible(empty);
    m_stateText->setText(m_inputs.loading ? u(workspace_texts::kRecordingsLoading) : u(workspace_texts::kNoRecordings));
    m_delete->setVisible(m_inputs.onDelete && !empty);
    if (m_inputs.onDelete && selected >= 0) {
        const DesktopCloudRecording chosen = list.at(selected);
        m_delete->setAction([onDelete = m_inputs.onDelete, chosen]() { onDelete(chosen); });
    } else {
        m_delete->setAction({});
    }
    m_rendering = false;
    m_detail->setRecording(selected >= 0 ? std::optional(list.at(selected)) : std::nullopt);
}
