#include "tests/support/InflateMeter.h"

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>

namespace {

std::atomic<int64_t> inflated{0};

} // namespace

// Found before zlib's by every caller, the shared libraries' too; zlib's own
// does the work.
extern "C" int inflate(z_streamp stream, int flush)
{
    using Inflate = int (*)(z_streamp, int);
    static const Inflate real = reinterpret_cast<Inflate>(dlsym(RTLD_NEXT, "inflate"));
    const uInt before = stream ? stream->avail_out : 0;
    const int result = real(stream, flush);
    if (stream) inflated.fetch_add(int64_t(before) - int64_t(stream->avail_out));
    return result;
}

namespace qptest {

int64_t inflatedBytes()
{
    return inflated.load();
}

} // namespace qptest
