/*
 * Answers the save method with a fixed error and everything else as not implemented, so a caller
 * can tell a refused method from an unknown one.
 */
#include "channels/PdfExportChannel.h"

#include "channels/ChannelRules.h"
#include "protocol/PdfExport.h"

namespace host {

using namespace protocol::pdf_export;

void PdfExportChannel::registerOn(engine::BinaryMessenger *messenger)
{
    engine::MethodChannel(messenger, QString::fromLatin1(kChannel))
        .setHandler([](const engine::MethodCall &call, engine::MethodResponder responder) {
            if (channel_rules::isMethod(call, kSavePdf))
                channel_rules::answerError(responder, kUnsupported);
            else
                responder.notImplemented();
        });
}

} // namespace host
