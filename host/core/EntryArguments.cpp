#include "core/EntryArguments.h"

#include <QStringDecoder>

namespace host {

QByteArray toUtf8Strict(const QByteArray &raw)
{
    if (raw.isEmpty())
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(raw);
    if (decoder.hasError())
        return {};
    // Lone surrogates written as three-byte sequences decode "successfully" in some decoders; a round trip
    // keeps only what is real UTF-8.
    const QByteArray back = text.toUtf8();
    return back == raw ? back : QByteArray();
}

QByteArrayList entryArgumentsUtf8(int argc, const char *const *argv)
{
    QByteArrayList out;
    for (int i = 1; i < argc && argv && argv[i]; ++i)
        out << toUtf8Strict(QByteArray(argv[i]));
    return out;
}

} // namespace host
