#pragma once

namespace engine {
class BinaryMessenger;
}

namespace host {

// `velmora.ai/pdf_export`: the app writes PDF files itself; this channel only refuses.
class PdfExportChannel
{
public:
    static void registerOn(engine::BinaryMessenger *messenger);
};

} // namespace host
