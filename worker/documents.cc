/*
 * Defines the two shared document pointers, null until they are set.
 */
#include "documents.h"

IXMLDOMDocument* source_document = nullptr;
IXMLDOMDocument* style_document = nullptr;
