// The worker's startup procedure.
#pragma once

/// Creates the report file, splits the command line into the source,
/// stylesheet and output paths and transforms. Returns 0 when the run ended
/// with either the output file or one report line written, and 1 when not
/// even the report file could be created or written, so that its absence of
/// a report line is not taken for success.
int worker_main();
