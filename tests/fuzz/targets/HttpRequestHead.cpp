// The remote's request head as any client on the network sends it, judged whole and cut at many points as
// the reads of a connection may cut it: a complete head is never refused for where a read ended, and a part
// once refused is never let in when more comes. What a complete head carries is decoded as the routes see it.
#include "FuzzSupport.h"

#include "webserver/HVHttpMessage.h"

#include <QList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using Status = hvhttp::RequestHead::Status;

bool refused(Status status)
{
    return status != Status::incomplete && status != Status::complete;
}

[[noreturn]] void fail(const char *what, qsizetype cut)
{
    std::fprintf(stderr, "request head: %s (cut after %lld bytes)\n", what, static_cast<long long>(cut));
    std::abort();
}

// Every cut of a short input; of a longer one, cuts spread over it and every cut near where a judgement may
// change: the end of the head and the most a head may take.
QList<qsizetype> cuts(qsizetype size, qsizetype headEnd)
{
    QList<qsizetype> cuts;
    if (size <= 2048) {
        for (qsizetype cut = 0; cut < size; ++cut)
            cuts << cut;
        return cuts;
    }
    for (qsizetype step = 0; step < 128; ++step)
        cuts << size * step / 128;
    for (const qsizetype near : {headEnd, hvhttp::maxHeadBytes, size})
        for (qsizetype cut = std::max<qsizetype>(near - 16, 0); cut < std::min(near + 16, size); ++cut)
            cuts << cut;
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const hvhttp::RequestHead whole = hvhttp::parseRequestHead(bytes);
    const bool complete = whole.status == Status::complete;
    if (complete) {
        if (whole.size <= 0 || whole.size > bytes.size())
            fail("a complete head of a size outside its bytes", bytes.size());
        const hvhttp::RequestHead own = hvhttp::parseRequestHead(bytes.left(whole.size));
        if (own.status != Status::complete || own.size != whole.size || own.method != whole.method ||
            own.target != whole.target || own.headers != whole.headers)
            fail("a complete head read otherwise from its own bytes", whole.size);
        HVHttpRequest request{whole.method, {}, hvhttp::decodedQuery(whole.target), whole.headers, {}};
        if (const auto path = hvhttp::decodedPath(whole.target))
            request.path = *path;
        request.cookie("pairing");
    }
    bool refusedBefore = false;
    for (const qsizetype cut : cuts(bytes.size(), complete ? whole.size : bytes.size())) {
        const Status part = hvhttp::parseRequestHead(bytes.left(cut)).status;
        if (complete && cut < whole.size && part != Status::incomplete)
            fail(part == Status::malformed ? "a part of a complete head judged malformed"
                                           : "a part of a complete head judged other than incomplete",
                 cut);
        if (part == Status::complete && !complete)
            fail("a complete part of a head that is not", cut);
        if (refused(part) && !refused(whole.status))
            fail("a refused part of a head that is not refused", cut);
        if (refusedBefore && !refused(part))
            fail("a part let in after a shorter one was refused", cut);
        refusedBefore = refusedBefore || refused(part);
    }
    return 0;
}
