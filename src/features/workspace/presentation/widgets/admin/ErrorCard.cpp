/*
 * Builds the card shown in place of the directory's content after a failed load, with the icon,
 * message and button stacked in one column. The card only shows text and passes the press on: the
 * retry action goes to the button unchanged, and the owner replaces the message through
 * setMessage().
 */
#include "features/workspace/presentation/widgets/admin/ErrorCard.h"

#include "widgets/LineIcon.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "theme/AdminStyle.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace sa = theme::admin;

namespace {

// The outlined retry button with the refresh icon before its label.
class RetryButton : public DesktopButtonBase
{
public:
    explicit RetryButton(Action action)
        : DesktopButtonBase(theme::style::AdminRetryButton, admin_texts::retry(), std::move(action),
                            new LineIcon(Icons::Icon::Refresh, sa::SearchIcon, theme::Color::OutlineLabel), nullptr)
    { }
};

} // namespace

ErrorCard::ErrorCard(const QString &message, std::function<void()> retry, QWidget *parent)
    : Card(theme::style::AdminCard, parent), m_message(new ThemedLabel(message, theme::text::AdminErrorText, this)),
      m_retry(new RetryButton(std::move(retry)))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sa::Margin, sa::Margin, sa::Margin, sa::Margin);
    column->setSpacing(sa::ErrorGap);
    // This stretch and the one at the end share the spare height, which keeps the group in the
    // middle.
    column->addStretch(1);
    column->addWidget(new LineIcon(Icons::Icon::Warning, sa::ErrorIcon, theme::Color::AdminRed, this), 0,
                      Qt::AlignHCenter);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    // RetryButton takes no parent in its constructor, so the card takes ownership here.
    m_retry->setParent(this);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void ErrorCard::setMessage(const QString &message)
{
    m_message->setText(message);
}
