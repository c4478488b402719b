#pragma once

#include "features/workspace/domain/DesktopCloudAiResult.h"

#include <QWidget>

#include <optional>

class MindmapForms;

// The mind map in the expanded book's result page: the toggle when the result has both forms, then the chosen
// form in a bordered box (the structure 460 high, the picture 420, an empty or failed card 260). Its mode starts
// at the picture each time the book opens (each block is made anew) and is not shared with the tab's.
class ExpandedMindmapBlock : public QWidget
{
    Q_OBJECT
public:
    explicit ExpandedMindmapBlock(std::optional<DesktopCloudAiResult> result, QWidget *parent = nullptr);

    void setResult(std::optional<DesktopCloudAiResult> result);
    [[nodiscard]] MindmapForms *forms() const { return m_forms; }

private:
    MindmapForms *m_forms = nullptr;
};
