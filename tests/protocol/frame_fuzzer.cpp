// libFuzzer entry: arbitrary bytes, arriving in arbitrary pieces, must neither crash nor hang the
// frame reader and the request decoding after it. The first byte chooses the piece size and the
// frame limit; a request that decodes must survive writing out and reading back unchanged.
#include <QByteArray>
#include <QCborArray>
#include <QCborMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/dataset.h"
#include "protocol/frame.h"
#include "protocol/message.h"

namespace {

void decode(const QCborMap& message) {
    const auto request = wire::Request::fromCbor(message);
    if (!request) {
        wire::Reply::fromCbor(message);
        return;
    }
    for (const QCborValue& argument : request->args) {
        if (argument.isMap())
            wire::DataSet::fromCbor(argument.toMap());
    }
    wire::FrameReader again;
    again.append(wire::encodeFrame(request->toCbor()));
    const auto frame = again.next();
    if (!frame || !frame->message)
        std::abort();
    const auto reread = wire::Request::fromCbor(*frame->message);
    if (!reread || reread->id != request->id || reread->method != request->method ||
        reread->args.size() != request->args.size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    wire::FrameReader reader(data[0] & 0x80 ? 4 * 1024 : 16 * 1024 * 1024);
    for (size_t at = 1; at < size; at += piece) {
        reader.append(
            QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(std::min(piece, size - at))));
        while (const auto frame = reader.next()) {
            if (frame->message)
                decode(*frame->message);
            else if (frame->error.isEmpty())
                std::abort();
        }
    }
    return 0;
}
