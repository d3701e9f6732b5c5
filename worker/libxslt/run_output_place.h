// The output file's place for the whole run: taken once, as the run starts,
// after the output's missing directories were made, so that the output and
// each file the stylesheet writes beside it go into the directory the run
// began with, whatever is done to the names on the way to it meanwhile.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/output_place.h"
#include "platform/system_error.h"

namespace worker::engine {

/// Takes the place of the output at `output_path` for this run, giving up
/// any that an earlier run in the process took. When it cannot be taken
/// yet, reach_output_place tries again, and its failure is reported where
/// the output is written.
void take_output_place(const std::string& output_path);

/// The place taken, once more where it has to be: where none could be
/// taken, and where its directory was removed (a run of a parallel build
/// that made it failed and removed it) and is made again. False, with
/// `*error` saying why, when there is none.
bool reach_output_place(const std::string& output_path, platform::SystemError* error);

/// The place as it was last taken.
const platform::OutputPlace& output_place();

/// Starts `file` as the new output in the place (see OutputPlace::start).
bool start_output_file(platform::ReplacementFile& file, const std::string& output_path,
                       platform::SystemError* error);

}  // namespace worker::engine
