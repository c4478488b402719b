/*
 * Lays out a two-page book under a fixed top bar. The constructor turns the static texts into
 * cards and hands them to the two pages, and fills the bar and the book with ordinary Qt layouts.
 * The panel itself has no layout, so resizeEvent sets the bar's geometry and then calls placeBook
 * for the book. A click on the close button is only passed on as closeChosen; whoever holds the
 * panel has to act on it.
 */
#include "features/workspace/presentation/widgets/legal/DesktopLegalBookPanel.h"

#include "features/workspace/presentation/widgets/legal/LegalListSection.h"
#include "features/workspace/presentation/widgets/legal/LegalPage.h"
#include "features/workspace/presentation/widgets/legal/LegalParagraph.h"
#include "features/workspace/presentation/widgets/legal/LegalStatusPill.h"
#include "features/workspace/presentation/widgets/legal/LegalTexts.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/Hairline.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "theme/LegalStyle.h"
#include "widgets/Icons.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

namespace lg = theme::legal;

// A white box with optional one-pixel rules: the top bar (rule below), the book card (outline), the header.
class WhiteBox : public QWidget
{
public:
    enum class Rule { None, Bottom, Outline };
    WhiteBox(Rule rule, int radius, QWidget *parent) : QWidget(parent), m_rule(rule), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // SurfaceBg, |radius| corners; Stroke outline or bottom rule
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_rule == Rule::Outline ? QPen(theme::color(theme::Color::Stroke), 1) : QPen(Qt::NoPen));
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        // A one-pixel pen is centred on its path, so the half-pixel inset puts the outline on
        // whole pixels: in a box 100 wide the path runs from 0.5 to 99.5 and the line stays sharp
        // and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        // The rule is filled over the last pixel row instead of being stroked, so it stays one
        // crisp pixel on that side only.
        if (m_rule == Rule::Bottom)
            p.fillRect(QRect(0, height() - 1, width(), 1), theme::color(theme::Color::Stroke));
    }

private:
    Rule m_rule;
    int m_radius;
};

// The cards are made without a parent. LegalPage adds them to a layout, which gives them to its
// inner widget, and that widget then deletes them; a caller that drops the list would leak them.
QList<QWidget *> termsCards()
{
    QList<QWidget *> cards;
    for (const legal_texts::Paragraph &paragraph : legal_texts::terms())
        cards << new LegalParagraph(QString::fromUtf8(paragraph.title), QString::fromUtf8(paragraph.body));
    return cards;
}

// One card for each section, parentless like the terms cards. The lines are collected first
// because LegalListSection takes them all in its constructor.
QList<QWidget *> privacyCards()
{
    QList<QWidget *> cards;
    for (const legal_texts::Section &section : legal_texts::privacy()) {
        QStringList lines;
        for (const char *line : section.lines)
            lines << QString::fromUtf8(line);
        cards << new LegalListSection(QString::fromUtf8(section.title), lines);
    }
    return cards;
}

} // namespace

// The initialisers depend on the declaration order in the header: the bar must exist before its
// title and close button, and the book before its pages, since each is passed on as a parent.
DesktopLegalBookPanel::DesktopLegalBookPanel(QWidget *parent)
    : QWidget(parent),
      m_bar(new WhiteBox(WhiteBox::Rule::Bottom, 0, this)),
      m_barTitle(new ElidedLabel(legal_texts::barTitle(), theme::text::LegalBarTitle, m_bar)),
      m_close(new RoundIconButton(Icons::Icon::Close, legal_texts::close(),
                                  {lg::CloseButton, lg::CloseIcon, theme::Color::Body, theme::Color::MutedFill}, m_bar)),
      m_book(new WhiteBox(WhiteBox::Rule::Outline, lg::BookRadius, this)),
      m_terms(new LegalPage(legal_texts::termsTitle(), std::nullopt, termsCards(), LegalPage::Spine::Right, m_book)),
      m_privacy(new LegalPage(legal_texts::privacyTitle(), legal_texts::privacyIntro(), privacyCards(),
                              LegalPage::Spine::Left, m_book))
{
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(lg::BarPaddingH, 0, lg::BarPaddingH, 0);
    bar->setSpacing(lg::BarGap);
    // Only the title stretches, so it takes the spare width and keeps the pill and the close
    // button at the right end.
    bar->addWidget(m_barTitle, 1);
    bar->addWidget(new LegalStatusPill(m_bar));
    bar->addWidget(m_close);
    m_bar->setFixedHeight(lg::BarHeight);
    connect(m_close, &QAbstractButton::clicked, this, &DesktopLegalBookPanel::closeChosen);

    auto *shadow = new QGraphicsDropShadowEffect(m_book);
    shadow->setBlurRadius(lg::ShadowBlur);
    shadow->setOffset(0, lg::ShadowOffset);
    shadow->setColor(theme::color(theme::Color::PageShade));
    // The book takes ownership of the effect. A widget holds one graphics effect at a time, so
    // setting another here would delete the shadow.
    m_book->setGraphicsEffect(shadow);

    auto *book = new QVBoxLayout(m_book);
    // No margins here, so the hairlines span the whole book; the header and the pages bring their
    // own padding.
    book->setContentsMargins(0, 0, 0, 0);
    book->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(lg::HeaderPaddingH, lg::HeaderPaddingV, lg::HeaderPaddingH, lg::HeaderPaddingV);
    header->setSpacing(lg::HeaderGap);
    header->addWidget(new ThemedLabel(legal_texts::heading(), theme::text::LegalHeading, m_book));
    auto *line = new ThemedLabel(legal_texts::headingLine(), theme::text::LegalHeadingLine, m_book);
    line->setWordWrap(true);
    header->addWidget(line);
    book->addLayout(header);
    book->addWidget(new Hairline(Qt::Horizontal, theme::Color::Stroke, m_book));
    auto *pages = new QHBoxLayout;
    pages->setSpacing(0);
    // Both pages have the same stretch factor, so they share the width left beside the hairline.
    pages->addWidget(m_terms, 1);
    pages->addWidget(new Hairline(Qt::Vertical, theme::Color::Stroke, m_book));
    pages->addWidget(m_privacy, 1);
    book->addLayout(pages, 1);
}

void DesktopLegalBookPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), lg::BarHeight);
    placeBook();
}

void DesktopLegalBookPanel::placeBook()
{
    // Centred below the bar, at most BookMaxWidth x BookMaxHeight, shrinking with the dialog.
    const QRect free = QRect(0, lg::BarHeight, width(), height() - lg::BarHeight)
                           .adjusted(lg::BookMargin, lg::BookMargin, -lg::BookMargin, -lg::BookMargin);
    // The outer max matters in a tiny panel: once the margins exceed the space, free has a
    // negative width, say -20, and the box becomes 0 wide instead of inverted.
    QRect box(0, 0, std::max(0, std::min(lg::BookMaxWidth, free.width())),
              std::max(0, std::min(lg::BookMaxHeight, free.height())));
    box.moveCenter(free.center());
    m_book->setGeometry(box);
}

void DesktopLegalBookPanel::paintEvent(QPaintEvent *)
{
    // LegalBg ground, Radius corners (the dialog around it is transparent); the bar's top corners follow them
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::LegalBg));
    p.drawRoundedRect(QRectF(rect()), lg::Radius, lg::Radius);
}
