#pragma once

#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/sections/SectionStandIn.h"

#include <QCoroTask>

#include <functional>
#include <memory>

// Stands in for the share-links section with the inputs that panel takes; it shows the section's name and the
// title of the request it holds. A request is taken when it is not the object it already holds.
class SharePanelStandIn : public SectionStandIn
{
    Q_OBJECT
public:
    using Request = std::shared_ptr<const DesktopShareRequest>;
    struct Inputs
    {
        Request pendingRequest;
        std::function<QCoro::Task<>()> onReload;
        std::function<void(int)> onLinkCount;
        /// The request was turned into a link.
        std::function<void(Request)> onRequestUsed;
    };

    explicit SharePanelStandIn(Inputs inputs, QWidget *parent = nullptr);
    void setInputs(Inputs inputs);
    [[nodiscard]] const Inputs &inputs() const { return m_inputs; }
    [[nodiscard]] const Request &composerRequest() const { return m_composer; }
    /// Requests taken into the composer so far.
    [[nodiscard]] int takenRequests() const { return m_taken; }

private:
    Inputs m_inputs;
    Request m_composer;
    int m_taken = 0;
};
