// The worker's two document objects of the XML DOM component. They are made
// by transform_files and live, never released, until the process ends.
#pragma once

#include <msxml2.h>

extern IXMLDOMDocument* source_document;
extern IXMLDOMDocument* style_document;
