#include "features/workspace/presentation/widgets/share/SourceBox.h"

#include "features/workspace/suggestions/ClampedText.h"
#include "theme/ShareStyle.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace ss = theme::share;

SourceBox::SourceBox(QWidget *parent)
    : Card(theme::style::ShareBox, parent),
      m_kind(new ThemedLabel(QString(), theme::text::ShareSourceKind, this)),
      m_title(new ClampedText(QString(), theme::text::ShareSourceTitle.font(),
                              theme::color(theme::text::ShareSourceTitle.color), 2, this)),
      m_subtitle(new ClampedText(QString(), theme::text::ShareBoxLine.font(),
                                 theme::color(theme::text::ShareBoxLine.color), 2, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ss::BoxPadding, ss::BoxPadding, ss::BoxPadding, ss::BoxPadding);
    column->setSpacing(ss::BoxLineGap);
    column->addWidget(m_kind);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
}

void SourceBox::setContent(const QString &kind, const QString &title, const QString &subtitle)
{
    m_kind->setText(kind);
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString SourceBox::kind() const
{
    return m_kind->text();
}

QString SourceBox::title() const
{
    return m_title->text();
}

QString SourceBox::subtitle() const
{
    return m_subtitle->text();
}
