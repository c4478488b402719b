#pragma once

#include "widgets/Card.h"

class ClampedText;
class ThemedLabel;

// What the create panel is about to share: the kind ("보고서", "녹음", "AI 노트"), the title and the subtitle, each
// text on at most two lines.
class SourceBox : public Card
{
    Q_OBJECT
public:
    explicit SourceBox(QWidget *parent = nullptr);

    void setContent(const QString &kind, const QString &title, const QString &subtitle);
    [[nodiscard]] QString kind() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;

private:
    ThemedLabel *m_kind;
    ClampedText *m_title;
    ClampedText *m_subtitle;
};
