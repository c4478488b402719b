/*
 * Holds the inputs last handed over and gives them back through an accessor; nothing here runs the
 * callbacks or redraws. Setting inputs replaces the whole set, so a field the caller leaves out
 * falls back to its default instead of keeping its former value.
 */
#pragma once

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/sections/SectionStandIn.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

// Stands in for the AI-notes section with the inputs that panel takes; it shows the section's name.
class AiNotesPanelStandIn : public SectionStandIn
{
    Q_OBJECT
public:
    struct Inputs
    {
        QList<DesktopCloudRecording> recordings;
        // True until the caller says otherwise, so an empty list in fresh inputs doesn't read as
        // an account without recordings.
        bool recordingsLoading = true;
        std::function<void(DesktopShareRequest)> onShare;
        std::function<QCoro::Task<>()> onReload;
        std::function<void(int)> onNoteCount;
        std::optional<DesktopAiUsageStatus> usage;
    };

    explicit AiNotesPanelStandIn(Inputs inputs, QWidget *parent = nullptr);
    void setInputs(Inputs inputs) { m_inputs = std::move(inputs); }
    // Refers to the member itself: a reference kept across setInputs shows the new values.
    [[nodiscard]] const Inputs &inputs() const { return m_inputs; }

private:
    Inputs m_inputs;
};
