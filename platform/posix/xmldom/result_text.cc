/*
 * Lets libxslt write its output through a libxml2 buffer whose callback appends to a growing BSTR,
 * then trims that BSTR to the length used.
 */
#include "result_text.h"

#include <cstring>
#include <limits>

#include <libxml/xmlIO.h>
#include <libxslt/xsltutils.h>

namespace posix_xmldom {

namespace {

struct BstrSink {
  BSTR text = nullptr;
  UINT length = 0;
  UINT capacity = 0;
  // Tells an allocation failure from other write errors, since the callback can only return -1 for
  // both.
  bool out_of_memory = false;
};

int append_to_sink(void* context, const char* bytes, int length) {
  auto* sink = static_cast<BstrSink*>(context);
  if (length <= 0) return 0;
  UINT needed = sink->length + static_cast<UINT>(length);
  // An unsigned sum that wrapped around is smaller than the old length.
  if (needed < sink->length) {
    sink->out_of_memory = true;
    return -1;
  }
  if (needed > sink->capacity) {
    // Doubling keeps copying rare: 100 bytes first get 4096, a need of 5000 then gets 8192, and a
    // need of 20000 gets exactly that.
    UINT capacity = sink->capacity > std::numeric_limits<UINT>::max() / 2 ? needed
                                                                           : sink->capacity * 2;
    if (capacity < needed) capacity = needed < 4096 ? 4096 : needed;
    if (!SysReAllocStringLen(&sink->text, sink->text, capacity)) {
      sink->out_of_memory = true;
      return -1;
    }
    sink->capacity = capacity;
  }
  std::memcpy(sink->text + sink->length, bytes, static_cast<std::size_t>(length));
  sink->length = needed;
  return length;
}

int close_sink(void*) { return 0; }

}  // namespace

HRESULT serialize_result(xmlDocPtr result, xsltStylesheetPtr style, BSTR* text) {
  *text = nullptr;
  BstrSink sink;
  // The stylesheet's encoding is UTF-8 by now, which needs no encoder.
  xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(append_to_sink, close_sink, &sink, nullptr);
  if (buffer == nullptr) return E_OUTOFMEMORY;
  int saved = xsltSaveResultTo(buffer, result, style);
  // Closing flushes bytes still buffered, so the sink is complete only afterwards; it also frees
  // the buffer, so it runs even when saving failed.
  int closed = xmlOutputBufferClose(buffer);
  if (saved < 0 || closed < 0 || sink.out_of_memory) {
    SysFreeString(sink.text);
    return sink.out_of_memory ? E_OUTOFMEMORY : E_FAIL;
  }
  // Cuts the spare capacity, and makes an empty BSTR when nothing was written.
  if (!SysReAllocStringLen(&sink.text, sink.text, sink.length)) {
    SysFreeString(sink.text);
    return E_OUTOFMEMORY;
  }
  *text = sink.text;
  return S_OK;
}

}  // namespace posix_xmldom
