#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class CircleIconButton;
class EmptyAiResult;
class ZoomPanView;

namespace theme {
struct ZoomLimits;
}

// A recording's mind-map picture: fitted whole with a small margin in a zoomable viewer (1 to 6, 80 beyond its
// edges; no buttons, the gestures and keys of the viewer), with a round dark full-screen button in its top-right
// corner that shows the same picture over the whole window (1 to 8). A text that does not decode shows the
// failure card ("마인드맵을 표시하지 못했습니다.").
//
// The text is decoded once per distinct text, however often the view is handed it. A new text is decoded on
// the spot when the view is on screen, else when it is shown or asked about its picture, and replaces the old
// picture before the next frame, so a swap never shows an empty frame: a recording chosen on another tab does
// not wait for its picture.
class MindmapImageView : public QWidget
{
    Q_OBJECT
public:
    explicit MindmapImageView(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    /// The picture fitted whole again, as a new one starts.
    void fitPicture();
    [[nodiscard]] const QString &text() const { return m_text; }
    /// Whether the picture is shown (else the failure card).
    [[nodiscard]] bool showsPicture() const;
    [[nodiscard]] const QImage &image() const;
    [[nodiscard]] ZoomPanView *viewer() const { return m_viewer; }
    [[nodiscard]] CircleIconButton *fullscreenButton() const { return m_fullscreen; }
    [[nodiscard]] EmptyAiResult *failureCard() const { return m_failure; }
    /// How many times a text was decoded (a test's way to see that a rebuild with the same text decodes nothing).
    [[nodiscard]] int decodeCount() const { return m_decodes; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showFullscreen();
    void decodeWaitingText();

    QString m_text;
    QImage m_image;
    ZoomPanView *m_viewer = nullptr;
    CircleIconButton *m_fullscreen = nullptr;
    EmptyAiResult *m_failure = nullptr;
    int m_decodes = 0;
    bool m_decoded = false;
    /// m_text is not yet decoded.
    bool m_waiting = false;
};
