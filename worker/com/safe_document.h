// A document of the XML DOM component set up before anything is loaded
// into it: the version the ProgID "Microsoft.XMLDOM" gives runs a
// stylesheet's scripts, fetches external DTDs and entities and validates by
// default.
#pragma once

#include <windows.h>
#include <msxml2.h>

#include <optional>

#include "com/component_failure.h"

namespace worker::engine {

/// Which document the worker is making: the settings differ only in what
/// applies to a stylesheet.
enum class DocumentRole { source, stylesheet };

/// The element depth that a document may reach, as on POSIX, where libxml2
/// keeps the same bound.
constexpr long max_element_depth = 256;

/// Creates a document of the class that `prog_id` names and sets, before any
/// load: synchronous loading; for the source, no external DTD, entity or
/// schema resolved (resolveExternals false), and for a stylesheet its
/// xsl:import and xsl:include, DTD and entities read (resolveExternals true,
/// the component's default, without which its modules are not read); no
/// validation (validateOnParse); the element depth bounded (MaxElementDepth)
/// where the component knows that property; and for a stylesheet, no script
/// (AllowXsltScript). A setting that the component refuses fails the whole
/// creation, so that no document is ever loaded with the component's
/// defaults, except the depth bound, which a component without it (Wine's)
/// leaves to its own parser.
/// Returns the step that failed, if one did.
std::optional<ComponentFailure> create_safe_document(const wchar_t* prog_id, DocumentRole role,
                                                     IXMLDOMDocument2** document);

}  // namespace worker::engine
