#include "widgets/DialogCard.h"

#include "theme/Tokens.h"
#include "widgets/OverlayHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString buttonStyle(DialogCard::ButtonKind kind)
{
    using theme::Color;
    const auto hex = [](Color c) { return theme::color(c).name(QColor::HexArgb); };
    const QString radius = QString::number(theme::radius::Button);
    const QString pad = QStringLiteral("%1px %2px").arg(theme::dialog::ButtonPaddingV).arg(theme::dialog::ButtonPaddingH);
    const QString textPad =
        QStringLiteral("%1px %2px").arg(theme::dialog::ButtonPaddingV).arg(theme::dialog::TextButtonPaddingH);
    switch (kind) {
    case DialogCard::ButtonKind::Filled:
        return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:%3px;padding:%4;}")
            .arg(hex(Color::Primary), hex(Color::OnPrimary), radius, pad);
    case DialogCard::ButtonKind::Danger:
        return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:%3px;padding:%4;}")
            .arg(hex(Color::Danger), hex(Color::OnPrimary), radius, pad);
    case DialogCard::ButtonKind::Text:
        return QStringLiteral("QPushButton{background:transparent;color:%1;border:none;padding:%2;}")
            .arg(hex(Color::Heading), textPad);
    }
    return {};
}

} // namespace

DialogCard::DialogCard(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_buttonRow(new QHBoxLayout), m_title(new QLabel(title, this)),
      m_text(new QLabel(text, this))
{
    m_layout->setContentsMargins(theme::space::Xl, theme::space::Xl, theme::space::Xl, theme::space::L);
    m_layout->setSpacing(theme::space::M);
    for (QLabel *label : {m_title, m_text}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    m_title->setFont(theme::text::TitleMedium.font());
    m_title->setStyleSheet(QStringLiteral("color:%1;").arg(theme::color(theme::Color::Heading).name()));
    m_text->setFont(theme::text::DialogBody.font());
    m_text->setStyleSheet(QStringLiteral("color:%1;").arg(theme::color(theme::Color::Body).name()));
    m_text->setVisible(!text.isEmpty());
    m_layout->addWidget(m_title);
    m_layout->addWidget(m_text);
    m_buttonRow->addStretch(1);
    m_buttonRow->setSpacing(theme::space::S);
    m_layout->addSpacing(theme::space::S);
    m_layout->addLayout(m_buttonRow);
}

QWidget *DialogCard::addButton(const QString &label, ButtonKind kind, const QVariant &result)
{
    auto *button = new QPushButton(label, this);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::text::DialogButton.font());
    button->setStyleSheet(buttonStyle(kind));
    connect(button, &QPushButton::clicked, this, [this, result]() { OverlayHost::finish(this, result); });
    m_buttonRow->addWidget(button);
    m_buttons << button;
    return button;
}

void DialogCard::addContent(QWidget *widget)
{
    m_layout->insertWidget(m_layout->count() - 2, widget);
}

QSize DialogCard::sizeHint() const
{
    const int height = m_layout->hasHeightForWidth() ? m_layout->heightForWidth(theme::dialog::Width) : m_layout->sizeHint().height();
    return {theme::dialog::Width, height};
}

void DialogCard::paintEvent(QPaintEvent *)
{
    // white card, radius Dialog, filling the widget
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(rect(), theme::radius::Dialog, theme::radius::Dialog);
}
