// Text between the worker's 8-bit strings and COM's wide ones.
#pragma once

#include <windows.h>

#include <string>

#include "output_writer.h"

/// `text`, in the system code page, as UTF-16.
std::wstring widen(const std::string& text);

/// `text`, UTF-16, in the system code page.
std::string narrow(const wchar_t* text, std::size_t length);

/// Converts `length` units of `text` to the system code page and writes them
/// to `output` in bounded chunks, so that a large text is never converted
/// whole. Returns false when a conversion or a write fails; the writer then
/// holds the reason.
bool write_in_code_page(OutputWriter& output, const wchar_t* text, std::size_t length);
