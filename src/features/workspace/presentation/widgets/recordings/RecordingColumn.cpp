/*
 * Shows either the recent recordings or one sentence in the same space. setValues decides between
 * them from the loading flag and the list, then hands the cards their data; choices and delete
 * requests travel the other way, passed on as the column's own signals. The selection is not kept
 * here but comes in with each update.
 */
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/PanelTitle.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingFormat.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "theme/RecordingsStyle.h"

#include <QVBoxLayout>

namespace rs = theme::recordings;

RecordingColumn::RecordingColumn(QWidget *parent)
    : Panel(parent),
      m_empty(new EmptyPanelText(recording_texts::listLoading(), this)),
      m_list(new RecordingList([](QWidget *p) { return new RecordingCard(p); },
                               [](const DesktopCloudRecording &r) {
                                   // The clock is read whenever a subtitle is made, so after
                                   // midnight the next update stops calling yesterday's uploads
                                   // today's.
                                   return RecordingFormat::cardSubtitle(r, Clock::instance().now().date());
                               },
                               rs::CardGap, this))
{
    body()->addWidget(new PanelTitle(recording_texts::recent(), this));
    m_list->setAccessibleName(recording_texts::recent());
    body()->addSpacing(rs::PanelTitleGap);
    // Both have stretch 1 and only one is visible at a time, so the visible one fills the panel.
    body()->addWidget(m_empty, 1);
    body()->addWidget(m_list, 1);
    m_list->hide();
    connect(m_list, &RecordingList::recordingChosen, this, &RecordingColumn::recordingChosen);
    connect(m_list, &RecordingList::deleteChosen, this, &RecordingColumn::deleteChosen);
}

void RecordingColumn::setValues(const QList<DesktopCloudRecording> &recordings, bool loading,
                                const std::optional<QString> &selectedId, bool deletable)
{
    // Loading wins over content: five recordings passed with loading true still give the sentence.
    const bool showList = !loading && !recordings.isEmpty();
    m_empty->setText(loading ? recording_texts::listLoading() : recording_texts::listEmpty());
    m_empty->setVisible(!showList);
    m_list->setVisible(showList);
    // An empty list while the sentence shows also removes the old cards.
    m_list->setValues(showList ? recordings : QList<DesktopCloudRecording>(), selectedId, deletable);
}
