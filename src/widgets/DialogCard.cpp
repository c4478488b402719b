/*
 * Builds a dialog's card as one column: title, body text, then a row of buttons after a stretch.
 * Each button ends the dialog by handing the card and its own answer to OverlayHost::finish(), and
 * the first one added also takes the default focus, so the order of addButton() calls matters. The
 * card hints a constant width and derives its height from it.
 */
#include "widgets/DialogCard.h"

#include "theme/WidgetStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/OverlayHost.h"
#include "widgets/TextClamp.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const theme::ButtonStyle &buttonStyle(DialogCard::ButtonKind kind)
{
    switch (kind) {
    case DialogCard::ButtonKind::Filled: return theme::style::DialogButton;
    case DialogCard::ButtonKind::Danger: return theme::style::DialogDangerButton;
    case DialogCard::ButtonKind::Text: return theme::style::DialogTextButton;
    }
    // Reached only by a value outside the enum. Having no default case lets a compiler warn when a
    // new kind is left out.
    return theme::style::DialogButton;
}

} // namespace

DialogCard::DialogCard(const QString &title, const QString &text, QWidget *parent)
    : DialogCard(theme::style::DialogCard, title, text, parent)
{ }

DialogCard::DialogCard(const theme::CardStyle &card, const QString &title, const QString &text, QWidget *parent)
    : Card(card, parent), m_layout(new QVBoxLayout(this)), m_buttonRow(new QHBoxLayout),
      m_title(new ThemedLabel(title, theme::text::TitleMedium, this)),
      m_text(new ThemedLabel(text, theme::text::DialogBody, this))
{
    m_layout->setContentsMargins(theme::space::Xl, theme::space::Xl, theme::space::Xl, theme::space::L);
    m_layout->setSpacing(theme::space::M);
    m_title->setWordWrap(true);
    m_text->setWordWrap(true);
    // A box layout skips a hidden widget, so an empty text leaves no blank line under the title.
    m_text->setVisible(!text.isEmpty());
    m_layout->addWidget(m_title);
    m_layout->addWidget(m_text);
    m_buttonRow->addStretch(1);
    m_buttonRow->setSpacing(theme::space::S);
    m_layout->addSpacing(theme::space::S);
    m_layout->addLayout(m_buttonRow);
}

QWidget *DialogCard::addButton(const QString &label, ButtonKind kind, bool answer)
{
    return addButton(label, buttonStyle(kind), answer);
}

// The button keeps a reference to style, so style must outlive it; the card owns the button.
QWidget *DialogCard::addButton(const QString &label, const theme::ButtonStyle &style, bool answer)
{
    auto *button = new DesktopButton(
        style, label, [this, answer]() { OverlayHost::finish(this, answer); }, this);
    m_buttonRow->addWidget(button);
    // The first button is the one Enter presses: the safe choice ("확인", "나중에") comes first.
    if (m_buttons.isEmpty())
        OverlayHost::setDefaultFocus(this, button);
    m_buttons << button;
    return button;
}

QSize DialogCard::sizeHint() const
{
    // Wrapped labels grow taller as they get narrower, so the height is asked for at the card's
    // own width.
    const int height =
        m_layout->hasHeightForWidth() ? m_layout->heightForWidth(theme::dialog::Width) : m_layout->sizeHint().height();
    return {theme::dialog::Width, height};
}

QString DialogCard::clamped(const QString &text, int maxLines)
{
    // The card's own width less its side margins: the width its text is laid out at.
    const int width = theme::dialog::Width - 2 * theme::space::Xl;
    return text_clamp::joined(text, theme::text::DialogBody.font(), width, maxLines);
}
