#pragma once

#include <QWidget>

#include <memory>

class ClockTimer;

// Holds one widget that comes and goes under a field (a warning, an error box). When it comes, the box grows from
// nothing to the widget's height over a short time instead of pushing the form down in one step; when it goes, the
// room is given back at once. The growth runs on the injectable clock.
class RevealBox : public QWidget
{
    Q_OBJECT
public:
    explicit RevealBox(QWidget *content, QWidget *parent = nullptr);
    ~RevealBox() override;

    void setRevealed(bool revealed);
    [[nodiscard]] bool isRevealed() const { return m_revealed; }
    /// How far the box has grown, 0 (no room) to 1 (the content's whole height).
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QWidget *content() const { return m_content; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] int contentHeight(int width) const;
    void step();
    void placeContent();

    QWidget *m_content;
    bool m_revealed = false;
    double m_progress = 0.0;
    std::unique_ptr<ClockTimer> m_timer;
};
