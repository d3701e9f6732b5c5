#include "libxslt/result_output.h"

#include <libxml/encoding.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/xsltutils.h>

#include "protocol/report_file.h"

namespace worker::engine {

namespace {

// C callbacks of libxml2's output buffer: nothing may throw through them.
int write_to_output(void* context, const char* bytes, int length) {
  if (length <= 0) return 0;
  try {
    return static_cast<OutputWriter*>(context)->write(bytes, static_cast<std::size_t>(length)) ? length : -1;
  } catch (...) {
    return -1;
  }
}

int keep_output_open(void*) { return 0; }

// The encoder that xsltproc writes with: none for UTF-8, and none for a name
// libxml2 does not know, whose text then stays UTF-8.
xmlCharEncodingHandlerPtr encoder_for(xsltStylesheetPtr style) {
  const xmlChar* encoding;
  XSLT_GET_IMPORT_PTR(encoding, style, encoding)
  if (encoding == nullptr) return nullptr;
  xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
  if (encoder != nullptr && xmlStrEqual(BAD_CAST encoder->name, BAD_CAST "UTF-8")) {
    xmlCharEncCloseFunc(encoder);
    return nullptr;
  }
  return encoder;
}

}  // namespace

void write_result(xmlDocPtr result, xsltStylesheetPtr style, OutputWriter& output) {
  // Only memory running out makes a buffer fail, which the run reports as such.
  xmlOutputBufferPtr buffer =
      xmlOutputBufferCreateIO(write_to_output, keep_output_open, &output, encoder_for(style));
  int saved = -1;
  if (buffer != nullptr) {
    saved = xsltSaveResultTo(buffer, result, style);
    // Through the buffer, so that the line end is encoded like the text.
    if (saved >= 0)
      saved = xmlOutputBufferWrite(buffer, sizeof protocol::report_line_end - 1, protocol::report_line_end);
    if (xmlOutputBufferClose(buffer) < 0) saved = -1;
  }
  if (saved < 0) output.fail("the result could not be serialized");
}

}  // namespace worker::engine
