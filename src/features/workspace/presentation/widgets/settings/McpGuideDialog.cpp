/*
 * Lays out one guide dialog as a header bar, a hairline, the video and a footer, and works out how
 * large it may be within its parent. The chatbot flag is used up in the constructor, where it
 * picks the title, clip, aspect ratio and note, so a dialog stays with one chatbot for its whole
 * life. Both close controls go through OverlayHost::dismiss. The size hint asks the video for its
 * height at the chosen width, so it must count the same fixed parts that the constructor stacks.
 */
#include "features/workspace/presentation/widgets/settings/McpGuideDialog.h"

#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "features/workspace/presentation/widgets/shell/Hairline.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "theme/GuideStyle.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace gd = theme::guide;

McpGuideDialog::McpGuideDialog(bool claude, const QString &claudeWebHost, McpGuideVideo::Services video,
                               QWidget *parent)
    : Card(theme::style::GuideDialogCard, parent),
      m_title(new ThemedLabel(claude ? settings_texts::claudeGuideTitle() : settings_texts::chatGptGuideTitle(),
                              theme::text::GuideDialogTitle, this)),
      m_closeIcon(new RoundIconButton(Icons::Icon::Close, settings_texts::close(),
                                      {gd::CloseButton, gd::CloseIcon, theme::Color::Body, theme::Color::MutedFill},
                                      this)),
      m_video(new McpGuideVideo(assetOf(claude), aspectRatioOf(claude), std::move(video), this)),
      m_note(
          new ThemedLabel(claude ? settings_texts::claudeGuideNote(claudeWebHost) : settings_texts::chatGptGuideNote(),
                          theme::text::GuideNote, this)),
      m_closeButton(new OutlineActionButton(
          settings_texts::close(), [this]() { OverlayHost::dismiss(this); }, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    // The close button is wider than its icon, so the right margin gives back half the difference.
    // That lines up the visible icon, not the button's edge, with the padding used by the rows
    // below.
    header->setContentsMargins(gd::DialogPaddingH, 0, gd::DialogPaddingH - (gd::CloseButton - gd::CloseIcon) / 2, 0);
    header->addWidget(m_title, 1);
    header->addWidget(m_closeIcon);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(gd::DialogHeader);
    bar->setLayout(header);
    column->addWidget(bar);
    column->addWidget(new Hairline(Qt::Horizontal, theme::Color::Stroke, this));
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(gd::DialogPaddingH, gd::DialogPadding, gd::DialogPaddingH, 0);
    middle->addWidget(m_video);
    // The only stretch in the column: the header and the footer have fixed heights, so the video
    // takes up any extra or missing height.
    column->addLayout(middle, 1);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(gd::DialogPaddingH, 0, gd::DialogPaddingH, 0);
    footer->setSpacing(gd::ControlGap);
    m_note->setWordWrap(true);
    footer->addWidget(m_note, 1);
    footer->addWidget(m_closeButton);
    auto *foot = new QWidget(this);
    foot->setFixedHeight(gd::DialogFooter);
    foot->setLayout(footer);
    column->addWidget(foot);
    connect(m_closeIcon, &QAbstractButton::clicked, this, [this]() { OverlayHost::dismiss(this); });
    // Read by its title: the player's time and its closing panel stand before the title among the dialog's texts.
    setAccessibleName(m_title->text());
    // The focus starts on the player: Space then pauses the clip rather than pressing "닫기".
    OverlayHost::setDefaultFocus(this, m_video);
}

QString McpGuideDialog::assetOf(bool claude)
{
    return claude ? QStringLiteral("assets/claude_guide.mp4") : QStringLiteral("assets/chatgpt_guide.mp4");
}

// Width over height: a picture 800 wide is 500 tall at 1.6 and 563 tall at 800/563.
double McpGuideDialog::aspectRatioOf(bool claude)
{
    return claude ? 1.6 : 800.0 / 563.0;
}

QSize McpGuideDialog::sizeHint() const
{
    // As wide as the window allows up to DialogMaxWidth; as tall as the video wants at that width, the window
    // permitting (the video shrinks into what is left).
    const QSize window = parentWidget() ? parentWidget()->size() : QSize(1280, 800);
    // With a maximum of 1040 and side margins of 60, a window 1280 wide gives 1040 and one 900
    // wide gives 780. A window narrower than both margins gives 0 instead of a negative width.
    const int width = std::max(0, std::min(gd::DialogMaxWidth, window.width() - 2 * gd::DialogMarginH));
    // Everything in the column except the video; the 1 is the hairline. A change to the
    // constructor's margins or bars has to be repeated here, or the video gets the wrong height.
    const int chrome = gd::DialogHeader + 1 + gd::DialogPadding + gd::DialogFooter;
    const int natural = chrome + m_video->heightForWidth(width - 2 * gd::DialogPaddingH);
    return {width, std::max(0, std::min(natural, window.height() - 2 * gd::DialogMarginV))};
}

QSize McpGuideDialog::minimumSizeHint() const
{
    return {0, 0}; // the window's margins rule, however small it gets
}
