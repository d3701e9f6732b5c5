// The report file: zemblat's only channel back to plendrow.
//
// zemblat creates it in the current directory before anything else, writes at
// most one report line into it and closes it; plendrow, which starts zemblat
// in its own current directory, prints the file's lines and deletes it.
//
// A report line is, with nothing between the pieces:
//   the path of the document concerned, exactly as zemblat received it;
//   "(", the line number in decimal, "):";
//   the reason text, on one line;
//   a line end, CR LF.
// The file is in the system code page (UTF-8 on POSIX and, through the
// programs' manifest, on Windows).
#pragma once

/// Always relative: the file lies in the current directory.
constexpr char report_file_name[] = "plendrow.tmp";

/// Ends every line that zemblat writes, in the report and the output file.
constexpr char report_line_end[] = "\r\n";
