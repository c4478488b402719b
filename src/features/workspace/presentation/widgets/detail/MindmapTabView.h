#pragma once

#include "features/workspace/domain/DesktopCloudAiResult.h"

#include <QWidget>

#include <optional>

class MindmapForms;

// The mind-map tab of a recording's AI results: from the top, the bar it is given (the regenerate bar), the
// toggle when the result has both forms, and the chosen form filling the rest; with neither form, the bar over
// "마인드맵 결과가 없습니다.". It takes values only; the tab's mode lives as long as it does.
class MindmapTabView : public QWidget
{
    Q_OBJECT
public:
    /// Takes ownership of bar (none: nothing above).
    MindmapTabView(std::optional<DesktopCloudAiResult> result, QWidget *bar = nullptr, QWidget *parent = nullptr);

    void setResult(std::optional<DesktopCloudAiResult> result);
    /// As a new tab starts: see MindmapForms::startAfresh.
    void startAfresh();
    [[nodiscard]] QWidget *bar() const { return m_bar; }
    [[nodiscard]] MindmapForms *forms() const { return m_forms; }

private:
    QWidget *m_bar = nullptr;
    MindmapForms *m_forms = nullptr;
};
