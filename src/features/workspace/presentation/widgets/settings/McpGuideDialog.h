#pragma once

#include "features/workspace/presentation/widgets/settings/McpGuideVideo.h"
#include "widgets/Card.h"

class OutlineActionButton;
class QLabel;
class RoundIconButton;

// The guide dialog of one chatbot: its title with a close icon, a rule, the guide video (shrinking to the room
// left), and a footer with the chatbot's note and "닫기". At most 1040 px wide and kept 60 px from the window's
// left and right edges and 40 px from its top and bottom; a click outside closes it too. Closing ends the video.
class McpGuideDialog : public Card
{
    Q_OBJECT
public:
    /// claudeWebHost goes into the Claude note.
    McpGuideDialog(bool claude, const QString &claudeWebHost, McpGuideVideo::Services video, QWidget *parent = nullptr);

    /// The clip and aspect ratio of each chatbot's guide.
    [[nodiscard]] static QString assetOf(bool claude);
    [[nodiscard]] static double aspectRatioOf(bool claude);

    [[nodiscard]] McpGuideVideo *video() const { return m_video; }
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] QLabel *note() const { return m_note; }
    [[nodiscard]] RoundIconButton *closeIcon() const { return m_closeIcon; }
    [[nodiscard]] OutlineActionButton *closeButton() const { return m_closeButton; }

    [[nodiscard]] bool hasHeightForWidth() const override { return false; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    QLabel *m_title;
    RoundIconButton *m_closeIcon;
    McpGuideVideo *m_video;
    QLabel *m_note;
    OutlineActionButton *m_closeButton;
};
