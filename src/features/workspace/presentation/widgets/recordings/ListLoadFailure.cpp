/*
 * Stacks a wrapping message and a retry button in the middle of the free space. The retry callback
 * is moved into the button, so this widget keeps no copy of it.
 */
#include "features/workspace/presentation/widgets/recordings/ListLoadFailure.h"

#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "theme/RecordingsStyle.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace rs = theme::recordings;

ListLoadFailure::ListLoadFailure(const QString &message, std::function<void()> retry, QWidget *parent)
    : QWidget(parent), m_message(new ThemedLabel(message, theme::text::PanelFailure, this)),
      m_retry(new DesktopOutlineButton(recording_texts::retry(), std::move(retry), nullptr, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Markup characters in the message appear as they are instead of being read as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_retry->setFixedWidth(rs::RetryWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rs::FailureGap);
    // This stretch and the equal one at the end share the spare height, which centres the pair.
    column->addStretch(1);
    column->addWidget(m_message);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
